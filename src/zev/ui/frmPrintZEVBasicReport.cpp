/*
 * Builds and drives a hidden page window that draws the ZEV report for printing. The constructor
 * lays out, in twips, a frame holding the header, table and page-number panels, and Form_Load
 * sizes the window to the printed area. PrintReport copies the header values and headings from a
 * ZevPrintSource, places the table, and then prepares and renders each printed page in turn: it
 * picks the page's layout, shows or hides the panels and rows, and writes that page's rows. A
 * layout restorer held for the whole call puts the window's layout back when PrintReport returns.
 * TranslateFrmPrintZEVBasicReport sets the fixed captions from the report window's language keys.
 */
#include "zev/ui/frmPrintZEVBasicReport.h"

#include "platform/ui/PagePrinting.h"
#include "platform/ui/WidgetLayoutSnapshot.h"
#include "platform/ui/WidgetTwips.h"
#include "shell/LanguageFiles.h"
#include "shell/ui/ShellPictures.h"
#include "shell/ui/WindowTranslation.h"
#include "zev/ZevTableLayout.h"
#include "zev/ui/FitText.h"
#include "zev/ui/PrintedPageStyle.h"
#include "zev/ui/ZevHeaderFields.h"

#include <QLabel>
#include <QPagedPaintDevice>
#include <QPainter>

using platform::SingleWindow;

namespace {

// The frame holding the panels lies this far left of and above the inside
// area's corner (twips).
constexpr int kPanelFrameLeft = -570, kPanelFrameTop = -180, kPanelFrameWidth = 26445, kPanelFrameHeight = 245745;

// Design point sizes of the channel group headings and the table cells. They are the first
// argument passed to FitLabelFont for those labels in fitTexts and FillDataTap.
constexpr double kGroupPt = 9.75, kCellPt = 6.75;

// Geometry is kept in twips (1440 per inch) and turned into pixels at the widget's own logical
// DPI. The same twips rectangle therefore lands on the same spot of the page whatever DPI the
// widget reports.
void PlaceOnPage(QWidget *w, const TwipsRect &r)
{
    w->setGeometry(TwipsToPixelRect(r, LogicalDpiOf(w)));
}

} // namespace

// A parentless top-level window. SetUpPageWindow gives it its object name and title, and
// buildWindow then makes every child label.
frmPrintZEVBasicReport::frmPrintZEVBasicReport()
    : QWidget(nullptr, Qt::Window)
{
    SetUpPageWindow(this, QStringLiteral("frmPrintZEVBasicReport"), QStringLiteral("ZEV Basic Report"));
    buildWindow();
}

