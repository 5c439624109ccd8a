/*
 * Checks that PaintPages calls the painting callback once a page with the whole page rectangle,
 * and reports a file it cannot write with its path, the system's reason and a language key. A
 * write that fails at any step must leave no partial file. Also checks the scripted printer
 * prompt, printing a widget once per copy, and RenderWidgetPage drawing a window that was never
 * shown, either at screen size or shrunk to fit the page.
 */
#include "PdfPageCount.h"
#include "ScriptedPrompts.h"
#include "platform/SafeFileWriter.h"
#include "platform/ui/PagePrinting.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <cerrno>

using namespace platform;

namespace {

// A window never shown: a grey 400 x 300 client area with a red block.
struct TestWindow {
    QWidget window;
    QLabel *block;
    // The red block covers x 100..300 and y 100..200 of the 400 x 300 window, which the render
    // checks rely on.
    TestWindow()
    {
        window.resize(400, 300);
        window.setAutoFillBackground(true);
        QPalette p = window.palette();
        p.setColor(QPalette::Window, QColor(200, 200, 200));
        window.setPalette(p);
        block = new QLabel(&window);
        block->setGeometry(100, 100, 200, 100);
        block->setStyleSheet(QStringLiteral("background: rgb(255, 0, 0)"));
    }
};

// Accepts near-red rather than exact red, so small colour shifts in rendering do not fail the
// check.
bool isRed(QColor c)
{
    return c.red() > 230 && c.green() < 30 && c.blue() < 30;
}

} // namespace

// Each index is painted once, in order, on a rectangle the size of the device, and the PDF then
// has two pages.
TEST(PagePrinting, PaintsEachPageOnceIntoAPdf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("two.pdf");
    QPdfWriter pdf(path);
    QList<int> painted;
    QList<QRectF> pages;
    const PrintResult result = PaintPages(pdf, 2, [&](QPainter &painter, int index, const QRectF &page) {
        painted << index;
        pages << page;
        painter.drawText(page, Qt::AlignCenter, QStringLiteral("Page %1").arg(index + 1));
    });
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(painted, QList<int>({0, 1}));
    EXPECT_EQ(pages[0], QRectF(0, 0, pdf.width(), pdf.height()));
    EXPECT_EQ(PdfPageCount(path), 2);

    // No page, no file.
    QPdfWriter none(dir.filePath("none.pdf"));
    // With zero pages the call still succeeds, and PdfPageCount gives -1 for a file that was never
    // made.
    EXPECT_TRUE(PaintPages(none, 0, [](QPainter &, int, const QRectF &) {}).ok());
    EXPECT_EQ(PdfPageCount(dir.filePath("none.pdf")), -1);
}

TEST(PagePrinting, AnOutputThatCannotBeWrittenIsReported)
{
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The folder does not exist, so the output cannot be written.
    printer.setOutputFileName(dir.filePath("missing-folder/out.pdf"));
    const PrintResult result = PaintPages(printer, 1, [](QPainter &, int, const QRectF &) {});
    EXPECT_EQ(result.failure, PrintResult::Failure::FileNotWritten);
    EXPECT_EQ(result.file, dir.filePath("missing-folder/out.pdf"));
    EXPECT_FALSE(result.reason.isEmpty());
    EXPECT_EQ(result.languageKey(), QStringLiteral("PagePrinting.FileNotWritten"));
}

// Printing to a file on a full disk, at each step of the write: nothing of
// the file is left (an earlier file keeps its pages), and the result names
// the file and the system's reason.
TEST(PagePrinting, APrintToFileThatFailsAtAnyStepLeavesNoBrokenFile)
{
    // Each step is failed both with and without an earlier printout at the same path, eight runs
    // in all.
    const FileWriteStep steps[] = {FileWriteStep::Open, FileWriteStep::Write, FileWriteStep::Flush,
                                   FileWriteStep::Commit};
    for (const FileWriteStep step : steps) {
        for (const bool earlier : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "step " << int(step) << (earlier ? ", earlier printout" : ""));
            QTemporaryDir dir;
            const QString path = dir.filePath("report.pdf");
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            if (earlier) {
                ASSERT_TRUE(PaintPages(printer, 1, [](QPainter &p, int, const QRectF &page) { p.drawRect(page); }).ok());
                ASSERT_EQ(PdfPageCount(path), 1);
            }

            PrintResult result;
            {
                // The fault lasts only for this scope, so the later checks and the next run see
                // normal writes.
                const ScopedFileWriteFault full(step, ENOSPC);
                result = PaintPages(printer, 3, [](QPainter &p, int, const QRectF &page) { p.drawRect(page); });
            }
            EXPECT_EQ(result.failure, PrintResult::Failure::FileNotWritten);
            EXPECT_EQ(result.file, path);
            EXPECT_EQ(result.reason, qt_error_string(ENOSPC));
            // The earlier one-page file must survive whole. Without it, no file may be left at
            // all, hidden ones included.
            EXPECT_EQ(PdfPageCount(path), earlier ? 1 : -1);  // the earlier printout, whole, or none
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                      earlier ? QStringList{QStringLiteral("report.pdf")} : QStringList());
        }
    }
}

