// Printing the ZEV report and the V-graph to PDF through the print commands
// (page counts, copies, page contents, cancel, failures), the printed
// windows' layout before and after, and the company logo on the ZEV windows.

#include "LogoOnPaper.h"
#include "PdfPageCount.h"
#include "PdfPageImage.h"
#include "TestEnvironment.h"
#include "ZevFileFixtures.h"

#include "ScriptedPrompts.h"
#include "platform/ProgramFolder.h"
#include "platform/SafeFileWriter.h"
#include "platform/ui/GraphControl.h"
#include "platform/ui/ModalWindows.h"
#include "platform/ui/WidgetLayoutSnapshot.h"
#include "platform/ui/WidgetTwips.h"
#include "shell/LogoImage.h"
#include "shell/LanguageFiles.h"
#include "shell/ShellState.h"
#include "shell/ui/frmCompensedResistanceSetting.h"
#include "shell/ui/CompanyLogo.h"
#include "shell/ui/frmProcessLogo.h"
#include "zev/ui/frmPrintVGraph.h"
#include "zev/ui/frmPrintZEVBasicReport.h"
#include "zev/ui/frmZEVBasicReport.h"
#include "zev/ui/frmZEVVGraph.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

// Text of one page of a PDF (pdftotext of poppler-utils).
QString pdfPageText(const QString &path, int page)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                   QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(-1))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Pixels of the V-graph's curve colour on the first page of a PDF
// (pdftoppm of poppler-utils); -1 when it cannot be seen.
int curvePixels(const QString &pdfPath)
{
    const QImage page = PdfPageImage(pdfPath, 1, 40);
    if (page.isNull())
        return -1;
    int n = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            n += c.blue() > 150 && c.red() < 90 && c.green() < 150 ? 1 : 0;
        }
    return n;
}

// A PDF writer whose printer refuses the n-th new page.
class FailingPdfWriter : public QPdfWriter {
public:
    FailingPdfWriter(const QString &path, int refuseAt)
        : QPdfWriter(path)
        , m_refuseAt(refuseAt)
    {
    }
    bool newPage() override { return ++m_calls == m_refuseAt ? false : QPdfWriter::newPage(); }

private:
    int m_refuseAt;
    int m_calls = 0;
};

class ZevPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setProgramFolder(testenv::binFolder());
        platform::setAppDataFolder(appData.path());  // no logo unless a test writes one
        SetLanguage(QStringLiteral("ENGLISH"));
        QLocale::setDefault(QLocale::c());
        SetModalRunner([](QWidget *, QWidget *) {});
        ZevTestFilePath.clear();
    }
    void TearDown() override
    {
        platform::SingleWindow<frmZEVVGraph>::unload();
        platform::SingleWindow<frmPrintVGraph>::unload();
        platform::SingleWindow<frmZEVBasicReport>::unload();
        platform::SingleWindow<frmPrintZEVBasicReport>::unload();
        platform::SingleWindow<frmCompensedResistanceSetting>::unload();
        platform::SingleWindow<frmProcessLogo>::unload();
        SetModalRunner(nullptr);
        QLocale::setDefault(QLocale());
        platform::setAppDataFolder(QString());
        platform::setProgramFolder(QString());
    }
    static frmZEVBasicReport &report() { return platform::SingleWindow<frmZEVBasicReport>::get(); }
    // Opens a made-up report of `taps` taps.
    void open(int taps)
    {
        const QString path = dir.filePath(QStringLiteral("3-%1.zev").arg(taps));
        ASSERT_TRUE(zevfixture::writeBytes(path, zevfixture::bytesOf(zevfixture::uploadedLines(taps))));
        ASSERT_TRUE(OpenZEVReportFile(path, nullptr));
        ASSERT_EQ(report().visibleRowCount(), taps);
    }
    QString pdf(const QString &name) const { return dir.filePath(name); }

    platform::ScriptedPrompts prompts;
    QTemporaryDir dir;
    QTemporaryDir appData;
};

} // namespace

