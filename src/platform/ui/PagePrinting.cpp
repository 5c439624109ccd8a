#include "platform/ui/PagePrinting.h"

#include "platform/SafeFileWriter.h"

#include <QCoreApplication>
#include <QLayout>
#include <QMoveEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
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

QString PrintResult::languageKey() const
{
    switch (failure) {
    case Failure::None: break;
    case Failure::NotOpened: return QStringLiteral("PagePrinting.NotOpened");
    case Failure::PageRefused: return QStringLiteral("PagePrinting.PageRefused");
    case Failure::PrinterError: return QStringLiteral("PagePrinting.PrinterError");
    case Failure::FileNotWritten: return QStringLiteral("PagePrinting.FileNotWritten");
    }
    return QString();
}

namespace {

PrintResult failed(PrintResult::Failure failure)
{
    PrintResult result;
    result.failure = failure;
    return result;
}

PrintResult paintOn(QPagedPaintDevice &device, int pageCount, const PagePainter &paintPage)
{
    using Failure = PrintResult::Failure;
    QPainter painter;
    if (!painter.begin(&device))
        return failed(Failure::NotOpened);
    const QRectF page(0, 0, device.width(), device.height());
    for (int i = 0; i < pageCount; ++i) {
        if (i > 0 && !device.newPage()) {
            painter.end();
            return failed(Failure::PageRefused);
        }
        painter.save();
        paintPage(painter, i, page);
        painter.restore();
        if (printerFailed(device)) {
            painter.end();
            return failed(Failure::PrinterError);
        }
    }
    if (!painter.end() || printerFailed(device))
        return failed(Failure::PrinterError);
    return PrintResult();
}

// The printer's pages, as its own PDF output would lay them out, into a
// PDF written through a SafeFileWriter.
PrintResult paintToFile(QPrinter &printer, int pageCount, const PagePainter &paintPage)
{
    PrintResult result;
    result.file = printer.outputFileName();
    SafeFileWriter file(result.file);
    if (file.open()) {
        {
            QPdfWriter pdf(file.device());
            pdf.setResolution(printer.resolution());
            QPageLayout layout = printer.pageLayout();
            if (printer.fullPage())
                layout.setMargins(QMarginsF());
            pdf.setPageLayout(layout);
            pdf.setPdfVersion(printer.pdfVersion());
            pdf.setTitle(printer.docName());
            pdf.setCreator(printer.creator());
            result = paintOn(pdf, pageCount, paintPage);
            result.file = file.path();
        }
        if (!result.ok()) {
            file.discard();
            return result;
        }
        if (file.commit())
            return result;
    }
    result.failure = PrintResult::Failure::FileNotWritten;
    result.reason = file.errorString();
    return result;
}

} // namespace

PrintResult PaintPages(QPagedPaintDevice &device, int pageCount, const PagePainter &paintPage)
{
    if (pageCount <= 0)
        return PrintResult();
    auto *printer = dynamic_cast<QPrinter *>(&device);
    if (printer && !printer->outputFileName().isEmpty())
        return paintToFile(*printer, pageCount, paintPage);
    return paintOn(device, pageCount, paintPage);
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

PrintResult PrintWidgetCopies(QPagedPaintDevice &device, QWidget &widget, int copies)
{
    return PaintPages(device, copies,
                      [&widget](QPainter &painter, int, const QRectF &page) { RenderWidgetPage(painter, widget, page); });
}

} // namespace platform