// Children are created in stacking order, and the panels are children of the outer frame, so
// moving the frame moves all three. The texts set here are the English design texts, which the
// translation and CopyReport replace.
void frmPrintZEVBasicReport::buildWindow()
{
    // The outer frame the three panels are made in, placed at the offset given by the kPanelFrame
    // constants.
    txtDesignator = new QWidget(this);
    txtDesignator->setObjectName(QStringLiteral("txtDesignator"));
    SetPageColours(txtDesignator);
    PlaceOnPage(txtDesignator, kPanelFrameLeft, kPanelFrameTop, kPanelFrameWidth, kPanelFrameHeight);

    frHeaderPrint = new QWidget(txtDesignator);
    frHeaderPrint->setObjectName(QStringLiteral("frHeaderPrint"));
    frDataPrint = new QWidget(txtDesignator);
    frDataPrint->setObjectName(QStringLiteral("frDataPrint"));
    frmPageNumber = new QWidget(txtDesignator);
    frmPageNumber->setObjectName(QStringLiteral("frmPageNumber"));
    for (QWidget *panel : {frHeaderPrint, frDataPrint, frmPageNumber})
        SetPageColours(panel);
    // The placeholder text is replaced for each page by FillDataTap with the page's own label.
    lbPage = PageLabel(frmPageNumber, QStringLiteral("Page 1 / 1"), kHeaderPt, false, Qt::AlignLeft);
    lbPage->setObjectName(QStringLiteral("lbPage"));
    PlaceOnPage(lbPage, 120, 150, 1305, 255);

    // Header panel.
    QWidget *h = frHeaderPrint;
    // The logo and the model label share one helper, with their rectangles in twips inside the
    // header panel.
    AddPageTitle(h, imgLogo, QRect(630, 210, 1080, 990), lbDeviceTestReport[0], QRect(2430, 390, 1665, 495));
    lbTexteTestReport[1] =
        PageLabel(h, QStringLiteral("Winding basic resistance test report"), kTitlePt, true, Qt::AlignLeft);
    PlaceOnPage(lbTexteTestReport[1], 4200, 540, 4755, 255);

    // Caption boxes are right-aligned and reach further left than their
    // English text needs (the left column from the page's left edge), so that longer captions of other languages fit;
    // the left column stands 600 twips right of its first layout for the
    // same reason. Captions and values share their top line.
    struct Pair {
        QLabel **caption;
        const char *text;
        int captionLeft, captionRight, top;
        QLabel **value;
        int valueLeft, valueRight;
    };
    constexpr int shift = 600;
    // Example: the Date row has its caption from 0 to 2325 twips (2325 wide) and its value from
    // 2460 to 5505 (3045 wide), both 240 high at top 1770. The Filename value keeps its unshifted
    // right edge of 4450, so it is 1990 wide.
    const Pair pairs[] = {
        {&lbTexteFileName[0], "Filename:", 0, 1755 + shift, 1470, &lbFileName, 1860 + shift, 4450},
        {&lbTexteDate[0], "Date:", 0, 1725 + shift, 1770, &lbDate, 1860 + shift, 4905 + shift},
        {&lbTexteCompany[0], "Company:", 0, 1755 + shift, 2280, &LBCompany, 1860 + shift, 4305 + shift},
        {&lbTexteDesignator[0], "Designator:", 0, 1755 + shift, 2520, &LBDesignator, 1860 + shift, 4305 + shift},
        {&lbTexteXFRSerialNumber[0], "XFR Serial Number:", 0, 1755 + shift, 2790, &LBXFRSerialNumber,
         1860 + shift, 4305 + shift},
        {&lbTexteTemperature[0], "DUT Temperature:", 0, 1755 + shift, 3090, &LBTemperature, 1860 + shift,
         4300},
        {&lbTexteCompensedFactor[0], "Resistance temperature compensation:", 4500, 7440, 1470, &lbCompensendFactor,
         7500, 9250},
        {&lbTexteStation[0], "Station:", 5000, 6765, 2040, &lbStation, 6870, 9045},
        {&lbTexteManufacturer[0], "Manufacturer:", 5000, 6765, 2520, &lbManufacturer, 6870, 8925},
        {&lbTexteOperator[0], "Operator:", 5000, 6765, 2790, &lbOperator, 6870, 9105},
        {&lbTexteCompensedTemp[0], "Compensed Temperature:", 4350, 6765, 3090, &lbCompensatedTemp, 6870, 8925},
    };
    // Each caption is right-aligned so that it ends next to its value. Each value starts empty,
    // and CopyReport fills it.
    for (const Pair &p : pairs) {
        *p.caption = PageLabel(h, QString::fromLatin1(p.text), kHeaderPt, false, Qt::AlignRight);
        PlaceOnPage(*p.caption, p.captionLeft, p.top, p.captionRight - p.captionLeft, 240);
        *p.value = PageLabel(h, QString(), kHeaderPt, false, Qt::AlignLeft);
        PlaceOnPage(*p.value, p.valueLeft, p.top, p.valueRight - p.valueLeft, 240);
    }
    // The notes box is framed, wraps, and keeps its text at the top left, so that a long note
    // flows down inside its 465-twip height.
    lbTexteNotes[0] = PageLabel(h, QStringLiteral("Notes:"), kHeaderPt, true, Qt::AlignLeft);
    PlaceOnPage(lbTexteNotes[0], 150, 3480, 700, 255);
    lbNotes = PageLabel(h, QString(), kHeaderPt, false, Qt::AlignLeft);
    lbNotes->setFrameShape(QFrame::Box);
    lbNotes->setWordWrap(true);
    lbNotes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbNotes->setMargin(2);
    PlaceOnPage(lbNotes, 870, 3450, 7605, 465);

    // Table panel.
    QWidget *d = frDataPrint;
    lbCHANA = PageLabel(d, QStringLiteral("CHANNEL A"), kGroupPt, true, Qt::AlignCenter, true);
    lbCHANB = PageLabel(d, QStringLiteral("CHANNEL B"), kGroupPt, true, Qt::AlignCenter, true);
    const char *headings[8] = {"Tap", "Winding", "Resistance", "Compensated Resistance(Rs)",
                               "Tap", "Winding", "Resistance", "Compensated Resistance(Rs)"};
    for (int k = 0; k < 8; ++k)
        columnHeaders[k] = PageLabel(d, QString::fromLatin1(headings[k]), kCellPt, true, Qt::AlignCenter, true);
    // An empty bordered box, with the total-time caption laid over it by lbTotalTime_Change. The
    // caption paints no background, so the box's border stays visible around it.
    lbTotalTimeBdr = PageLabel(d, QString(), kCellPt, true, Qt::AlignCenter, true);
    lbTotalTime = PageLabel(d, QStringLiteral("Total Time"), kCellPt, true, Qt::AlignCenter);
    lbTotalTime->setWordWrap(true);
    lbTotalTime->setAutoFillBackground(false);
    // Only one page's worth of cell labels exists, ZevPrintRowsPerPage per column. Each printed
    // page refills the same labels with its own rows.
    for (int c = 0; c < ZevWorkingCopy::ColumnCount; ++c)
        for (int i = 0; i < ZevPrintRowsPerPage; ++i)
            cells[c][i] = PageLabel(d, QString(), kCellPt, true, Qt::AlignCenter, true);
    ArrangeZEVPrintReportTable();

    // Design layout: the first page's.
    TreatVisibleFrame(ZevPrintPageLayout(1, ZevPrintRowsPerPage));
}

