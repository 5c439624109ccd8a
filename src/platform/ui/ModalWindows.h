#pragma once
// Modal display of a window with an owner, and windows that come back where
// they were.

#include <functional>

class QWidget;

// Shows window modal with owner: a window already visible is only brought to
// the front; otherwise it is shown application-modal and the call returns
// when it is hidden, closed or destroyed, or when the program ends. A window
// shown again comes back where it was (KeepPlaceWhenShownAgain).
void ShowModalOwned(QWidget *window, QWidget *owner);
// Replaces how ShowModalOwned waits (tests: record and return at once).
// nullptr restores the real modal display.
void SetModalRunner(std::function<void(QWidget *window, QWidget *owner)> runner);

// From now on, window shown again after it was hidden comes back exactly
// where it was when it hid (the user may have moved it). Without this, a
// window manager that places a window by its frame puts the frame where the
// inside was, and the window comes back lower by the height of its title
// bar each time. Calling it again for the same window changes nothing.
void KeepPlaceWhenShownAgain(QWidget *window);
