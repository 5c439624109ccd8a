/*
 * Builds and runs the KOB condensed report window. It is a scrollable frame holding a title, a
 * header grid, a tap table of 13 columns by 11 rows and a log-log graph with one plot and one
 * cursor per tap. LoadReport moves a report file in and clears what was shown. It then sets the
 * axes, and showKneeStandard fills the table, plots the curves and places the knee cursors; the
 * header is filled last. Printing lays a KobReportPrintLayout over the window for as long as the
 * pages are painted. Export passes the file path and the table as shown to
 * kob::ExportKobReportFile. Closing hides the window and keeps it.
 */
#include "kob/ui/frmKOBCondensedReport.h"

#include "kob/KobTapTable.h"
#include "kob/ui/KobExcelExport.h"
#include "kob/ui/KobShellHooks.h"
#include "platform/ui/GraphControl.h"
#include "platform/ui/ModalWindows.h"
#include "platform/ui/PagePrinting.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/SingleWindow.h"
#include "platform/ui/WidgetLayoutSnapshot.h"
#include "platform/ui/WidgetTwips.h"
#include "shell/LanguageFiles.h"
#include "shell/ui/BusyScope.h"
#include "shell/ui/CompanyLogo.h"
#include "shell/ui/PrintFailureText.h"
#include "shell/ui/ShellPictures.h"
#include "shell/ui/WindowTranslation.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Height of the graph (twips): at full size, and the least it is given when
// the window must fit a smaller screen.
constexpr int kGraphHeight = 6600;
// This is the graph's minimum height, and the window's starting height is computed from it.
constexpr int kGraphMinimumHeight = 2400;

// The cursor read-out before a cursor has been moved.
const QString kReadOutCurrent = QStringLiteral("0 mA");
// ClearShownReport puts both read-out texts back for each new report.
const QString kReadOutVolts = QStringLiteral("0 Volts");

// The graph asks for no more than its smallest height, so that the report
// is laid out to the height of its window (word-wrapped headings make the
// layout size it from what its parts ask for) and the graph gets the room
// that is left.
class ReportGraph : public platform::GraphControl {
public:
    using GraphControl::GraphControl;
    QSize sizeHint() const override { return QSize(GraphControl::sizeHint().width(), minimumHeight()); }
};

QLabel *namedLabel(QWidget *parent, const QString &name, const QString &text = QString())
{
    // The label is owned by parent through Qt's parent-child ownership, and the object name set
    // here is what names it.
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// Shows a language text in the main window's status bar; with the status hook unset, nothing is
// shown.
void setStatus(const char *key)
{
    KobShell().showStatus(LangText(key));
}

} // namespace

QString KobCursorCurrentText(double milliamperes, const QLocale &locale)
{
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(milliamperes, 'f', 2) + QStringLiteral("mA");
}

// Formats like the current text; for example, 0.125 gives "0.12Vac" or "0.13Vac", depending on how
// the locale rounds.
QString KobCursorVoltsText(double volts, const QLocale &locale)
{
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(volts, 'f', 2) + QStringLiteral("Vac");
}