// The window is sized in twips at 1440 per inch and converted at its own DPI. The total-time
// caption is then placed over its box again.
void frmPrintZEVBasicReport::Form_Load()
{
    ShowZevLogo(imgLogo, lbDeviceTestReport[0]);
    const int dpi = LogicalDpiOf(this);
    resize(TwipsToPixels(ZevPrintPageWidthInches * 1440, dpi), TwipsToPixels(ZevPrintPageHeightInches * 1440, dpi));
    lbTotalTime_Change();
}

// The one-pixel inset keeps the caption inside the box's border. raise keeps the caption stacked
// above the box it fully overlaps.
void frmPrintZEVBasicReport::lbTotalTime_Change()
{
    // The caption fills its border box, centred both ways, so that a wrapped
    // caption fits too.
    lbTotalTime->setGeometry(lbTotalTimeBdr->geometry().adjusted(1, 1, -1, -1));
    lbTotalTime->raise();
}

// Every table label is placed from a single ZevTableLayout computed for the page. The total-time
// caption follows afterwards because its box may have moved.
void frmPrintZEVBasicReport::ArrangeZEVPrintReportTable()
{
    const ZevTableLayout t = ArrangeZEVTable(ZevTableConstants::Page());
    PlaceOnPage(lbCHANA, t.GroupA);
    PlaceOnPage(lbCHANB, t.GroupB);
    for (int k = 0; k < 8; ++k)
        PlaceOnPage(columnHeaders[k], t.Headers[k]);
    PlaceOnPage(lbTotalTimeBdr, t.TotalTimeBorder);
    for (int c = 0; c < ZevWorkingCopy::ColumnCount; ++c)
        for (int i = 0; i < ZevPrintRowsPerPage; ++i)
            PlaceOnPage(cells[c][i], t.cell(c, i));
    lbTotalTime_Change();
}

