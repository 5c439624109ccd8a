/*
 * Converts twip rectangles to pixels with TwipsToPixels at a given DPI, and reads a widget's
 * logical DPI, falling back to the primary screen, then to 96.
 */
#include "platform/ui/WidgetTwips.h"


#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

int LogicalDpiOf(const QWidget *widget)
{
    int dpi = 0;
    if (widget)
        dpi = widget->logicalDpiX();
    else if (QGuiApplication::primaryScreen())
        dpi = static_cast<int>(std::lround(QGuiApplication::primaryScreen()->logicalDotsPerInchX()));
    // A zero or negative reading, or no widget and no screen, gives 96.
    return dpi > 0 ? dpi : 96;
}

void SetGeometryTwips(QWidget *widget, int left, int top, int width, int height, int logicalDpi)
{
    widget->setGeometry(TwipsToPixels(left, logicalDpi), TwipsToPixels(top, logicalDpi),
                        TwipsToPixels(width, logicalDpi), TwipsToPixels(height, logicalDpi));
}
