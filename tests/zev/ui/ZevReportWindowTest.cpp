// The ZEV report window offscreen: opening files, rows and cells, the
// compensation through the dialog, the V-graph, and saving and reopening.

#include "QStringPrint.h"
#include "TestEnvironment.h"
#include "ZevFileFixtures.h"

#include "ScriptedPrompts.h"
#include "TextFit.h"
#include "formats/TestFileRead.h"
#include "platform/ProgramFolder.h"
#include "platform/SafeFileWriter.h"
#include "platform/SettingsStore.h"
#include "platform/ui/GraphControl.h"
#include "platform/ui/ModalWindows.h"
#include "platform/ui/QtPrompts.h"
#include "shell/LanguageFiles.h"
#include "shell/ShellState.h"
#include "shell/ui/TestFileDialogs.h"
#include "shell/ui/frmCompensedResistanceSetting.h"
#include "shell/ui/frmGeneralSetting.h"
#include "zev/ui/frmZEVBasicReport.h"
#include "text/CFile.h"
#include "text/CodePage.h"
#include "zev/ui/frmPrintVGraph.h"
#include "zev/ui/frmZEVVGraph.h"

#include <QCheckBox>
#include <QChart>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <gtest/gtest.h>

#include <cerrno>

#include <ostream>


namespace {

using Col = ZevWorkingCopy::Column;

class ZevReportWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setProgramFolder(testenv::binFolder());
        SetLanguage(QStringLiteral("ENGLISH"));
        QLocale::setDefault(QLocale::c());
        SetModalRunner([this](QWidget *window, QWidget *) { modal.append(window); });
        ZevTestFilePath.clear();
    }
    void TearDown() override
    {
        platform::SingleWindow<frmZEVVGraph>::unload();
        platform::SingleWindow<frmZEVBasicReport>::unload();
        platform::SingleWindow<frmCompensedResistanceSetting>::unload();
        platform::SingleWindow<frmGeneralSetting>::unload();
        SetModalRunner(nullptr);
        QLocale::setDefault(QLocale());
        platform::setProgramFolder(QString());
    }
    static frmZEVBasicReport &report() { return platform::SingleWindow<frmZEVBasicReport>::get(); }
    // A copy of a golden file in the temporary folder, so saves land there.
    QString copyOf(const char *name)
    {
        const QString to = dir.filePath(QLatin1String(name));
        QFile::copy(QDir(testenv::dataFolder()).filePath(QStringLiteral("zev/") + QLatin1String(name)), to);
        return to;
    }
    QString file(const char *name, const QStringList &lines)
    {
        const QString path = dir.filePath(QLatin1String(name));
        zevfixture::writeBytes(path, zevfixture::bytesOf(lines));
        return path;
    }
    void pickCopper(const char *ts, const char *tm)
    {
        report().show();
        report().cbCompensation->setCurrentIndex(1);
        report().cbCompensation_Click();
        frmCompensedResistanceSetting &d = platform::SingleWindow<frmCompensedResistanceSetting>::get();
        d.txtTS->setText(QString::fromLatin1(ts));
        d.txtTM->setText(QString::fromLatin1(tm));
        d.cmdOK->click();
    }

    platform::ScriptedPrompts prompts;
    QTemporaryDir dir;
    QList<QWidget *> modal;
};

} // namespace

