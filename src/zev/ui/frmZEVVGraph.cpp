/*
 * Shows one channel (A or B) of a ZEV report as a graph of resistance against tap number, under
 * the report's header, in a window laid out in twips and converted to pixels once. ShowChannel
 * fills the header values, ends any zoom, and plots the channel through SendZEVTapInfoToChart.
 * That call also hands the same data to the print page window, and the window is then shown modal
 * over its owner. The Zoom box turns the graph to zoom-rectangle tracking; a click goes back to
 * cursor tracking and a double-click also restores the full view. Closing deletes the window and
 * drops it from the single-window registry.
 */
#include "zev/ui/frmZEVVGraph.h"

#include "platform/ui/GraphControl.h"
#include "platform/ui/ModalWindows.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/WidgetLayoutSnapshot.h"
#include "platform/ui/WidgetTwips.h"
#include "shell/LanguageFiles.h"
#include "shell/ShellState.h"
#include "shell/ui/CompanyLogo.h"
#include "shell/ui/PrintFailureText.h"
#include "shell/ui/ShellPictures.h"
#include "shell/ui/WindowTranslation.h"
#include "zev/ui/FitText.h"
#include "zev/ui/ZevHeaderFields.h"
#include "zev/ui/PrintedPageStyle.h"
#include "zev/ui/frmPrintVGraph.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPrinter>
#include <QVBoxLayout>

#include <algorithm>

using platform::SingleWindow;

namespace {

// Window size in twips (1440 a inch), converted at the screen's logical dpi when the window is
// resized in buildWindow.
constexpr int kGraphWidth = 10800;
constexpr int kGraphHeight = 9800;
// Header row r has its top at 1440 + r * 330, so row 4 starts at 2760 and the notes row (r = 5) at
// 3090. Its 285-twip height leaves a 45-twip gap between rows, and the notes row ends at 3375,
// above the channel caption at 3500.
constexpr int kGraphRowTop = 1440, kGraphRowPitch = 330, kGraphRowHeight = 285;
// Left caption 200 to 2900, value from 2950; the right value column ends at 8350 + 2250 = 10600,
// the same right edge as the graph (200 + 10400).
constexpr int kGraphLeftCaption = 200, kGraphLeftCaptionWidth = 2700, kGraphLeftValue = 2950, kGraphLeftValueWidth = 2300;
constexpr int kGraphRightCaption = 5450, kGraphRightCaptionWidth = 2850, kGraphRightValue = 8350, kGraphRightValueWidth = 2250;


} // namespace

frmZEVVGraph::frmZEVVGraph()
    : QDialog(nullptr)
{
    setObjectName(QStringLiteral("frmZEVVGraph"));
    // The window is built before the logo reloader is registered, because Form_Load reads imgLogo
    // and the graph that buildWindow creates.
    buildWindow();
    // A new company logo runs the load handler again.
    RegisterLogoReloader(this, [this] { Form_Load(); });
}

