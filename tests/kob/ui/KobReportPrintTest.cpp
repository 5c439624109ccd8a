// Printing the condensed report: one page per copy on a PDF printer, the
// texts of the header boxes and of the compensation combo in print, and the
// window exactly as it was afterwards, also after a failure or a cancel.

#include "KobReportFixture.h"
#include "PdfPageCount.h"
#include "QStringPrint.h"

#include "kob/ui/KobReportPrintLayout.h"
#include "platform/SafeFileWriter.h"
#include "platform/ui/PagePrinting.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

using namespace kobtest;

namespace {

// What a print could leave changed, for the window and every control in it
// (the place of a hidden control is left out: it shows nowhere), once the
// window has handled its pending layout events.
QStringList windowState(QWidget &window)
{
    QCoreApplication::processEvents();
    platform::PrepareWidgetForRendering(window);
    QStringList state;
    QList<QWidget *> widgets = window.findChildren<QWidget *>();
    widgets.prepend(&window);
    for (QWidget *w : widgets) {
        if (w->window() != &window)
            continue;  // the combo's drop-down list, a window of its own
        QString line = w->objectName() + QLatin1Char(' ') + QString::fromLatin1(w->metaObject()->className())
                       + (w->isHidden() ? QStringLiteral(" hidden ") : QStringLiteral(" shown "));
        if (!w->isHidden()) {
            const QRect g = w->geometry();
            line += QStringLiteral("%1,%2 %3x%4 ").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
        }
        line += w->palette().color(QPalette::Window).name()
                + (w->testAttribute(Qt::WA_SetPalette) ? QStringLiteral(" own") : QString());
        if (auto *label = qobject_cast<QLabel *>(w))
            line += QStringLiteral(" label:") + label->text();
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            line += QStringLiteral(" edit:") + edit->text();
        if (auto *combo = qobject_cast<QComboBox *>(w))
            line += QStringLiteral(" combo:") + combo->currentText();
        state << line;
    }
    return state;
}

// The lines of after that differ from before (empty: the same state).
QStringList changes(const QStringList &before, const QStringList &after)
{
    QStringList changed;
    for (qsizetype i = 0; i < std::max(before.size(), after.size()); ++i) {
        const QString b = before.value(i), a = after.value(i);
        if (a != b)
            changed << QStringLiteral("was [%1] now [%2]").arg(b, a);
    }
    return changed;
}

// The text of a PDF (pdftotext from poppler-utils); null when not installed.
QString pdfText(const QString &path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return QString();
    QProcess process;
    process.start(tool, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(-1))
        return QStringLiteral("pdftotext did not finish");
    return QString::fromUtf8(process.readAllStandardOutput());
}

class KobReportPrint : public KobReportWindow {
protected:
    // A report of two taps shown on the screen, a header value edited by
    // hand and copper chosen for the compensation.
    frmKOBCondensedReport &showSample()
    {
        open(writeFile(QStringLiteral("print.txt"),
                       kobFile({{QStringLiteral("X1-X2"), "", "30.00", "", "1.25000", 10},
                                {QStringLiteral("X2-X4"), "", "55.00", "", "0.41230", 20}})));
        frmKOBCondensedReport &w = report();
        w.show();
        w.txtCompany->setText(QStringLiteral("Edited by hand"));
        w.cbCompensation->setCurrentIndex(1);
        // Laid out as the screen shows it.
        platform::PrepareWidgetForRendering(w);
        QCoreApplication::processEvents();
        return w;
    }
    QString pdf(const QString &name) const { return dir.filePath(name); }
};

} // namespace

