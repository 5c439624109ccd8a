#pragma once
// The KOB condensed report: the header of the loaded KOB report file, a
// table of up to ten tap tests in tap order, the excitation curves of the
// measured taps on one log-log graph with a knee-point cursor per tap, the
// cursor read-out, and the temperature-compensated winding resistances.
//
// The window owns the report it shows (a copy of the file as read) and is
// filled by LoadReport alone: the open command and the main menu's rebuild
// for another knee standard both go through it, and nothing of the report
// shown before stays. It is made once and kept, hidden, between reports.
//
// The window is the working copy of the report: the user may edit the header
// boxes; changing the knee standard from the Kneepoint menu redraws the
// cursors and refreshes the knee label and the table, and keeps those edits.
//
// Plot k and cursor k belong to tap k of the tap order (1 = "X1-X2"), so a
// cursor has the colour of its tap's curve. A tap without a row in the file,
// or without excitation points, has no curve; a tap without a knee point of
// the chosen standard has no cursor.

#include "formats/kob/KobReportFile.h"
#include "kob/KobKneePoints.h"
#include "kob/ui/KobReportPrintLayout.h"
#include "shell/ui/CompensationDialog.h"

#include <QDialog>
#include <QColor>
#include <QLocale>
#include <QString>

#include <array>
#include <optional>
#include <utility>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QScrollArea;

namespace platform {
class GraphControl;
template <class W>
class SingleWindow;
}

// Cursor read-outs in the user's number format: "12.50mA" and "3.00Vac".
QString KobCursorCurrentText(double milliamperes, const QLocale &locale = QLocale());
QString KobCursorVoltsText(double volts, const QLocale &locale = QLocale());

class frmKOBCondensedReport : public QDialog, public CompensationReport {
    Q_OBJECT
public:
    // The program-wide window: platform::SingleWindow<frmKOBCondensedReport>.
    ~frmKOBCondensedReport() override;

    // Shows report with the knee points of standard: header (the user's edits
    // replaced), rows in use, tap table, curves at full scale, knee cursors
    // and label; the compensated column, the compensation combo, the
    // compensated temperature, the cursor read-out and the zoom are emptied.
    // Without a standard the knee label stays empty (a window emptied of any
    // report: LoadReport({}, std::nullopt)).
    void LoadReport(KobReportFile report, std::optional<KneeStandard> standard);
    // The report shown (as LoadReport got it, with its knee points).
    const KobReportFile &report() const { return m_report; }
    // The Excel export of the report shown: its file read again, with the
    // compensation the window shows; questions over the window. Does nothing
    // while no report file is shown.
    void ExportToWorkbook();

    // A column of the tap table: element 0 the heading, 1 to 10 the rows.
    using TapColumn = std::array<QLabel *, 11>;
    TapColumn lbTestNumber{}, lbTapTest{}, lbIEE30Test{}, lbIEE45Test{}, lbAINSIIC1050Test{}, lbNPRATIOTest{},
        lbMSRATIOTest{}, lbErrorTest{}, lbPhaseTest{}, lbPolarity{}, lbWindingResTest{}, lbWindingCompTest{},
        lbInsulationResistanceTest{};
    // The thirteen columns from left to right.
    std::array<TapColumn *, 13> tapColumns();

    // Header: element 0 the caption, element 1 the value.
    std::array<QLabel *, 2> lbTexteFileName{}, lbTexteDate{}, lbTexteInstrumentSN{}, lbKneeType{},
        lbTexteCompensedTemp{};
    QLineEdit *txtCompany = nullptr, *txtDesignator = nullptr, *txtCTSerialNumber = nullptr,
              *txtTemperature = nullptr, *txtRatio = nullptr, *txtPhase = nullptr, *txtClass = nullptr,
              *txtStation = nullptr, *txtManufacturer = nullptr, *txtOperator = nullptr,
              *txtVoltageRating = nullptr, *txtPosition = nullptr, *txtNotes = nullptr;
    QLabel *lbTexteCompany = nullptr, *lbTexteDesignator = nullptr, *lbTexteCTSerialNumber = nullptr,
           *lbTexteTemperature = nullptr, *lbTexteRatio = nullptr, *lbTextePhase = nullptr, *lbTexteClass = nullptr,
           *lbTexteStation = nullptr, *lbTexteManufacturer = nullptr, *lbTexteOperator = nullptr,
           *lbTexteVoltageRAting = nullptr, *lbTextePosition = nullptr, *lbTexteNotes = nullptr;
    QLabel *lbTexteCompensedFactor = nullptr;
    QComboBox *cbCompensation = nullptr;
    // Hidden on the screen: at the places of the header boxes and of the
    // combo, they show their texts while the report is printed.
    QLabel *lbTxtCompany = nullptr, *lbTxtClass = nullptr, *lbTxtCTSerialNumber = nullptr,
           *lbTxtDesignator = nullptr, *lbTxtManufacturer = nullptr, *lbTxtNotes = nullptr,
           *lbTxtOperator = nullptr, *lbTxtPhase = nullptr, *lbTxtPosition = nullptr, *lbTxtRatio = nullptr,
           *lbTxtStation = nullptr, *lbTxtTemperature = nullptr, *lbTxtVoltageRating = nullptr;
    QLabel *lbCbCompensation = nullptr, *lbCompensation = nullptr;
    // Each header box with its stand-in label, in printing order.
    std::array<std::pair<QLineEdit *, QLabel *>, 13> printStandIns() const;
    // What the print layout hides, lays on the paper colour and stands in
    // for while the report is printed.
    KobPrintedControls printedControls();