// Creates every child at a twips position through `at`, which converts with the dpi read once at
// the start.
void frmZEVVGraph::buildWindow()
{
    setWindowTitle(QStringLiteral("V-Graph test"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    menuBar = new QMenuBar(this);
    outer->setMenuBar(menuBar);
    mnuPrint = menuBar->addAction(QStringLiteral("Print"));
    connect(mnuPrint, &QAction::triggered, this, &frmZEVVGraph::mnuPrint_Click);
    auto *frame = new QWidget(this);
    outer->addWidget(frame);

    const int dpi = LogicalDpiOf(this);
    const auto at = [dpi](QWidget *w, int left, int top, int width, int height) {
        SetGeometryTwips(w, left, top, width, height, dpi);
    };
    imgLogo = new QLabel(frame);
    imgLogo->hide();
    at(imgLogo, 1110, 240, 1080, 1080);
    lbDeviceTestReport = new QLabel(QStringLiteral("ZEV-10"), frame);
    QFont big = lbDeviceTestReport->font();
    // The device name is drawn bold at twice the default size; the title below is 1.3 times, the
    // factor fitTexts uses again for it.
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    lbDeviceTestReport->setFont(big);
    at(lbDeviceTestReport, 2520, 660, 2025, 495);
    lbTexteTestReport[1] = new QLabel(QStringLiteral("Winding basic resistance test report"), frame);
    QFont title = lbTexteTestReport[1]->font();
    title.setPointSizeF(title.pointSizeF() * 1.3);
    title.setBold(true);
    lbTexteTestReport[1]->setFont(title);
    at(lbTexteTestReport[1], 4700, 620, 5900, 420);

    // Each header entry is a label pair: index 0 the caption, index 1 the value, which starts
    // empty and is filled by ShowChannel.
    QLabel **left[5] = {lbTexteFileName, lbTexteDate, lbTexteInstrumentSN, lbTexteCompany, lbTexteDesignator};
    QLabel **right[5] = {lbTexteXFRSerialNumber, lbTexteTemperature, lbTexteStation, lbTexteManufacturer,
                         lbTexteOperator};
    const char *leftText[5] = {"Filename:", "Date:", "Instrument S/N:", "Company:", "Designator:"};
    const char *rightText[5] = {"XFR Serial Number:", "DUT Temperature:", "Station:", "Manufacturer:", "Operator:"};
    for (int r = 0; r < 5; ++r) {
        const int top = kGraphRowTop + r * kGraphRowPitch;
        left[r][0] = new QLabel(QString::fromLatin1(leftText[r]), frame);
        left[r][1] = new QLabel(frame);
        right[r][0] = new QLabel(QString::fromLatin1(rightText[r]), frame);
        right[r][1] = new QLabel(frame);
        at(left[r][0], kGraphLeftCaption, top, kGraphLeftCaptionWidth, kGraphRowHeight);
        at(left[r][1], kGraphLeftValue, top, kGraphLeftValueWidth, kGraphRowHeight);
        at(right[r][0], kGraphRightCaption, top, kGraphRightCaptionWidth, kGraphRowHeight);
        at(right[r][1], kGraphRightValue, top, kGraphRightValueWidth, kGraphRowHeight);
    }
    lbTexteNotes[0] = new QLabel(QStringLiteral("Notes:"), frame);
    lbTexteNotes[1] = new QLabel(frame);
    at(lbTexteNotes[0], kGraphLeftCaption, kGraphRowTop + 5 * kGraphRowPitch, kGraphLeftCaptionWidth, kGraphRowHeight);
    // The notes value spans both value columns: 8350 + 2250 - 2950 = 7650 twips wide.
    at(lbTexteNotes[1], kGraphLeftValue, kGraphRowTop + 5 * kGraphRowPitch, kGraphRightValue + kGraphRightValueWidth - kGraphLeftValue,
       kGraphRowHeight);

    lbCHAN = new QLabel(QStringLiteral("Channel ?"), frame);
    QFont bold = lbCHAN->font();
    bold.setBold(true);
    lbCHAN->setFont(bold);
    lbCHAN->setAlignment(Qt::AlignCenter);
    at(lbCHAN, 200, 3500, 10400, 300);

    CWGraph1 = new platform::GraphControl(frame, 1, 1);
    at(CWGraph1, 200, 3850, 10400, 5200);
    CWGraph1->setAxisCaption(platform::GraphAxis::X, QStringLiteral("TAP#"));
    CWGraph1->setAxisCaption(platform::GraphAxis::Y, QStringLiteral("Ohms"));
    CWGraph1->setAxisWholeNumbers(platform::GraphAxis::X, true);  // tap numbers
    // Cursor 1 is the only cursor used in this window; it snaps to the nearest plotted point and
    // stays hidden until a channel with values is plotted.
    CWGraph1->setCursorSnap(1, platform::CursorSnap::NearestPoint);
    CWGraph1->setCursorColor(1, QColor(200, 0, 0));
    CWGraph1->setCursorVisible(1, false);

    // The bottom strip starts at 9150, just below the graph, which ends at 3850 + 5200 = 9050. The
    // hint sits 120 twips higher and 540 tall so its wrapped text gets two lines.
    const int bottom = 9150;
    ckZoom = new QCheckBox(QStringLiteral("Zoom"), frame);
    at(ckZoom, 300, bottom, 1100, 300);
    lbUnZoom = new QLabel(QStringLiteral("***Double-click on graph for full size graph."), frame);
    lbUnZoom->setWordWrap(true);
    at(lbUnZoom, 1450, bottom - 120, 4300, 540);
    lbCurseur = new QLabel(QStringLiteral("Cursors:"), frame);
    at(lbCurseur, 5900, bottom, 1300, 300);
    lbVolts = new QLabel(QStringLiteral("0 ohm"), frame);
    at(lbVolts, 7250, bottom, 1900, 300);
    lbCurrent = new QLabel(QStringLiteral("Tap#"), frame);
    at(lbCurrent, 9200, bottom, 1400, 300);

    connect(ckZoom, &QCheckBox::clicked, this, &frmZEVVGraph::ckZoom_Click);
    connect(CWGraph1, &platform::GraphControl::clicked, this, &frmZEVVGraph::CWGraph1_Click);
    connect(CWGraph1, &platform::GraphControl::doubleClicked, this, &frmZEVVGraph::CWGraph1_DblClick);
    connect(CWGraph1, &platform::GraphControl::cursorChanged, this, &frmZEVVGraph::CWGraph1_CursorChange);

    // The menu bar's height is added because the twips layout starts under it.
    resize(TwipsToPixels(kGraphWidth, dpi), TwipsToPixels(kGraphHeight, dpi) + menuBar->sizeHint().height());
}

void frmZEVVGraph::Form_Load()
{
    ShowZevLogo(imgLogo, lbDeviceTestReport);
    CWGraph1->setTrackMode(platform::GraphTrackMode::Cursor);
    lbUnZoom->hide();
}

void frmZEVVGraph::ShowChannel(const ZevWorkingCopy &report, ZevWorkingCopy::Channel channel, QWidget *owner)
{
    const ZevWorkingCopy::Header &h = report.header;
    ShowZevHeader(headerFields(1), h);

    // Nothing of the channel shown before stays: the zoom ends with the
    // full view of the new channel, and the read-out follows its cursor.
    ckZoom->setChecked(false);
    lbUnZoom->hide();
    CWGraph1->setTrackMode(platform::GraphTrackMode::Cursor);

    VGraphChannel = channel == ZevWorkingCopy::Channel::A ? QStringLiteral("A") : QStringLiteral("B");
    // Caption: the winding of the second row, or of the first when the
    // report has one tap only (a hidden row is never used).
    const auto winding = channel == ZevWorkingCopy::Channel::A ? ZevWorkingCopy::WindingA : ZevWorkingCopy::WindingB;
    // TapCount 5 uses row 1, TapCount 1 uses row 0, and TapCount 0 gives an empty caption.
    const int row = report.TapCount >= 2 ? 1 : 0;
    CWGraph1->setCaption(report.TapCount >= 1 ? report.cell(row, winding) : QString());

    SendZEVTapInfoToChart(report, channel);
    // Translation resets lbCurrent to its plain caption, which overwrites the read-out set while
    // plotting. It does not set lbCHAN, so that caption is set right after.
    TranslateFrmZEVVGraph();
    lbCHAN->setText(GetLangText(channel == ZevWorkingCopy::Channel::A
                                    ? QStringLiteral("frmZEVBasicReport.lbTexteCHANA.Caption")
                                    : QStringLiteral("frmZEVBasicReport.lbTexteCHANB.Caption")));
    // Puts the cursor read-out back after the translation above replaced it.
    if (CWGraph1->cursorVisible(1))
        CWGraph1_CursorChange(1, CWGraph1->cursorX(1), CWGraph1->cursorY(1));
    ShowModalOwned(this, owner);
}

// Builds the graph data from the channel's resistances and keeps it in m_data, which fullView
// later reads to restore the axes. With data, the cursor goes to the first point of the first run.
void frmZEVVGraph::SendZEVTapInfoToChart(const ZevWorkingCopy &report, ZevWorkingCopy::Channel channel)
{
    m_data = MakeZevVGraphData(report.ChannelOhms(channel));
    PlotZevChannel(*CWGraph1, m_data);
    CWGraph1->setCursorColor(1, QColor(200, 0, 0));
    fullView();
    // The printed copy always shows the full view.
    SingleWindow<frmPrintVGraph>::get().Plot(m_data);
    if (!m_data.isEmpty()) {
        const QPointF first = m_data.Runs.front().front();
        CWGraph1->setCursorPosition(1, first.x(), first.y());
        CWGraph1->setCursorVisible(1, true);
        CWGraph1_CursorChange(1, first.x(), first.y());
    } else {
        // A channel without any value: no cursor, and no read-out of one.
        CWGraph1->setCursorVisible(1, false);
        lbVolts->clear();
        lbCurrent->setText(GetLangText(QStringLiteral("frmZEVVGraph.lbCurrent")));
    }
}

// Sets both axes to the bounds stored in m_data; this is the unzoomed view.
void frmZEVVGraph::fullView()
{
    CWGraph1->setAxisRange(platform::GraphAxis::X, m_data.XMin, m_data.XMax);
    CWGraph1->setAxisRange(platform::GraphAxis::Y, m_data.YMin, m_data.YMax);
}

// Only the checked state acts here. Cursor tracking comes back through a click or double-click on
// the graph.
void frmZEVVGraph::ckZoom_Click()
{
    if (ckZoom->isChecked()) {
        CWGraph1->setTrackMode(platform::GraphTrackMode::ZoomRectangle);
        lbUnZoom->show();
    }
}

// Any click ends zoom mode, but the zoomed ranges stay until a double-click.
void frmZEVVGraph::CWGraph1_Click()
{
    CWGraph1->setTrackMode(platform::GraphTrackMode::Cursor);
    ckZoom->setChecked(false);
}

void frmZEVVGraph::CWGraph1_DblClick()
{
    lbUnZoom->hide();
    fullView();
    CWGraph1->setTrackMode(platform::GraphTrackMode::Cursor);
    ckZoom->setChecked(false);
}

// x is the tap number and y the resistance at the snapped point.
void frmZEVVGraph::CWGraph1_CursorChange(int /*cursor*/, double x, double y)
{
    lbVolts->setText(ZevCursorResistanceText(y));
    lbCurrent->setText(ZevCursorTapText(GetLangText(QStringLiteral("frmZEVVGraph.lbCurrent")), x));
}

void frmZEVVGraph::mnuPrint_Click()
{
    // The hint is no part of the printout; it comes back with the zoom.
    const platform::PrintLayoutRestorer restore(*this);
    lbUnZoom->hide();
    PrintThroughDialog(this, QStringLiteral("frmZEVVGraph.MessageBox_PrintFailed"),
                       [this](QPagedPaintDevice &device, int copies) { return PrintGraph(device, copies); });
}

// The header is rebuilt from the shown value labels, so the printout matches the screen. The
// plotted data went to the page window in SendZEVTapInfoToChart; only the header and the two
// captions go with the copies. The page window's texts are translated first so they follow the
// current language.
platform::PrintResult frmZEVVGraph::PrintGraph(QPagedPaintDevice &device, int copies)
{
    frmPrintVGraph &page = SingleWindow<frmPrintVGraph>::get();
    TranslateFrmPrintVGraph();
    ZevWorkingCopy::Header header;
    header.FileName = lbTexteFileName[1]->text();
    header.Date = lbTexteDate[1]->text();
    header.InstrumentSN = lbTexteInstrumentSN[1]->text();
    header.Company = lbTexteCompany[1]->text();
    header.Designator = lbTexteDesignator[1]->text();
    header.XFRSerialNumber = lbTexteXFRSerialNumber[1]->text();
    header.Temperature = lbTexteTemperature[1]->text();
    header.Station = lbTexteStation[1]->text();
    header.Manufacturer = lbTexteManufacturer[1]->text();
    header.Operator = lbTexteOperator[1]->text();
    header.Notes = lbTexteNotes[1]->text();
    return page.PrintCopies(device, header, lbCHAN->text(), CWGraph1->caption(), copies);
}

// QDialog's own reject would only hide the dialog; close goes through closeEvent, so the window is
// also deleted.
void frmZEVVGraph::reject()
{
    close();  // Escape closes like the close box: the window goes
}

// deleteLater defers the deletion until control returns to the event loop. forget keeps the
// registry from handing out this window again once it is deleted.
void frmZEVVGraph::closeEvent(QCloseEvent *event)
{
    event->accept();
    hide();
    deleteLater();
    SingleWindow<frmZEVVGraph>::forget(this);
}

void frmZEVVGraph::fitTexts()
{
    // QFont::pointSizeF is -1 when the default font is sized in pixels; 9 pt is then the base.
    const double base = QFont().pointSizeF() > 0 ? QFont().pointSizeF() : 9.0;
    for (QLabel **pair : {lbTexteFileName, lbTexteDate, lbTexteInstrumentSN, lbTexteCompany, lbTexteDesignator,
                          lbTexteXFRSerialNumber, lbTexteTemperature, lbTexteStation, lbTexteManufacturer,
                          lbTexteOperator, lbTexteNotes})
        for (int k = 0; k < 2; ++k)
            FitLabelFont(pair[k], base);
    for (QLabel *l : {lbUnZoom, lbCurseur, lbVolts, lbCurrent})
        FitLabelFont(l, base);
    // The title keeps the 1.3 factor it was built with.
    FitLabelFont(lbTexteTestReport[1], base * 1.3);
}

void TranslateFrmZEVVGraph()
{
    // Does nothing when WindowToTranslate returns null.
    frmZEVVGraph *w = WindowToTranslate<frmZEVVGraph>("frmZEVVGraph.Caption");
    if (!w)
        return;
    w->mnuPrint->setText(LangText("frmZEVVGraph.mnPrint.Caption"));
    w->lbDeviceTestReport->setText(LangText("frmZEVVGraph.lbDeviceTestReport.Caption"));
    w->lbTexteTestReport[1]->setText(LangText("frmZEVVGraph.lbTexteTestReport.Caption"));
    // Index 0 gives the caption labels of the header pairs; the values are left as they are.
    TranslateZevHeaderCaptions(w->headerFields(0), QStringLiteral("frmZEVVGraph"));
    w->lbCurseur->setText(LangText("frmZEVVGraph.lbCurseur.Caption"));
    w->lbUnZoom->setText(LangText("frmZEVVGraph.lbUnZoom.Caption"));
    w->lbCurrent->setText(LangText("frmZEVVGraph.lbCurrent"));
    w->CWGraph1->setAxisCaption(platform::GraphAxis::X, LangText("frmZEVVGraph.CWGraph1.Axes.x"));
    // New texts can differ in length, so the labels are fitted again afterwards.
    w->fitTexts();
}
