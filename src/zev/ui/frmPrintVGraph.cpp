/*
 * Lays out, as a hidden window, one printed page of a channel's V-graph: model title and logo,
 * five header rows in two columns, notes, the channel caption and a graph. The constructor creates
 * and places every widget in twips. Form_Load shows the logo, and Plot hands the graph the runs
 * and axis limits of a ZevVGraphData. PrintCopies then writes the header and channel texts,
 * shrinks fonts to fit and paints the page once per copy, holding a PrintLayoutRestorer for the
 * whole call. TranslateFrmPrintVGraph replaces the English defaults from the language files when
 * the window exists.
 */
#include "zev/ui/frmPrintVGraph.h"

#include "platform/ui/GraphControl.h"
#include "platform/ui/PagePrinting.h"
#include "platform/ui/WidgetLayoutSnapshot.h"
#include "platform/ui/WidgetTwips.h"
#include "shell/LanguageFiles.h"
#include "shell/ui/ShellPictures.h"
#include "shell/ui/WindowTranslation.h"
#include "zev/ui/FitText.h"
#include "zev/ui/PrintedPageStyle.h"
#include "zev/ui/ZevHeaderFields.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>

using platform::SingleWindow;

namespace {

constexpr int kPageWidth = 12240, kPageHeight = 14400;  // 8.5 x 10 inches
// Header row r starts at 1500 + 300 * r twips and is 255 high, leaving 45 twips between rows. Row
// 4 starts at 2700 and the notes at 3000.
constexpr int kPageRowTop = 1500, kPageRowPitch = 300, kPageRowHeight = 255;
// Left column: caption 300 to 2800, value 2900 to 5900. Right column: caption 6000 to 8500, value
// 8600 to 11800, inside the 12240-twip page width.
constexpr int kPageLeftCaption = 300, kPageLeftCaptionWidth = 2500, kPageLeftValue = 2900, kPageLeftValueWidth = 3000;
constexpr int kPageRightCaption = 6000, kPageRightCaptionWidth = 2500, kPageRightValue = 8600, kPageRightValueWidth = 3200;

} // namespace

frmPrintVGraph::frmPrintVGraph()
    : QWidget(nullptr, Qt::Window)
{
    SetUpPageWindow(this, QStringLiteral("frmPrintVGraph"), QStringLiteral("Print V-graph"));
    buildWindow();
}