    QLabel *imgLogo = nullptr;
    QLabel *lbDeviceTestReport = nullptr;
    QLabel *lbTexteTestReport = nullptr;

    platform::GraphControl *CWGraph1 = nullptr;
    QCheckBox *ckZoom = nullptr;
    QLabel *lbUnZoom = nullptr;
    QLabel *lbCurseur = nullptr;
    QLabel *lbCurrent = nullptr;
    QLabel *lbVolts = nullptr;

    QScrollArea *VScroll1 = nullptr;  // scrolls the report frame
    QWidget *frKOBReport = nullptr;

    QMenuBar *menuBar = nullptr;
    QAction *mnPrint = nullptr, *mnExcel = nullptr, *mnWord = nullptr, *mnSave = nullptr, *mnOk = nullptr,
            *mnKneeIEEE30 = nullptr, *mnKneeIEEE45 = nullptr, *mnKneeAINSIIEC1050 = nullptr;
    QMenu *mnExport = nullptr, *mnKneepoint = nullptr;

    // Load handler: header from the report shown, menu states, combo items,
    // axis captions, the company logo beside the title, cursor mode. Leaves
    // the table, the zoom box, the hint, the read-out and the axis ranges
    // alone. The logo command runs it again after a new logo.
    void Form_Load();
    // Shows the heading row and the rows in use, hides the others; printing
    // is offered only while a row is in use.
    void TreatVisibleTestTexte();
    // Empties rows 1 to 10 of the tap table (headings stay).
    void flushAllTap();
    // Compensated winding resistance of every row in use, from the dialog's
    // Tk, Ts and Tm.
    void FillKOBBasicReportConpensedResistance();
    // Both axes over the whole of the measured curves (1 to 2000 without any).
    void ShowFullScale();

    // CompensationReport
    QWidget *reportWindow() override { return this; }
    QComboBox *compensationCombo() override { return cbCompensation; }
    QLineEdit *temperatureBox() override { return txtTemperature; }
    QLabel *compensedTempLabel() override { return lbTexteCompensedTemp[1]; }
    void refreshCompensatedColumn() override { FillKOBBasicReportConpensedResistance(); }

public slots:
    void cbCompensation_Click(int index);
    void ckZoom_Click(bool checked);
    void CWGraph1_Click();
    void CWGraph1_DblClick();
    void CWGraph1_CursorChange(int cursor, double x, double y);
    void mnExcel_Click();
    void mnKneeIEEE30_Click();
    void mnKneeIEEE45_Click();
    void mnKneeAINSIIEC1050_Click();
    void mnOk_Click();
    // Asks for a printer and a number of copies and prints the report once
    // per copy, one page each, in its print layout; the window is back as it
    // was afterwards. A cancel ends silently; a failure is named in a message.
    void mnPrint_Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;  // Form_Unload

private:
    friend class platform::SingleWindow<frmKOBCondensedReport>;
    frmKOBCondensedReport();
    // Before another report is shown: nothing of the last one stays on the
    // screen or the printed page (rows, compensated column, combo text,
    // compensated temperature, cursor read-out, zoom).
    void ClearShownReport();
    // Header boxes and labels from the report's header.
    void FillKOBCondensedReportHeader();
    // The knee standard shown: the knee label, the tap table rows, then the
    // curves and cursors.
    void showKneeStandard(std::optional<KneeStandard> standard);
    void FillKOBCondensedReportTaps();
    // The name of the tap in row, in the colour of its curve and bold, or as
    // the other cells (no colour).
    void showTapColour(int row, std::optional<QColor> colour);
    // Curves of the measured taps, knee points of the standard shown,
    // cursors placed on them.
    void PlotKOBCurves();
    void buildTitle(QWidget *parent);
    void buildHeader(QWidget *parent);
    void buildTapTable(QWidget *parent);
    void buildGraph(QWidget *parent);
    void buildMenu();
    void RefreshKOBCondensedReport(KneeStandard standard);

    KobReportFile m_report;
    KneeStandard m_standard = KneeStandard::Ieee30;
};

// Texts of the window from the language file; nothing to do while the
// window is not made (it gets its texts when made).
void TranslateFrmKOBCondensedReport();
