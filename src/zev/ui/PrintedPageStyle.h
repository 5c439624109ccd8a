#pragma once
// The look of the ZEV printed pages: Arial texts, black on white, placed in
// twips.

#include <QColor>
#include <QFont>
#include <Qt>

class QLabel;
class QRect;
class QString;
class QWidget;

// Arial of that size (points), bold or not.
QFont PageFont(double points, bool bold);

// Sizes (points) of the model name, the title and the header texts.
inline constexpr double kModelPt = 21.75, kTitlePt = 9.75, kHeaderPt = 8.25;

// The colour of a plotted channel, on screen and on paper.
inline const QColor ZevChannelColor(0, 90, 200);

// Places a widget of a page, twips at the widget's resolution.
void PlaceOnPage(QWidget *widget, int left, int top, int width, int height);

// A never-shown window that holds a printed page: named, titled, white, and
// no reason for the program to go on when it is closed.
void SetUpPageWindow(QWidget *page, const QString &name, const QString &title);

// A label of a page in the page font, aligned at the top; a boxed one is
// framed, centred and wrapped.
QLabel *PageLabel(QWidget *parent, const QString &text, double points, bool bold, Qt::Alignment align,
                  bool boxed = false);

// The page's model name ("ZEV-10", orange, lbDeviceTestReport) and the empty
// logo box beside it (imgLogo), placed in twips.
void AddPageTitle(QWidget *parent, QLabel *&imgLogo, const QRect &logoTwips, QLabel *&model, const QRect &modelTwips);

// A white background with black text, filled whether or not the widget is
// ever shown.
void SetPageColours(QWidget *widget);
