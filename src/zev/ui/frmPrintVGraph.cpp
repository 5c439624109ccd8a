#include "zev/ui/frmPrintVGraph.h"

#include "platform/ui/GraphControl.h"
#include "platform/ui/PagePrinting.h"
#include "platform/ui/WidgetLayoutSnapshot.h"
#include "platform/ui/WidgetTwips.h"
#include "shell/LanguageFiles.h"
#include "shell/ui/ShellPictures.h"
#include "zev/ui/FitText.h"
#include "zev/ui/PrintedPageStyle.h"
#include "zev/ui/ZevHeaderFields.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>

using platform::SingleWindow;

namespace {

constexpr int kWidth = 12240, kHeight = 14400;  // 8.5 x 10 inches
constexpr int kRowTop = 1500, kRowPitch = 300, kRowHeight = 255;
constexpr int kLeftCaption = 300, kLeftCaptionWidth = 2500, kLeftValue = 2900, kLeftValueWidth = 3000;
constexpr int kRightCaption = 6000, kRightCaptionWidth = 2500, kRightValue = 8600, kRightValueWidth = 3200;
constexpr double kHeaderPt = 8.25, kTitlePt = 9.75, kModelPt = 21.75;
const QColor kChannelColor(0, 90, 200);

void at(QWidget *w, int left, int top, int width, int height)
{
    SetGeometryTwips(w, left, top, width, height, LogicalDpiOf(w));
}

} // namespace

frmPrintVGraph::frmPrintVGraph()
    : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("frmPrintVGraph"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Print V-graph"));
    buildWindow();
}

void frmPrintVGraph::buildWindow()
{
    SetPageColours(this);
    const auto label = [this](const QString &text, double points, bool bold, Qt::Alignment align) {
        auto *l = new QLabel(text, this);
        l->setFont(PageFont(points, bold));
        l->setAlignment(align | Qt::AlignTop);
        return l;
    };
    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    at(imgLogo, 1440, 120, 1080, 1080);
    lbDeviceTestReport[0] = label(QStringLiteral("ZEV-10"), kModelPt, true, Qt::AlignLeft);
    lbDeviceTestReport[0]->setObjectName(QStringLiteral("lbDeviceTestReport"));
    QPalette orange = lbDeviceTestReport[0]->palette();
    orange.setColor(QPalette::WindowText, QColor(255, 128, 0));
    lbDeviceTestReport[0]->setPalette(orange);
    at(lbDeviceTestReport[0], 2760, 480, 2265, 495);
    lbTexteTestReport[1] = label(QStringLiteral("Winding basic resistance test report"), kTitlePt, true, Qt::AlignLeft);
    at(lbTexteTestReport[1], 5200, 600, 6600, 300);

    struct Row {
        QLabel **caption;
        const char *text;
        QLabel **value;
    };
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
    for (int r = 0; r < 5; ++r) {
        const int top = kRowTop + r * kRowPitch;
        *left[r].caption = label(QString::fromLatin1(left[r].text), kHeaderPt, false, Qt::AlignRight);
        *left[r].value = label(QString(), kHeaderPt, false, Qt::AlignLeft);
        *right[r].caption = label(QString::fromLatin1(right[r].text), kHeaderPt, false, Qt::AlignRight);
        *right[r].value = label(QString(), kHeaderPt, false, Qt::AlignLeft);
        at(*left[r].caption, kLeftCaption, top, kLeftCaptionWidth, kRowHeight);
        at(*left[r].value, kLeftValue, top, kLeftValueWidth, kRowHeight);
        at(*right[r].caption, kRightCaption, top, kRightCaptionWidth, kRowHeight);
        at(*right[r].value, kRightValue, top, kRightValueWidth, kRowHeight);
    }
    const int notesTop = kRowTop + 5 * kRowPitch;
    lbTexteNotes[0] = label(QStringLiteral("Notes:"), kHeaderPt, true, Qt::AlignRight);
    at(lbTexteNotes[0], kLeftCaption, notesTop, kLeftCaptionWidth, kRowHeight);
    lbNotes = label(QString(), kHeaderPt, false, Qt::AlignLeft);
    lbNotes->setWordWrap(true);
    at(lbNotes, kLeftValue, notesTop, kRightValue + kRightValueWidth - kLeftValue, 2 * kRowHeight);

    lbCHAN = label(QStringLiteral("Channel ?"), kTitlePt, true, Qt::AlignHCenter);
    at(lbCHAN, 600, 3700, 11040, 300);

    CWGraph1 = new platform::GraphControl(this, 1, 0);
    at(CWGraph1, 600, 4100, 11040, 9900);
    CWGraph1->setAxisCaption(platform::GraphAxis::X, QStringLiteral("TAP #"));
    CWGraph1->setAxisCaption(platform::GraphAxis::Y, QStringLiteral("Ohms"));
    CWGraph1->setAxisWholeNumbers(platform::GraphAxis::X, true);  // tap numbers

    resize(TwipsToPixels(kWidth, LogicalDpiOf(this)), TwipsToPixels(kHeight, LogicalDpiOf(this)));
}