// The printout to a file goes out as the printer's own PDF would: its pages,
// its page size and its paintable area.
TEST(PagePrinting, APrintToFileKeepsThePrintersPageLayout)
{
    // A5 landscape changes the printer's page, and the rectangle given to the painter must match
    // the printer's width and height.
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("a5.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A5));
    printer.setPageOrientation(QPageLayout::Landscape);
    QRectF painted;
    ASSERT_TRUE(PaintPages(printer, 2, [&](QPainter &, int, const QRectF &page) { painted = page; }).ok());
    EXPECT_EQ(painted, QRectF(0, 0, printer.width(), printer.height()));
    EXPECT_EQ(PdfPageCount(dir.filePath("a5.pdf")), 2);
}

// The copy count stays on the choice while the printer is set to one copy, so PrintWidgetCopies
// paints each copy as its own page: three copies give three PDF pages.
TEST(PagePrinting, PrinterDialogCancelGivesNoPrinterAndAnAnswerPrintsEveryCopyToPdf)
{
    QTemporaryDir dir;
    ScriptedPrompts scripted;
    EXPECT_FALSE(prompts().choosePrinter(nullptr, QStringLiteral("Print")));  // nothing queued: cancel

    const QString path = dir.filePath("copies.pdf");
    scripted.queuePdfPrinter(path, 3);
    const PrinterChoice choice = prompts().choosePrinter(nullptr, QStringLiteral("Print"));
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice.copies, 3);
    EXPECT_EQ(choice.printer->copyCount(), 1);
    EXPECT_EQ(choice.printer->outputFormat(), QPrinter::PdfFormat);
    // Both prompts, the cancelled one and the answered one, are recorded, the second as a printer
    // prompt.
    ASSERT_EQ(scripted.asked().size(), 2);
    EXPECT_EQ(scripted.asked()[1].kind, RecordedPrompt::Kind::Printer);

    TestWindow w;
    EXPECT_TRUE(PrintWidgetCopies(*choice.printer, w.window, choice.copies).ok());
    EXPECT_EQ(PdfPageCount(path), 3);
}

TEST(PagePrinting, AWindowNeverShownRendersItsChildrenScaledToFit)
{
    TestWindow w;
    // A page at the screen's resolution larger than the window: drawn at its size.
    QImage large(800, 600, QImage::Format_RGB32);
    // At screen resolution the window is drawn at 400 x 300, so (150, 150) falls in the block,
    // (50, 50) is grey and (450, 350) lies past the window.
    large.setDotsPerMeterX(w.window.logicalDpiX() / 0.0254);
    large.setDotsPerMeterY(w.window.logicalDpiY() / 0.0254);
    large.fill(Qt::white);
    {
        QPainter painter(&large);
        RenderWidgetPage(painter, w.window, QRectF(0, 0, 800, 600));
    }
    EXPECT_TRUE(isRed(large.pixelColor(150, 150)));
    EXPECT_FALSE(isRed(large.pixelColor(50, 50)));
    EXPECT_EQ(large.pixelColor(450, 350), QColor(Qt::white));  // beyond the window

    // A smaller page: shrunk to half, proportions kept.
    QImage small(200, 400, QImage::Format_RGB32);
    // The 200 x 400 page takes the window at 200 / 400 = 0.5, making it 200 x 150 with the block
    // at 50..150 by 50..100. So (75, 75) is red, (40, 40) is outside the block and (100, 170) is
    // below the window.
    small.setDotsPerMeterX(large.dotsPerMeterX());
    small.setDotsPerMeterY(large.dotsPerMeterY());
    small.fill(Qt::white);
    {
        QPainter painter(&small);
        RenderWidgetPage(painter, w.window, QRectF(0, 0, 200, 400));
    }
    EXPECT_TRUE(isRed(small.pixelColor(75, 75)));
    EXPECT_FALSE(isRed(small.pixelColor(40, 40)));
    EXPECT_EQ(small.pixelColor(100, 170), QColor(Qt::white));
    // Rendering must leave the window hidden.
    EXPECT_FALSE(w.window.isVisible());
}
