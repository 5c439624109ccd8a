#include "kob/ui/KobReportPrintLayout.h"

#include "kob/ui/frmKOBCondensedReport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <initializer_list>
#include <utility>

KobReportPrintLayout::KobReportPrintLayout(frmKOBCondensedReport &w)
{
    // The scroll bar of the window is never part of the printed report: the
    // report frame is printed whole, whatever part of it is scrolled into view.
    for (QWidget *control : std::initializer_list<QWidget *>{w.cbCompensation, w.lbCurrent, w.lbVolts, w.lbCurseur,
                                                             w.ckZoom})
        setVisible(control, false);

    const QColor paper = QApplication::palette().color(QPalette::Base);
    const std::initializer_list<QWidget *> recoloured = {
        &w, w.lbDeviceTestReport, w.lbTexteTestReport, w.lbTexteFileName[0], w.lbTexteFileName[1],
        w.lbTexteDate[0], w.lbTexteDate[1], w.lbTexteInstrumentSN[0], w.lbTexteInstrumentSN[1], w.lbKneeType[1],
        w.lbTexteCompany, w.lbTexteDesignator, w.lbTexteCTSerialNumber, w.lbTexteTemperature, w.lbTexteRatio,
        w.lbTextePhase, w.lbTexteClass, w.lbTexteStation, w.lbTexteManufacturer, w.lbTexteOperator,
        w.lbTexteVoltageRAting, w.lbTextePosition, w.lbKneeType[0], w.frKOBReport, w.lbTexteCompensedTemp[0],
        w.lbTexteCompensedTemp[1], w.lbTexteCompensedFactor, w.lbTexteNotes};
    for (QWidget *control : recoloured)
        recolour(control, paper);

    for (const auto &[box, label] : w.printStandIns()) {
        showText(label, box->text());
        setVisible(box, false);
    }
    // One label shows the combo's text: lbCompensation, at the same place,
    // stays hidden (the same text drawn twice prints bolder than the rest).
    showText(w.lbCbCompensation, w.cbCompensation->currentText());
    setVisible(w.cbCompensation, false);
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
