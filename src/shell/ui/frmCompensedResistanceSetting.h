#pragma once
// The temperature-compensation dialog shared by the KOB and ZEV report
// windows: Tk (material constant), Ts (reference temperature) and Tm
// (measured temperature) in three boxes, and the one formula both reports use
// for their compensated column,
//
//     Rs = R * (Tk + Ts) / (Tk + Tm)
//
// A report window takes part through CompensationReport
// (CompensationReport.h), so this dialog knows nothing of the report
// windows' code; the report windows use it through CompensationDialog.h. OK refreshes the ZEV
// report when it is visible, otherwise the KOB report; a Tk + Tm of 0 is
// refused with a message and the dialog stays open. Cancel, and closing the
// dialog by its frame, empty the compensation combo of both reports.
//
// Numbers are read from the boxes with TextToNumber and written back with
// NumberToText ("." whatever the locale); only the compensated values shown
// follow the user's locale.

#include "platform/ui/SingleWindow.h"
#include "shell/ui/CompensationReport.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmCompensedResistanceSetting : public QDialog {
    Q_OBJECT
public:
    // One program-wide window (platform::SingleWindow), made hidden on first
    // use. Closing it by its frame destroys it; the next use makes it again
    // with empty boxes.

    QLineEdit *txtTS = nullptr;
    QLineEdit *txtTK = nullptr;
    QLineEdit *txtTM = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QLabel *lbTexteTS[2] = {};
    QLabel *lbTexteTK[2] = {};
    QLabel *lbTexteTM[2] = {};

    // Tk of the material last taken from a report's combo.
    double mTk = 0;

    // Tm box := the report's temperature text; Tk := 234.5 when the combo
    // shows its entry 1 (copper), 225 for entry 0 (aluminium), unchanged
    // otherwise. Ts is left alone.
    void FillValueKOB();
    void FillValueZEV();

    // The compensated text of one measured value for the report that
    // `device` names ("ZEV", anything else the KOB report): "" for a value
    // that is no measurement (ReadMeasurement), and nothing else
    // happens. Otherwise value
    // becomes the text of its number, the three boxes the texts of their
    // numbers, the report's Ts label and temperature box are rewritten, and
    // the result is the compensated value with three decimals, a blank and
    // the unit; "" for a KOB value of 0 and whenever Tk + Tm is 0.
    QString CalculatedCompensendResistanceRS(QString &value, const QString &device);

    // After OK: a Tk box that differs from the material's Tk becomes the
    // custom entry 2 "Custom (TK=...)" of the refreshed report's combo, and
    // its text.
    void CheckIfTkChange();

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void closeEvent(QCloseEvent *event) override;  // Form_Unload
    // Every opening starts in the Ts box with its text selected, so that
    // what the user types replaces it (the button clicked last time keeps
    // no focus).
    void showEvent(QShowEvent *event) override;
    void reject() override;                        // Escape: as Cancel

private:
    friend class platform::SingleWindow<frmCompensedResistanceSetting>;
    frmCompensedResistanceSetting();
    void FillValue(CompensationReport *report);
    CompensationReport *reportToRefresh() const;
    void emptyReportCombos();
};

// Sets the dialog's icon and texts from the language file, when it exists.
void TranslateFrmCompensedResistanceSetting();