TEST_F(ZevReportWindowTest, OpensAFileIntoRowsAndHeader)
{
    const QString path = copyOf("1-17.zev");
    ASSERT_TRUE(OpenZEVReportFile(path, nullptr));
    ASSERT_EQ(modal.size(), 1);
    EXPECT_EQ(modal[0], &report());
    EXPECT_EQ(ZevTestFilePath, path);
    EXPECT_EQ(report().visibleRowCount(), 3);
    EXPECT_EQ(report().CheckNumberOfTAPInFiles(), 4);
    EXPECT_EQ(report().cellText(0, Col::WindingA), QStringLiteral("H1-H2"));
    EXPECT_EQ(report().cellText(1, Col::TapA), QStringLiteral("1_A"));
    EXPECT_EQ(report().cellText(1, Col::ResistanceB), QStringLiteral("OFF"));
    EXPECT_EQ(report().cellText(2, Col::ResistanceB), QStringLiteral("0.998 mOhm"));
    EXPECT_EQ(report().cellText(0, Col::CompensatedA), QStringLiteral("---"));
    EXPECT_EQ(report().lbTexteFileName[1]->text(), QStringLiteral("1-17.zev"));
    EXPECT_EQ(report().txtCompany->text(), QStringLiteral("R\u00E9seau Nord"));
    EXPECT_EQ(report().txtTemperature->text(), QStringLiteral("21 \u00B0C"));
    EXPECT_EQ(report().lbTexteCHANA->text(), QStringLiteral("CHANNEL A"));
    EXPECT_EQ(report().cbCompensation->itemText(1), QStringLiteral("Copper (TK=234.5)"));
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(ZevReportWindowTest, DamagedFilesGiveAMessageAndNoReport)
{
    const QStringList full = zevfixture::uploadedLines(2);
    for (const QString &path : {file("nodate.zev", full.mid(0, 2) + full.mid(3)), file("short.zev", full.mid(0, 9)),
                                dir.filePath(QStringLiteral("missing.zev"))}) {
        prompts.clear();
        EXPECT_FALSE(OpenZEVReportFile(path, nullptr)) << path.toStdString();
        EXPECT_EQ(prompts.messages().size(), 1);
    }
    EXPECT_TRUE(modal.isEmpty());
    EXPECT_TRUE(ZevTestFilePath.isEmpty());
}

// The main menu's "ZEV test Files": the open dialog through the prompts, the
// chosen file into the report, modal over its owner; a cancel or a file that
// cannot be opened leaves the report and its path as they were.
TEST_F(ZevReportWindowTest, OpenCommandAsksForAFileAndKeepsTheShownOneWhenAnOpenFails)
{
    testenv::resetSettings();
    QWidget owner;
    QList<QWidget *> owners;
    SetModalRunner([&](QWidget *window, QWidget *by) {
        modal.append(window);
        owners.append(by);
    });

    OpenZEVTestFileCommand(&owner);  // cancelled
    ASSERT_EQ(prompts.asked().size(), 1);
    const platform::RecordedPrompt &dialog = prompts.asked()[0];
    EXPECT_EQ(dialog.kind, platform::RecordedPrompt::Kind::OpenFile);
    EXPECT_EQ(dialog.file.filter, ZEVTestFileFilter());
    // No data folder known yet: the dialog starts in the program folder's.
    EXPECT_EQ(dialog.file.startFolder, QDir(testenv::binFolder()).filePath(QStringLiteral("ZEV/Files")));
    EXPECT_TRUE(modal.isEmpty());
    EXPECT_TRUE(ZevTestFilePath.isEmpty());

    const QString good = copyOf("1-17.zev");
    prompts.queueOpenFile(good);
    OpenZEVTestFileCommand(&owner);
    ASSERT_EQ(modal.size(), 1);
    EXPECT_EQ(modal[0], &report());
    EXPECT_EQ(owners[0], &owner);
    EXPECT_EQ(ZevTestFilePath, good);
    EXPECT_EQ(report().lbTexteFileName[1]->text(), QStringLiteral("1-17.zev"));
    EXPECT_EQ(platform::GetSetting(QStringLiteral("Parvane"), QStringLiteral("FileTransfert"), QStringLiteral("ZEV")),
              dir.path() + QLatin1Char('/'));

    // A damaged file, then one that has gone: each is named in a message, and
    // the report and the path stay those of the file shown.
    const QStringList full = zevfixture::uploadedLines(2);
    for (const QString &bad : {file("short.zev", full.mid(0, 9)), dir.filePath(QStringLiteral("missing.zev"))}) {
        prompts.clear();
        prompts.queueOpenFile(bad);
        OpenZEVTestFileCommand(&owner);
        ASSERT_EQ(prompts.messages().size(), 1) << bad.toStdString();
        EXPECT_TRUE(prompts.messages()[0].contains(bad)) << bad.toStdString();
        EXPECT_EQ(ZevTestFilePath, good);
        EXPECT_EQ(report().lbTexteFileName[1]->text(), QStringLiteral("1-17.zev"));
    }
    EXPECT_EQ(modal.size(), 1);
}

TEST_F(ZevReportWindowTest, RowCountsOfSmallAndLargeFiles)
{
    ASSERT_TRUE(OpenZEVReportFile(file("none.zev", zevfixture::uploadedLines(0)), nullptr));
    EXPECT_EQ(report().visibleRowCount(), 0);

    ASSERT_TRUE(OpenZEVReportFile(file("full.zev", zevfixture::uploadedLines(122)), nullptr));
    EXPECT_EQ(report().visibleRowCount(), 122);
    EXPECT_EQ(report().cellText(121, Col::TapA), QStringLiteral("122"));
    EXPECT_TRUE(prompts.messages().isEmpty());

    // More taps than rows: said, not dropped silently.
    ASSERT_TRUE(OpenZEVReportFile(file("over.zev", zevfixture::uploadedLines(125)), nullptr));
    EXPECT_EQ(report().visibleRowCount(), 122);
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].contains(QStringLiteral("122")));
}

TEST_F(ZevReportWindowTest, CopperCompensationThenSaveAndReopen)
{
    const QString path = copyOf("1-17.zev");
    ASSERT_TRUE(OpenZEVReportFile(path, nullptr));
    pickCopper("75", "25");
    EXPECT_EQ(report().cellText(0, Col::CompensatedA), QStringLiteral("14.724 mOhm"));
    EXPECT_EQ(report().cellText(1, Col::CompensatedB), QString());  // OFF
    EXPECT_EQ(report().lbTexteCompensedTemp[1]->text(), QStringLiteral("75C"));
    EXPECT_EQ(report().txtTemperature->text(), QStringLiteral("25C"));

    // An edit in the window is what the save writes.
    report().setCellText(0, Col::WindingB, QStringLiteral("X1 X0"));
    const QString saved = dir.filePath(QStringLiteral("saved.zev"));
    prompts.queueSaveFile(saved);
    report().mnuSave_Click();
    ASSERT_TRUE(QFile::exists(saved));
    EXPECT_EQ(ZevTestFilePath, saved);
    EXPECT_EQ(report().lbTexteFileName[1]->text(), QStringLiteral("saved.zev"));

    // Reopened: the same rows and the compensation restored.
    platform::SingleWindow<frmZEVBasicReport>::unload();
    platform::SingleWindow<frmCompensedResistanceSetting>::unload();
    ASSERT_TRUE(OpenZEVReportFile(saved, nullptr));
    EXPECT_EQ(report().visibleRowCount(), 3);
    EXPECT_EQ(report().cellText(0, Col::WindingB), QStringLiteral("X1_X0"));
    EXPECT_EQ(report().cellText(2, Col::ResistanceA), QStringLiteral("OVER"));
    EXPECT_EQ(report().cbCompensation->currentText(), QStringLiteral("Copper (TK=234.5)"));
    EXPECT_EQ(report().lbTexteCompensedTemp[1]->text(), QStringLiteral("75C"));
    EXPECT_EQ(report().cellText(0, Col::CompensatedA), QStringLiteral("14.724 mOhm"));
    EXPECT_EQ(platform::SingleWindow<frmCompensedResistanceSetting>::get().txtTK->text(), QStringLiteral("234.5"));
}

