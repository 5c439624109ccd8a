#pragma once
// Modal display of a window with an owner, where windows go when shown, and
// windows that Escape leaves open.

#include <functional>

class QDialog;
class QWidget;

// Shows window modal with owner: a window already visible is only brought to
// the front; otherwise it is shown application-modal and the call returns
// when it is hidden, closed or destroyed, or when the program ends. The
// window is placed by PlaceWhenShown.
void ShowModalOwned(QWidget *window, QWidget *owner);
// Replaces how ShowModalOwned waits (tests: record and return at once).
// nullptr restores the real modal display.
void SetModalRunner(std::function<void(QWidget *window, QWidget *owner)> runner);

// Shows a modeless window and returns once it is on the screen and drawn:
// the window system has mapped it and it has painted itself, other windows'
// events (their painting) handled meanwhile, no input of the user. Gives up
// waiting after a second when the window system does not answer.
void ShowDrawn(QWidget *window);

// From now on, each time window is shown it comes back exactly where it was
// when it hid (the user may have moved it), and lies whole, frame included,
// on its screen's available area, made smaller if it must be. Without this,
// a window manager that places a window by its frame puts the frame where
// the inside was, and the window comes back lower by the height of its
// title bar each time. Calling it again for the same window changes nothing.
void PlaceWhenShown(QWidget *window);

// From now on Escape does not close (reject) dialog: the window is closed
// through its own commands or its title bar only, so that what the user typed
// in it is not lost by a stray key. What its controls do with Escape (close
// an open list, leave a cell being edited) stays; so do all other keys.
void KeepOpenOnEscape(QDialog *dialog);
