#pragma once
// Where a window goes on its screen, worked out without widgets: the window
// lies whole, frame included, on the screen's available area (the screen
// less its panels).

#include <QMargins>
#include <QRect>

// The inside of a window (client rectangle, in screen pixels) put on the
// available area: no larger than the area less the frame, and moved back
// onto it where its frame would stick out (right or bottom first, so that a
// window too large for the area keeps its title bar, top left, in view).
// A window that fits where it is stays where it is.
QRect FitWindowOnScreen(const QRect &client, const QMargins &frame, const QRect &available);
