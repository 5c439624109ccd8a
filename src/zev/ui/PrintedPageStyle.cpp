#include "zev/ui/PrintedPageStyle.h"

#include "platform/ui/WidgetTwips.h"

#include <QPalette>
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
    widget->setAutoFillBackground(true);
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    widget->setPalette(p);
}

void PlaceOnPage(QWidget *widget, int left, int top, int width, int height)
{
    SetGeometryTwips(widget, left, top, width, height, LogicalDpiOf(widget));
}