TEST_F(KobReportPrint, OnePagePerCopyAndTheWindowAsItWas)
{
    frmKOBCondensedReport &w = showSample();
    ASSERT_TRUE(w.mnPrint->isEnabled());
    const QStringList before = windowState(w);
    const QImage beforeImage = w.grab().toImage();

    for (int copies : {1, 3}) {
        SCOPED_TRACE(copies);
        const QString path = pdf(QStringLiteral("copies-%1.pdf").arg(copies));
        prompts.queuePdfPrinter(path, copies);
        w.mnPrint->trigger();
        EXPECT_EQ(PdfPageCount(path), copies);
        EXPECT_EQ(changes(before, windowState(w)), QStringList());
        EXPECT_TRUE(w.grab().toImage() == beforeImage);
    }
    EXPECT_TRUE(prompts.messages().isEmpty());

    // The edited header value and the combo's text are printed; so is the table.
    const QString text = pdfText(pdf(QStringLiteral("copies-1.pdf")));
    if (text.isNull())
        GTEST_SKIP() << "pdftotext not installed";
    EXPECT_TRUE(text.contains(QStringLiteral("Edited by hand"))) << text.toStdString();
    EXPECT_TRUE(text.contains(w.cbCompensation->currentText())) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("X2-X4")));
    EXPECT_FALSE(text.contains(w.lbCurseur->text()));  // the read-out is not printed
}

TEST_F(KobReportPrint, AFailureIsNamedAndTheWindowPutBack)
{
    frmKOBCondensedReport &w = showSample();
    const QStringList before = windowState(w);
    const QString unwritable = dir.filePath(QStringLiteral("no/such/folder/report.pdf"));
    prompts.queuePdfPrinter(unwritable, 2);
    w.mnPrint->trigger();
    EXPECT_FALSE(QFile::exists(unwritable));
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].startsWith(GetLangText(QStringLiteral("frmKOBCondensedReport.msgBox.PrintFailed"))));
    EXPECT_TRUE(prompts.messages()[0].contains(QStringLiteral("report.pdf")));
    EXPECT_EQ(changes(before, windowState(w)), QStringList());

    // The next print works as usual.
    prompts.queuePdfPrinter(pdf(QStringLiteral("after.pdf")), 1);
    w.mnPrint->trigger();
    EXPECT_EQ(PdfPageCount(pdf(QStringLiteral("after.pdf"))), 1);
    EXPECT_EQ(changes(before, windowState(w)), QStringList());
}

// Printing to a file on a full disk, the failure injected at each step of the
// write: the message names the file and the system's reason, no broken file
// is left (an earlier printout keeps its pages) and the window is put back.
TEST_F(KobReportPrint, APrintToAFullDiskSaysSoAndLeavesNoBrokenFile)
{
    frmKOBCondensedReport &w = showSample();
    const QStringList before = windowState(w);
    const QString path = pdf(QStringLiteral("report.pdf"));
    prompts.queuePdfPrinter(path, 1);
    w.mnPrint->trigger();
    ASSERT_EQ(PdfPageCount(path), 1);
    for (const platform::FileWriteStep step :
         {platform::FileWriteStep::Write, platform::FileWriteStep::Flush, platform::FileWriteStep::Commit}) {
        SCOPED_TRACE(int(step));
        prompts.clear();
        prompts.queuePdfPrinter(path, 3);
        {
            const platform::ScopedFileWriteFault full(step, ENOSPC);
            w.mnPrint->trigger();
        }
        ASSERT_EQ(prompts.messages().size(), 1);
        const QString message = prompts.messages()[0];
        EXPECT_TRUE(message.startsWith(GetLangText(QStringLiteral("frmKOBCondensedReport.msgBox.PrintFailed"))));
        EXPECT_TRUE(message.contains(GetLangText(QStringLiteral("PagePrinting.FileNotWritten"))));
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path)));
        EXPECT_TRUE(message.endsWith(qt_error_string(ENOSPC))) << message.toStdString();
        EXPECT_EQ(PdfPageCount(path), 1);
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.pdf*")}, QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("report.pdf")});
        EXPECT_EQ(changes(before, windowState(w)), QStringList());
    }
}

