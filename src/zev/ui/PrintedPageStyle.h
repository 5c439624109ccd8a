#pragma once
// The look of the ZEV printed pages: Arial texts, black on white, placed in
// twips.

#include <QColor>
#include <QFont>

class QWidget;

// Arial of that size (points), bold or not.
QFont PageFont(double points, bool bold);

// Sizes (points) of the model name, the title and the header texts.
inline constexpr double kModelPt = 21.75, kTitlePt = 9.75, kHeaderPt = 8.25;

// The colour of a plotted channel, on screen and on paper.
inline const QColor ZevChannelColor(0, 90, 200);

// Places a widget of a page, twips at the widget's resolution.
void PlaceOnPage(QWidget *widget, int left, int top, int width, int height);

// A white background with black text, filled whether or not the widget is
// ever shown.
void SetPageColours(QWidget *widget);