// CompensedTemp is set by hand because the compensated temperature is one of the two values
// outside the ZevPageValueLabels. Headings are copied only when all ten are present; otherwise the
// page keeps its current texts. fitTexts runs last because every text may have changed length.
void frmPrintZEVBasicReport::CopyReport(const ZevPrintSource &source)
{
    const ZevWorkingCopy::Header &h = source.report.header;
    ZevHeaderFields fields = pageValueFields();
    fields.CompensedTemp = lbCompensatedTemp;
    ShowZevHeader(fields, h);
    // The report window's headings, as it shows them now.
    if (source.headings.size() == 10) {
        lbCHANA->setText(source.headings[0]);
        lbCHANB->setText(source.headings[1]);
        for (int k = 0; k < 8; ++k)
            columnHeaders[k]->setText(source.headings[2 + k]);
    }
    lbCompensendFactor->setText(source.report.Compensation);
    fitTexts();
}

// The panels are placed from the page's layout each time, because the first page and later pages
// place them differently. Only the header panel's visibility depends on the page.
void frmPrintZEVBasicReport::TreatVisibleFrame(const ZevPrintPage &page)
{
    PlaceOnPage(frHeaderPrint, page.HeaderPanel);
    PlaceOnPage(frDataPrint, page.DataPanel);
    PlaceOnPage(frmPageNumber, page.PageNumberPanel);
    move(0, 0);
    frHeaderPrint->setVisible(page.Header);
    frDataPrint->setVisible(true);
}

// Row slots from page.RowCount on are hidden, for example on a last page that holds fewer rows
// than a full page.
void frmPrintZEVBasicReport::TreatVisibleTAPTexte(const ZevPrintPage &page)
{
    for (int i = 0; i < ZevPrintRowsPerPage; ++i)
        for (int c = 0; c < ZevWorkingCopy::ColumnCount; ++c)
            cells[c][i]->setVisible(i < page.RowCount);
}

// Slot i shows report row FirstRow + i. Slots past the page's row count, or past the working
// copy's rows, are left empty, and only used slots have their font fitted.
void frmPrintZEVBasicReport::FillDataTap(const ZevPrintPage &page, const ZevWorkingCopy &report)
{
    for (int i = 0; i < ZevPrintRowsPerPage; ++i) {
        const int row = page.FirstRow + i;
        for (int c = 0; c < ZevWorkingCopy::ColumnCount; ++c) {
            QLabel *cell = cells[c][i];
            cell->setText(i < page.RowCount && row < ZevWorkingCopy::RowCount
                              ? report.cell(row, ZevWorkingCopy::Column(c))
                              : QString());
            if (i < page.RowCount)
                FitLabelFont(cell, kCellPt, 4.5);
        }
    }
    lbPage->setText(page.Label);
    frmPageNumber->setVisible(true);
}

// Every header caption and value is fitted starting from the header size. The title, model, group
// headings and table texts each start from their own design size.
void frmPrintZEVBasicReport::fitTexts()
{
    for (QLabel *l : {lbTexteFileName[0], lbTexteDate[0], lbTexteCompany[0], lbTexteDesignator[0],
                      lbTexteXFRSerialNumber[0], lbTexteTemperature[0], lbTexteCompensedFactor[0],
                      lbTexteStation[0], lbTexteManufacturer[0], lbTexteOperator[0], lbTexteCompensedTemp[0],
                      lbFileName, lbDate, LBCompany, LBDesignator, LBXFRSerialNumber, LBTemperature,
                      lbCompensendFactor, lbStation, lbManufacturer, lbOperator, lbCompensatedTemp, lbNotes})
        FitLabelFont(l, kHeaderPt, 5.0);
    FitLabelFont(lbTexteNotes[0], kHeaderPt, 5.0);
    FitLabelFont(lbTexteTestReport[1], kTitlePt, 6.0);
    FitLabelFont(lbDeviceTestReport[0], kModelPt, 10.0);
    for (QLabel *l : {lbCHANA, lbCHANB})
        FitLabelFont(l, kGroupPt, 5.0);
    // One size for the eight column headings: the smallest any of them needs.
    double size = kCellPt;
    // Example: if one heading fits only at 5.5 points and the others fit at 6.75, all eight are
    // then set to 5.5, so the headings look alike.
    for (QLabel *l : columnHeaders) {
        FitLabelFont(l, kCellPt, 4.5);
        size = std::min(size, l->font().pointSizeF());
    }
    for (QLabel *l : columnHeaders)
        l->setFont(PageFont(size, true));
    FitLabelFont(lbTotalTime, kCellPt, 4.5);
}

