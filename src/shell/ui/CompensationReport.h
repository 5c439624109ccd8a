#pragma once
// What the temperature-compensation dialog uses of a report window, and the
// report window of each kind it serves. Each report window registers itself
// when it is made and unregisters when it goes.

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

// What the dialog uses of a report window.
class CompensationReport {
public:
    virtual ~CompensationReport() = default;
    // The report window itself: owner of the dialog, and its visibility
    // decides which report OK refreshes.
    virtual QWidget *reportWindow() = 0;
    // cbCompensation: entry 0 the aluminium text, entry 1 the copper text,
    // entry 2 the custom entry the dialog adds. The dialog sets its text
    // without sending activated(): connect the report's handler to that.
    virtual QComboBox *compensationCombo() = 0;
    // txtTemperature: source of Tm, rewritten as Tm followed by "C".
    virtual QLineEdit *temperatureBox() = 0;
    // lbTexteCompensedTemp(1): rewritten as Ts followed by "C".
    virtual QLabel *compensedTempLabel() = 0;
    // Recomputes the report's compensated column (each value through
    // CompensateReportValue, or from CompensationDialogSettings).
    virtual void refreshCompensatedColumn() = 0;
};

enum class CompensationDevice { KOB, ZEV };

// The report window of each kind, set by the window when it is created and
// cleared (nullptr) when it is destroyed. Absent reports are skipped.
void SetCompensationReport(CompensationDevice device, CompensationReport *report);
CompensationReport *CompensationReportOf(CompensationDevice device);

// A combo box's text as the dialog sets it: the edit text of an editable
// combo; otherwise the entry with exactly that text, or none for a text
// that is no entry ("" included).
void SetComboText(QComboBox *combo, const QString &text);
