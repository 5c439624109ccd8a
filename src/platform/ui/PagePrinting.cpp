#include "platform/ui/PagePrinting.h"

#include <QCoreApplication>
#include <QLayout>
#include <QMoveEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QResizeEvent>
#include <QWidget>

#include <algorithm>

namespace platform {

namespace {

bool printerFailed(QPagedPaintDevice &device)
{
    auto *printer = dynamic_cast<QPrinter *>(&device);
    return printer && (printer->printerState() == QPrinter::Error || printer->printerState() == QPrinter::Aborted);
}

// Hidden widgets keep their geometry changes as pending events: deliver them
// from the window down, so each child (a scroll area's viewport included)
// sizes its contents as a shown one would.
void deliverPendingGeometry(QWidget *widget)
{
    if (QLayout *layout = widget->layout())
        layout->activate();
    if (widget->testAttribute(Qt::WA_PendingMoveEvent)) {
        widget->setAttribute(Qt::WA_PendingMoveEvent, false);
        QMoveEvent move(widget->pos(), QPoint());
        QCoreApplication::sendEvent(widget, &move);
    }
    if (widget->testAttribute(Qt::WA_PendingResizeEvent)) {
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent resize(widget->size(), QSize());
        QCoreApplication::sendEvent(widget, &resize);
    }
    for (QObject *child : widget->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (w && !w->isWindow())
            deliverPendingGeometry(w);
    }
}

} // namespace

QString PaintPages(QPagedPaintDevice &device, int pageCount, const PagePainter &paintPage)
{
    if (pageCount <= 0)
        return QString();
    QPainter painter;
    if (!painter.begin(&device))
        return QStringLiteral("The printer could not be opened.");
    const QRectF page(0, 0, device.width(), device.height());
    for (int i = 0; i < pageCount; ++i) {
        if (i > 0 && !device.newPage()) {
            painter.end();
            return QStringLiteral("The printer refused a new page.");
        }
        painter.save();
        paintPage(painter, i, page);
        painter.restore();
        if (printerFailed(device)) {
            painter.end();
            return QStringLiteral("The printer reported an error.");
        }
    }
    if (!painter.end() || printerFailed(device))
        return QStringLiteral("The printer reported an error.");
    return QString();
}

void PrepareWidgetForRendering(QWidget &widget)
{
    widget.ensurePolished();
    deliverPendingGeometry(&widget);
    // Graphics layouts (charts) and widget layouts post their requests.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

double WidgetPageScale(QPainter &painter, const QWidget &widget, const QRectF &page)
{
    const QSize size = widget.size();
    if (size.isEmpty() || page.isEmpty())
        return 1;
    const double screenSize = double(painter.device()->logicalDpiX()) / std::max(1, widget.logicalDpiX());
    const double fit = std::min(page.width() / size.width(), page.height() / size.height());
    return std::min(screenSize, fit);
}

void RenderWidgetPage(QPainter &painter, QWidget &widget, const QRectF &page)
{
    PrepareWidgetForRendering(widget);
    const QSize size = widget.size();
    if (size.isEmpty() || page.isEmpty())
        return;
    const double scale = WidgetPageScale(painter, widget, page);
    painter.save();
    painter.translate(page.topLeft());
    painter.scale(scale, scale);
    // Qt draws a widget on a printer through a picture of screen pixels:
    // record the drawing instead and replay it, so that texts and lines
    // stay sharp (and texts stay text) at the printer's resolution.
    QPicture picture;
    {
        QPainter recorder(&picture);
        widget.render(&recorder, QPoint(), QRegion(widget.rect()),
                      QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    picture.setBoundingRect(widget.rect());
    // The replay converts from the picture's resolution to the device's by
    // itself: take that out of the scale set above.
    const double replay = double(painter.device()->logicalDpiX()) / std::max(1, picture.logicalDpiX());
    painter.scale(1 / replay, 1 / replay);
    painter.drawPicture(QPoint(0, 0), picture);
    painter.restore();
}

QString PrintWidgetCopies(QPagedPaintDevice &device, QWidget &widget, int copies)
{
    return PaintPages(device, copies,
                      [&widget](QPainter &painter, int, const QRectF &page) { RenderWidgetPage(painter, widget, page); });
}

} // namespace platform