// The restorer is constructed before anything changes, so the layout comes back on every return,
// including a failed page. Header texts are copied and fitted before the table is placed for the
// pages.
platform::PrintResult frmPrintZEVBasicReport::PrintReport(QPagedPaintDevice &device, const ZevPrintSource &source, int copies)
{
    const platform::PrintLayoutRestorer restore(*this);
    const int pageCount = ZevPrintPageCount(source.report.TapCount);
    CopyReport(source);
    ArrangeZEVPrintReportTable();
    // One paint call covers copies × pageCount pages. The callback lays out and renders whichever
    // page the index names.
    return platform::PaintPages(device, copies * pageCount, [&](QPainter &painter, int index, const QRectF &area) {
        // The page number is the index modulo the page count, plus one. Example: with 2 pages and
        // 2 copies, indices 0 to 3 give pages 1, 2, 1, 2, so copies come out collated.
        const ZevPrintPage page = ZevPrintPageLayout(index % pageCount + 1, source.report.TapCount);
        TreatVisibleFrame(page);
        TreatVisibleTAPTexte(page);
        FillDataTap(page, source.report);
        platform::RenderWidgetPage(painter, *this, area);
    });
}

// The page uses the report window's keys, so one translation serves both. Headings 0 to 3 belong
// to channel A and 4 to 7 to channel B. Nothing happens while the page window has not been made.
void TranslateFrmPrintZEVBasicReport()
{
    frmPrintZEVBasicReport *w = WindowToTranslate<frmPrintZEVBasicReport>("frmZEVBasicReport.Caption");
    if (!w)
        return;
    w->lbDeviceTestReport[0]->setText(LangText("frmZEVBasicReport.lbDeviceTestReport.Caption"));
    w->lbTexteTestReport[1]->setText(LangText("frmZEVBasicReport.lbTexteTestReport.Caption"));
    w->lbTexteCompensedFactor[0]->setText(LangText("frmZEVBasicReport.lbTexteCompensedFactor.Caption"));
    TranslateZevHeaderCaptions(w->headerFields(0), QStringLiteral("frmZEVBasicReport"));
    w->lbCHANA->setText(LangText("frmZEVBasicReport.lbTexteCHANA.Caption"));
    w->lbCHANB->setText(LangText("frmZEVBasicReport.lbTexteCHANB.Caption"));
    w->columnHeaders[0]->setText(LangText("frmZEVBasicReport.lbTexteTAPA.Caption"));
    w->columnHeaders[4]->setText(LangText("frmZEVBasicReport.lbTexteTAPB.Caption"));
    w->columnHeaders[1]->setText(LangText("frmZEVBasicReport.lbTexteWindingA.Caption"));
    w->columnHeaders[5]->setText(LangText("frmZEVBasicReport.lbTexteWindingB.Caption"));
    w->columnHeaders[2]->setText(LangText("frmZEVBasicReport.lbTexteResistanceA.Caption"));
    w->columnHeaders[6]->setText(LangText("frmZEVBasicReport.lbTexteResistanceB.Caption"));
    w->lbTotalTime->setText(LangText("frmZEVBasicReport.lbTotalTime"));
    w->columnHeaders[3]->setText(LangText("frmZEVBasicReport.lbTexteCompensedResistanceA.Caption"));
    w->columnHeaders[7]->setText(LangText("frmZEVBasicReport.lbTexteCompensedResistanceB.Caption"));
}
