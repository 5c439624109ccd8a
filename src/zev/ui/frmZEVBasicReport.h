#pragma once
// The ZEV basic report window: the header of a ZEV test file and its tap
// table of up to 122 rows for channels A and B (tap, winding, resistance,
// compensated resistance; total time), the compensation material, and the
// commands V-graph of channel A or B, Save and Ok.
//
// The window's cells and header fields are the report's working copy
// (ZevWorkingCopy): the user edits them, and the compensated column, the
// V-graph and the save read them. The table is laid out in twips by
// ArrangeZEVTable and converted to pixels once.

#include "platform/ui/PagePrinting.h"
#include "platform/ui/SingleWindow.h"
#include "shell/ui/CompensationDialog.h"
#include "zev/ZevReportData.h"
#include "zev/ZevTableLayout.h"
#include "zev/ZevWorkingCopy.h"
#include "zev/ui/ZevHeaderFields.h"

#include <QDialog>
#include <QFont>

#include <array>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPagedPaintDevice;
class QScrollArea;
class QTableWidget;
class QTableWidgetItem;

class frmZEVBasicReport : public QDialog, public CompensationReport, public ZevHeaderLabels {
    Q_OBJECT
public:
    // One program-wide window (platform::SingleWindow), made hidden and
    // loaded on first use. Closing the window by its frame destroys it.

    // Load handler: compensation items, hidden menu entries, empty Ts and
    // combo text. Run again after a logo change.
    void Form_Load();

    // Shows a read report: header, rows, stored compensation, row
    // visibility and table layout.
    void LoadReport(const ZevReportData &report);

    // The tap-line count of the loaded file (taps plus the closing line).
    int CheckNumberOfTAPInFiles() const;
    // Shows rows 0 to the tap count - 1 and hides the others.
    void TreatVisibleTAPTexte();
    // Every compensated cell "---".
    void FlushZEVCombinedResistance();
    // Restores the compensation a saved report carries (material, Tk, Ts,
    // Tm), then the compensated column.
    void ApplyZEVTempCompensation();
    // Recomputes the compensated cells from the dialog's Tk, Ts and Tm.
    void FillZEVBasicReportConpensedResistance();
    // Places the header boxes and every row of the tap table, its texts at
    // a readable size (never below 8 pt): a column whose text needs more
    // room than its width widens, and the report then scrolls sideways.
    void ArrangeZEVBasicReportTable();

    // Prints the report as shown on device, `copies` times (33 taps a page).
    // Returns "" or what failed.
    platform::PrintResult PrintZEVBasicReport(QPagedPaintDevice &device, int copies);

    // The report as shown, edits included.
    ZevWorkingCopy workingCopy() const;
    const ZevReportData &report() const { return m_report; }
    // Rows shown.
    int visibleRowCount() const;
    QString cellText(int row, ZevWorkingCopy::Column column) const;
    void setCellText(int row, ZevWorkingCopy::Column column, const QString &text);

    // CompensationReport
    QWidget *reportWindow() override { return this; }
    QComboBox *compensationCombo() override { return cbCompensation; }
    QLineEdit *temperatureBox() override { return txtTemperature; }
    QLabel *compensedTempLabel() override { return lbTexteCompensedTemp[1]; }
    void refreshCompensatedColumn() override { FillZEVBasicReportConpensedResistance(); }

    QScrollArea *scrollArea = nullptr;
    QWidget *frResistance = nullptr;
    QLabel *imgLogo = nullptr;
    QLabel *lbDeviceTestReport = nullptr;
    QLineEdit *txtCompany = nullptr;
    QLineEdit *txtDesignator = nullptr;
    QLineEdit *txtXFRSerialNumber = nullptr;
    QLineEdit *txtTemperature = nullptr;
    QLineEdit *txtStation = nullptr;
    QLineEdit *txtManufacturer = nullptr;
    QLineEdit *txtOperator = nullptr;
    QLineEdit *txtNotes = nullptr;
    QComboBox *cbCompensation = nullptr;
    // Channel group headers, the eight column headers, the total-time header.
    QLabel *lbTexteCHANA = nullptr;
    QLabel *lbTexteCHANB = nullptr;
    std::array<QLabel *, 8> columnHeaders{};  // TAPA, WindingA, ResistanceA, CompensedResistanceA, then B
    QLabel *lbTotalTimeBdr = nullptr;
    QLabel *lbTotalTime = nullptr;
    // The tap table: row i, column ZevWorkingCopy::Column.
    QTableWidget *tapTable = nullptr;

    QMenuBar *menuBar = nullptr;
    QAction *mnuPrint = nullptr;
    QAction *mnuBasicReport = nullptr;
    QAction *mnuExport = nullptr;
    QAction *mnuEdit = nullptr;
    QAction *mnuTaps = nullptr;
    QAction *mnuVGraph = nullptr;
    QAction *mnuVGraphA = nullptr;
    QAction *mnuVGraphB = nullptr;
    QAction *mnuVGraphRS = nullptr;
    QAction *mnuSave = nullptr;
    QAction *mnuOk = nullptr;

public slots:
    void cbCompensation_Click();
    // "Print", "Basic Report": the printer dialog, then every page of the
    // report once per copy; cancel ends silently, a failure is said in a
    // message. Not offered for a report without taps.
    void mnuBasicReport_Click();
    void mnuVGraphA_Click();
    void mnuVGraphB_Click();
    void mnuSave_Click();
    void mnuOk_Click();

protected:
    void closeEvent(QCloseEvent *event) override;  // Form_Unload
    void changeEvent(QEvent *event) override;

private:
    friend class platform::SingleWindow<frmZEVBasicReport>;
    frmZEVBasicReport();
    ~frmZEVBasicReport() override;
    void buildWindow();
    void placeHeader(int dpi);
    void showCells();
    void showHeader();
    void cellEdited(QTableWidgetItem *item);
    void openVGraph(ZevWorkingCopy::Channel channel);
    // True when the code page of the files (text/CodePage.h) holds every
    // character of the lines, or the user, told which characters it cannot
    // hold and that they would be saved as "?", chose to save all the same.
    bool keepCharactersTheCodePageLacks(const QStringList &lines);
    void fitHeaderTexts();
    std::array<int, ZevTableLayout::Columns> fitTableTexts(int dpi);
    double baseFontSize() const;
    QFont tableFontAt(double points) const;
    // The widest text (at the window's font) of a column over the rows in use.
    void measureColumn(int column);

    ZevReportData m_report;
    ZevWorkingCopy m_copy;
    std::array<QString, ZevWorkingCopy::ColumnCount> m_widestCell{};
    bool m_filling = false;
    bool m_loading = false;  // LoadReport lays the table out once, at its end
};

// Sets the window's texts from the language file, when it exists.
void TranslateFrmZEVBasicReport();

// The main window's "ZEV test Files" command: the open dialog, then the file
// read into the report window shown modal over owner. A file that is no ZEV
// test file or cannot be read gives a message, and the report is not shown.
void OpenZEVTestFileCommand(QWidget *owner);
// Reads path into the report window and shows it; false (after a message)
// when the file cannot be read or is no ZEV test file.
bool OpenZEVReportFile(const QString &path, QWidget *owner);
// The main window's "ZEV basic report": shows the report window again.
void ShowZEVBasicReport(QWidget *owner);
// Hides the report window when it exists (another report is opened).
void HideZEVBasicReport();