TEST_F(ZevPrintTest, ReportPageCountsInOneAndTwoCopies)
{
    const struct {
        int taps;
        int pages;
    } cases[] = {
        {1, 1},    // one row on one page
        {33, 1},   // a full page
        {34, 2},   // one row over: a second page
        {122, 4},  // every row of the report: 33 + 33 + 33 + 23
    };
    for (const auto &c : cases) {
        open(c.taps);
        for (int copies : {1, 2}) {
            SCOPED_TRACE(QStringLiteral("%1 taps, %2 copies").arg(c.taps).arg(copies).toStdString());
            const QString path = pdf(QStringLiteral("zev-%1-%2.pdf").arg(c.taps).arg(copies));
            prompts.queuePdfPrinter(path, copies);
            report().mnuBasicReport_Click();
            EXPECT_EQ(PdfPageCount(path), c.pages * copies);
            EXPECT_TRUE(prompts.messages().isEmpty());
        }
    }
}

TEST_F(ZevPrintTest, PagesComeCollatedWithTheHeaderOnTheFirstAndTheRowsOfEachPage)
{
    open(34);
    report().txtCompany->setText(QStringLiteral("Edited company"));  // the page prints what is shown
    const QString path = pdf(QStringLiteral("collated.pdf"));
    prompts.queuePdfPrinter(path, 2);
    report().mnuBasicReport_Click();
    ASSERT_EQ(PdfPageCount(path), 4);
    const QString labels[4] = {QStringLiteral("Page 1 / 2"), QStringLiteral("Page 2 / 2"),
                               QStringLiteral("Page 1 / 2"), QStringLiteral("Page 2 / 2")};
    for (int p = 1; p <= 4; ++p) {
        SCOPED_TRACE(p);
        const QString text = pdfPageText(path, p);
        EXPECT_TRUE(text.contains(labels[p - 1])) << text.toStdString();
        const bool first = p % 2 == 1;
        EXPECT_EQ(text.contains(QStringLiteral("Edited company")), first);
        EXPECT_EQ(text.contains(QStringLiteral("Substation 7")), first);
        EXPECT_EQ(text.contains(QStringLiteral("CHANNEL A")), true);  // the table heads every page
        // Tap 33 ends the first page, tap 34 is alone on the second.
        EXPECT_EQ(text.contains(QStringLiteral("43.3 mOhm")), first);
        EXPECT_EQ(text.contains(QStringLiteral("44.4 mOhm")), !first);
        EXPECT_FALSE(text.contains(QStringLiteral("45.5 mOhm")));
    }
}

TEST_F(ZevPrintTest, CancelPrintsNothingSaysNothingAndNoTapsOffersNoPrint)
{
    open(3);
    EXPECT_TRUE(report().mnuBasicReport->isEnabled());
    EXPECT_TRUE(report().mnuPrint->isVisible());
    report().mnuBasicReport_Click();  // no printer queued: the dialog is cancelled
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].kind, platform::RecordedPrompt::Kind::Printer);
    EXPECT_TRUE(prompts.messages().isEmpty());

    QStringList lines = zevfixture::uploadedLines(0);
    const QString empty = dir.filePath(QStringLiteral("empty.zev"));
    ASSERT_TRUE(zevfixture::writeBytes(empty, zevfixture::bytesOf(lines)));
    ASSERT_TRUE(OpenZEVReportFile(empty, nullptr));
    EXPECT_FALSE(report().mnuBasicReport->isEnabled());
    prompts.clear();
    prompts.queuePdfPrinter(pdf(QStringLiteral("none.pdf")));
    report().mnuBasicReport_Click();
    EXPECT_TRUE(prompts.asked().isEmpty());
    EXPECT_EQ(PdfPageCount(pdf(QStringLiteral("none.pdf"))), -1);
}

