/*
 * Checks whether texts fit the room their widgets give them. Label, button, group-box and combo
 * helpers each compute the size a text needs from the widget's font and style metrics, compare it
 * with the room, and return an empty string or a describe line. TextsThatDoNotFit shows a hidden
 * window off screen and activates every layout first, then measure walks the window and all its
 * descendants. TextMisfit applies the same helpers to one widget with a given text. measure is
 * declared ahead because its definition follows its public caller.
 */
#include "TextFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QWidget>

namespace textfit {

namespace {

QString sizeText(QSize s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

// The object name is used when set, otherwise the class name, giving lines such as: QLabel "Save":
// needs 40x16, has 30x16.
QString describe(const QWidget *w, const QString &text, QSize needed, QSize room)
{
    QString name = w->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(w->metaObject()->className());
    return QStringLiteral("%1 \"%2\": needs %3, has %4").arg(name, text, sizeText(needed), sizeText(room));
}

// A text fits only when both its width and its height fit.
bool fits(QSize needed, QSize room)
{
    return needed.width() <= room.width() && needed.height() <= room.height();
}

QString labelMisfit(QLabel *label, const QString &text)
{
    // Nothing is measured for an empty text or a label that shows a pixmap.
    if (text.isEmpty() || !label->pixmap().isNull())
        return QString();
    QRect room = label->contentsRect();
    const int margin = label->margin();
    // The margin comes off all four sides of the contents rectangle.
    room.adjust(margin, margin, -margin, -margin);
    QSize needed;
    // AutoText is treated as rich only when Qt::mightBeRichText guesses HTML.
    const bool rich = label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(label->font());
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        // A wrapping label is laid out at the room's width, so too much text shows up as too much
        // height.
        if (label->wordWrap())
            doc.setTextWidth(room.width());
        // Rounded up, so a fractional overflow still counts as a misfit.
        needed = QSize(qCeil(doc.idealWidth()), qCeil(doc.size().height()));
    } else {
        const QFontMetrics fm(label->font());
        if (label->wordWrap()) {
            // The 100000-pixel height leaves wrapping unbounded, so the rectangle's height is the
            // whole wrapped text.
            const QRect r = fm.boundingRect(QRect(0, 0, room.width(), 100000),
                                            Qt::TextWordWrap | int(label->alignment()), text);
            needed = r.size();
        } else {
            needed = fm.size(0, text);
        }
    }
    return fits(needed, room.size()) ? QString() : describe(label, text, needed, room.size());
}

QString buttonMisfit(QAbstractButton *button, const QString &text)
{
    if (text.isEmpty())
        return QString();
    const QFontMetrics fm(button->font());
    // TextShowMnemonic keeps a mnemonic '&' from adding to the width.
    QSize needed = fm.size(Qt::TextShowMnemonic, text);
    QStyle *style = button->style();
    // A check or radio button also needs its indicator and the spacing before the label.
    if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button)) {
        const bool check = qobject_cast<QCheckBox *>(button) != nullptr;
        needed.rwidth() += style->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth,
                                              nullptr, button)
            + style->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing,
                                 nullptr, button);
    } else {
        // The frame and the style's margin on each side.
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
            + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        // Only the width grows; the needed height stays that of the text.
        needed += QSize(margin, 0);
    }
    const QSize room = button->size();
    return fits(needed, room) ? QString() : describe(button, text, needed, room);
}

QString groupMisfit(QGroupBox *box)
{
    const QString title = box->title();
    if (title.isEmpty())
        return QString();
    QFontMetrics fm(box->font());
    QSize needed = fm.size(Qt::TextShowMnemonic, title);
    // About one average character width per side is kept for the frame line.
    needed.rwidth() += 2 * fm.averageCharWidth();  // the line of the frame on either side
    if (box->isCheckable())
        needed.rwidth() += box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box);
    // The room is the box's whole size.
    const QSize room(box->width(), box->height());
    return fits(needed, room) ? QString() : describe(box, title, needed, room);
}

// The text shown in a combo box's field (the room left of its arrow,
// less the pixel the style keeps on either side).
QString comboMisfit(QComboBox *combo, const QString &text)
{
    if (text.isEmpty())
        return QString();
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    option.currentText = text;
    option.subControls = QStyle::SC_All;
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    // Two pixels are added, one for each side the style keeps.
    const QSize needed = QFontMetrics(combo->font()).size(0, text) + QSize(2, 0);
    // Only the width is compared for a combo box.
    return needed.width() <= field.width() ? QString() : describe(combo, text, needed, field.size());
}

// Activates the layouts of the window and every descendant so geometries are current before
// measuring.
void settleLayouts(QWidget *window)
{
    QList<QWidget *> all = window->findChildren<QWidget *>();
    all.prepend(window);
    for (QWidget *w : all)
        if (w->layout())
            w->layout()->activate();
}

QStringList measure(QWidget *window);

} // namespace

// The first kind that matches decides; a group box or any other widget yields an empty string
// here.
QString TextMisfit(QWidget *widget, const QString &text)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        return labelMisfit(label, text);
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return buttonMisfit(button, text);
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return comboMisfit(combo, text);
    return QString();
}

QStringList TextsThatDoNotFit(QWidget *window)
{
    // A window lays some children out (status bars) only once shown: show
    // it off screen for the measure, and hide it again.
    const bool hidden = !window->isVisible();
    // A window that is already visible is measured as it is and stays shown.
    if (hidden) {
        window->setAttribute(Qt::WA_DontShowOnScreen, true);
        window->show();
    }
    settleLayouts(window);
    const QStringList misfits = measure(window);
    if (hidden) {
        // The attribute is cleared again so a later show appears on screen.
        window->hide();
        window->setAttribute(Qt::WA_DontShowOnScreen, false);
    }
    return misfits;
}

namespace {
QStringList measure(QWidget *window)
{
    QStringList misfits;
    QList<QWidget *> all = window->findChildren<QWidget *>();
    all.prepend(window);
    for (QWidget *w : all) {
        if (w->property("textHolder").toBool())
            continue;
        QString why;
        // Combo boxes are not measured in this walk, only through TextMisfit with a chosen text.
        if (auto *label = qobject_cast<QLabel *>(w))
            why = labelMisfit(label, label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            why = buttonMisfit(button, button->text());
        else if (auto *box = qobject_cast<QGroupBox *>(w))
            why = groupMisfit(box);
        if (!why.isEmpty())
            misfits << why;
    }
    return misfits;
}
} // namespace

} // namespace textfit
