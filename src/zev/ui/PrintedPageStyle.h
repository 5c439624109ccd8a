#pragma once
// The look of the ZEV printed pages: Arial texts, black on white.

#include <QFont>

class QWidget;

// Arial of that size (points), bold or not.
QFont PageFont(double points, bool bold);

// A white background with black text, filled whether or not the widget is
// ever shown.
void SetPageColours(QWidget *widget);