TEST_F(ZevPrintTest, PrintedPageLayoutIsTheSameBeforeAndAfterAlsoWhenPrintingFails)
{
    open(1);
    TranslateFrmPrintZEVBasicReport();
    frmPrintZEVBasicReport &page = platform::SingleWindow<frmPrintZEVBasicReport>::get();
    const platform::WidgetLayoutSnapshot before(page);
    const int dpi = LogicalDpiOf(&page);
    EXPECT_EQ(page.size(), QSize(TwipsToPixels(8.5 * 1440, dpi), TwipsToPixels(8.8 * 1440, dpi)));

    // A good print.
    prompts.queuePdfPrinter(pdf(QStringLiteral("ok.pdf")), 2);
    report().mnuBasicReport_Click();
    EXPECT_EQ(PdfPageCount(pdf(QStringLiteral("ok.pdf"))), 2);
    EXPECT_EQ(platform::WidgetLayoutSnapshot(page).differences(before), QStringList());

    // A file that cannot be written: a message says what failed, and where.
    prompts.queuePdfPrinter(dir.filePath(QStringLiteral("no/such/folder/x.pdf")));
    report().mnuBasicReport_Click();
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].startsWith(
        GetLangText(QStringLiteral("frmZEVBasicReport.MessageBox_PrintFailed"))));
    EXPECT_TRUE(prompts.messages()[0].contains(GetLangText(QStringLiteral("PagePrinting.FileNotWritten"))));
    EXPECT_TRUE(prompts.messages()[0].contains(dir.filePath(QStringLiteral("no/such/folder/x.pdf"))));
    EXPECT_EQ(platform::WidgetLayoutSnapshot(page).differences(before), QStringList());

    // A printer that fails after the first page, with the page laid out
    // for one row: the rest is not printed and the layout comes back.
    FailingPdfWriter failing(pdf(QStringLiteral("failing.pdf")), 1);
    EXPECT_EQ(report().PrintZEVBasicReport(failing, 3).failure, platform::PrintResult::Failure::PageRefused);
    EXPECT_EQ(platform::WidgetLayoutSnapshot(page).differences(before), QStringList());
    EXPECT_TRUE(page.isHidden());
}

TEST_F(ZevPrintTest, VGraphPrintsOnePagePerCopyAndPutsTheZoomHintBack)
{
    open(5);
    report().mnuVGraphA_Click();
    frmZEVVGraph &graph = platform::SingleWindow<frmZEVVGraph>::get();
    EXPECT_TRUE(graph.mnuPrint->isVisible());
    frmPrintVGraph &copy = platform::SingleWindow<frmPrintVGraph>::get();
    TranslateFrmPrintVGraph();
    const platform::WidgetLayoutSnapshot copyBefore(copy);
    EXPECT_EQ(copy.CWGraph1->axisMaximum(platform::GraphAxis::X), 5);

    graph.ckZoom->click();
    ASSERT_FALSE(graph.lbUnZoom->isHidden());
    for (int copies : {1, 2}) {
        const QString path = pdf(QStringLiteral("graph-%1.pdf").arg(copies));
        prompts.queuePdfPrinter(path, copies);
        graph.mnuPrint_Click();
        EXPECT_EQ(PdfPageCount(path), copies);
        EXPECT_FALSE(graph.lbUnZoom->isHidden());
    }
    EXPECT_GT(curvePixels(pdf(QStringLiteral("graph-1.pdf"))), 20);
    // The other channel plotted afterwards is the one printed next; its
    // command ends the zoom of the last one.
    report().mnuVGraphB_Click();
    EXPECT_TRUE(graph.lbUnZoom->isHidden());
    graph.ckZoom->click();
    prompts.queuePdfPrinter(pdf(QStringLiteral("graph-b.pdf")));
    graph.mnuPrint_Click();
    EXPECT_GT(curvePixels(pdf(QStringLiteral("graph-b.pdf"))), 20);
    EXPECT_TRUE(pdfPageText(pdf(QStringLiteral("graph-b.pdf")), 1)
                    .contains(GetLangText(QStringLiteral("frmZEVBasicReport.lbTexteCHANB.Caption"))));
    const QString text = pdfPageText(pdf(QStringLiteral("graph-2.pdf")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("Substation 7"))) << text.toStdString();
    EXPECT_TRUE(text.contains(GetLangText(QStringLiteral("frmZEVBasicReport.lbTexteCHANA.Caption"))));
    EXPECT_EQ(platform::WidgetLayoutSnapshot(copy).differences(copyBefore), QStringList());
    EXPECT_TRUE(prompts.messages().isEmpty());

    // Cancel: nothing, silently; the hint stays as it was.
    graph.mnuPrint_Click();
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_FALSE(graph.lbUnZoom->isHidden());

    // Failure: a message, the hint and the copy's layout restored.
    prompts.queuePdfPrinter(dir.filePath(QStringLiteral("no/such/folder/g.pdf")));
    graph.mnuPrint_Click();
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(
        prompts.messages()[0].startsWith(GetLangText(QStringLiteral("frmZEVVGraph.MessageBox_PrintFailed"))));
    EXPECT_FALSE(graph.lbUnZoom->isHidden());
    EXPECT_EQ(platform::WidgetLayoutSnapshot(copy).differences(copyBefore), QStringList());
    EXPECT_TRUE(copy.isHidden());
}

