#pragma once
// Windows are placed in twips, converted to pixels at the screen's resolution.

#include "platform/Twips.h"

class QWidget;

// Logical DPI of the screen the widget is on (96 when unknown).
int LogicalDpiOf(const QWidget *widget);

// Places a widget at a rectangle given in twips, in its parent's pixels.
void SetGeometryTwips(QWidget *widget, int left, int top, int width, int height, int logicalDpi);
