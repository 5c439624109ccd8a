#pragma once
// Modal display of a window with an owner.

#include <functional>

class QWidget;

// Shows window modal with owner: a window already visible is only brought to
// the front; otherwise it is shown application-modal and the call returns
// when it is hidden, closed or destroyed, or when the program ends.
void ShowModalOwned(QWidget *window, QWidget *owner);
// Replaces how ShowModalOwned waits (tests: record and return at once).
// nullptr restores the real modal display.
void SetModalRunner(std::function<void(QWidget *window, QWidget *owner)> runner);
