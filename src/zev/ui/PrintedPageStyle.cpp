/*
 * Builds the parts of a ZEV printed page: Arial fonts, black-on-white palettes, placement in
 * twips, and the title row with the model name and the logo box. A page is set up once with
 * SetUpPageWindow, then gets its labels from PageLabel and places them with PlaceOnPage.
 */
#include "zev/ui/PrintedPageStyle.h"

#include "platform/ui/WidgetTwips.h"

#include <QLabel>
#include <QPalette>
#include <QRect>
#include <QWidget>

QFont PageFont(double points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void SetPageColours(QWidget *widget)
{
    // Without auto-fill, Qt does not paint the Window colour, so the white would not appear when
    // the page is rendered.
    widget->setAutoFillBackground(true);
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    widget->setPalette(p);
}

void PlaceOnPage(QWidget *widget, int left, int top, int width, int height)
{
    // Converts twips at the DPI LogicalDpiOf gives for this widget, so one twip layout fits each
    // resolution.
    SetGeometryTwips(widget, left, top, width, height, LogicalDpiOf(widget));
}

void SetUpPageWindow(QWidget *page, const QString &name, const QString &title)
{
    page->setObjectName(name);
    // Keeps this hidden window from counting towards closing the application.
    page->setAttribute(Qt::WA_QuitOnClose, false);
    page->setWindowTitle(title);
    SetPageColours(page);
}

QLabel *PageLabel(QWidget *parent, const QString &text, double points, bool bold, Qt::Alignment align, bool boxed)
{
    auto *l = new QLabel(text, parent);
    l->setFont(PageFont(points, bold));
    // AlignTop is added to the caller's alignment. A boxed label replaces the whole alignment
    // below.
    l->setAlignment(align | Qt::AlignTop);
    if (boxed) {
        l->setFrameShape(QFrame::Box);
        l->setLineWidth(1);
        l->setWordWrap(true);
        // Replaces both the caller's alignment and AlignTop with centring.
        l->setAlignment(Qt::AlignCenter);
    }
    SetPageColours(l);
    return l;
}

void AddPageTitle(QWidget *parent, QLabel *&imgLogo, const QRect &logoTwips, QLabel *&model, const QRect &modelTwips)
{
    const auto place = [](QWidget *w, const QRect &r) { PlaceOnPage(w, r.x(), r.y(), r.width(), r.height()); };
    imgLogo = new QLabel(parent);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    place(imgLogo, logoTwips);
    // "ZEV-10" is a default text; TranslateFrmPrintVGraph overwrites it from the language file.
    model = PageLabel(parent, QStringLiteral("ZEV-10"), kModelPt, true, Qt::AlignLeft);
    model->setObjectName(QStringLiteral("lbDeviceTestReport"));
    QPalette orange = model->palette();
    // Set after PageLabel's black palette, so only the text colour changes to orange.
    orange.setColor(QPalette::WindowText, QColor(255, 128, 0));
    model->setPalette(orange);
    place(model, modelTwips);
}
