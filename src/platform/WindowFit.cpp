/*
 * Clamps a window's client rectangle so that the whole window, frame included, lies on the
 * available area: it first shrinks the size, then shifts the position.
 */
#include "platform/WindowFit.h"

#include <algorithm>

QRect FitWindowOnScreen(const QRect &client, const QMargins &frame, const QRect &available)
{
    if (!available.isValid())
        return client;
    const int width = std::max(1, std::min(client.width(), available.width() - frame.left() - frame.right()));
    const int height = std::max(1, std::min(client.height(), available.height() - frame.top() - frame.bottom()));
    // Frame edges of the window at its size, then moved inside the area.
    int left = client.left() - frame.left();
    int top = client.top() - frame.top();
    const int outerWidth = width + frame.left() + frame.right();
    const int outerHeight = height + frame.top() + frame.bottom();
    // Min brings the right edge in, then max brings the left edge back. Area 1920 wide, frame 8
    // and 8, client 2000 wide: width 1904, frame left 0, client left 8.
    left = std::max(std::min(left, available.left() + available.width() - outerWidth), available.left());
    top = std::max(std::min(top, available.top() + available.height() - outerHeight), available.top());
    return QRect(left + frame.left(), top + frame.top(), width, height);
}