void frmPrintVGraph::buildWindow()
{
    const auto label = [this](const QString &text, double points, bool bold, Qt::Alignment align) {
        return PageLabel(this, text, points, bold, align);
    };
    // A 1080-twip logo box at the left, with the model title to its right. The model label goes
    // into lbDeviceTestReport[0].
    AddPageTitle(this, imgLogo, QRect(1440, 120, 1080, 1080), lbDeviceTestReport[0], QRect(2760, 480, 2265, 495));
    // The report title uses element 1 of lbTexteTestReport, the slot TranslateFrmPrintVGraph later
    // fills.
    lbTexteTestReport[1] = label(QStringLiteral("Winding basic resistance test report"), kTitlePt, true, Qt::AlignLeft);
    PlaceOnPage(lbTexteTestReport[1], 5200, 600, 6600, 300);

    struct Row {
        QLabel **caption;
        const char *text;
        QLabel **value;
    };
    // The instrument serial value goes into lbTexteInstrumentSN[1] because ZevPageValueLabels has
    // no label for it; PrintCopies adds it to the fields separately.
    const Row left[5] = {{&lbTexteFileName[0], "Filename:", &lbFileName},
                         {&lbTexteDate[0], "Date:", &lbDate},
                         {&lbTexteInstrumentSN[0], "Instrument S/N:", &lbTexteInstrumentSN[1]},
                         {&lbTexteCompany[0], "Company:", &LBCompany},
                         {&lbTexteDesignator[0], "Designator:", &LBDesignator}};
    const Row right[5] = {{&lbTexteXFRSerialNumber[0], "XFR Serial Number:", &LBXFRSerialNumber},
                          {&lbTexteTemperature[0], "DUT Temperature:", &LBTemperature},
                          {&lbTexteStation[0], "Station:", &lbStation},
                          {&lbTexteManufacturer[0], "Manufacturer:", &lbManufacturer},
                          {&lbTexteOperator[0], "Operator:", &lbOperator}};
    // Captions are right-aligned to end beside their values. Values start empty until PrintCopies
    // fills them.
    for (int r = 0; r < 5; ++r) {
        const int top = kPageRowTop + r * kPageRowPitch;
        *left[r].caption = label(QString::fromLatin1(left[r].text), kHeaderPt, false, Qt::AlignRight);
        *left[r].value = label(QString(), kHeaderPt, false, Qt::AlignLeft);
        *right[r].caption = label(QString::fromLatin1(right[r].text), kHeaderPt, false, Qt::AlignRight);
        *right[r].value = label(QString(), kHeaderPt, false, Qt::AlignLeft);
        PlaceOnPage(*left[r].caption, kPageLeftCaption, top, kPageLeftCaptionWidth, kPageRowHeight);
        PlaceOnPage(*left[r].value, kPageLeftValue, top, kPageLeftValueWidth, kPageRowHeight);
        PlaceOnPage(*right[r].caption, kPageRightCaption, top, kPageRightCaptionWidth, kPageRowHeight);
        PlaceOnPage(*right[r].value, kPageRightValue, top, kPageRightValueWidth, kPageRowHeight);
    }
    // Notes take the row after the five header rows: 1500 + 5 * 300 = 3000 twips.
    const int notesTop = kPageRowTop + 5 * kPageRowPitch;
    lbTexteNotes[0] = label(QStringLiteral("Notes:"), kHeaderPt, true, Qt::AlignRight);
    PlaceOnPage(lbTexteNotes[0], kPageLeftCaption, notesTop, kPageLeftCaptionWidth, kPageRowHeight);
    lbNotes = label(QString(), kHeaderPt, false, Qt::AlignLeft);
    lbNotes->setWordWrap(true);
    // The width 8600 + 3200 - 2900 = 8900 twips spans both columns. Two rows high (510 twips) and
    // wrapped, so longer notes fit.
    PlaceOnPage(lbNotes, kPageLeftValue, notesTop, kPageRightValue + kPageRightValueWidth - kPageLeftValue, 2 * kPageRowHeight);

    // A placeholder until PrintCopies sets the channel text.
    lbCHAN = label(QStringLiteral("Channel ?"), kTitlePt, true, Qt::AlignHCenter);
    PlaceOnPage(lbCHAN, 600, 3700, 11040, 300);

    CWGraph1 = new platform::GraphControl(this, 1, 0);
    // The graph spans 4100 to 14000 twips, ending 400 above the page's bottom edge.
    PlaceOnPage(CWGraph1, 600, 4100, 11040, 9900);
    CWGraph1->setAxisCaption(platform::GraphAxis::X, QStringLiteral("TAP #"));
    CWGraph1->setAxisCaption(platform::GraphAxis::Y, QStringLiteral("Ohms"));
    CWGraph1->setAxisWholeNumbers(platform::GraphAxis::X, true);  // tap numbers

    // Sized to the whole page at this window's DPI, so rendering it covers the full page area.
    resize(TwipsToPixels(kPageWidth, LogicalDpiOf(this)), TwipsToPixels(kPageHeight, LogicalDpiOf(this)));
}

void frmPrintVGraph::Form_Load()
{
    ShowZevLogo(imgLogo, lbDeviceTestReport[0]);
}

// One plot per run, so the graph shows gaps between runs. At least one plot always exists; with no
// runs it gets an empty point list.
void PlotZevChannel(platform::GraphControl &graph, const ZevVGraphData &data)
{
    const int runs = std::max<int>(1, int(data.Runs.size()));
    graph.setPlotCount(runs);
    // Plots are numbered from 1, and plot p draws Runs[p - 1]. For example, runs over taps 1 to 3
    // and 5 to 9 become plots 1 and 2.
    for (int p = 1; p <= runs; ++p) {
        platform::GraphPoints points;
        if (p <= int(data.Runs.size()))
            for (const QPointF &pt : data.Runs[p - 1])
                points.push_back({pt.x(), pt.y()});
        // Every run gets the same colour and visible points, so the runs read as one channel.
        graph.setPlotColor(p, ZevChannelColor);
        graph.setPlotPointsVisible(p, true);
        graph.plotXY(p, points);
    }
}

