/*
 * Shows a ZEV test report in a dialog: header values (read-only labels and editable boxes), a
 * compensation combo box, and a tap table for two channels. LoadReport fills the working copy
 * m_copy from ZevReportData, shows it, and applies the file's temperature compensation; it then
 * measures each column's widest text and lays out the table once. Edits in the table write back
 * into m_copy and lay the table out again. workingCopy merges m_copy with the header widgets as
 * edited, and printing, saving and the V-graph all start from it. Two flags shape the flow:
 * m_filling keeps programmatic fills from counting as edits, and m_loading defers layout to the
 * end of LoadReport. Free functions open a file, load it under a busy window and show the dialog
 * modally.
 */
#include "zev/ui/frmZEVBasicReport.h"

#include "formats/TestFileRead.h"
#include "formats/zev/ZevTestFileSaver.h"
#include "platform/ui/ModalWindows.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/WidgetTwips.h"
#include "shell/LanguageFiles.h"
#include "shell/ShellState.h"
#include "shell/ui/BusyScope.h"
#include "shell/ui/CompanyLogo.h"
#include "shell/ui/PrintFailureText.h"
#include "shell/ui/ShellPictures.h"
#include "shell/ui/WindowTranslation.h"
#include "shell/ui/TestFileDialogs.h"
#include "text/CodePage.h"
#include "text/StringUtils.h"
#include "zev/ZevCompensationPreset.h"
#include "zev/ZevTableLayout.h"
#include "zev/ui/FitText.h"
#include "zev/ui/ZevHeaderFields.h"
#include "zev/ui/frmPrintZEVBasicReport.h"
#include "zev/ui/frmZEVVGraph.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

using platform::SingleWindow;

