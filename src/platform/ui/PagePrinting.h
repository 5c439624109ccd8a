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

// Paints pageCount pages on device, a new page between two. Returns "" when
// every page went out, otherwise what failed (the device could not be opened,
// a new page was refused, the printer reported an error). No page count, no
// output.
QString PaintPages(QPagedPaintDevice &device, int pageCount, const PagePainter &paintPage);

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
// nothing). Returns "" or what failed, as PaintPages.
QString PrintWidgetCopies(QPagedPaintDevice &device, QWidget &widget, int copies);

} // namespace platform