TEST_F(KobReportPrint, CancelEndsSilentlyAndAReportWithoutRowsIsNotPrinted)
{
    frmKOBCondensedReport &w = showSample();
    const QStringList before = windowState(w);
    prompts.clear();
    w.mnPrint->trigger();  // no printer chosen: cancelled
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].kind, platform::RecordedPrompt::Kind::Printer);
    EXPECT_EQ(changes(before, windowState(w)), QStringList());

    // A file without test rows: printing is not offered, and not done.
    open(writeFile(QStringLiteral("empty.txt"), kobFile({})));
    EXPECT_FALSE(w.mnPrint->isEnabled());
    prompts.clear();
    w.mnPrint_Click();
    EXPECT_TRUE(prompts.asked().isEmpty());
}

TEST_F(KobReportPrint, PrintLayoutShowsTheBoxesAsLabelsOnTheWindowColour)
{
    frmKOBCondensedReport &w = showSample();
    const QStringList before = windowState(w);
    {
        const KobReportPrintLayout layout(w.printedControls());
        for (const auto &[box, label] : w.printStandIns()) {
            EXPECT_TRUE(box->isHidden()) << box->objectName().toStdString();
            EXPECT_FALSE(label->isHidden()) << label->objectName().toStdString();
            EXPECT_EQ(label->text(), box->text());
        }
        EXPECT_EQ(w.lbTxtCompany->text(), QStringLiteral("Edited by hand"));
        EXPECT_FALSE(w.lbCbCompensation->isHidden());
        EXPECT_EQ(w.lbCbCompensation->text(), w.cbCompensation->currentText());
        for (QWidget *hidden : std::initializer_list<QWidget *>{w.cbCompensation, w.lbCurrent, w.lbVolts, w.lbCurseur,
                                                                w.ckZoom})
            EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
        const QColor paper = QApplication::palette().color(QPalette::Base);
        EXPECT_EQ(w.frKOBReport->palette().color(QPalette::Window), paper);
        EXPECT_EQ(w.lbDeviceTestReport->palette().color(QPalette::Window), paper);
        // The table and the graph are untouched.
        EXPECT_FALSE(w.lbTapTest[2]->isHidden());
        EXPECT_FALSE(w.CWGraph1->isHidden());
    }
    EXPECT_EQ(changes(before, windowState(w)), QStringList());
}

TEST_F(KobReportPrint, ANewFileShowsAndPrintsNothingOfTheLastOne)
{
    frmKOBCondensedReport &w = showSample();
    compensateTo("75");
    ASSERT_EQ(w.lbTexteCompensedTemp[1]->text(), QStringLiteral("75C"));
    emit w.CWGraph1->cursorChanged(2, 123.25, 45.5);
    ASSERT_EQ(w.lbCurrent->text(), KobCursorCurrentText(123.25));

    open(writeFile(QStringLiteral("next.txt"), kobFile({{QStringLiteral("X1-X2"), "", "", "", "2.00000", 3}})));
    ASSERT_EQ(&report(), &w);
    EXPECT_EQ(w.lbWindingCompTest[1]->text(), QString());
    EXPECT_EQ(w.cbCompensation->currentText(), QString());
    EXPECT_EQ(w.lbTexteCompensedTemp[1]->text(), QString());
    EXPECT_EQ(w.lbCurrent->text(), QStringLiteral("0 mA"));  // as before any cursor moved
    EXPECT_EQ(w.lbVolts->text(), QStringLiteral("0 Volts"));

    w.show();
    platform::PrepareWidgetForRendering(w);
    const QString path = pdf(QStringLiteral("next.pdf"));
    prompts.queuePdfPrinter(path, 1);
    w.mnPrint->trigger();
    ASSERT_EQ(PdfPageCount(path), 1);
    const QString text = pdfText(path);
    if (text.isNull())
        GTEST_SKIP() << "pdftotext not installed";
    EXPECT_FALSE(text.contains(QStringLiteral("75C"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("1.491"))) << text.toStdString();
}