// Printing the report's pages or the V-graph to a file on a full disk, the
// failure injected at each step of the write: a message names the file and
// the system's reason, and no broken file is left (an earlier printout of
// that name keeps its pages).
TEST_F(ZevPrintTest, APrintToAFullDiskSaysSoAndLeavesNoBrokenFile)
{
    open(40);
    report().mnuVGraphA_Click();
    struct Print {
        const char *what;
        const char *headKey;
        std::function<void()> run;
    } prints[] = {
        {"report pages", "frmZEVBasicReport.MessageBox_PrintFailed", [] { report().mnuBasicReport_Click(); }},
        {"V-graph", "frmZEVVGraph.MessageBox_PrintFailed", [] { platform::SingleWindow<frmZEVVGraph>::get().mnuPrint_Click(); }},
    };
    const platform::FileWriteStep steps[] = {platform::FileWriteStep::Write, platform::FileWriteStep::Flush,
                                             platform::FileWriteStep::Commit};
    for (const Print &print : prints) {
        const QString path = pdf(QStringLiteral("%1.pdf").arg(QLatin1String(print.what)));
        prompts.queuePdfPrinter(path);
        print.run();
        const int pages = PdfPageCount(path);
        ASSERT_GE(pages, 1) << print.what;
        for (const platform::FileWriteStep step : steps) {
            SCOPED_TRACE(::testing::Message() << print.what << ", step " << int(step));
            prompts.clear();
            prompts.queuePdfPrinter(path, 2);
            {
                const platform::ScopedFileWriteFault full(step, ENOSPC);
                print.run();
            }
            ASSERT_EQ(prompts.messages().size(), 1);
            const QString message = prompts.messages()[0];
            EXPECT_TRUE(message.startsWith(GetLangText(QString::fromLatin1(print.headKey)))) << message.toStdString();
            EXPECT_TRUE(message.contains(GetLangText(QStringLiteral("PagePrinting.FileNotWritten"))));
            EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path)));
            EXPECT_TRUE(message.endsWith(qt_error_string(ENOSPC))) << message.toStdString();
            EXPECT_EQ(PdfPageCount(path), pages);  // the earlier printout, whole
            EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.pdf*")}, QDir::Files | QDir::Hidden).size(),
                      &print == &prints[0] ? 1 : 2);
        }
    }
}

// ---- Company logo ----------------------------------------------------------

namespace {

// Where a logo control stands, in twips of its parent (pixels converted at
// the control's DPI).
QRect pixelsOf(const QLabel *label, double left, double top, double width, double height)
{
    const int dpi = LogicalDpiOf(label);
    return QRect(TwipsToPixels(left, dpi), TwipsToPixels(top, dpi), TwipsToPixels(width, dpi),
                 TwipsToPixels(height, dpi));
}

} // namespace