// A resistance typed with its unit but no leading number keeps its column
// through the save: the row reopens with every cell where it was.
TEST_F(ZevReportWindowTest, AResistanceTypedWithoutNumberKeepsItsRowThroughSaveAndReopen)
{
    ASSERT_TRUE(OpenZEVReportFile(copyOf("1-17.zev"), nullptr));
    report().setCellText(0, Col::ResistanceA, QStringLiteral(",5 mOhm"));
    report().setCellText(2, Col::ResistanceB, QStringLiteral("Error \u00B5Ohm"));
    const QString saved = dir.filePath(QStringLiteral("typed.zev"));
    prompts.queueSaveFile(saved);
    report().mnuSave_Click();
    ASSERT_TRUE(QFile::exists(saved));

    platform::SingleWindow<frmZEVBasicReport>::unload();
    ASSERT_TRUE(OpenZEVReportFile(saved, nullptr));
    EXPECT_EQ(report().visibleRowCount(), 3);
    const struct {
        int row;
        Col column;
        const char16_t *text;
    } cells[] = {
        {0, Col::TapA, u"1"},
        {0, Col::WindingA, u"H1-H2"},
        {0, Col::ResistanceA, u",5 mOhm"},
        {0, Col::TapB, u"1"},
        {0, Col::WindingB, u"X1-X0"},
        {0, Col::ResistanceB, u"1.234 mOhm"},
        {0, Col::TotalTime, u"00:00:00"},
        {2, Col::TapA, u"2"},
        {2, Col::ResistanceA, u"OVER"},
        {2, Col::TapB, u"3"},
        {2, Col::WindingB, u"X3-X0"},
        {2, Col::ResistanceB, u"Error \u00B5Ohm"},
        {2, Col::TotalTime, u"00:00:00"},
    };
    for (const auto &c : cells)
        EXPECT_EQ(report().cellText(c.row, c.column), QString::fromUtf16(c.text)) << c.row << " " << int(c.column);
    // Current and interval, which the window does not show, in place too.
    for (int row : {0, 2}) {
        EXPECT_EQ(report().report().TapColumns[row].Current, row == 0 ? QStringLiteral("1 A") : QStringLiteral("10 A"));
        EXPECT_EQ(report().report().TapColumns[row].Interval, 0.0) << row;
    }
}

// Resistances typed as texts the file's reader once split differently: each
// reopens in its own cell, the rows and the compensation as they were, none
// counted as a measurement (no compensated value); the reopened report saves
// to the same bytes.
TEST_F(ZevReportWindowTest, TypedResistanceTextsKeepTheirRowsThroughSaveAndReopen)
{
    ASSERT_TRUE(OpenZEVReportFile(file("four.zev", zevfixture::uploadedLines(4)), nullptr));
    const struct {
        int row;
        Col column;
        const char *typed, *shown;
    } cells[] = {
        {0, Col::ResistanceA, "x kOhm", "x kOhm"},     {0, Col::ResistanceB, "x Ohms", "x Ohms"},
        {1, Col::ResistanceA, "x mohm", "x mohm"},     {1, Col::ResistanceB, "--- mOhm", "--- mOhm"},
        {2, Col::ResistanceA, "OFF mOhm", "OFF_mOhm"}, {2, Col::ResistanceB, "5 5 mOhm", "5_5_mOhm"},
    };
    for (const auto &c : cells)
        report().setCellText(c.row, c.column, QString::fromLatin1(c.typed));
    pickCopper("75", "25");
    const QString saved = dir.filePath(QStringLiteral("typed.zev"));
    prompts.queueSaveFile(saved);
    report().mnuSave_Click();
    ASSERT_TRUE(QFile::exists(saved));

    platform::SingleWindow<frmZEVBasicReport>::unload();
    platform::SingleWindow<frmCompensedResistanceSetting>::unload();
    ASSERT_TRUE(OpenZEVReportFile(saved, nullptr));
    ASSERT_EQ(report().visibleRowCount(), 4);
    EXPECT_EQ(report().cbCompensation->currentText(), QStringLiteral("Copper (TK=234.5)"));
    for (const auto &c : cells) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(report().cellText(c.row, c.column), QString::fromLatin1(c.shown));
        const Col compensated = c.column == Col::ResistanceA ? Col::CompensatedA : Col::CompensatedB;
        EXPECT_EQ(report().cellText(c.row, compensated), QString());
    }
    EXPECT_EQ(report().cellText(3, Col::ResistanceA), QStringLiteral("14.4 mOhm"));
    EXPECT_EQ(report().cellText(3, Col::CompensatedA), QStringLiteral("17.175 mOhm"));
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const QString k = QString::number(row + 1);
        EXPECT_EQ(report().cellText(row, Col::TapA), k);
        EXPECT_EQ(report().cellText(row, Col::WindingA), QStringLiteral("H1-H2"));
        EXPECT_EQ(report().cellText(row, Col::TapB), k);
        EXPECT_EQ(report().cellText(row, Col::WindingB), QStringLiteral("X1-X0"));
        EXPECT_EQ(report().cellText(row, Col::TotalTime), QStringLiteral("00:00:0") + k);
        EXPECT_EQ(report().report().TapColumns[row].Current, QStringLiteral("1 A"));
        EXPECT_EQ(report().report().TapColumns[row].Interval, 5.0);
    }

    const QString again = dir.filePath(QStringLiteral("again.zev"));
    prompts.queueSaveFile(again);
    report().mnuSave_Click();
    EXPECT_EQ(zevfixture::readBytes(again), zevfixture::readBytes(saved));
}