void frmPrintVGraph::Form_Load()
{
    ShowZevLogo(imgLogo, lbDeviceTestReport[0]);
}

void frmPrintVGraph::Plot(const ZevVGraphData &data)
{
    const int runs = std::max<int>(1, int(data.Runs.size()));
    CWGraph1->setPlotCount(runs);
    for (int p = 1; p <= runs; ++p) {
        platform::GraphPoints points;
        if (p <= int(data.Runs.size()))
            for (const QPointF &pt : data.Runs[p - 1])
                points.push_back({pt.x(), pt.y()});
        CWGraph1->setPlotColor(p, kChannelColor);
        CWGraph1->setPlotPointsVisible(p, true);
        CWGraph1->plotXY(p, points);
    }
    CWGraph1->setAxisRange(platform::GraphAxis::X, data.XMin, data.XMax);
    CWGraph1->setAxisRange(platform::GraphAxis::Y, data.YMin, data.YMax);
}

platform::PrintResult frmPrintVGraph::PrintCopies(QPagedPaintDevice &device, const ZevWorkingCopy::Header &header,
                                    const QString &channel, const QString &graphCaption, int copies)
{
    const platform::PrintLayoutRestorer restore(*this);
    lbCHAN->setText(channel);
    ZevHeaderFields fields;
    fields.FileName = lbFileName;
    fields.Date = lbDate;
    fields.InstrumentSN = lbTexteInstrumentSN[1];
    fields.Company = LBCompany;
    fields.Designator = LBDesignator;
    fields.XFRSerialNumber = LBXFRSerialNumber;
    fields.Temperature = LBTemperature;
    fields.Station = lbStation;
    fields.Manufacturer = lbManufacturer;
    fields.Operator = lbOperator;
    fields.Notes = lbNotes;
    ShowZevHeader(fields, header);
    CWGraph1->setCaption(graphCaption);
    fitTexts();
    // The graph is drawn by itself into its place on the page.
    return platform::PaintPages(device, copies, [this](QPainter &painter, int, const QRectF &page) {
        platform::RenderWidgetPage(painter, *this, page);
        const double scale = platform::WidgetPageScale(painter, *this, page);
        const QRect g = CWGraph1->geometry();
        CWGraph1->renderTo(painter, QRectF(page.topLeft() + QPointF(g.topLeft()) * scale, QSizeF(g.size()) * scale));
    });
}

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

void TranslateFrmPrintVGraph()
{
    frmPrintVGraph *window = SingleWindow<frmPrintVGraph>::ifLoaded();
    if (!window)
        return;
    frmPrintVGraph &w = *window;
    const auto t = [](const char *key) { return GetLangText(QString::fromLatin1(key)); };
    w.setWindowIcon(AppIcon());
    w.setWindowTitle(t("frmZEVVGraph.Caption"));
    w.lbDeviceTestReport[0]->setText(t("frmZEVVGraph.lbDeviceTestReport.Caption"));
    w.lbTexteTestReport[1]->setText(t("frmZEVVGraph.lbTexteTestReport.Caption"));
    TranslateZevHeaderCaptions(w.headerFields(0), QStringLiteral("frmZEVVGraph"));
    w.CWGraph1->setAxisCaption(platform::GraphAxis::X, t("frmZEVVGraph.CWGraph1.Axes.x"));
}