// The parent is the main window from the shell hooks, or none when the owner hook is unset.
frmKOBCondensedReport::frmKOBCondensedReport()
    : QDialog(KobShell().ownerWindow())
{
    setObjectName(QStringLiteral("frmKOBCondensedReport"));
    setWindowTitle(QStringLiteral("KOB Condensed Report"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    KeepOpenOnEscape(this);  // closed through Ok or the title bar only
    const int dpi = LogicalDpiOf(this);
    // Twips are 1/1440 inch, so at 96 dpi this starting size is 1080 by 960 pixels; the height is
    // set again below.
    resize(TwipsToPixels(16200, dpi), TwipsToPixels(14400, dpi));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    buildMenu();
    outer->setMenuBar(menuBar);

    VScroll1 = new QScrollArea(this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    // The resizable scroll area gives the frame the viewport's width, which lets the graph's
    // expanding policy take any height that is left.
    VScroll1->setWidgetResizable(true);
    VScroll1->setFrameShape(QFrame::NoFrame);
    outer->addWidget(VScroll1);

    frKOBReport = new QWidget;
    frKOBReport->setObjectName(QStringLiteral("frKOBReport"));
    auto *column = new QVBoxLayout(frKOBReport);
    column->setContentsMargins(TwipsToPixels(240, dpi), 0, TwipsToPixels(240, dpi), TwipsToPixels(240, dpi));
    buildTitle(frKOBReport);
    buildHeader(frKOBReport);
    buildTapTable(frKOBReport);
    buildGraph(frKOBReport);
    VScroll1->setWidget(frKOBReport);
    // The window's own background lies under the report already: neither
    // the frame nor the scroll area's viewport is filled once more on the
    // screen (printing draws its background,
    // in the print layout's colour, all the same).
    frKOBReport->setAutoFillBackground(false);
    VScroll1->viewport()->setAutoFillBackground(false);
    // As tall as the report with its graph at full height. Shown, the window
    // is made to fit its screen (ShowModalOwned): the graph then gives up
    // height, down to its smallest, before the report has to scroll.
    const int wanted = frKOBReport->minimumSizeHint().height() + TwipsToPixels(kGraphHeight - kGraphMinimumHeight, dpi)
        + menuBar->sizeHint().height() + 4;
    const QScreen *screen = this->screen();
    // With no screen known, the full height is used without a limit.
    resize(width(), screen ? std::min(wanted, screen->availableGeometry().height()) : wanted);

    // Registers this window as the KOB compensation report; the destructor takes the registration
    // back only while it still points here.
    SetCompensationReport(CompensationDevice::KOB, this);
}

frmKOBCondensedReport::~frmKOBCondensedReport()
{
    // Another window may have been registered since, and that registration is left as it is.
    if (CompensationReportOf(CompensationDevice::KOB) == this)
        SetCompensationReport(CompensationDevice::KOB, nullptr);
}

void frmKOBCondensedReport::buildMenu()
{
    menuBar = new QMenuBar(this);
    mnPrint = menuBar->addAction(QStringLiteral("Print"));
    mnPrint->setObjectName(QStringLiteral("mnPrint"));
    mnExport = menuBar->addMenu(QStringLiteral("Export"));
    mnExport->setObjectName(QStringLiteral("mnExport"));
    mnExcel = mnExport->addAction(QStringLiteral("Excel"));
    mnExcel->setObjectName(QStringLiteral("mnExcel"));
    mnWord = mnExport->addAction(QStringLiteral("Word"));
    mnWord->setObjectName(QStringLiteral("mnWord"));
    mnSave = menuBar->addAction(QStringLiteral("Save"));
    mnSave->setObjectName(QStringLiteral("mnSave"));
    mnOk = menuBar->addAction(QStringLiteral("Ok"));
    mnOk->setObjectName(QStringLiteral("mnOk"));
    mnKneepoint = menuBar->addMenu(QStringLiteral("Kneepoint"));
    mnKneepoint->setObjectName(QStringLiteral("mnKneepoint"));
    mnKneeIEEE30 = mnKneepoint->addAction(QStringLiteral("IEEE 30"));
    mnKneeIEEE30->setObjectName(QStringLiteral("mnKneeIEEE30"));
    mnKneeIEEE45 = mnKneepoint->addAction(QStringLiteral("IEEE 45"));
    mnKneeIEEE45->setObjectName(QStringLiteral("mnKneeIEEE45"));
    mnKneeAINSIIEC1050 = mnKneepoint->addAction(QStringLiteral("ANSI/IEC/10/50"));
    mnKneeAINSIIEC1050->setObjectName(QStringLiteral("mnKneeAINSIIEC1050"));

    // Nothing to print until a report with rows is shown.
    mnPrint->setEnabled(false);
    connect(mnPrint, &QAction::triggered, this, &frmKOBCondensedReport::mnPrint_Click);
    connect(mnExcel, &QAction::triggered, this, &frmKOBCondensedReport::mnExcel_Click);
    connect(mnOk, &QAction::triggered, this, &frmKOBCondensedReport::mnOk_Click);
    connect(mnKneeIEEE30, &QAction::triggered, this, &frmKOBCondensedReport::mnKneeIEEE30_Click);
    connect(mnKneeIEEE45, &QAction::triggered, this, &frmKOBCondensedReport::mnKneeIEEE45_Click);
    connect(mnKneeAINSIIEC1050, &QAction::triggered, this, &frmKOBCondensedReport::mnKneeAINSIIEC1050_Click);
}

void frmKOBCondensedReport::buildTitle(QWidget *parent)
{
    // The title lies at fixed places (twips) so that the logo service can put
    // the logo beside lbDeviceTestReport.
    const int dpi = LogicalDpiOf(this);
    auto *title = new QWidget(parent);
    title->setObjectName(QStringLiteral("frTitle"));
    // 1440 twips is one inch; the logo and title labels below are placed absolutely inside this
    // strip.
    title->setFixedHeight(TwipsToPixels(1440, dpi));
    imgLogo = namedLabel(title, QStringLiteral("imgLogo"));
    imgLogo->setScaledContents(true);
    SetGeometryTwips(imgLogo, 1560, 240, 1080, 1080, dpi);
    imgLogo->hide();
    QFont big = font();
    // The title font is the window font at 1.8 times its point size, in bold.
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    lbDeviceTestReport = namedLabel(title, QStringLiteral("lbDeviceTestReport"), QStringLiteral("KOB"));
    lbDeviceTestReport->setFont(big);
    SetGeometryTwips(lbDeviceTestReport, 2820, 480, 855, 510, dpi);
    lbTexteTestReport = namedLabel(title, QStringLiteral("lbTexteTestReport"), QStringLiteral("Test Report"));
    lbTexteTestReport->setFont(big);
    SetGeometryTwips(lbTexteTestReport, 3780, 480, 7200, 510, dpi);
    parent->layout()->addWidget(title);
}

void frmKOBCondensedReport::buildHeader(QWidget *parent)
{
    auto *frame = new QWidget(parent);
    frame->setObjectName(QStringLiteral("frHeader"));
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);

    // Makes a caption label name(0) and a value label name(1). The value is plain text, so a file
    // text with markup characters shows them literally.
    auto pair = [&](std::array<QLabel *, 2> &labels, const char *name, const char *caption, int row, int col) {
        labels[0] = namedLabel(frame, QString::fromLatin1(name) + QStringLiteral("(0)"), QString::fromLatin1(caption));
        labels[1] = namedLabel(frame, QString::fromLatin1(name) + QStringLiteral("(1)"));
        labels[1]->setTextFormat(Qt::PlainText);
        grid->addWidget(labels[0], row, col);
        grid->addWidget(labels[1], row, col + 1);
    };
    // A header box, with the label that stands in for it in print at its place.
    auto box = [&](QLineEdit *&edit, QLabel *&caption, QLabel *&standIn, const char *editName,
                   const char *captionName, const char *text, int row, int col, int span = 1) {
        caption = namedLabel(frame, QString::fromLatin1(captionName), QString::fromLatin1(text));
        edit = new QLineEdit(frame);
        edit->setObjectName(QString::fromLatin1(editName));
        standIn = namedLabel(frame, QStringLiteral("lbTxt") + QString::fromLatin1(editName).mid(3));
        standIn->hide();
        grid->addWidget(caption, row, col);
        grid->addWidget(edit, row, col + 1, 1, span);
        grid->addWidget(standIn, row, col + 1, 1, span);
    };

    pair(lbTexteFileName, "lbTexteFileName", "Filename:", 0, 0);
    pair(lbTexteDate, "lbTexteDate", "Date:", 0, 2);
    pair(lbTexteInstrumentSN, "lbTexteInstrumentSN", "Instrument S/N:", 0, 4);
    box(txtCompany, lbTexteCompany, lbTxtCompany, "txtCompany", "lbTexteCompany", "Company:", 1, 0);
    box(txtStation, lbTexteStation, lbTxtStation, "txtStation", "lbTexteStation", "Station:", 1, 2);
    box(txtManufacturer, lbTexteManufacturer, lbTxtManufacturer, "txtManufacturer", "lbTexteManufacturer", "Manufacturer:", 1, 4);
    box(txtDesignator, lbTexteDesignator, lbTxtDesignator, "txtDesignator", "lbTexteDesignator", "Designator:", 2, 0);
    box(txtCTSerialNumber, lbTexteCTSerialNumber, lbTxtCTSerialNumber, "txtCTSerialNumber", "lbTexteCTSerialNumber",
        "CT Serial Number:", 2, 2);
    box(txtOperator, lbTexteOperator, lbTxtOperator, "txtOperator", "lbTexteOperator", "Operator:", 2, 4);
    box(txtRatio, lbTexteRatio, lbTxtRatio, "txtRatio", "lbTexteRatio", "Ratio:", 3, 0);
    box(txtClass, lbTexteClass, lbTxtClass, "txtClass", "lbTexteClass", "Class:", 3, 2);
    box(txtVoltageRating, lbTexteVoltageRAting, lbTxtVoltageRating, "txtVoltageRating", "lbTexteVoltageRAting", "Voltage Rating:", 3, 4);
    box(txtPhase, lbTextePhase, lbTxtPhase, "txtPhase", "lbTextePhase", "Phase:", 4, 0);
    box(txtPosition, lbTextePosition, lbTxtPosition, "txtPosition", "lbTextePosition", "Position:", 4, 2);
    box(txtTemperature, lbTexteTemperature, lbTxtTemperature, "txtTemperature", "lbTexteTemperature", "Temperature:", 4, 4);

    pair(lbKneeType, "lbKneeType", "Knee Type:", 5, 0);
    lbTexteCompensedFactor = namedLabel(frame, QStringLiteral("lbTexteCompensedFactor(0)"),
                                        QStringLiteral("Temperature compensation:"));
    grid->addWidget(lbTexteCompensedFactor, 5, 2);
    cbCompensation = new QComboBox(frame);
    cbCompensation->setObjectName(QStringLiteral("cbCompensation"));
    cbCompensation->addItem(QStringLiteral("Copper (TK=234.5)"));
    cbCompensation->addItem(QStringLiteral("Alluminium (TK=225)"));
    // Index -1 leaves no material chosen; ClearShownReport sets it again for each report.
    cbCompensation->setCurrentIndex(-1);
    cbCompensation->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    grid->addWidget(cbCompensation, 5, 3);
    lbCompensation = namedLabel(frame, QStringLiteral("lbCompensation"));
    lbCbCompensation = namedLabel(frame, QStringLiteral("lbCbCompensation"));
    // Both labels share the combo's cell and stay hidden outside printing.
    for (QLabel *standIn : {lbCompensation, lbCbCompensation}) {
        standIn->hide();
        grid->addWidget(standIn, 5, 3);
    }
    // QComboBox::activated comes only from a user choice, not from setCurrentIndex, so resetting
    // the index does not open the compensation dialog.
    connect(cbCompensation, &QComboBox::activated, this, &frmKOBCondensedReport::cbCompensation_Click);
    pair(lbTexteCompensedTemp, "lbTexteCompensedTemp", "Compensed Temperature:", 5, 4);

    box(txtNotes, lbTexteNotes, lbTxtNotes, "txtNotes", "lbTexteNotes", "Notes:", 6, 0, 5);
    // Only the value columns 1, 3 and 5 grow with the window's width.
    for (int c : {1, 3, 5})
        grid->setColumnStretch(c, 1);
    parent->layout()->addWidget(frame);
}

std::array<std::pair<QLineEdit *, QLabel *>, 13> frmKOBCondensedReport::printStandIns() const
{
    return {{{txtCompany, lbTxtCompany},
             {txtClass, lbTxtClass},
             {txtCTSerialNumber, lbTxtCTSerialNumber},
             {txtDesignator, lbTxtDesignator},
             {txtManufacturer, lbTxtManufacturer},
             {txtNotes, lbTxtNotes},
             {txtOperator, lbTxtOperator},
             {txtPhase, lbTxtPhase},
             {txtPosition, lbTxtPosition},
             {txtRatio, lbTxtRatio},
             {txtStation, lbTxtStation},
             {txtTemperature, lbTxtTemperature},
             {txtVoltageRating, lbTxtVoltageRating}}};
}

// Index c here matches names[c] and headings[c] in buildTapTable; column 0 is the test number and
// column 1 the tap name.
std::array<frmKOBCondensedReport::TapColumn *, 13> frmKOBCondensedReport::tapColumns()
{
    return {&lbTestNumber,  &lbTapTest,      &lbIEE30Test,      &lbIEE45Test, &lbAINSIIC1050Test,
            &lbNPRATIOTest, &lbMSRATIOTest,  &lbErrorTest,      &lbPhaseTest, &lbPolarity,
            &lbWindingResTest, &lbWindingCompTest, &lbInsulationResistanceTest};
}

void frmKOBCondensedReport::buildTapTable(QWidget *parent)
{
    const int dpi = LogicalDpiOf(this);
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("frTapTable"));
    frame->setFrameShape(QFrame::Box);
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(0);

    const char *names[13] = {"lbTestNumber",  "lbTapTest",        "lbIEE30Test",     "lbIEE45Test",
                             "lbAINSIIC1050Test", "lbNPRATIOTest", "lbMSRATIOTest",   "lbErrorTest",
                             "lbPhaseTest",   "lbPolarity",       "lbWindingResTest", "lbWindingCompTest",
                             "lbInsulationResistanceTest"};
    const char *headings[13] = {"Test",     "Tap",           "IEEE30",   "IEEE45",
                                "ANSI/IEC 1050", "N.P. Ratio", "Measured Ratio", "% Error",
                                "Phase",    "Polarity",      "    Winding    (ohm)", " Winding   Compensed  (ohm)",
                                "Insulation"};
    // Row r of the tap column shows taps[r - 1], from "X1-X2" in row 1 to "X4-X5" in row 10.
    const char *taps[10] = {"X1-X2", "X1-X3", "X1-X4", "X1-X5", "X2-X3", "X2-X4", "X2-X5", "X3-X4", "X3-X5", "X4-X5"};
    QFont headingFont = font();
    headingFont.setBold(true);
    const std::array<TapColumn *, 13> columns = tapColumns();
    for (int c = 0; c < 13; ++c) {
        TapColumn &column = *columns[c];
        // Row 0 holds the headings and rows 1 to 10 the taps; each column therefore keeps 11
        // labels.
        for (int r = 0; r <= 10; ++r) {
            QString text;
            if (r == 0)
                text = QString::fromLatin1(headings[c]);
            else if (c == 0)
                text = QString::number(r);
            else if (c == 1)
                text = QString::fromLatin1(taps[r - 1]);
            // Each cell is named after its column and row, for example "lbTapTest(3)".
            QLabel *cell = namedLabel(frame, QStringLiteral("%1(%2)").arg(QString::fromLatin1(names[c])).arg(r), text);
            cell->setAlignment(Qt::AlignCenter);
            if (r == 0) {
                cell->setWordWrap(true);
                cell->setFont(headingFont);
                cell->setMinimumHeight(TwipsToPixels(405, dpi));
                cell->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
            } else {
                // Values of the file, shown as they are: plain text, and
                // plain labels (no text document behind each).
                cell->setMinimumHeight(TwipsToPixels(240, dpi));
                cell->setTextFormat(Qt::PlainText);
            }
            column[r] = cell;
            grid->addWidget(cell, r, c);
        }
        // The test and tap columns get stretch 1 and every value column stretch 2.
        grid->setColumnStretch(c, c <= 1 ? 1 : 2);
    }
    parent->layout()->addWidget(frame);
}

void frmKOBCondensedReport::buildGraph(QWidget *parent)
{
    const int dpi = LogicalDpiOf(this);
    // The graph is built with KobTapCount given twice. The loops here and in PlotKOBCurves number
    // plots and cursors from 1 to KobTapCount, so tap t is plot and cursor t + 1.
    CWGraph1 = new ReportGraph(parent, KobTapCount, KobTapCount);
    CWGraph1->setObjectName(QStringLiteral("CWGraph1"));
    CWGraph1->setMinimumHeight(TwipsToPixels(kGraphMinimumHeight, dpi));
    CWGraph1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    CWGraph1->setAxisLog(platform::GraphAxis::X, true);
    CWGraph1->setAxisLog(platform::GraphAxis::Y, true);
    const KobFullScale design;  // the axes without a curve
    CWGraph1->setAxisRange(platform::GraphAxis::X, design.minX, design.maxX);
    CWGraph1->setAxisRange(platform::GraphAxis::Y, design.minY, design.maxY);
    for (int k = 1; k <= KobTapCount; ++k) {
        CWGraph1->setCursorVisible(k, false);
        // Cursor k snaps to the nearest point of plot k, so a knee cursor moves only along its own
        // tap's curve.
        CWGraph1->setCursorSnap(k, platform::CursorSnap::NearestPoint, k);
    }
    connect(CWGraph1, &platform::GraphControl::clicked, this, &frmKOBCondensedReport::CWGraph1_Click);
    connect(CWGraph1, &platform::GraphControl::doubleClicked, this, &frmKOBCondensedReport::CWGraph1_DblClick);
    connect(CWGraph1, &platform::GraphControl::cursorChanged, this, &frmKOBCondensedReport::CWGraph1_CursorChange);
    static_cast<QVBoxLayout *>(parent->layout())->addWidget(CWGraph1, 1);  // takes the room left

    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("frCursor"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    ckZoom = new QCheckBox(QStringLiteral("Zoom"), row);
    ckZoom->setObjectName(QStringLiteral("ckZoom"));
    connect(ckZoom, &QCheckBox::clicked, this, &frmKOBCondensedReport::ckZoom_Click);
    lbUnZoom = namedLabel(row, QStringLiteral("lbUnZoom"),
                          QStringLiteral("***Double-click on graph for full size graph."));
    // The hint stays hidden until Zoom is ticked.
    lbUnZoom->hide();
    lbCurseur = namedLabel(row, QStringLiteral("lbCurseur"), QStringLiteral("Cursors:"));
    lbCurrent = namedLabel(row, QStringLiteral("lbCurrent"), kReadOutCurrent);
    lbVolts = namedLabel(row, QStringLiteral("lbVolts"), kReadOutVolts);
    // The fixed minimum widths keep the read-out from shifting the row as the texts change length.
    lbCurrent->setMinimumWidth(TwipsToPixels(1400, dpi));
    lbVolts->setMinimumWidth(TwipsToPixels(1400, dpi));
    h->addWidget(ckZoom);
    h->addWidget(lbUnZoom);
    h->addStretch(1);
    h->addWidget(lbCurseur);
    h->addWidget(lbCurrent);
    h->addWidget(lbVolts);
    parent->layout()->addWidget(row);
}

// Sets the header from m_report, the language texts, the logo and the cursor tracking. The logo
// command runs this handler again, so every step here must give the same result when repeated.
void frmKOBCondensedReport::Form_Load()
{
    FillKOBCondensedReportHeader();
    mnSave->setEnabled(false);
    mnExport->menuAction()->setVisible(true);
    mnWord->setEnabled(false);
    // Item 0 is aluminium, item 1 copper: the compensation dialog relies on it.
    cbCompensation->setItemText(0, LangText("frmKOBCondensedReport.cbCompensation.Aluminium"));
    cbCompensation->setItemText(1, LangText("frmKOBCondensedReport.cbCompensation.Coper"));
    CWGraph1->setAxisCaption(platform::GraphAxis::X, LangText("frmKOBCondensedReport.CWGraph1.AxesX"));
    CWGraph1->setAxisCaption(platform::GraphAxis::Y, LangText("frmKOBCondensedReport.CWGraph1.AxesY"));
    // The company logo beside the title, when there is one; the logo command
    // runs this handler again after a new logo.
    if (PlaceCompanyLogo(imgLogo, lbDeviceTestReport))
        imgLogo->show();
    RegisterLogoReloader(this, [this] { Form_Load(); });
    CWGraph1->setTrackMode(platform::GraphTrackMode::Cursor);
}

// Writes the header of m_report into the labels and boxes; the knee type comes from the same
// record that showKneeStandard sets.
void frmKOBCondensedReport::FillKOBCondensedReportHeader()
{
    const KobReportHeaderRecord &h = m_report.KobReportHeader;
    lbTexteFileName[1]->setText(h.FileName);
    lbTexteDate[1]->setText(h.DateTime);
    lbTexteInstrumentSN[1]->setText(h.InstrumentSerialNumber);
    txtCompany->setText(h.Company);
    txtDesignator->setText(h.Designation);
    txtCTSerialNumber->setText(h.CTSerialNumber);
    txtTemperature->setText(h.Temperature);
    txtRatio->setText(h.Ratio);
    txtPhase->setText(h.Phase);
    txtClass->setText(h.Class);
    txtNotes->setText(h.Notes);
    txtStation->setText(h.Station);
    txtManufacturer->setText(h.Manufacturer);
    txtOperator->setText(h.Operator);
    txtVoltageRating->setText(h.VoltageRating);
    txtPosition->setText(h.Position);
    lbKneeType[1]->setText(h.KneeType);
    // A text longer than its box shows its start, as it is read.
    for (const auto &boxAndStandIn : printStandIns())
        boxAndStandIn.first->setCursorPosition(0);
}

// Captures the texts as they are at the call, including any edits in the header boxes and the
// current compensation choice. The window itself is in onPaper, so the whole page gets the paper
// colour.
KobPrintedControls frmKOBCondensedReport::printedControls()
{
    KobPrintedControls controls;
    // The scroll bar of the window is never part of the printed report: the
    // report frame is printed whole, whatever part of it is scrolled into view.
    controls.hidden = {cbCompensation, lbCurrent, lbVolts, lbCurseur, ckZoom};
    controls.onPaper = {this, lbDeviceTestReport, lbTexteTestReport, lbTexteFileName[0], lbTexteFileName[1],
                        lbTexteDate[0], lbTexteDate[1], lbTexteInstrumentSN[0], lbTexteInstrumentSN[1], lbKneeType[1],
                        lbTexteCompany, lbTexteDesignator, lbTexteCTSerialNumber, lbTexteTemperature, lbTexteRatio,
                        lbTextePhase, lbTexteClass, lbTexteStation, lbTexteManufacturer, lbTexteOperator,
                        lbTexteVoltageRAting, lbTextePosition, lbKneeType[0], frKOBReport, lbTexteCompensedTemp[0],
                        lbTexteCompensedTemp[1], lbTexteCompensedFactor, lbTexteNotes};
    for (const auto &[box, label] : printStandIns())
        controls.standIns.push_back({box, label, box->text()});
    // One label shows the combo's text: lbCompensation, at the same place,
    // stays hidden (the same text drawn twice prints bolder than the rest).
    controls.standIns.push_back({cbCompensation, lbCbCompensation, cbCompensation->currentText()});
    return controls;
}

void frmKOBCondensedReport::TreatVisibleTestTexte()
{
    // Shows the heading row and the rows in use, and hides the rest. For example, with 3 rows in
    // use, rows 0 to 3 are shown and rows 4 to 10 are hidden; with 0, only the headings show and
    // Print is disabled.
    const int inUse = KobRowsInUse(m_report);
    for (TapColumn *column : tapColumns())
        for (int r = 0; r <= 10; ++r)
            (*column)[r]->setVisible(r <= inUse);
    mnPrint->setEnabled(inUse > 0);
}

// Empties rows 1 to 10 of every column, the compensated winding and insulation columns included,
// and resets the tap colours; the headings stay.
void frmKOBCondensedReport::flushAllTap()
{
    for (TapColumn *column : tapColumns())
        for (int r = 1; r <= 10; ++r)
            (*column)[r]->clear();
    for (int r = 1; r <= 10; ++r)
        showTapColour(r, std::nullopt);
}

void frmKOBCondensedReport::showTapColour(int row, std::optional<QColor> colour)
{
    // A palette and a font of its own (a style sheet would polish the label
    // anew at every change).
    QLabel *label = lbTapTest[row];
    if (!colour) {
        // An empty palette and font let the label follow its parent again.
        label->setPalette(QPalette());
        label->setFont(QFont());
        return;
    }
    QPalette palette = label->palette();
    // WindowText is the role a QLabel draws its text with.
    palette.setColor(QPalette::WindowText, *colour);
    label->setPalette(palette);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
}

// A standard of nullopt keeps the last m_standard for the knee search but leaves the knee type
// empty. OpenKOBReportFile uses this with an empty report after a failed read.
void frmKOBCondensedReport::LoadReport(KobReportFile report, std::optional<KneeStandard> standard)
{
    m_report = std::move(report);
    // Clearing comes before the row visibility, so no text of the previous report survives in a
    // row that stays hidden.
    ClearShownReport();
    TreatVisibleTestTexte();
    // The axes first, then the curves: each curve is laid out once, on the
    // axes it is shown on.
    ShowFullScale();
    showKneeStandard(standard);
    // The header is filled after showKneeStandard has set the knee type it shows.
    FillKOBCondensedReportHeader();
}

void frmKOBCondensedReport::ClearShownReport()
{
    cbCompensation->setCurrentIndex(-1);
    flushAllTap();
    lbTexteCompensedTemp[1]->clear();
    lbCurrent->setText(kReadOutCurrent);
    lbVolts->setText(kReadOutVolts);
    // The window is kept between reports: the next starts at its top.
    VScroll1->verticalScrollBar()->setValue(0);
    VScroll1->horizontalScrollBar()->setValue(0);
    for (int k = 1; k <= KobTapCount; ++k)
        CWGraph1->clearPlot(k);
    // The zoom of the last report goes with it.
    ckZoom->setChecked(false);
    lbUnZoom->hide();
    // Tracking goes back to cursor mode even if a zoom rectangle was active.
    CWGraph1->setTrackMode(platform::GraphTrackMode::Cursor);
}

void frmKOBCondensedReport::showKneeStandard(std::optional<KneeStandard> standard)
{
    if (standard)
        m_standard = *standard;
    // The knee type shown and exported is the name of the chosen standard, not what the file held.
    m_report.KobReportHeader.KneeType = standard ? KneeStandardText(*standard) : QString();
    lbKneeType[1]->setText(m_report.KobReportHeader.KneeType);
    FillKOBCondensedReportTaps();
}

void frmKOBCondensedReport::FillKOBCondensedReportTaps()
{
    // Row r of the table takes the r-th entry of rows, in order, starting at 1.
    const std::vector<KobTapTableRow> rows = KobTapTableRows(m_report);
    int r = 1;
    for (const KobTapTableRow &row : rows) {
        lbTestNumber[r]->setText(row.TestNumber);
        lbTapTest[r]->setText(row.TapName);
        // A tap with a curve: its name in the colour of the curve and cursor.
        showTapColour(r, TapHasPoints(m_report.KOBRefTestCurves[row.Tap])
                             ? std::optional<QColor>(CWGraph1->plotColor(row.Tap + 1))
                             : std::nullopt);
        lbNPRATIOTest[r]->setText(row.NPRatio);
        lbMSRATIOTest[r]->setText(row.MeasuredRatio);
        lbErrorTest[r]->setText(row.ErrorPercent);
        lbPhaseTest[r]->setText(row.PhaseAngle);
        lbPolarity[r]->setText(row.Polarity);
        lbIEE45Test[r]->setText(row.IEEE45);
        lbIEE30Test[r]->setText(row.IEEE30);
        lbAINSIIC1050Test[r]->setText(row.Ansi);
        lbWindingResTest[r]->setText(row.WindingResistance);
        // A row without insulation keeps its cell as it was; on LoadReport, flushAllTap has
        // already emptied it.
        if (row.HasInsulation)
            lbInsulationResistanceTest[r]->setText(row.InsulationResistance);
        ++r;
    }
    // The rows after the last filled one are emptied, except for the insulation and compensated
    // winding columns.
    for (; r <= 10; ++r) {
        for (TapColumn *column : tapColumns())
            if (column != &lbInsulationResistanceTest && column != &lbWindingCompTest)
                (*column)[r]->clear();
        showTapColour(r, std::nullopt);
    }

    // The insulation heading names the test voltage of the "X1-X2" row; a
    // report without that row has the caption alone.
    lbInsulationResistanceTest[0]->setText(
        KobInsulationHeading(m_report, LangText("frmKOBCondensedReport.txtInsulationRes.Text")));
    // The curves come after the table, so they use the standard just set.
    PlotKOBCurves();
}

// Clears every plot, then plots the taps that PlottedTaps lists. FindKneepoint fills
// m_report.KneePoint for m_standard, and each cursor is then placed at its tap's knee point.
void frmKOBCondensedReport::PlotKOBCurves()
{
    for (int k = 1; k <= KobTapCount; ++k)
        CWGraph1->clearPlot(k);
    for (int tap : PlottedTaps(m_report)) {
        platform::GraphPoints points;
        for (const QPointF &p : TapCurvePoints(m_report.KOBRefTestCurves[tap]))
            points.push_back({p.x(), p.y()});
        CWGraph1->plotXY(tap + 1, points);
    }
    FindKneepoint(m_report, m_standard);
    for (int k = 0; k < KobTapCount; ++k) {
        const KobKneePointRecord &knee = m_report.KneePoint[k];
        CWGraph1->setCursorVisible(k + 1, KneeCursorVisible(knee));
        // The position is set even for a cursor that stays hidden.
        CWGraph1->setCursorPosition(k + 1, knee.I, knee.V);
    }
}

void frmKOBCondensedReport::ShowFullScale()
{
    // The axes are set to the full scale of m_report; this runs on every load and on a double
    // click, which undoes a zoom.
    const KobFullScale scale = FullScaleOf(m_report);
    CWGraph1->setAxisRange(platform::GraphAxis::X, scale.minX, scale.maxX);
    CWGraph1->setAxisRange(platform::GraphAxis::Y, scale.minY, scale.maxY);
}

// Fills the compensated winding column from the winding resistance shown in each row in use,
// through CompensateReportValue for the KOB device.
void frmKOBCondensedReport::FillKOBBasicReportConpensedResistance()
{
    const int inUse = KobRowsInUse(m_report);
    for (int r = 1; r <= inUse; ++r) {
        QString copy = lbWindingResTest[r]->text();
        lbWindingCompTest[r]->setText(CompensateReportValue(copy, CompensationDevice::KOB));
    }
}

void frmKOBCondensedReport::cbCompensation_Click(int)
{
    // Any activation opens the dialog, even one that picks the same item again; the index is not
    // used.
    OpenCompensationDialog(CompensationDevice::KOB);
}

void frmKOBCondensedReport::ckZoom_Click(bool checked)
{
    // Unticking does nothing here; a click, a double click or the next report puts the graph back
    // into cursor mode.
    if (!checked)
        return;
    CWGraph1->setTrackMode(platform::GraphTrackMode::ZoomRectangle);
    lbUnZoom->show();
}

void frmKOBCondensedReport::CWGraph1_Click()
{
    // A single click on the graph ends zoom rectangle mode but keeps the zoomed axes; lbUnZoom
    // stays shown.
    CWGraph1->setTrackMode(platform::GraphTrackMode::Cursor);
    ckZoom->setChecked(false);
}

void frmKOBCondensedReport::CWGraph1_DblClick()
{
    // A double click is the way back to the full axes.
    ShowFullScale();
    ckZoom->setChecked(false);
    lbUnZoom->hide();
}

void frmKOBCondensedReport::CWGraph1_CursorChange(int, double x, double y)
{
    // The cursor number is ignored: the read-out shows whichever cursor moved last, with x in mA
    // and y in volts.
    lbCurrent->setText(KobCursorCurrentText(x));
    lbVolts->setText(KobCursorVoltsText(y));
}

void frmKOBCondensedReport::mnExcel_Click()
{
    ExportToWorkbook();
}

void frmKOBCondensedReport::ExportToWorkbook()
{
    // A report read from no file has an empty Path; for example, the KobReportFile{} loaded after
    // a failed read leaves the export doing nothing.
    if (m_report.Path.isEmpty())
        return;  // no report file shown
    kob::KobShownCompensation shown;
    shown.Compensation = cbCompensation->currentText();
    // The rows are copied as the window shows them, hidden rows included, which come through as
    // empty texts. Table row r goes to shown.Rows[r - 1].
    for (int r = 1; r <= KobTapCount; ++r)
        shown.Rows[size_t(r - 1)] = {lbTapTest[r]->text(), lbWindingResTest[r]->text(), lbWindingCompTest[r]->text()};
    // The questions belong to the report window: it stays in front of the
    // main window while they are asked.
    kob::ExportKobReportFile(m_report.Path, m_report.KobReportHeader.KneeType, shown, this);
}

void frmKOBCondensedReport::mnKneeIEEE30_Click()
{
    RefreshKOBCondensedReport(KneeStandard::Ieee30);
}

void frmKOBCondensedReport::mnKneeIEEE45_Click()
{
    RefreshKOBCondensedReport(KneeStandard::Ieee45);
}

void frmKOBCondensedReport::mnKneeAINSIIEC1050_Click()
{
    RefreshKOBCondensedReport(KneeStandard::AnsiIec1050);
}

// Unlike LoadReport, this leaves the axes as they are, including a zoom, and keeps the
// compensation choice.
void frmKOBCondensedReport::RefreshKOBCondensedReport(KneeStandard standard)
{
    // The window stays shown and keeps the user's header edits: only the
    // table, the curves and cursors, and the knee label change.
    setStatus("frmMain.stBar1.Panels.Text.ProcessProgress");
    {
        const BusyScope busy;
        showKneeStandard(standard);
        // The row visibility and the Print entry are worked out again after the table is refilled.
        TreatVisibleTestTexte();
    }
    setStatus("frmMain.stBar1.Panels.Text.Ready");
}

void frmKOBCondensedReport::mnOk_Click()
{
    hide();
    // The report's test-curve arrays are handed to FlushKOBRefTestArrays once the window is
    // hidden; a later rebuild starts from m_report as it is left.
    FlushKOBRefTestArrays(m_report);
}

void frmKOBCondensedReport::mnPrint_Click()
{
    // This repeats the rule that keeps Print disabled.
    if (KobRowsInUse(m_report) == 0)
        return;  // nothing to print
    const platform::PrinterChoice choice = platform::prompts().choosePrinter(this, mnPrint->text());
    // A choice without a printer means the dialog was cancelled.
    if (!choice)
        return;  // cancelled: nothing printed, nothing said
    platform::PrintResult result;
    try {
        // Both put the window back on leaving, also after a failure: the
        // layout snapshot the places and visibility, the print layout the
        // texts and colours it changed.
        const platform::PrintLayoutRestorer restore(*this);
        // Declared after restore, this is destroyed before it: the texts and colours come back
        // first, then the places and visibility.
        const KobReportPrintLayout printLayout(printedControls());
        // The whole report, whatever part of it is scrolled into view; the
        // graph is drawn by itself into its place.
        result = platform::PaintPages(*choice.printer, choice.copies, [this](QPainter &painter, int, const QRectF &page) {
            platform::RenderWidgetPage(painter, *frKOBReport, page);
            const double scale = platform::WidgetPageScale(painter, *frKOBReport, page);
            // g is the graph's rectangle in frame coordinates, scaled like the page. For example,
            // a graph at (16, 400) with scale 2 is drawn at page.topLeft() + (32, 800).
            const QRect g(CWGraph1->mapTo(frKOBReport, QPoint(0, 0)), CWGraph1->size());
            CWGraph1->renderTo(painter, QRectF(page.topLeft() + QPointF(g.topLeft()) * scale, QSizeF(g.size()) * scale));
        });
    } catch (const std::exception &e) {
        // An exception thrown while setting up the layout or painting is reported as a printer
        // error carrying the exception's text.
        result.failure = platform::PrintResult::Failure::PrinterError;
        result.reason = QString::fromLocal8Bit(e.what());
    }
    if (result.ok())
        return;
    // A failed print is shown with the printer's name and the reason, owned by the report window.
    platform::prompts().message(this,
                                LangText("frmKOBCondensedReport.msgBox.PrintFailed") + QStringLiteral("\n\n")
                                    + PrintFailureText(result, choice.printer->printerName()),
                                windowTitle(), platform::PromptIcon::Warning);
}

void frmKOBCondensedReport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The window has its size now: it and its graph are laid out for it
    // before the first paint rather than just after it (a second paint).
    QCoreApplication::sendPostedEvents(this, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(CWGraph1->chart(), QEvent::LayoutRequest);
    // The calls queued on the graph's scene are delivered now too, before the first paint.
    QCoreApplication::sendPostedEvents(CWGraph1->scene(), QEvent::MetaCall);
}

void frmKOBCondensedReport::closeEvent(QCloseEvent *event)
{
    // Form_Unload: the window is hidden and kept for the next report, which
    // replaces everything it shows; the compensation dialog goes with it.
    event->accept();
    hide();
    HideCompensationDialog();
}

void TranslateFrmKOBCondensedReport()
{
    // Returns nothing to do when WindowToTranslate gives no window.
    frmKOBCondensedReport *window = WindowToTranslate<frmKOBCondensedReport>("frmKOBCondensedReport.Caption");
    if (!window)
        return;
    frmKOBCondensedReport &w = *window;
    w.lbDeviceTestReport->setText(LangText("frmKOBCondensedReport.lbDeviceTestReport.Caption"));
    w.lbTexteTestReport->setText(LangText("frmKOBCondensedReport.lbTexteTestReport.Caption"));
    w.lbTexteFileName[0]->setText(LangText("frmKOBCondensedReport.lbTexteFileName.Caption"));
    w.lbTexteDate[0]->setText(LangText("frmKOBCondensedReport.lbTexteDate.Caption"));
    w.lbTexteCompensedFactor->setText(LangText("frmKOBCondensedReport.lbTexteCompensedFactor.Caption"));
    w.lbTexteInstrumentSN[0]->setText(LangText("frmKOBCondensedReport.lbTexteInstrumentSN.Caption"));
    w.lbTexteCompany->setText(LangText("frmKOBCondensedReport.lbTexteCompany.Caption"));
    w.lbTexteDesignator->setText(LangText("frmKOBCondensedReport.lbTexteDesignator.Caption"));
    w.lbTexteCTSerialNumber->setText(LangText("frmKOBCondensedReport.lbTexteCTSerialNumber.Caption"));
    w.lbTexteTemperature->setText(LangText("frmKOBCondensedReport.lbTexteTemperature.Caption"));
    w.lbTexteRatio->setText(LangText("frmKOBCondensedReport.lbTexteRatio.Caption"));
    w.lbTextePhase->setText(LangText("frmKOBCondensedReport.lbTextePhase.Caption"));
    w.lbTexteClass->setText(LangText("frmKOBCondensedReport.lbTexteClass.Caption"));
    w.lbTexteStation->setText(LangText("frmKOBCondensedReport.lbTexteStation.Caption"));
    w.lbTexteManufacturer->setText(LangText("frmKOBCondensedReport.lbTexteManufacturer.Caption"));
    w.lbTexteOperator->setText(LangText("frmKOBCondensedReport.lbTexteOperator.Caption"));
    w.lbTexteVoltageRAting->setText(LangText("frmKOBCondensedReport.lbTexteVoltageRAting.Caption"));
    w.lbTextePosition->setText(LangText("frmKOBCondensedReport.lbTextePosition.Caption"));
    w.lbKneeType[0]->setText(LangText("frmKOBCondensedReport.lbKneeType.Caption"));
    w.lbTexteCompensedTemp[0]->setText(LangText("frmKOBCondensedReport.lbTexteCompensedTemp.Caption"));
    w.lbTexteNotes->setText(LangText("frmKOBCondensedReport.lbTexteNotes.Caption"));
    w.cbCompensation->setItemText(0, LangText("frmKOBCondensedReport.cbCompensation.Aluminium"));
    w.cbCompensation->setItemText(1, LangText("frmKOBCondensedReport.cbCompensation.Coper"));
    w.CWGraph1->setAxisCaption(platform::GraphAxis::X, LangText("frmKOBCondensedReport.CWGraph1.AxesX"));
    w.CWGraph1->setAxisCaption(platform::GraphAxis::Y, LangText("frmKOBCondensedReport.CWGraph1.AxesY"));
    w.lbCurseur->setText(LangText("frmKOBCondensedReport.lbCurseur.Caption"));
    w.lbUnZoom->setText(LangText("frmKOBCondensedReport.lbUnZoom.Caption"));
    w.lbTestNumber[0]->setText(LangText("frmKOBCondensedReport.txtTest.Text"));
    w.lbTapTest[0]->setText(LangText("frmKOBCondensedReport.txtTap.Text"));
    w.lbIEE30Test[0]->setText(LangText("frmKOBCondensedReport.txtIEEE30.Text"));
    w.lbIEE45Test[0]->setText(LangText("frmKOBCondensedReport.txtIEEE45.Text"));
    w.lbAINSIIC1050Test[0]->setText(LangText("frmKOBCondensedReport.txtAINSI1050.Text"));
    w.lbNPRATIOTest[0]->setText(LangText("frmKOBCondensedReport.txtNPRATIO.Text"));
    w.lbMSRATIOTest[0]->setText(LangText("frmKOBCondensedReport.txtMESRATIO.Text"));
    w.lbErrorTest[0]->setText(LangText("frmKOBCondensedReport.txtPERREUR"));
    w.lbPhaseTest[0]->setText(LangText("frmKOBCondensedReport.txtPSHIFT"));
    w.lbPolarity[0]->setText(LangText("frmKOBCondensedReport.txtPolarity"));
    w.lbWindingResTest[0]->setText(LangText("frmKOBCondensedReport.txtWindingRes.Text"));
    w.lbWindingCompTest[0]->setText(LangText("frmKOBCondensedReport.txtCompRes.Text"));
    // This puts back the caption alone; the test voltage returns the next time the table is
    // filled.
    w.lbInsulationResistanceTest[0]->setText(LangText("frmKOBCondensedReport.txtInsulationRes.Text"));
    w.mnPrint->setText(LangText("frmKOBCondensedReport.mnPrint.Caption"));
    w.mnExport->setTitle(LangText("frmKOBCondensedReport.mnExport.Caption"));
    w.mnSave->setText(LangText("frmKOBCondensedReport.mnSave.Caption"));
    w.mnOk->setText(LangText("frmKOBCondensedReport.mnOk.Caption"));
}