// Letters the code page of the system's locale cannot hold: the save names
// them and the page before anything is written, in the user's language; No
// goes back to the report with nothing written, Yes writes "?" for them. In
// the page that holds them they are saved and read back as typed.
TEST_F(ZevReportWindowTest, LettersTheCodePageCannotHoldAreToldBeforeTheSave)
{
    const QString typed = QStringLiteral("\u0141\u00F3d\u017A-\u017Bera\u0144");  // "Łódź-Żerań"
    const QString path = copyOf("1-17.zev");
    {
        const codepage::Override polish(codepage::CodePage::Windows1250);
        ASSERT_TRUE(OpenZEVReportFile(path, nullptr));
        report().txtOperator->setText(typed);
        const QString saved = dir.filePath(QStringLiteral("pl.zev"));
        prompts.queueSaveFile(saved);
        report().mnuSave_Click();
        EXPECT_TRUE(prompts.messages().isEmpty());
        platform::SingleWindow<frmZEVBasicReport>::unload();
        ASSERT_TRUE(OpenZEVReportFile(saved, nullptr));
        EXPECT_EQ(report().txtOperator->text(), typed);
        platform::SingleWindow<frmZEVBasicReport>::unload();
    }

    const codepage::Override western(codepage::CodePage::Windows1252);
    for (const char *language : {"ENGLISH", "FRANCAIS", "POLISH"}) {
        SCOPED_TRACE(language);
        SetLanguage(QString::fromLatin1(language));
        ASSERT_TRUE(OpenZEVReportFile(path, nullptr));
        report().txtOperator->setText(typed);
        const QString saved = dir.filePath(QStringLiteral("west.zev"));
        QFile::remove(saved);

        // No: back to the report, no file dialog, nothing written.
        prompts.clear();
        prompts.queueButton(QMessageBox::No);
        report().mnuSave_Click();
        ASSERT_EQ(prompts.asked().size(), 1);
        const platform::RecordedPrompt question = prompts.asked()[0];
        ASSERT_EQ(question.kind, platform::RecordedPrompt::Kind::Message);
        EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(question.defaultButton, QMessageBox::No);
        EXPECT_EQ(question.icon, platform::PromptIcon::Warning);
        EXPECT_TRUE(question.text.contains(QStringLiteral("\u0141 \u017A \u017B \u0144"))) << question.text.toStdString();
        EXPECT_TRUE(question.text.contains(QStringLiteral("Windows-1252")));
        EXPECT_FALSE(question.text.contains(QStringLiteral("%2")));
        EXPECT_EQ(ZevTestFilePath, path);
        EXPECT_FALSE(QFile::exists(saved));
        EXPECT_EQ(report().txtOperator->text(), typed);
        // The question speaks of the buttons it shows.
        const auto box = platform::QtPrompts::makeMessageBox(nullptr, question.text, question.title, question.icon,
                                                             question.buttons, question.defaultButton);
        const QString no = box->button(QMessageBox::No)->text().remove(QLatin1Char('&'));
        EXPECT_TRUE(question.text.contains(no)) << no.toStdString() << " in " << question.text.toStdString();

        // Yes: saved with "?" in their place.
        prompts.clear();
        prompts.queueButton(QMessageBox::Yes);
        prompts.queueSaveFile(saved);
        report().mnuSave_Click();
        EXPECT_EQ(prompts.messages().size(), 1);
        EXPECT_TRUE(zevfixture::readBytes(saved).contains("Operator:     ?\xF3" "d?-?era?\r\n"));
        platform::SingleWindow<frmZEVBasicReport>::unload();
    }
    SetLanguage(QStringLiteral("ENGLISH"));
}

