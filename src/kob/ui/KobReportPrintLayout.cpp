#include "kob/ui/KobReportPrintLayout.h"

#include <QApplication>
#include <QLabel>

#include <utility>

KobReportPrintLayout::KobReportPrintLayout(const KobPrintedControls &controls)
{
    for (QWidget *control : controls.hidden)
        setVisible(control, false);
    // The paper colour comes from the application palette's Base role and is written into each
    // control's Window role.
    const QColor paper = QApplication::palette().color(QPalette::Base);
    for (QWidget *control : controls.onPaper)
        recolour(control, paper);
    for (const KobPrintedControls::StandIn &standIn : controls.standIns) {
        showText(standIn.label, standIn.text);
        setVisible(standIn.control, false);
    }
}

KobReportPrintLayout::~KobReportPrintLayout()
{
    // Back in the reverse order: a control touched twice ends as it was first.
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        QWidget *widget = it->widget.data();
        if (!widget)
            continue;
        if (it->isLabel)
            static_cast<QLabel *>(widget)->setText(it->text);
        // A widget that had no palette of its own gets an empty QPalette back, so it follows its
        // parent again rather than keeping a frozen copy.
        widget->setPalette(it->ownPalette ? it->palette : QPalette());
        widget->setHidden(it->hidden);
    }
}

KobReportPrintLayout::Saved &KobReportPrintLayout::remember(QWidget *widget)
{
    for (Saved &saved : m_saved)
        if (saved.widget == widget)
            return saved;
    Saved saved;
    saved.widget = widget;
    saved.hidden = widget->isHidden();
    saved.ownPalette = widget->testAttribute(Qt::WA_SetPalette);
    saved.palette = widget->palette();
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        saved.isLabel = true;
        saved.text = label->text();
    }
    m_saved.push_back(std::move(saved));
    // The reference is good only until the next remember adds an entry, since push_back may move
    // the vector.
    return m_saved.back();
}

void KobReportPrintLayout::setVisible(QWidget *widget, bool visible)
{
    if (!widget)
        return;
    remember(widget);
    widget->setHidden(!visible);
}

void KobReportPrintLayout::showText(QLabel *label, const QString &text)
{
    if (!label)
        return;
    remember(label);
    label->setText(text);
    label->setHidden(false);
}

void KobReportPrintLayout::recolour(QWidget *widget, const QColor &colour)
{
    if (!widget)
        return;
    remember(widget);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}