// The limits come as ZevVGraphData holds them; MakeZevVGraphData has already spread them to a
// range the graph can label.
void frmPrintVGraph::Plot(const ZevVGraphData &data)
{
    PlotZevChannel(*CWGraph1, data);
    CWGraph1->setAxisRange(platform::GraphAxis::X, data.XMin, data.XMax);
    CWGraph1->setAxisRange(platform::GraphAxis::Y, data.YMin, data.YMax);
}

platform::PrintResult frmPrintVGraph::PrintCopies(QPagedPaintDevice &device, const ZevWorkingCopy::Header &header,
                                    const QString &channel, const QString &graphCaption, int copies)
{
    // Held for the whole call, painting included, since it lives until the return.
    const platform::PrintLayoutRestorer restore(*this);
    lbCHAN->setText(channel);
    // pageValueFields has no instrument serial slot, so this page's value label is added by hand.
    // CompensedTemp stays null and is not printed.
    ZevHeaderFields fields = pageValueFields();
    fields.InstrumentSN = lbTexteInstrumentSN[1];
    ShowZevHeader(fields, header);
    CWGraph1->setCaption(graphCaption);
    // Runs after every text is set, so each label is sized for the text it prints, and before any
    // painting.
    fitTexts();
    // The graph is drawn by itself into its place on the page.
    return platform::PaintPages(device, copies, [this](QPainter &painter, int, const QRectF &page) {
        platform::RenderWidgetPage(painter, *this, page);
        // scale maps window pixels to page units. A graph at pixel (x, y) is drawn at page.topLeft
        // + (x, y) * scale, with its size multiplied the same way.
        const double scale = platform::WidgetPageScale(painter, *this, page);
        const QRect g = CWGraph1->geometry();
        CWGraph1->renderTo(painter, QRectF(page.topLeft() + QPointF(g.topLeft()) * scale, QSizeF(g.size()) * scale));
    });
}

// Header captions and values may shrink from 8.25 pt down to 5 pt, the title and channel caption
// to 6 pt, and the model name to 10 pt.
void frmPrintVGraph::fitTexts()
{
    for (QLabel *l : {lbTexteFileName[0], lbTexteDate[0], lbTexteInstrumentSN[0], lbTexteCompany[0],
                      lbTexteDesignator[0], lbTexteXFRSerialNumber[0], lbTexteTemperature[0], lbTexteStation[0],
                      lbTexteManufacturer[0], lbTexteOperator[0], lbTexteNotes[0], lbFileName, lbDate,
                      lbTexteInstrumentSN[1], LBCompany, LBDesignator, LBXFRSerialNumber, LBTemperature, lbStation,
                      lbManufacturer, lbOperator, lbNotes})
        FitLabelFont(l, kHeaderPt, 5.0);
    FitLabelFont(lbTexteTestReport[1], kTitlePt, 6.0);
    FitLabelFont(lbDeviceTestReport[0], kModelPt, 10.0);
    FitLabelFont(lbCHAN, kTitlePt, 6.0);
}

// Does nothing when WindowToTranslate returns null. The keys use the form name "frmZEVVGraph", not
// the class name.
void TranslateFrmPrintVGraph()
{
    frmPrintVGraph *w = WindowToTranslate<frmPrintVGraph>("frmZEVVGraph.Caption");
    if (!w)
        return;
    w->lbDeviceTestReport[0]->setText(LangText("frmZEVVGraph.lbDeviceTestReport.Caption"));
    w->lbTexteTestReport[1]->setText(LangText("frmZEVVGraph.lbTexteTestReport.Caption"));
    // Element 0 gives the caption labels only; the value labels keep their texts.
    TranslateZevHeaderCaptions(w->headerFields(0), QStringLiteral("frmZEVVGraph"));
    // Only the X axis caption is translated; the Y axis keeps the "Ohms" set in buildWindow.
    w->CWGraph1->setAxisCaption(platform::GraphAxis::X, LangText("frmZEVVGraph.CWGraph1.Axes.x"));
}
