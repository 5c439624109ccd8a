#pragma once
// Whether the texts of a window fit their widgets: every label, button
// (push, check, radio) and group-box title is measured with its own font
// against the room its geometry leaves. Used by the window tests of every
// part of the program, in each language.

#include <QString>
#include <QStringList>

class QWidget;

namespace textfit {

// One line per text of the window (the window included) that does not fit:
// object name, text, and the room it needs against the room it has. Layouts
// are settled first; widgets hidden for now are measured too, as the window
// may show them later, except a label whose property "textHolder" is true
// (it only holds the text of a message box).
QStringList TextsThatDoNotFit(QWidget *window);

// The same for one widget holding the given text (for texts a window shows
// in turn in one label, or the chosen entry of a combo box); empty when it
// fits.
QString TextMisfit(QWidget *widget, const QString &text);

} // namespace textfit