TEST_F(ZevReportWindowTest, SaveNeverReplacesTheCurrentOrAnotherFileUnasked)
{
    const QString path = copyOf("2-18.zev");
    const QByteArray original = zevfixture::readBytes(path);
    ASSERT_TRUE(OpenZEVReportFile(path, nullptr));

    // The current file, spelt another way: a copy beside it.
    prompts.queueSaveFile(dir.path() + QStringLiteral("/./2-18.zev"));
    report().mnuSave_Click();
    EXPECT_EQ(zevfixture::readBytes(path), original);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("2-18(1).zev"))));
    EXPECT_EQ(QFileInfo(ZevTestFilePath).fileName(), QStringLiteral("2-18(1).zev"));

    // Through a symbolic link to the current file: another copy.
    const QString link = dir.filePath(QStringLiteral("link.zev"));
    ASSERT_TRUE(QFile::link(ZevTestFilePath, link));
    prompts.queueSaveFile(link);
    report().mnuSave_Click();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("2-18(2).zev"))));

    // Another existing file whose name gets ".zev": asked; No keeps it.
    const QString other = file("other.zev", {QStringLiteral("keep")});
    prompts.clear();
    prompts.queueSaveFile(dir.filePath(QStringLiteral("other")));
    prompts.queueButton(QMessageBox::No);
    const QString before = ZevTestFilePath;
    report().mnuSave_Click();
    EXPECT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(zevfixture::readBytes(other), QByteArray("keep\r\n"));
    EXPECT_EQ(ZevTestFilePath, before);

    // A save that cannot be written: a message, nothing else changes.
    prompts.clear();
    prompts.queueSaveFile(dir.filePath(QStringLiteral("no/such/folder/x.zev")));
    report().mnuSave_Click();
    EXPECT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(ZevTestFilePath, before);
    EXPECT_EQ(report().lbTexteFileName[1]->text(), QFileInfo(before).fileName());

    // Cancel: nothing.
    prompts.clear();
    report().mnuSave_Click();
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(ZevTestFilePath, before);
}

// The program's own rule decides what an existing name leads to, so the save
// dialog never asks about replacing: the shown file gets a copy beside it
// without a question; another existing file is asked about once, here.
TEST_F(ZevReportWindowTest, OnlyTheProgramAsksAboutReplacingAndOnlyWhenItWillReplace)
{
    const QString path = copyOf("2-18.zev");
    const QByteArray original = zevfixture::readBytes(path);
    ASSERT_TRUE(OpenZEVReportFile(path, nullptr));

    prompts.queueSaveFile(path);
    report().mnuSave_Click();
    ASSERT_EQ(prompts.asked().size(), 1);  // the dialog, and no question
    EXPECT_EQ(prompts.asked()[0].kind, platform::RecordedPrompt::Kind::SaveFile);
    EXPECT_FALSE(prompts.asked()[0].file.confirmOverwrite);
    EXPECT_EQ(zevfixture::readBytes(path), original);
    EXPECT_EQ(QFileInfo(ZevTestFilePath).fileName(), QStringLiteral("2-18(1).zev"));

    const QString other = file("other.zev", {QStringLiteral("keep")});
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        prompts.clear();
        prompts.queueSaveFile(other);
        prompts.queueButton(answer);
        report().mnuSave_Click();
        ASSERT_EQ(prompts.messages().size(), 1);
        EXPECT_TRUE(prompts.messages()[0].startsWith(GetLangText(QStringLiteral("frmZEVBasicReport.MessageBox_Overwrite"))));
        EXPECT_EQ(zevfixture::readBytes(other) == "keep\r\n", answer == QMessageBox::No);
    }
    EXPECT_EQ(ZevTestFilePath, other);
}

// A save onto a full disk, the failure injected at each step of the write:
// a message names the file and the system's reason; no new or emptied file
// is left, an earlier file of that name keeps its bytes, and the window keeps
// the name of the file it showed.
TEST_F(ZevReportWindowTest, ASaveOntoAFullDiskSaysSoAndChangesNothing)
{
    const QString path = copyOf("2-18.zev");
    ASSERT_TRUE(OpenZEVReportFile(path, nullptr));
    const QString other = file("other.zev", {QStringLiteral("keep")});
    const platform::FileWriteStep steps[] = {platform::FileWriteStep::Open, platform::FileWriteStep::Write,
                                             platform::FileWriteStep::Flush, platform::FileWriteStep::Commit};
    for (const platform::FileWriteStep step : steps) {
        for (const QString &target : {dir.filePath(QStringLiteral("new.zev")), other}) {
            SCOPED_TRACE(::testing::Message() << "step " << int(step) << " " << target.toStdString());
            const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
            prompts.clear();
            prompts.queueSaveFile(target);
            prompts.queueButton(QMessageBox::Yes);  // replacing the other file
            {
                const platform::ScopedFileWriteFault full(step, ENOSPC);
                report().mnuSave_Click();
            }
            ASSERT_FALSE(prompts.messages().isEmpty());
            const QString message = prompts.messages().back();
            EXPECT_TRUE(message.startsWith(GetLangText(QStringLiteral("frmZEVBasicReport.MessageBox_SaveFailed"))));
            EXPECT_TRUE(message.contains(target));
            EXPECT_TRUE(message.endsWith(qt_error_string(ENOSPC))) << message.toStdString();
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
            EXPECT_EQ(zevfixture::readBytes(other), QByteArray("keep\r\n"));
            EXPECT_EQ(ZevTestFilePath, path);
            EXPECT_EQ(report().lbTexteFileName[1]->text(), QStringLiteral("2-18.zev"));
        }
    }
}

