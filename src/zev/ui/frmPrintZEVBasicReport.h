#pragma once
// The printed page of the ZEV report, a window that is never shown: a header
// panel (logo, model, title, twelve captions and values, notes), the tap
// table of 33 rows and the page-number panel, on an inside area of
// 8.5 x 8.8 inches. Printing fills it page by page from the report as shown
// and prints its image once per page of every copy; afterwards its layout is
// put back as it was, whatever happened.

#include "platform/ui/PagePrinting.h"
#include "platform/ui/SingleWindow.h"
#include "zev/ZevPrintPages.h"
#include "zev/ZevWorkingCopy.h"
#include "zev/ui/ZevHeaderFields.h"

#include <QStringList>
#include <QWidget>

#include <array>

class QLabel;
class QPagedPaintDevice;

// What the page prints: the report as shown, and the report window's ten
// table headings (the two channel groups, then the eight column headings).
struct ZevPrintSource {
    ZevWorkingCopy report;
    QStringList headings;
};

class frmPrintZEVBasicReport : public QWidget, public ZevHeaderLabels, public ZevPageValueLabels {
    Q_OBJECT
public:
    // One program-wide window (platform::SingleWindow), made hidden and
    // loaded on first use.

    // Load handler: the logo, the inside area, the total-time caption.
    void Form_Load();

    // Prints every page of the report `copies` times, pages collated (1, 2,
    // 1, 2). Returns "" or what failed; the pages already printed stay, the
    // rest are not printed. The window's layout is restored in either case.
    platform::PrintResult PrintReport(QPagedPaintDevice &device, const ZevPrintSource &source, int copies);

    // Header values and table headings copied from the report.
    void CopyReport(const ZevPrintSource &source);
    // Places the table's headings and rows (twips of ZevTableConstants::Page).
    void ArrangeZEVPrintReportTable();
    // Panels of the page: the header on the first page only.
    void TreatVisibleFrame(const ZevPrintPage &page);
    // Shows the rows the page uses and hides the others.
    void TreatVisibleTAPTexte(const ZevPrintPage &page);
    // Writes the page's rows from the report and the page label.
    void FillDataTap(const ZevPrintPage &page, const ZevWorkingCopy &report);

    QWidget *txtDesignator = nullptr;  // the frame that holds the three panels
    QWidget *frHeaderPrint = nullptr;
    QWidget *frDataPrint = nullptr;
    QWidget *frmPageNumber = nullptr;
    QLabel *lbPage = nullptr;

    QLabel *imgLogo = nullptr;
    QLabel *lbDeviceTestReport[1] = {};
    // Values besides the ZevPageValueLabels.
    QLabel *lbCompensendFactor = nullptr;
    QLabel *lbCompensatedTemp = nullptr;

    // Table: group headings, the eight column headings (lbTAPA, lbWindingA,
    // lbResA, lbCompensedResistanceA, then B), the total-time heading, and
    // the cells, [column][row] in ZevWorkingCopy::Column order.
    QLabel *lbCHANA = nullptr;
    QLabel *lbCHANB = nullptr;
    std::array<QLabel *, 8> columnHeaders{};
    QLabel *lbTotalTimeBdr = nullptr;
    QLabel *lbTotalTime = nullptr;
    std::array<std::array<QLabel *, ZevPrintRowsPerPage>, ZevWorkingCopy::ColumnCount> cells{};

private:
    friend class platform::SingleWindow<frmPrintZEVBasicReport>;
    frmPrintZEVBasicReport();
    void buildWindow();
    void lbTotalTime_Change();
    void fitTexts();
};

// Sets the page's fixed texts from the report window's language keys
// (when the page exists).
void TranslateFrmPrintZEVBasicReport();
