#pragma once
// What a window shows, as lines of text, to compare a window that showed one
// file and then another with a window made for the second file alone: for
// every widget of the window (not the windows it owns), in creation order,
// its class, name, whether it is hidden, and what it shows (the text of a
// label, line edit, button or check box, a combo box's text, a check box's
// tick, a scroll bar's value). Places and sizes are left out, and so are
// Qt's own helpers (named "qt_..."): they show or hide with the window's
// first layout, not with what it shows.

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

namespace testenv {

inline QStringList WindowContents(QWidget &window)
{
    QStringList lines;
    const QList<QWidget *> widgets = window.findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (w->window() != &window)
            continue;  // a window of its own (a combo's list, a dialog)
        if (w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        QString line = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName()
                       + (w->isHidden() ? QStringLiteral(" hidden") : QStringLiteral(" shown"));
        if (auto *label = qobject_cast<QLabel *>(w))
            line += QStringLiteral(" text:") + label->text();
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            line += QStringLiteral(" text:") + edit->text();
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            line += QStringLiteral(" current:%1 %2").arg(combo->currentIndex()).arg(combo->currentText());
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            line += QStringLiteral(" text:") + button->text()
                    + (button->isChecked() ? QStringLiteral(" checked") : QString());
        else if (auto *slider = qobject_cast<QAbstractSlider *>(w))
            line += QStringLiteral(" value:%1").arg(slider->value());
        lines << line;
    }
    return lines;
}

} // namespace testenv