TEST_F(ZevReportWindowTest, VGraphOfAChannel)
{
    ASSERT_TRUE(OpenZEVReportFile(copyOf("1-17.zev"), nullptr));
    report().mnuVGraphB_Click();
    frmZEVVGraph &g = platform::SingleWindow<frmZEVVGraph>::get();
    ASSERT_EQ(modal.size(), 2);
    EXPECT_EQ(modal[1], &g);
    EXPECT_EQ(g.VGraphChannel, QStringLiteral("B"));
    EXPECT_EQ(g.lbCHAN->text(), QStringLiteral("CHANNEL B"));
    EXPECT_EQ(g.CWGraph1->caption(), QStringLiteral("X2-X0"));  // the second row's winding
    // Tap 2 is OFF: two runs, taps 1 and 3.
    ASSERT_EQ(g.data().Runs.size(), 2u);
    EXPECT_EQ(g.CWGraph1->plotCount(), 2);
    EXPECT_DOUBLE_EQ(g.CWGraph1->plotData(2)[0][0], 3.0);
    EXPECT_DOUBLE_EQ(g.CWGraph1->plotData(2)[0][1], 0.000998);
    EXPECT_DOUBLE_EQ(g.CWGraph1->axisMinimum(platform::GraphAxis::X), 1.0);
    EXPECT_DOUBLE_EQ(g.CWGraph1->axisMaximum(platform::GraphAxis::X), 3.0);
    EXPECT_EQ(g.lbTexteFileName[1]->text(), QStringLiteral("1-17.zev"));

    // Zoom, then a double-click restores the full view in cursor mode.
    g.ckZoom->click();
    EXPECT_EQ(g.CWGraph1->trackMode(), platform::GraphTrackMode::ZoomRectangle);
    g.CWGraph1->setAxisRange(platform::GraphAxis::X, 1.5, 2.5);
    g.CWGraph1_DblClick();
    EXPECT_DOUBLE_EQ(g.CWGraph1->axisMaximum(platform::GraphAxis::X), 3.0);
    EXPECT_EQ(g.CWGraph1->trackMode(), platform::GraphTrackMode::Cursor);
    EXPECT_FALSE(g.ckZoom->isChecked());

    g.CWGraph1_CursorChange(1, 3, 0.0123456);
    EXPECT_EQ(g.lbVolts->text(), QStringLiteral("12.346mohm"));
    EXPECT_EQ(g.lbCurrent->text(), QStringLiteral("Tap# 3"));
}