namespace {

// Header block of the window, twips from the top left of the scrolled frame.
constexpr int kHeaderRowTop = 1380;
// Header row r starts at 1380 + r × 360 twips and is 300 high. For example, row 2 starts at 2100,
// and the notes row (r = 6) at 3540.
constexpr int kHeaderRowPitch = 360;
constexpr int kHeaderRowHeight = 300;
constexpr int kLeftCaption = 200, kLeftCaptionWidth = 2900, kLeftValue = 3150, kLeftValueWidth = 2150;
constexpr int kRightCaption = 5450, kRightCaptionWidth = 2850, kRightValue = 8350, kRightValueWidth = 2200;
constexpr int kFrameWidth = 10700;
constexpr int kWindowHeight = 10725;

// No text of the window is smaller than this (points).
constexpr double kSmallestReadable = 8.0;
// Room a table cell keeps beside its text (pixels).
constexpr int kCellPadding = 8;

// Boxed labels serve as table headings: they are framed, centred, wrapped, and paint their own
// background.
QLabel *caption(QWidget *parent, const char *text, bool boxed = false)
{
    auto *label = new QLabel(QString::fromUtf8(text), parent);
    if (boxed) {
        label->setFrameShape(QFrame::Box);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setAutoFillBackground(true);
    }
    return label;
}

// An empty path never matches. canonicalFilePath is empty for a file that does not exist, such as
// a save target not yet written, so the absolute paths are compared then.
bool sameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

// The window registers itself as the ZEV compensation report when it is made, and runs Form_Load
// again whenever a new company logo is set.
frmZEVBasicReport::frmZEVBasicReport()
    : QDialog(nullptr)
{
    setObjectName(QStringLiteral("frmZEVBasicReport"));
    KeepOpenOnEscape(this);  // closed through Ok or the title bar only
    buildWindow();
    SetCompensationReport(CompensationDevice::ZEV, this);
    // A new company logo runs the load handler again.
    RegisterLogoReloader(this, [this] { Form_Load(); });
}

// The registration is cleared only while it still names this window, so a newer window's
// registration is left in place.
frmZEVBasicReport::~frmZEVBasicReport()
{
    if (CompensationReportOf(CompensationDevice::ZEV) == this)
        SetCompensationReport(CompensationDevice::ZEV, nullptr);
}

// Only Basic Report, the two V-graph channels, Save and Ok are connected. The Print and V-Graph
// menu actions are kept so that the translation can set their texts.
void frmZEVBasicReport::buildWindow()
{
    setWindowTitle(QStringLiteral("ZEV Basic Report"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    menuBar = new QMenuBar(this);
    outer->setMenuBar(menuBar);
    QMenu *print = menuBar->addMenu(QStringLiteral("Print"));
    mnuPrint = print->menuAction();
    mnuBasicReport = print->addAction(QStringLiteral("Basic Report"));
    mnuExport = menuBar->addAction(QStringLiteral("Export"));
    mnuEdit = menuBar->addAction(QStringLiteral("Edit Notes"));
    mnuTaps = menuBar->addAction(QStringLiteral("Edit Taps"));
    QMenu *graph = menuBar->addMenu(QStringLiteral("V-Graph"));
    mnuVGraph = graph->menuAction();
    mnuVGraphA = graph->addAction(QStringLiteral("Channel A"));
    mnuVGraphB = graph->addAction(QStringLiteral("Channel B"));
    mnuVGraphRS = menuBar->addAction(QStringLiteral("V-Graph (Rs)"));
    mnuSave = menuBar->addAction(QStringLiteral("Save"));
    mnuOk = menuBar->addAction(QStringLiteral("Ok"));
    connect(mnuBasicReport, &QAction::triggered, this, &frmZEVBasicReport::mnuBasicReport_Click);
    connect(mnuVGraphA, &QAction::triggered, this, &frmZEVBasicReport::mnuVGraphA_Click);
    connect(mnuVGraphB, &QAction::triggered, this, &frmZEVBasicReport::mnuVGraphB_Click);
    connect(mnuSave, &QAction::triggered, this, &frmZEVBasicReport::mnuSave_Click);
    connect(mnuOk, &QAction::triggered, this, &frmZEVBasicReport::mnuOk_Click);

    scrollArea = new QScrollArea(this);
    // Sideways only when the table has widened past the window.
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The frame keeps the size ArrangeZEVBasicReportTable gives it, so a wide table makes the area
    // scroll instead of being squeezed.
    scrollArea->setWidgetResizable(false);
    frResistance = new QWidget;
    frResistance->setObjectName(QStringLiteral("frResistance"));
    scrollArea->setWidget(frResistance);
    outer->addWidget(scrollArea);

    QWidget *f = frResistance;
    imgLogo = new QLabel(f);
    imgLogo->hide();
    // The model label is drawn at twice the default point size and in bold, and the title at 1.3
    // times.
    lbDeviceTestReport = caption(f, "ZEV-10");
    QFont big = lbDeviceTestReport->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    lbDeviceTestReport->setFont(big);
    lbTexteTestReport[1] = caption(f, "Winding basic resistance test report");
    QFont title = lbTexteTestReport[1]->font();
    title.setPointSizeF(title.pointSizeF() * 1.3);
    title.setBold(true);
    lbTexteTestReport[1]->setFont(title);

    // Read-only values: slot 0 is the caption and slot 1 a value label that showHeader fills.
    const auto pair = [&](QLabel **labels, const char *text) {
        labels[0] = caption(f, text);
        labels[1] = new QLabel(f);
    };
    pair(lbTexteFileName, "Filename:");
    pair(lbTexteDate, "Date:");
    pair(lbTexteInstrumentSN, "Instrument S/N:");
    pair(lbTexteCompensedTemp, "Compensed Temperature:");
    lbTexteCompensedFactor[0] = caption(f, "Temperature compensation:");
    // Editable values: slot 0 is the caption and the value is a line edit, which workingCopy reads
    // back.
    const auto field = [&](QLabel **labels, const char *text, QLineEdit **box) {
        labels[0] = caption(f, text);
        *box = new QLineEdit(f);
    };
    field(lbTexteCompany, "Company:", &txtCompany);
    field(lbTexteDesignator, "Designator:", &txtDesignator);
    field(lbTexteXFRSerialNumber, "XFR Serial Number:", &txtXFRSerialNumber);
    field(lbTexteTemperature, "DUT Temperature:", &txtTemperature);
    field(lbTexteStation, "Station:", &txtStation);
    field(lbTexteManufacturer, "Manufacturer:", &txtManufacturer);
    field(lbTexteOperator, "Operator:", &txtOperator);
    field(lbTexteNotes, "Notes:", &txtNotes);

    // The combo box is editable, but NoInsert keeps typed text from adding items. Its two blank
    // items get their texts in Form_Load. Choosing an item opens the compensation dialog rather
    // than setting the compensation directly.
    cbCompensation = new QComboBox(f);
    cbCompensation->setEditable(true);
    cbCompensation->setInsertPolicy(QComboBox::NoInsert);
    cbCompensation->addItem(QString());
    cbCompensation->addItem(QString());
    connect(cbCompensation, &QComboBox::activated, this, &frmZEVBasicReport::cbCompensation_Click);

    lbTexteCHANA = caption(f, "CHANNEL A", true);
    lbTexteCHANB = caption(f, "CHANNEL B", true);
    const char *headings[8] = {"Tap", "Winding", "Resistance", "Compensated Resistance(Rs)",
                               "Tap", "Winding", "Resistance", "Compensated Resistance(Rs)"};
    for (int k = 0; k < 8; ++k)
        columnHeaders[k] = caption(f, headings[k], true);
    lbTotalTimeBdr = caption(f, "", true);
    lbTotalTime = caption(f, "Total Time");
    lbTotalTime->setAlignment(Qt::AlignCenter);
    lbTotalTime->setWordWrap(true);

    // The table has all RowCount rows, with a premade item in every cell, so later item(i, c)
    // calls find an item. Its own headers are hidden because the boxed labels above serve as
    // headings, and its scroll bars are off because the table is sized to its shown rows. A
    // minimum section size of 1 keeps the computed row heights and column widths from being raised
    // to Qt's defaults.
    tapTable = new QTableWidget(ZevWorkingCopy::RowCount, ZevWorkingCopy::ColumnCount, f);
    tapTable->horizontalHeader()->hide();
    tapTable->verticalHeader()->hide();
    tapTable->verticalHeader()->setMinimumSectionSize(1);
    tapTable->horizontalHeader()->setMinimumSectionSize(1);
    tapTable->setFrameShape(QFrame::NoFrame);
    tapTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tapTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tapTable->setWordWrap(false);
    for (int i = 0; i < ZevWorkingCopy::RowCount; ++i)
        for (int c = 0; c < ZevWorkingCopy::ColumnCount; ++c) {
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            tapTable->setItem(i, c, item);
        }
    // Every text change reaches cellEdited, which ignores the changes made while m_filling is set.
    connect(tapTable, &QTableWidget::itemChanged, this, &frmZEVBasicReport::cellEdited);

    const int dpi = LogicalDpiOf(this);
    placeHeader(dpi);
    // With no taps yet, every row is hidden and printing is disabled until a report is loaded.
    m_copy.TapCount = 0;
    TreatVisibleTAPTexte();
    ArrangeZEVBasicReportTable();
    // The window is as wide as the frame plus the vertical scroll bar and 4 pixels, so the frame
    // fits without scrolling sideways.
    resize(TwipsToPixels(kFrameWidth, dpi) + scrollArea->verticalScrollBar()->sizeHint().width() + 4,
           TwipsToPixels(kWindowHeight, dpi));
}

// Six rows of caption-and-value pairs on each side, then the notes row. The notes box runs from
// the left value column to the end of the right value: 8350 + 2200 − 3150 = 7400 twips.
void frmZEVBasicReport::placeHeader(int dpi)
{
    const auto at = [dpi](QWidget *w, int left, int top, int width, int height) {
        SetGeometryTwips(w, left, top, width, height, dpi);
    };
    at(imgLogo, 1440, 210, 1080, 1080);
    at(lbDeviceTestReport, 2880, 480, 2220, 510);
    at(lbTexteTestReport[1], 5200, 540, 5400, 420);
    QLabel **left[6] = {lbTexteFileName, lbTexteDate, lbTexteInstrumentSN, lbTexteCompany, lbTexteDesignator,
                        lbTexteXFRSerialNumber};
    QWidget *leftValues[6] = {lbTexteFileName[1], lbTexteDate[1], lbTexteInstrumentSN[1],
                              txtCompany,         txtDesignator,  txtXFRSerialNumber};
    QLabel **right[6] = {lbTexteTemperature, lbTexteStation, lbTexteManufacturer, lbTexteOperator,
                         lbTexteCompensedFactor, lbTexteCompensedTemp};
    QWidget *rightValues[6] = {txtTemperature, txtStation, txtManufacturer, txtOperator, cbCompensation,
                               lbTexteCompensedTemp[1]};
    for (int r = 0; r < 6; ++r) {
        const int top = kHeaderRowTop + r * kHeaderRowPitch;
        at(left[r][0], kLeftCaption, top, kLeftCaptionWidth, kHeaderRowHeight);
        at(leftValues[r], kLeftValue, top, kLeftValueWidth, kHeaderRowHeight);
        at(right[r][0], kRightCaption, top, kRightCaptionWidth, kHeaderRowHeight);
        at(rightValues[r], kRightValue, top, kRightValueWidth, kHeaderRowHeight);
    }
    const int notesTop = kHeaderRowTop + 6 * kHeaderRowPitch;
    at(lbTexteNotes[0], kLeftCaption, notesTop, kLeftCaptionWidth, kHeaderRowHeight);
    at(txtNotes, kLeftValue, notesTop, kRightValue + kRightValueWidth - kLeftValue, kHeaderRowHeight);
}

// Only the two fixed items are renamed; any further items are kept. The compensation reference and
// the combo text are cleared so that the next report starts without compensation.
void frmZEVBasicReport::Form_Load()
{
    ShowZevLogo(imgLogo, lbDeviceTestReport);
    // Item 0 is always aluminium, item 1 copper; items the compensation
    // dialog added after them stay.
    cbCompensation->setItemText(0, GetLangText(QStringLiteral("frmZEVBasicReport.cbCompensation.Aluminium")));
    cbCompensation->setItemText(1, GetLangText(QStringLiteral("frmZEVBasicReport.cbCompensation.Coper")));
    // Entries of commands this window does not offer.
    for (QAction *a : {mnuExport, mnuEdit, mnuTaps, mnuVGraphRS})
        a->setVisible(false);
    ClearCompensationReferenceTemperature();
    SetComboText(cbCompensation, QString());
}

// The count is taken from the tap lines of the loaded file.
int frmZEVBasicReport::CheckNumberOfTAPInFiles() const
{
    return ::CheckNumberOfTAPInFiles(m_report.File.TapLines);
}

// m_loading makes the compensation fill skip its own measuring. The header is shown before
// ApplyZEVTempCompensation because that step reads the temperature box. Rows past TapCount are
// hidden before the columns are measured, and the view returns to the top left afterwards.
void frmZEVBasicReport::LoadReport(const ZevReportData &report)
{
    m_loading = true;
    m_report = report;
    m_copy.Fill(report);
    showHeader();
    FlushZEVCombinedResistance();
    showCells();
    TreatVisibleTAPTexte();
    ApplyZEVTempCompensation();
    m_loading = false;
    // Once, with every cell in place: the widest text of each column, then
    // the table's font and layout.
    for (int c = 0; c < ZevWorkingCopy::ColumnCount; ++c)
        measureColumn(c);
    ArrangeZEVBasicReportTable();
    scrollArea->verticalScrollBar()->setValue(0);
    scrollArea->horizontalScrollBar()->setValue(0);
}

// headerFields(1) gives the value labels. The editable boxes replace those entries so that
// ShowZevHeader writes into them. Cursor position 0 shows each long text from its start.
void frmZEVBasicReport::showHeader()
{
    const ZevWorkingCopy::Header &h = m_copy.header;
    ZevHeaderFields fields = headerFields(1);  // the labels, then the boxes the user edits
    fields.Company = txtCompany;
    fields.Designator = txtDesignator;
    fields.XFRSerialNumber = txtXFRSerialNumber;
    fields.Temperature = txtTemperature;
    fields.Station = txtStation;
    fields.Manufacturer = txtManufacturer;
    fields.Operator = txtOperator;
    fields.Notes = txtNotes;
    ShowZevHeader(fields, h);
    for (QLineEdit *box : {txtXFRSerialNumber, txtCompany, txtStation, txtDesignator, txtManufacturer, txtOperator,
                           txtTemperature, txtNotes})
        box->setCursorPosition(0);
}

// m_filling makes cellEdited ignore each setText of the bulk fill, and repainting waits until the
// last cell is set.
void frmZEVBasicReport::showCells()
{
    m_filling = true;
    tapTable->setUpdatesEnabled(false);
    for (int i = 0; i < ZevWorkingCopy::RowCount; ++i)
        for (int c = 0; c < ZevWorkingCopy::ColumnCount; ++c)
            tapTable->item(i, c)->setText(m_copy.cell(i, ZevWorkingCopy::Column(c)));
    tapTable->setUpdatesEnabled(true);
    m_filling = false;
}

// Only shown rows are measured, with TapCount clamped to 0 to RowCount. The text is stored rather
// than its width, so fitTableTexts can measure it again at other font sizes. The first text of the
// greatest width is kept. With no rows the stored text is empty, and that column then needs no
// width.
void frmZEVBasicReport::measureColumn(int column)
{
    const QFontMetricsF metrics(tableFontAt(baseFontSize()));
    QString widest;
    double width = -1;
    const int rows = std::clamp(m_copy.TapCount, 0, int(ZevWorkingCopy::RowCount));
    // Windings, currents and times repeat down a column: each text is
    // measured once.
    QSet<QString> measured;
    for (int i = 0; i < rows; ++i) {
        const QString text = tapTable->item(i, column)->text();
        if (measured.contains(text))
            continue;
        measured.insert(text);
        const double w = metrics.horizontalAdvance(text);
        if (w > width) {
            width = w;
            widest = text;
        }
    }
    m_widestCell[size_t(column)] = widest;
}

// A real edit updates the working copy, and only that column is measured again before the layout.
void frmZEVBasicReport::cellEdited(QTableWidgetItem *item)
{
    if (m_filling)
        return;
    m_copy.setCell(item->row(), ZevWorkingCopy::Column(item->column()), item->text());
    // An edited text is shown whole too.
    measureColumn(item->column());
    ArrangeZEVBasicReportTable();
}

QString frmZEVBasicReport::cellText(int row, ZevWorkingCopy::Column column) const
{
    return tapTable->item(row, column)->text();
}

// The edit goes through itemChanged, so m_copy is updated too, unless a fill is under way.
void frmZEVBasicReport::setCellText(int row, ZevWorkingCopy::Column column, const QString &text)
{
    tapTable->item(row, column)->setText(text);  // as an edit: the working copy follows
}

// Counts the rows not hidden by TreatVisibleTAPTexte.
int frmZEVBasicReport::visibleRowCount() const
{
    int n = 0;
    for (int i = 0; i < ZevWorkingCopy::RowCount; ++i)
        n += tapTable->isRowHidden(i) ? 0 : 1;
    return n;
}

// With TapCount 0 every row is hidden; with TapCount above RowCount every row is shown.
void frmZEVBasicReport::TreatVisibleTAPTexte()
{
    for (int i = 0; i < ZevWorkingCopy::RowCount; ++i)
        tapTable->setRowHidden(i, i >= m_copy.TapCount);
    // A report without taps has nothing to print.
    mnuBasicReport->setEnabled(m_copy.TapCount > 0);
}

// The working copy changes first, and only the two compensated columns are then written back into
// the table, under m_filling so that they do not count as edits.
void frmZEVBasicReport::FlushZEVCombinedResistance()
{
    m_copy.FlushCombinedResistance();
    m_filling = true;
    for (int i = 0; i < ZevWorkingCopy::RowCount; ++i)
        for (int c : {ZevWorkingCopy::CompensatedA, ZevWorkingCopy::CompensatedB})
            tapTable->item(i, c)->setText(m_copy.cell(i, ZevWorkingCopy::Column(c)));
    m_filling = false;
}

// The header is read from the widgets, because the boxes may have been edited since loading. The
// cells come from m_copy, which already follows table edits, and the compensation text is the
// combo box's current text.
ZevWorkingCopy frmZEVBasicReport::workingCopy() const
{
    ZevWorkingCopy copy = m_copy;
    ZevWorkingCopy::Header &h = copy.header;
    h.FileName = lbTexteFileName[1]->text();
    h.Date = lbTexteDate[1]->text();
    h.InstrumentSN = lbTexteInstrumentSN[1]->text();
    h.CompensedTemp = lbTexteCompensedTemp[1]->text();
    h.Company = txtCompany->text();
    h.Designator = txtDesignator->text();
    h.XFRSerialNumber = txtXFRSerialNumber->text();
    h.Temperature = txtTemperature->text();
    h.Station = txtStation->text();
    h.Manufacturer = txtManufacturer->text();
    h.Operator = txtOperator->text();
    h.Notes = txtNotes->text();
    copy.Compensation = cbCompensation->currentText();
    return copy;
}

// The compensated values are computed on a copy that includes the header edits. Only when
// FillCompensated succeeds are the dialog settings stored and the compensated and DUT temperatures
// shown. The compensated columns are copied into m_copy and the table in either case.
void frmZEVBasicReport::FillZEVBasicReportConpensedResistance()
{
    const CompensationSettings settings = CompensationDialogSettings();
    ZevWorkingCopy copy = workingCopy();
    if (copy.FillCompensated(settings)) {
        SetCompensationDialogSettings(settings);
        lbTexteCompensedTemp[1]->setText(copy.header.CompensedTemp);
        txtTemperature->setText(copy.header.Temperature);
    }
    m_filling = true;
    for (int i = 0; i < ZevWorkingCopy::RowCount; ++i)
        for (auto c : {ZevWorkingCopy::CompensatedA, ZevWorkingCopy::CompensatedB}) {
            m_copy.setCell(i, c, copy.cell(i, c));
            tapTable->item(i, c)->setText(copy.cell(i, c));
        }
    m_filling = false;
    if (m_loading)
        return;  // LoadReport measures and lays out once, at its end
    measureColumn(ZevWorkingCopy::CompensatedA);
    measureColumn(ZevWorkingCopy::CompensatedB);
    ArrangeZEVBasicReportTable();
}

// The preset comes from the file's compensation factor and compensated temperature together with
// the temperature box. It may show only the compensated-temperature caption, or go on to set the
// combo box and dialog and fill the compensated columns.
void frmZEVBasicReport::ApplyZEVTempCompensation()
{
    const ZevCompensationPreset preset = MakeZevCompensationPreset(
        m_report.File.TempCompensationFactor, m_report.File.CompensatedTemperature, txtTemperature->text());
    if (!preset.ShowCompensedTemp)
        return;
    lbTexteCompensedTemp[1]->setText(preset.CompensedTempCaption);
    if (!preset.Apply)
        return;
    SetComboText(cbCompensation, preset.ComboText);
    PresetCompensationDialog(preset.Tk, preset.Ts, preset.Tm);
    FillZEVBasicReportConpensedResistance();
}

// The screen layout's constant column widths are widened to whatever fitTableTexts reports that
// the texts need.
void frmZEVBasicReport::ArrangeZEVBasicReportTable()
{
    const int dpi = LogicalDpiOf(this);
    const ZevTableLayout t = WidenZevColumns(ArrangeZEVTable(ZevTableConstants::Screen()), fitTableTexts(dpi));
    lbTexteCHANA->setGeometry(TwipsToPixelRect(t.GroupA, dpi));
    lbTexteCHANB->setGeometry(TwipsToPixelRect(t.GroupB, dpi));
    for (int k = 0; k < 8; ++k)
        columnHeaders[k]->setGeometry(TwipsToPixelRect(t.Headers[k], dpi));
    lbTotalTimeBdr->setGeometry(TwipsToPixelRect(t.TotalTimeBorder, dpi));
    // The caption takes the whole box, centred in it, so that a wrapped
    // caption fits as well.
    lbTotalTime->setGeometry(TwipsToPixelRect(t.TotalTimeBorder, dpi).adjusted(1, 1, -1, -1));
    lbTotalTime->raise();

    const int left = TwipsToPixels(t.ColumnLeft[0], dpi);
    const int top = TwipsToPixels(t.Row0Top, dpi);
    for (int c = 0; c < ZevTableLayout::Columns; ++c) {
        const TwipsRect cell = t.cell(c, 0);
        // Each width is taken between rounded edges, not as a rounded width, so adjacent columns
        // meet exactly and rounding does not build up across the row.
        tapTable->setColumnWidth(c, TwipsToPixels(cell.right(), dpi) - TwipsToPixels(cell.Left, dpi));
    }
    for (int i = 0; i < t.Rows; ++i) {
        const TwipsRect cell = t.cell(0, i);
        tapTable->setRowHeight(i, TwipsToPixels(cell.bottom(), dpi) - TwipsToPixels(cell.Top, dpi));
    }
    // The table is only as tall as its shown rows and is hidden when there are none. The frame is
    // at least kFrameWidth wide, with 200 twips past the table's right edge and 300 below its
    // bottom.
    const int shown = std::clamp(m_copy.TapCount, 0, t.Rows);
    const int bottom = TwipsToPixels(t.Row0Top + shown * t.RowHeight, dpi);
    const int right = TwipsToPixels(t.cell(ZevTableLayout::Columns - 1, 0).right(), dpi);
    tapTable->setGeometry(left, top, right - left, bottom - top);
    tapTable->setVisible(shown > 0);
    // A table widened past the frame widens it; the window then scrolls
    // sideways.
    frResistance->resize(std::max(TwipsToPixels(kFrameWidth, dpi), right + TwipsToPixels(200, dpi)),
                         bottom + TwipsToPixels(300, dpi));
    // The window grows to show the whole width when its screen has the room.
    const int wanted = frResistance->width() + scrollArea->verticalScrollBar()->sizeHint().width() + 4;
    // The window only grows, up to its screen's available width less 600 twips. With no screen it
    // grows to the wanted width.
    if (width() < wanted) {
        const QScreen *shownOn = screen();
        const int room = shownOn ? shownOn->availableGeometry().width() - TwipsToPixels(600, dpi) : wanted;
        const int grown = std::min(wanted, room);
        if (grown > width())
            resize(grown, height());
    }
    fitHeaderTexts();
}

// A font sized in pixels reports a point size of −1, so 9 points is used then.
double frmZEVBasicReport::baseFontSize() const
{
    return font().pointSizeF() > 0 ? font().pointSizeF() : 9.0;
}

// The semi-condensed stretch lets more text fit in the constant column widths.
QFont frmZEVBasicReport::tableFontAt(double points) const
{
    QFont f = font();
    f.setStretch(QFont::SemiCondensed);
    f.setPointSizeF(points);
    return f;
}

// The table's texts at a readable size. The cells take the largest size,
// from the window's own down to kSmallestReadable, at which the widest text
// of every column fits; the eight column headings likewise (one size for
// all, wrapped inside their boxes), and the total-time caption on its own.
// What does not fit even at the smallest size makes its column wider: the
// twips each column needs are returned (0 where the constant width does).
std::array<int, ZevTableLayout::Columns> frmZEVBasicReport::fitTableTexts(int dpi)
{
    // Widths are those of the unwidened layout, so a column's need is always judged against its
    // constant width.
    const ZevTableLayout plain = ArrangeZEVTable(ZevTableConstants::Screen());
    std::array<int, ZevTableLayout::Columns> widthPx{};
    for (int c = 0; c < ZevTableLayout::Columns; ++c)
        widthPx[size_t(c)] = TwipsToPixelRect(plain.cell(c, 0), dpi).width();
    const double base = baseFontSize();
    // Sizes are tried from large to small in half points. Example: a base of 9.75 gives 9.5, 9.0,
    // 8.5 and then 8.0. A base at or below 8 gives 8.0 alone.
    const auto sizes = [base] {
        std::vector<double> out;
        for (double size = std::floor(base * 2) / 2; size > kSmallestReadable; size -= 0.5)
            out.push_back(size);
        out.push_back(kSmallestReadable);
        return out;
    }();

    // Cells.
    const auto cellNeed = [this](const QFontMetricsF &metrics, int column) {
        const QString &text = m_widestCell[size_t(column)];
        return text.isEmpty() ? 0 : int(std::ceil(metrics.horizontalAdvance(text))) + kCellPadding;
    };
    // The cells take the first size at which every column's widest text plus padding fits. A
    // column still too wide at the chosen size reports its need in twips, with one pixel to spare.
    double cellSize = kSmallestReadable;
    for (double size : sizes) {
        const QFontMetricsF metrics(tableFontAt(size));
        bool fits = true;
        for (int c = 0; c < ZevTableLayout::Columns && fits; ++c)
            fits = cellNeed(metrics, c) <= widthPx[size_t(c)];
        if (fits) {
            cellSize = size;
            break;
        }
    }
    const QFont cellFont = tableFontAt(cellSize);
    if (tapTable->font() != cellFont)
        tapTable->setFont(cellFont);
    std::array<int, ZevTableLayout::Columns> needed{};
    {
        const QFontMetricsF metrics(cellFont);
        for (int c = 0; c < ZevTableLayout::Columns; ++c) {
            const int need = cellNeed(metrics, c);
            if (need > widthPx[size_t(c)])
                needed[size_t(c)] = PixelsToTwips(need + 1, dpi);
        }
    }

    // Headings: the text wrapped inside the box, frame excluded.
    const auto headingFits = [](QLabel *label, const QFont &font, int width, int height) {
        const int margin = 2 * label->margin() + 2 * label->frameWidth() + 2;
        const QRectF room(0, 0, std::max(1, width - margin), std::max(1, height - margin));
        const QRectF need = QFontMetricsF(font).boundingRect(room, int(Qt::TextWordWrap | Qt::AlignCenter),
                                                             label->text());
        return need.width() <= room.width() && need.height() <= room.height();
    };
    const auto headingFont = [](QLabel *label, double size) {
        QFont f = label->font();
        f.setPointSizeF(size);
        return f;
    };
    // Width a heading needs at its font, from its column's width up.
    const auto widenFor = [&](QLabel *label, const QFont &font, int width, int height) {
        int w = width;
        while (!headingFits(label, font, w, height) && w < width + 600)
            w += 2;
        return w;
    };
    const int headerHeight = TwipsToPixelRect(plain.Headers[0], dpi).height();
    double headingSize = kSmallestReadable;
    for (double size : sizes) {
        bool fits = true;
        for (int k = 0; k < 8 && fits; ++k)
            fits = headingFits(columnHeaders[size_t(k)], headingFont(columnHeaders[size_t(k)], size),
                               widthPx[size_t(k)], headerHeight);
        if (fits) {
            headingSize = size;
            break;
        }
    }
    // The eight headings share the size found above. A heading that still does not fit raises its
    // column's need, keeping the larger of that and the cells' need.
    for (int k = 0; k < 8; ++k) {
        QLabel *heading = columnHeaders[size_t(k)];
        const QFont font = headingFont(heading, headingSize);
        if (heading->font() != font)
            heading->setFont(font);
        const int w = widenFor(heading, font, widthPx[size_t(k)], headerHeight);
        if (w > widthPx[size_t(k)])
            needed[size_t(k)] = std::max(needed[size_t(k)], PixelsToTwips(w + 1, dpi));
    }
    // The total-time caption sits one pixel inside its border box. Its extra width adds back those
    // 2 pixels and is recorded as the need of column 8.
    const QRect totalBox = TwipsToPixelRect(plain.TotalTimeBorder, dpi).adjusted(1, 1, -1, -1);
    double totalSize = kSmallestReadable;
    for (double size : sizes)
        if (headingFits(lbTotalTime, headingFont(lbTotalTime, size), totalBox.width(), totalBox.height())) {
            totalSize = size;
            break;
        }
    const QFont totalFont = headingFont(lbTotalTime, totalSize);
    if (lbTotalTime->font() != totalFont)
        lbTotalTime->setFont(totalFont);
    const int totalWidth = widenFor(lbTotalTime, totalFont, totalBox.width(), totalBox.height());
    if (totalWidth > totalBox.width())
        needed[8] = std::max(needed[8], PixelsToTwips(totalWidth + 2 + 1, dpi));
    return needed;
}

// These labels are fitted from the application's default font size, not the window's. The title
// starts at 1.3 times that size, as in buildWindow.
void frmZEVBasicReport::fitHeaderTexts()
{
    const double base = QFont().pointSizeF() > 0 ? QFont().pointSizeF() : 9.0;
    for (QLabel *l : {lbTexteCHANA, lbTexteCHANB})
        FitLabelFont(l, base);
    for (QLabel *l : {lbTexteFileName[0], lbTexteDate[0], lbTexteInstrumentSN[0], lbTexteCompany[0],
                      lbTexteDesignator[0], lbTexteXFRSerialNumber[0], lbTexteTemperature[0], lbTexteStation[0],
                      lbTexteManufacturer[0], lbTexteOperator[0], lbTexteCompensedFactor[0],
                      lbTexteCompensedTemp[0], lbTexteNotes[0], lbTexteFileName[1], lbTexteDate[1],
                      lbTexteCompensedTemp[1], lbTexteTestReport[1]})
        FitLabelFont(l, l == lbTexteTestReport[1] ? base * 1.3 : base);
}

// A font change can alter every header text's width, so those labels are fitted again.
void frmZEVBasicReport::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitHeaderTexts();
}

void frmZEVBasicReport::cbCompensation_Click()
{
    OpenCompensationDialog(CompensationDevice::ZEV);
}

// The V-graph gets the working copy, header edits included, and this window as its owner.
void frmZEVBasicReport::openVGraph(ZevWorkingCopy::Channel channel)
{
    SingleWindow<frmZEVVGraph>::get().ShowChannel(workingCopy(), channel, this);
}

void frmZEVBasicReport::mnuVGraphA_Click()
{
    openVGraph(ZevWorkingCopy::Channel::A);
}

void frmZEVBasicReport::mnuVGraphB_Click()
{
    openVGraph(ZevWorkingCopy::Channel::B);
}

// The check returns true when the system code page can hold every character, or when the user
// answers Yes. No is the default answer.
bool frmZEVBasicReport::keepCharactersTheCodePageLacks(const QStringList &lines)
{
    const codepage::CodePage page = codepage::System();
    const QStringList lacking = codepage::CharactersOutside(lines.join(QLatin1Char('\n')), page);
    if (lacking.isEmpty())
        return true;
    const QString question = GetLangText(QStringLiteral("frmZEVBasicReport.MessageBox_CharactersNotInCodePage"))
                                 .replace(QLatin1String("%1"), codepage::Name(page))
                                 .replace(QLatin1String("%2"), codepage::CharactersForMessage(lacking));
    return platform::prompts().message(this, question, windowTitle(), platform::PromptIcon::Warning,
                                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

// Save builds the lines before any dialog, and the code-page question comes first.
void frmZEVBasicReport::mnuSave_Click()
{
    // What the file will hold, asked about first when the code page of the
    // system's locale cannot hold some of it: No goes back to the report.
    const QStringList lines = ZevSavedFileLines(workingCopy().SavedReport(m_report));
    if (!keepCharactersTheCodePageLacks(lines))
        return;
    platform::FileDialogRequest request;
    request.startFolder = ZevTestFilePath.isEmpty() ? QString() : QFileInfo(ZevTestFilePath).absolutePath();
    request.filter = QStringLiteral("ZEV (*.zev *.ZEV)");
    request.defaultSuffix = QStringLiteral("zev");
    // The rule below decides what an existing name leads to: the dialog
    // must not ask about replacing a file the save will not replace.
    request.confirmOverwrite = false;
    const QString chosen = platform::prompts().saveFile(this, request);
    if (chosen.isEmpty())
        return;  // cancelled: nothing changes
    // A name without a trailing lowercase ".zev" has it appended: "report" becomes "report.zev". A
    // name of just "*.zev" ends the save without writing.
    QString target = chosen;
    if (!target.endsWith(QLatin1String(".zev")))
        target += QStringLiteral(".zev");
    if (QFileInfo(target).fileName() == QLatin1String("*.zev"))
        return;
    // The target is compared with the current test file by resolved path, so a different spelling
    // of the same file still counts as the same.
    if (sameFile(ZevTestFilePath, target)) {
        // The current test file is never replaced: a copy beside it, unasked.
        target = MakeUniqueZEVFileName(ZevTestFilePath, target);
    } else if (FileExistsByDir(target)) {
        // Another file would be replaced: asked here, once.
        const auto answer = platform::prompts().message(
            this, GetLangText(QStringLiteral("frmZEVBasicReport.MessageBox_Overwrite")) + QLatin1Char('\n') + target,
            windowTitle(), platform::PromptIcon::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
    }
    // On failure the path and the file name shown stay as they were. On success they name the
    // written file.
    QString error;
    if (!WriteZEVTestFileLines(target, lines, &error)) {
        platform::prompts().message(this,
                                    GetLangText(QStringLiteral("frmZEVBasicReport.MessageBox_SaveFailed"))
                                        + QLatin1Char('\n') + target + QLatin1Char('\n') + error,
                                    windowTitle(), platform::PromptIcon::Warning);
        return;
    }
    ZevTestFilePath = target;
    lbTexteFileName[1]->setText(QFileInfo(target).fileName());
    fitHeaderTexts();  // the new name at the size it needs, not the last one's
}

// The menu entry is disabled with no taps; the check here also covers a direct call.
void frmZEVBasicReport::mnuBasicReport_Click()
{
    if (m_copy.TapCount <= 0)
        return;
    PrintThroughDialog(this, QStringLiteral("frmZEVBasicReport.MessageBox_PrintFailed"),
                       [this](QPagedPaintDevice &device, int copies) { return PrintZEVBasicReport(device, copies); });
}

// The page is translated before the headings are copied so that its own fixed texts are current.
// The two group headings and the eight column headings make the ten that CopyReport requires.
platform::PrintResult frmZEVBasicReport::PrintZEVBasicReport(QPagedPaintDevice &device, int copies)
{
    frmPrintZEVBasicReport &page = SingleWindow<frmPrintZEVBasicReport>::get();
    TranslateFrmPrintZEVBasicReport();
    ZevPrintSource source{workingCopy(), {lbTexteCHANA->text(), lbTexteCHANB->text()}};
    for (QLabel *heading : columnHeaders)
        source.headings << heading->text();
    return page.PrintReport(device, source, copies);
}

// Ok only hides the window, so the same window and its report are shown again later.
void frmZEVBasicReport::mnuOk_Click()
{
    hide();
}

// Closing destroys the window: it is deleted later and forgotten, so the next get makes a new one.
// The destructor then clears the compensation registration.
void frmZEVBasicReport::closeEvent(QCloseEvent *event)
{
    HideCompensationDialog();
    event->accept();
    hide();
    deleteLater();
    SingleWindow<frmZEVBasicReport>::forget(this);
}

void TranslateFrmZEVBasicReport()
{
    // Nothing happens while the window has not been made.
    frmZEVBasicReport *w = WindowToTranslate<frmZEVBasicReport>("frmZEVBasicReport.Caption");
    if (!w)
        return;
    w->lbDeviceTestReport->setText(LangText("frmZEVBasicReport.lbDeviceTestReport.Caption"));
    w->lbTexteTestReport[1]->setText(LangText("frmZEVBasicReport.lbTexteTestReport.Caption"));
    w->lbTexteCompensedFactor[0]->setText(LangText("frmZEVBasicReport.lbTexteCompensedFactor.Caption"));
    TranslateZevHeaderCaptions(w->headerFields(0), QStringLiteral("frmZEVBasicReport"));
    w->lbTexteCHANA->setText(LangText("frmZEVBasicReport.lbTexteCHANA.Caption"));
    w->lbTexteCHANB->setText(LangText("frmZEVBasicReport.lbTexteCHANB.Caption"));
    // The table is laid out again only when a text it fits has changed.
    const auto tableTexts = [w] {
        QStringList texts{w->lbTotalTime->text()};
        for (const QLabel *heading : w->columnHeaders)
            texts << heading->text();
        return texts;
    };
    const QStringList before = tableTexts();
    const char *headings[8] = {
        "frmZEVBasicReport.lbTexteTAPA.Caption",        "frmZEVBasicReport.lbTexteWindingA.Caption",
        "frmZEVBasicReport.lbTexteResistanceA.Caption", "frmZEVBasicReport.lbTexteCompensedResistanceA.Caption",
        "frmZEVBasicReport.lbTexteTAPB.Caption",        "frmZEVBasicReport.lbTexteWindingB.Caption",
        "frmZEVBasicReport.lbTexteResistanceB.Caption", "frmZEVBasicReport.lbTexteCompensedResistanceB.Caption"};
    for (int k = 0; k < 8; ++k)
        w->columnHeaders[k]->setText(LangText(headings[k]));
    w->mnuPrint->setText(LangText("frmZEVBasicReport.mnPrint.Caption"));
    w->mnuExport->setText(LangText("frmZEVBasicReport.mnExport.Caption"));
    w->mnuEdit->setText(LangText("frmZEVBasicReport.mnEditNotes.Caption"));
    w->mnuTaps->setText(LangText("frmZEVBasicReport.mnEditTaps.Caption"));
    w->mnuVGraph->setText(LangText("frmZEVBasicReport.mnVGRAPH.Caption"));
    w->mnuVGraphRS->setText(LangText("frmZEVBasicReport.mnVGRAPHRS.Caption"));
    w->mnuSave->setText(LangText("frmZEVBasicReport.mnSave.Caption"));
    w->mnuOk->setText(LangText("frmZEVBasicReport.mnOk.Caption"));
    w->lbTotalTime->setText(LangText("frmZEVBasicReport.lbTotalTime"));
    if (tableTexts() != before)
        w->ArrangeZEVBasicReportTable();
}

// The previous path is kept so that, on refusal or failure, ZevTestFilePath still names the file
// whose report is shown.
void OpenZEVTestFileCommand(QWidget *owner)
{
    const QString previous = ZevTestFilePath;
    const QString path = OpenZEVTestFileDialog();
    if (path.isEmpty())
        return;
    if (TestFileTooLarge(path)) {
        // No test file: refused before it is read.
        platform::prompts().message(owner,
                                    GetLangText(QStringLiteral("frmZEVBasicReport.MessageBox_FileTooLarge"))
                                        + QLatin1Char('\n') + path,
                                    GetLangText(QStringLiteral("frmZEVBasicReport.Caption")),
                                    platform::PromptIcon::Warning);
        ZevTestFilePath = previous;
        return;
    }
    if (!OpenZEVReportFile(path, owner))
        ZevTestFilePath = previous;  // the report shown is still the earlier file
}

namespace {

// The report window (made on first use) filled with data, with the busy
// window shown meanwhile.
frmZEVBasicReport &loadUnderBusyWindow(const ZevReportData &data)
{
    // The busy window lasts until the function returns. The compensation is cleared before
    // LoadReport, which may set it again from the file, and the window is translated after
    // loading.
    BusyScope busy;
    frmZEVBasicReport &report = SingleWindow<frmZEVBasicReport>::get();
    ClearCompensationReferenceTemperature();
    SetComboText(report.cbCompensation, QString());
    report.LoadReport(data);
    QCoreApplication::processEvents();
    TranslateFrmZEVBasicReport();
    return report;
}

} // namespace

// A read error and a file that is not a ZEV file get different messages, and neither changes
// ZevTestFilePath. The path is set only once the content is accepted, before the report is made
// and loaded. Extra taps are reported after loading, as information only, and the report is then
// shown modally.
bool OpenZEVReportFile(const QString &path, QWidget *owner)
{
    const auto message = [owner](const char *key, const QString &detail, platform::PromptIcon icon) {
        platform::prompts().message(owner, LangText(key) + QLatin1Char('\n') + detail,
                                    GetLangText(QStringLiteral("frmZEVBasicReport.Caption")), icon);
    };
    ZevTestFileContent content;
    QString error;
    if (!ReadZEVTestFileAt(path, content, &error)) {
        message("frmZEVBasicReport.MessageBox_CannotRead", path + QLatin1Char('\n') + error,
                platform::PromptIcon::Warning);
        return false;
    }
    if (content.status != ZevTestFileContent::Ok) {
        message("frmZEVBasicReport.MessageBox_NotZevFile", path, platform::PromptIcon::Warning);
        return false;
    }
    ZevTestFilePath = path;
    const ZevReportData data = MakeZevReport(content, path);
    frmZEVBasicReport &report = loadUnderBusyWindow(data);
    if (data.MoreTapsThanRows)
        message("frmZEVBasicReport.MessageBox_TooManyTaps", path, platform::PromptIcon::Information);
    ShowModalOwned(&report, owner);
    return true;
}

void ShowZEVBasicReport(QWidget *owner)
{
    ShowModalOwned(&SingleWindow<frmZEVBasicReport>::get(), owner);
}

// ifLoaded never makes the window, so hiding a window that does not exist does nothing.
void HideZEVBasicReport()
{
    if (frmZEVBasicReport *report = SingleWindow<frmZEVBasicReport>::ifLoaded())
        report->hide();
}
