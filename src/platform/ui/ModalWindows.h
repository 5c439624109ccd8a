#pragma once
// Modal display of a window with an owner, and where windows go when shown.

#include <functional>

class QWidget;

// Shows window modal with owner: a window already visible is only brought to
// the front; otherwise it is shown application-modal and the call returns
// when it is hidden, closed or destroyed, or when the program ends. The
// window is placed by PlaceWhenShown.
void ShowModalOwned(QWidget *window, QWidget *owner);
// Replaces how ShowModalOwned waits (tests: record and return at once).
// nullptr restores the real modal display.
void SetModalRunner(std::function<void(QWidget *window, QWidget *owner)> runner);

// From now on, each time window is shown it comes back exactly where it was
// when it hid (the user may have moved it), and lies whole, frame included,
// on its screen's available area, made smaller if it must be. Without this,
// a window manager that places a window by its frame puts the frame where
// the inside was, and the window comes back lower by the height of its
// title bar each time. Calling it again for the same window changes nothing.
void PlaceWhenShown(QWidget *window);
