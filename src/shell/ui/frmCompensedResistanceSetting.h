#pragma once
// The temperature-compensation dialog shared by the KOB and ZEV report
// windows: Tk (material constant), Ts (reference temperature) and Tm
// (measured temperature) in three boxes, and the one formula both reports use
// for their compensated column,
//
//     Rs = R * (Tk + Ts) / (Tk + Tm)
//
// A report window takes part through CompensationReport (below), so this
// dialog knows nothing of the report windows' code. OK refreshes the ZEV
// report when it is visible, otherwise the KOB report; a Tk + Tm of 0 is
// refused with a message and the dialog stays open. Cancel, and closing the
// dialog by its frame, empty the compensation combo of both reports.
//
// Numbers are read from the boxes with TextToNumber and written back with
// NumberToText ("." whatever the locale); only the compensated values shown
// follow the user's locale.

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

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
    // frmCompensedResistanceSetting::CalculatedCompensendResistanceRS).
    virtual void refreshCompensatedColumn() = 0;
};

enum class CompensationDevice { KOB, ZEV };

// The report window of each kind, set by the window when it is created and
// cleared (nullptr) when it is destroyed. Absent reports are skipped.
void SetCompensationReport(CompensationDevice device, CompensationReport *report);
CompensationReport *CompensationReportOf(CompensationDevice device);

class frmCompensedResistanceSetting : public QDialog {
    Q_OBJECT
public:
    // The program-wide instance, created hidden on first use. Closing it by
    // its frame destroys it; the next use creates it with empty boxes.
    static frmCompensedResistanceSetting &instance();
    static bool isLoaded();
    static void unload();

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
    // without a leading number (and nothing else happens). Otherwise value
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
    explicit frmCompensedResistanceSetting(QWidget *owner);
    void FillValue(CompensationReport *report);
    CompensationReport *reportToRefresh() const;
    void emptyReportCombos();
};

// The compensation combo's command of a report window: fills the dialog from
// that report, translates it and shows it modal with the report as owner (or
// brings it to the front when it is already shown).
void OpenCompensationDialog(CompensationDevice device);

// Sets the dialog's icon and texts from the language file (creating it
// hidden on first use). Registered with the language switch when the dialog
// is first created.
void TranslateFrmCompensedResistanceSetting();

// A combo box's text as the dialog sets it: the edit text of an editable
// combo; otherwise the entry with exactly that text, or none for a text
// that is no entry ("" included).
void SetComboText(QComboBox *combo, const QString &text);
