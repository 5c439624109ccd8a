#pragma once
// Printing on any paged device: a printer from the printer dialog, or a PDF
// writer in tests. Pages are painted with QPainter; a window is printed as
// the image of its inside area, one page per call, also when it is never
// shown on the screen.

#include <QRectF>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPainter;
class QWidget;

namespace platform {

// Paints one page: page is the device's paintable area in device pixels,
// pageIndex counts from 0.
using PagePainter = std::function<void(QPainter &painter, int pageIndex, const QRectF &page)>;

// How a print went. The texts shown for each failure are the language files'
// keys "PagePrinting.<failure>" (see languageKey), followed for a file by its
// path and the system's reason.
struct PrintResult {
    enum class Failure {
        None,
        NotOpened,       // the printer could not be opened
        PageRefused,     // the printer refused a new page
        PrinterError,    // the printer reported an error
        FileNotWritten,  // printing to a file: the file could not be written
    };
    Failure failure = Failure::None;
    QString file;    // FileNotWritten: the file the pages were to go to
    QString reason;  // FileNotWritten: the system's reason ("No space left on device")

    bool ok() const { return failure == Failure::None; }
    // "PagePrinting.NotOpened" and so on; empty when nothing failed.
    QString languageKey() const;
};

// Paints pageCount pages on device, a new page between two. No page count,
// no output.
//
// A printer whose output is a file (print to PDF) writes through a
// temporary file beside it (SafeFileWriter), which replaces the file only
// when every page was painted, the painter ended cleanly and every write,
// the flush and the rename succeeded; otherwise no file of that name is
// left (an earlier one stays as it was) and the result names the file and
// the system's reason.
PrintResult PaintPages(QPagedPaintDevice &device, int pageCount, const PagePainter &paintPage);

// Lays out a window that may never have been shown, so that it paints as it
// would on the screen: styles, layouts and the sizes of every child.
void PrepareWidgetForRendering(QWidget &widget);

// Draws the inside area of widget at the top left of page: at its size on the
// screen when it fits, otherwise shrunk to fit, proportions kept.
void RenderWidgetPage(QPainter &painter, QWidget &widget, const QRectF &page);

// The scale RenderWidgetPage draws widget at on page: device units per
// widget pixel.
double WidgetPageScale(QPainter &painter, const QWidget &widget, const QRectF &page);

// Prints the widget's inside area once per copy, one page each (0 copies:
// nothing), as PaintPages.
PrintResult PrintWidgetCopies(QPagedPaintDevice &device, QWidget &widget, int copies);

} // namespace platform