TEST_F(ZevReportWindowTest, EachChannelCommandShowsOnlyItsOwnChannel)
{
    // Channel B was not measured on any tap.
    QStringList lines = zevfixture::headerLines();
    for (int k = 1; k <= 3; ++k)
        lines << CFile::ZevDataLine(QString::number(k), QStringLiteral("H1-H2"),
                                    QStringLiteral("%1.201 mOhm").arg(798 + k), QString::number(k),
                                    QStringLiteral("X1-X0"), QStringLiteral("OFF"), QStringLiteral("1000"),
                                    QStringLiteral("5sec"), QStringLiteral("00:00:05"));
    lines << QString(136, QLatin1Char('-'));
    ASSERT_TRUE(OpenZEVReportFile(file("boff.zev", lines), nullptr));

    report().mnuVGraphA_Click();
    frmZEVVGraph *g = &platform::SingleWindow<frmZEVVGraph>::get();
    EXPECT_EQ(g->lbVolts->text(), QStringLiteral("799.201mohm"));
    EXPECT_EQ(g->lbCurrent->text(), QStringLiteral("Tap# 1"));
    g->ckZoom->click();
    g->CWGraph1->setAxisRange(platform::GraphAxis::X, 1.5, 2.5);

    // Channel B straight after channel A, then again after Escape.
    for (const bool escapeFirst : {false, true}) {
        SCOPED_TRACE(escapeFirst);
        if (escapeFirst) {
            report().mnuVGraphA_Click();
            platform::SingleWindow<frmZEVVGraph>::get().reject();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        report().mnuVGraphB_Click();
        g = &platform::SingleWindow<frmZEVVGraph>::get();
        EXPECT_EQ(g->VGraphChannel, QStringLiteral("B"));
        EXPECT_TRUE(g->data().isEmpty());
        EXPECT_FALSE(g->CWGraph1->cursorVisible(1));
        EXPECT_EQ(g->lbVolts->text(), QString());
        EXPECT_EQ(g->lbCurrent->text(), QStringLiteral("Tap#"));
        // The zoom of channel A ended with it.
        EXPECT_FALSE(g->ckZoom->isChecked());
        EXPECT_TRUE(g->lbUnZoom->isHidden());
        EXPECT_EQ(g->CWGraph1->trackMode(), platform::GraphTrackMode::Cursor);
    }
}

// Escape, pressed in a header box or on the window, leaves the report open
// with what was typed in it; the Ok menu and the title bar close it. The
// V-graph it opens still goes on Escape.
TEST_F(ZevReportWindowTest, EscapeKeepsTheReportOpenWithWhatWasTyped)
{
    const QString path = copyOf("1-17.zev");
    for (const bool byOk : {true, false}) {
        SCOPED_TRACE(byOk ? "closed by Ok" : "closed by the title bar");
        ASSERT_TRUE(OpenZEVReportFile(path, nullptr));
        frmZEVBasicReport &w = report();
        w.show();
        w.activateWindow();
        w.txtCompany->setFocus();
        w.txtCompany->selectAll();
        QTest::keyClicks(w.txtCompany, QStringLiteral("typed by hand"));
        for (QWidget *pressedOn : {static_cast<QWidget *>(w.txtCompany), static_cast<QWidget *>(&w)}) {
            QTest::keyClick(pressedOn, Qt::Key_Escape);
            EXPECT_TRUE(w.isVisible()) << pressedOn->metaObject()->className();
            EXPECT_EQ(w.txtCompany->text(), QStringLiteral("typed by hand"));
        }
        if (byOk)
            w.mnuOk->trigger();
        else
            w.close();
        EXPECT_FALSE(w.isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ASSERT_TRUE(OpenZEVReportFile(path, nullptr));
    report().show();
    report().mnuVGraphA_Click();
    const QPointer<frmZEVVGraph> graph = &platform::SingleWindow<frmZEVVGraph>::get();
    graph->show();
    QTest::keyClick(graph, Qt::Key_Escape);
    EXPECT_TRUE(!graph || !graph->isVisible());
    EXPECT_TRUE(report().isVisible());
}

TEST_F(ZevReportWindowTest, TapAxisIsLabelledWithWholeTapNumbers)
{
    ASSERT_TRUE(OpenZEVReportFile(file("three.zev", zevfixture::uploadedLines(3)), nullptr));
    report().mnuVGraphA_Click();
    frmZEVVGraph &g = platform::SingleWindow<frmZEVVGraph>::get();
    EXPECT_DOUBLE_EQ(g.CWGraph1->axisMinimum(platform::GraphAxis::X), 1.0);
    EXPECT_DOUBLE_EQ(g.CWGraph1->axisMaximum(platform::GraphAxis::X), 3.0);
    // Labels at 1, 2 and 3 only (ticks every 1 from 0, no decimals), on the
    // window and on its printed copy, as Qt Charts draws them; also when
    // zoomed in between two taps.
    const auto expectTapLabels = [](platform::GraphControl *graph, const char *where) {
        const auto axes = graph->chart()->axes(Qt::Horizontal);
        ASSERT_EQ(axes.size(), 1) << where;
        const auto *x = qobject_cast<const QValueAxis *>(axes[0]);
        ASSERT_NE(x, nullptr) << where;
        EXPECT_EQ(x->tickType(), QValueAxis::TicksDynamic) << where;
        EXPECT_DOUBLE_EQ(x->tickAnchor(), 0.0) << where;
        EXPECT_DOUBLE_EQ(x->tickInterval(), 1.0) << where;
        EXPECT_EQ(x->labelFormat(), QStringLiteral("%.0f")) << where;
    };
    expectTapLabels(g.CWGraph1, "window");
    expectTapLabels(platform::SingleWindow<frmPrintVGraph>::get().CWGraph1, "printed copy");
    g.CWGraph1->setAxisRange(platform::GraphAxis::X, 1.2, 2.9);
    expectTapLabels(g.CWGraph1, "zoomed");
}

TEST_F(ZevReportWindowTest, TableTextsStayReadableAndWhole)
{
    // Wide values in every column, compensated in copper.
    QStringList lines = zevfixture::headerLines();
    for (int k = 1; k <= 4; ++k)
        lines << CFile::ZevDataLine(QStringLiteral("1%1_AB").arg(k), QStringLiteral("H1-H2-H3"),
                                    QStringLiteral("12345.678 mOhm"), QStringLiteral("2%1_CD").arg(k),
                                    QStringLiteral("X1-X0-X2"), QStringLiteral("98765.432 \u00B5Ohm"),
                                    QStringLiteral("1000"), QStringLiteral("5sec"), QStringLiteral("100:59:59"));
    lines << QString(136, QLatin1Char('-'));
    const QString path = file("Substation7-T1-after-repair.zev", lines);
    platform::setProgramFolder(QString());  // the built program's language files
    for (const char *language : {"ENGLISH", "FRANCAIS", "POLISH"}) {
        SCOPED_TRACE(language);
        SetLanguage(QString::fromLatin1(language));
        ASSERT_TRUE(OpenZEVReportFile(path, nullptr));
        pickCopper("75", "25");
        frmZEVBasicReport &w = report();
        QTableWidget *table = w.tapTable;
        EXPECT_GE(table->font().pointSizeF(), 8.0);
        const QFontMetrics metrics(table->font());
        for (int c = 0; c < ZevWorkingCopy::ColumnCount; ++c)
            for (int row = 0; row < 4; ++row) {
                const QString text = table->item(row, c)->text();
                EXPECT_LE(metrics.horizontalAdvance(text) + 6, table->columnWidth(c))
                    << "column " << c << " \"" << text.toStdString() << "\"";
            }
        // Headings: readable and whole, each over its column.
        for (int k = 0; k < 8; ++k) {
            QLabel *heading = w.columnHeaders[size_t(k)];
            EXPECT_GE(heading->font().pointSizeF(), 8.0) << heading->text().toStdString();
            EXPECT_EQ(textfit::TextMisfit(heading, heading->text()), QString());
            EXPECT_EQ(heading->geometry().left(), table->geometry().left() + table->columnViewportPosition(k));
            EXPECT_EQ(heading->width(), table->columnWidth(k)) << heading->text().toStdString();
        }
        EXPECT_GE(w.lbTotalTime->font().pointSizeF(), 8.0);
        EXPECT_EQ(textfit::TextMisfit(w.lbTotalTime, w.lbTotalTime->text()), QString());
        // The report's frame holds the widened table: the window scrolls sideways to it.
        EXPECT_GE(w.frResistance->width(), table->geometry().right());
    }
    SetLanguage(QStringLiteral("ENGLISH"));
}

TEST_F(ZevReportWindowTest, FileNameAfterASaveIsShownAtTheSizeItNeeds)
{
    platform::setProgramFolder(QString());
    ASSERT_TRUE(OpenZEVReportFile(file("Substation7-T1-repair.zev", zevfixture::uploadedLines(3)), nullptr));
    QLabel *name = report().lbTexteFileName[1];
    const double base = QFont().pointSizeF();
    EXPECT_GE(name->font().pointSizeF(), 8.0);
    ASSERT_LT(name->font().pointSizeF(), base);  // a long name: smaller, still readable

    prompts.queueSaveFile(dir.filePath(QStringLiteral("s.zev")));
    report().mnuSave_Click();
    ASSERT_EQ(name->text(), QStringLiteral("s.zev"));
    EXPECT_EQ(name->font().pointSizeF(), base);
}

// A report opened, edited and compensated, closed (by its frame: the window
// goes; by Ok: it stays hidden), then opened with another file: nothing of
// the first shows.
TEST_F(ZevReportWindowTest, AReportOpenedAgainWithAnotherFileShowsNothingOfTheFirst)
{
    for (const bool byFrame : {true, false}) {
        SCOPED_TRACE(byFrame ? "closed by its frame" : "closed by Ok");
        ASSERT_TRUE(OpenZEVReportFile(copyOf("2-18.zev"), nullptr));
        report().txtNotes->setText(QStringLiteral("edited notes"));
        report().setCellText(3, Col::WindingB, QStringLiteral("edited"));
        pickCopper("75", "25");
        ASSERT_EQ(report().cellText(0, Col::CompensatedB), QStringLiteral("147.176 \u00B5Ohm"));
        if (byFrame) {
            report().close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_FALSE(platform::SingleWindow<frmZEVBasicReport>::isLoaded());
        } else {
            report().mnuOk_Click();
        }

        const QString second = copyOf("1-17.zev");
        ASSERT_TRUE(OpenZEVReportFile(second, nullptr));
        EXPECT_EQ(ZevTestFilePath, second);
        EXPECT_EQ(report().lbTexteFileName[1]->text(), QStringLiteral("1-17.zev"));
        EXPECT_EQ(report().txtNotes->text(), QStringLiteral("OLTC check"));
        EXPECT_EQ(report().txtTemperature->text(), QStringLiteral("21 \u00B0C"));
        EXPECT_EQ(report().lbTexteCompensedTemp[1]->text(), QString());
        EXPECT_EQ(report().cbCompensation->currentText(), QString());
        EXPECT_EQ(report().visibleRowCount(), 3);
        for (int row = 0; row < 3; ++row)
            for (const Col c : {Col::CompensatedA, Col::CompensatedB})
                EXPECT_EQ(report().cellText(row, c), QStringLiteral("---")) << row;
        // The first file's fourth tap is gone (a row without a tap shows
        // "---" in its compensated cells only).
        for (int c = 0; c < ZevWorkingCopy::ColumnCount; ++c) {
            const bool compensated = c == Col::CompensatedA || c == Col::CompensatedB;
            EXPECT_EQ(report().cellText(3, Col(c)), compensated ? QStringLiteral("---") : QString()) << c;
        }
        EXPECT_EQ(report().workingCopy().header.Notes, QStringLiteral("OLTC check"));
        EXPECT_EQ(CompensationDialogSettings().Ts, 0.0);  // the reference temperature is asked again
        report().close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(ZevReportWindowTest, AFileFarLargerThanAnyTestFileIsRefusedUnread)
{
    testenv::resetSettings();
    QWidget owner;
    SetModalRunner([&](QWidget *window, QWidget *) { modal.append(window); });
    const QString good = copyOf("1-17.zev");
    prompts.queueOpenFile(good);
    OpenZEVTestFileCommand(&owner);
    ASSERT_EQ(modal.size(), 1);

    // A test file followed by enough blank lines to pass the bound.
    QFile source(good);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray bytes = source.readAll();
    bytes += QByteArray(TestFileMaxBytes + 1 - bytes.size(), ' ');
    const QString huge = dir.filePath(QStringLiteral("huge.zev"));
    QFile out(huge);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    prompts.clear();
    prompts.queueOpenFile(huge);
    OpenZEVTestFileCommand(&owner);
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].startsWith(GetLangText(QStringLiteral("frmZEVBasicReport.MessageBox_FileTooLarge"))));
    EXPECT_TRUE(prompts.messages()[0].contains(huge));
    EXPECT_EQ(modal.size(), 1);
    EXPECT_EQ(ZevTestFilePath, good);
    EXPECT_EQ(report().lbTexteFileName[1]->text(), QStringLiteral("1-17.zev"));
}