TEST_F(ZevPrintTest, LogoBesideTheTitlesOfTheZevWindows)
{
    // A logo of 200 x 100 pixels: 3000 x 1500 twips at 96 DPI, fitted 1080 x 540.
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(qRgb(20, 60, 160));
    ASSERT_TRUE(WriteLogoFile(logo, LogoWritePath()));
    const double w = 1080, h = 540;

    open(3);
    report().mnuVGraphA_Click();
    TranslateFrmPrintZEVBasicReport();
    TranslateFrmPrintVGraph();
    struct Case {
        const char *window;
        QLabel *imgLogo;
        double left, top;  // twips: 250 left of the title, centred on its centre line
    } cases[] = {
        {"report", report().imgLogo, 2880 - 250 - w, 480 + 510 / 2.0 - h / 2},
        {"V-graph", platform::SingleWindow<frmZEVVGraph>::get().imgLogo, 2520 - 250 - w, 660 + 495 / 2.0 - h / 2},
        {"printed report", platform::SingleWindow<frmPrintZEVBasicReport>::get().imgLogo, 2430 - 250 - w, 390 + 495 / 2.0 - h / 2},
        {"printed V-graph", platform::SingleWindow<frmPrintVGraph>::get().imgLogo, 2760 - 250 - w, 480 + 495 / 2.0 - h / 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        EXPECT_FALSE(c.imgLogo->isHidden());
        EXPECT_FALSE(c.imgLogo->pixmap().isNull());
        EXPECT_EQ(c.imgLogo->geometry(), pixelsOf(c.imgLogo, c.left, c.top, w, h));
    }
    // The same numbers written out for the report window: 1550, 465.
    EXPECT_EQ(cases[0].left, 1550);
    EXPECT_EQ(cases[0].top, 465);
}

TEST_F(ZevPrintTest, ANewLogoReachesZevWindowsLoadedBeforeAndRerunsTheirLoadHandlers)
{
    open(3);
    report().mnuVGraphA_Click();
    frmZEVVGraph &graph = platform::SingleWindow<frmZEVVGraph>::get();
    EXPECT_TRUE(report().imgLogo->isHidden());
    EXPECT_TRUE(graph.imgLogo->isHidden());
    SetComboText(report().cbCompensation, QStringLiteral("Copper"));
    graph.ckZoom->click();

    QImage logo(100, 100, QImage::Format_RGB32);  // square: 1080 x 1080
    logo.fill(qRgb(160, 20, 20));
    ASSERT_TRUE(WriteLogoFile(logo, LogoWritePath()));
    ReloadCompanyLogos();

    EXPECT_FALSE(report().imgLogo->isHidden());
    EXPECT_EQ(report().imgLogo->geometry(), pixelsOf(report().imgLogo, 1550, 195, 1080, 1080));
    EXPECT_FALSE(graph.imgLogo->isHidden());
    EXPECT_EQ(graph.imgLogo->geometry(), pixelsOf(graph.imgLogo, 1190, 367.5, 1080, 1080));
    // The load handlers ran again: the combo text is cleared, the graph back
    // in cursor mode without the zoom hint.
    EXPECT_EQ(report().cbCompensation->currentText(), QString());
    EXPECT_TRUE(graph.lbUnZoom->isHidden());
    EXPECT_EQ(graph.CWGraph1->trackMode(), platform::GraphTrackMode::Cursor);
}

// A logo on a transparent background shows and prints on the report's white
// paper, not on black: a small one, and one larger than the logo keeps.
TEST_F(ZevPrintTest, ATransparentLogoShowsAndPrintsOnWhite)
{
    open(3);
    for (const QSize size : {QSize(200, 100), QSize(3000, 1500)}) {
        SCOPED_TRACE(size.width());
        const QString chosen = dir.filePath(QStringLiteral("company-%1.png").arg(size.width()));
        ASSERT_TRUE(pictures::transparentLogo(size.width(), size.height()).save(chosen));
        ASSERT_EQ(ImportLogoPicture(chosen, LogoWritePath()).status, LogoImportStatus::Imported);
        ReloadCompanyLogos();

        const QImage shown = report().imgLogo->grab().toImage();
        const QRect mark = pictures::logoMarkIn(shown);
        ASSERT_FALSE(mark.isEmpty());
        EXPECT_EQ(pictures::darkAroundLogoMark(shown, mark), 0);

        const QString path = pdf(QStringLiteral("logo-%1.pdf").arg(size.width()));
        prompts.queuePdfPrinter(path, 1);
        report().mnuBasicReport_Click();
        const std::optional<int> printedDark = pictures::darkAroundPrintedLogo(path);
        if (!printedDark)
            GTEST_SKIP() << "pdftoppm not installed";
        EXPECT_EQ(*printedDark, 0);
    }
}
