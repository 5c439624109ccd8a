/*
 * A GoogleTest suite that drives the main window's commands and checks what each one leaves
 * behind. It covers menu entries that call replaceable hooks, the knee-type boxes and the blocking
 * wait for them, and closing the main window, which ends waits, modal windows and the program. It
 * also covers language switching, starting the external converter, and the data-folder settings
 * window. Every test uses the Commands fixture, which loads the main form and then clears the
 * prompt record; the parameterized suites KneeBoxes and ChangeFolder reuse it. Tests that must act
 * while a wait or modal loop is running schedule a 20 ms single-shot timer that fires from inside
 * that loop.
 */
#include "CaseName.h"
#include "ShellFixture.h"

#include "platform/EventWaits.h"
#include "platform/ui/ModalWindows.h"
#include "shell/LanguageFiles.h"
#include "shell/ui/ShellTranslators.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QMenuBar>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

class Commands : public ShellTest {
protected:
    // Loading must report StartupOk, or the ASSERT stops the test here. Prompts are cleared only
    // after loading, so anything asked during start-up does not count in a test's prompt checks.
    void SetUp() override
    {
        ShellTest::SetUp();
        knownDataFolders();
        ASSERT_EQ(main->Form_Load(), frmMain::StartupOk);
        prompts.clear();
    }
};

TEST_F(Commands, MenuCommandsCallTheirHooks)
{
    // The hooks append to calls in the order they run, so the expected list checks both which hook
    // each command reaches and the order of the triggers.
    QStringList calls;
    frmMainHooks &h = frmMain::hooks();
    h.KOBFiles = [&] { calls << "KOBFiles"; };
    h.ZEVFiles = [&] { calls << "ZEVFiles"; };
    h.ExportExcel = [&](bool fromDialog) { calls << (fromDialog ? "Excel(dialog)" : "Excel(reopen)"); };
    h.ZEVBR = [&] { calls << "ZEVBR"; };
    // The three knee entries share one hook and pass their box index: IEEE30 gives 0, IEEE45 gives
    // 1 and ANSI/IEC1050 gives 2.
    h.KOBCRKnee = [&](int box) { calls << "Knee " + QString::number(box); };
    h.UploadPcDevice = [&] { calls << "Upload"; };
    h.CompanyLogo = [&] { calls << "Logo"; };

    for (const char *entry : {"mnKOBFiles", "mnZEVFiles", "mnExcel", "mnKOBCRIEEE30", "mnKOBIEEE45",
                              "mnKOBANSIIEC1050", "mnUploadPcDevice", "mnCLogo"})
        main->menuEntry(QString::fromLatin1(entry))->trigger();
    // The slot is called directly because QAction::trigger() does nothing on a disabled action.
    main->mnZEVBR_Click();  // its entry is disabled from start-up on
    // Passing false selects the "reopen" form of the export, which the first test of this suite
    // tells apart from the menu's dialog form.
    main->ExportExcel(false);

    const QStringList expected = {"KOBFiles", "ZEVFiles", "Excel(dialog)", "Knee 0", "Knee 1",
                                  "Knee 2",   "Upload",   "Logo",          "ZEVBR",  "Excel(reopen)"};
    EXPECT_EQ(calls, expected);
}

TEST_F(Commands, CommandsWithoutHooksDoNothing)
{
    // No hooks are assigned in this test; the only check is that none of these commands asks the
    // user anything.
    for (const char *entry : {"mnKOBFiles", "mnZEVFiles", "mnExcel", "mnUploadPcDevice", "mnCLogo"})
        main->menuEntry(QString::fromLatin1(entry))->trigger();
    main->mnZEVAR_Click();
    EXPECT_TRUE(prompts.asked().isEmpty());
}

class KneeBoxes : public Commands, public ::testing::WithParamInterface<int> {};

TEST_P(KneeBoxes, ClickRecordsTheBoxHidesAndUnchecksTheBoxes)
{
    // The boxes are shown first, so the isHidden checks below prove that the click itself hid
    // every box.
    for (QCheckBox *box : main->chkKneeType)
        box->show();
    main->chkKneeType[GetParam()]->click();
    EXPECT_EQ(main->KneeBoxPicked, GetParam());
    EXPECT_TRUE(main->KneeTypeChosen);
    for (QCheckBox *box : main->chkKneeType) {
        EXPECT_TRUE(box->isHidden());
        EXPECT_FALSE(box->isChecked());
    }
}

// The boxes by the knee standard each stands for.
std::string kneeBoxName(const ::testing::TestParamInfo<int> &info)
{
    // The order follows the box indices 0, 1 and 2. The names contain only letters and digits, as
    // gtest parameter names require.
    const char *const standards[] = {"Ieee30", "Ieee45", "AnsiIec1050"};
    return standards[info.param];
}

INSTANTIATE_TEST_SUITE_P(Boxes, KneeBoxes, ::testing::Values(0, 1, 2), kneeBoxName);

TEST_F(Commands, WaitForKneeTypeEndsWithTheClick)
{
    bool menuEnabledDuringWait = true;
    // The timer fires inside WaitForKneeType's loop, so it records the menu bar state while the
    // wait is running, then ends the wait with box 1.
    QTimer::singleShot(20, main.get(), [&] {
        menuEnabledDuringWait = main->menuBar()->isEnabled();
        main->chkKneeType[1]->click();
    });
    // The wait returns the index of the clicked box.
    EXPECT_EQ(main->WaitForKneeType(), std::optional<int>(1));
    EXPECT_FALSE(menuEnabledDuringWait);  // no other command while the boxes wait
    EXPECT_TRUE(main->menuBar()->isEnabled());
    // exits records the exit codes requested; an empty list means the wait did not end the
    // program.
    EXPECT_TRUE(exits.isEmpty());
}

TEST_F(Commands, ClosingTheMainWindowEndsAWaitAndTheProgram)
{
    main->show();
    // A busy window and the ProcessInProgress flag are set up so the test can check that closing
    // the main window clears both.
    frmProcessProgress &busy = platform::SingleWindow<frmProcessProgress>::get();
    ProcessInProgress = true;
    busy.show();
    QTimer::singleShot(20, main.get(), [this] { main->close(); });

    // A wait ended by closing the window, not by a click, yields no box.
    EXPECT_EQ(main->WaitForKneeType(), std::nullopt);

    EXPECT_TRUE(ProgramEnding);
    // Exactly one exit is requested, with code 0.
    EXPECT_EQ(exits, QList<int>{0});
    EXPECT_FALSE(busy.isVisible());
    EXPECT_FALSE(ProcessInProgress);
    // Later waits and modal windows return at once.
    QEventLoop loop;
    // Once the program is ending, RunWait returns -1 at once instead of running the loop, and
    // YieldToEvents reports false.
    EXPECT_EQ(RunWait(loop), -1);
    EXPECT_FALSE(YieldToEvents());
}

TEST_F(Commands, ModalWindowReturnsWhenHiddenAndWhenTheProgramEnds)
{
    // With no runner, ShowModalOwned really blocks, so the OK click has to come from the timer 20
    // ms later.
    SetModalRunner(nullptr);  // the real modal display
    frmGeneralSetting &w = platform::SingleWindow<frmGeneralSetting>::get();
    QTimer::singleShot(20, &w, [&w] { w.btOk->click(); });
    ShowModalOwned(&w, main.get());
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(exits.isEmpty());

    // Already visible: only brought forward, no wait.
    w.show();
    // This call returns at once, so no timer is needed here.
    ShowModalOwned(&w, main.get());
    EXPECT_TRUE(w.isVisible());
    w.hide();

    main->show();
    QTimer::singleShot(20, main.get(), [this] { main->close(); });
    // This time the wait is ended by closing the main window, not by the window's own OK button.
    ShowModalOwned(&w, main.get());
    EXPECT_TRUE(ProgramEnding);
    EXPECT_EQ(exits, QList<int>{0});
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Commands, LanguageSwitchStoresTheNameAndRetranslates)
{
    // A French language file is written so the switch succeeds; the Polish test below writes none.
    lang.writeFrench();
    main->menuEntry(QStringLiteral("mnuFrancais"))->trigger();

    // The stored language name is the upper-case word, while the file name is the short code.
    EXPECT_EQ(language(), QStringLiteral("FRANCAIS"));
    EXPECT_EQ(GetLanguageFileName(), QStringLiteral("fr"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Logiciel de test Parvane"));
    EXPECT_EQ(main->menuEntry(QStringLiteral("mnFiles"))->text(), QStringLiteral("Fichiers"));
    EXPECT_EQ(main->menuEntry(QStringLiteral("mnuFrancais"))->text(), QString::fromUtf8("Français"));
    EXPECT_EQ(main->menuEntry(QStringLiteral("mnuPolish"))->text(), QStringLiteral("Polski"));
    EXPECT_TRUE(main->menuEntry(QStringLiteral("mnLangue"))->isVisible());
    // Windows other than the main one are retranslated as well.
    EXPECT_EQ(platform::SingleWindow<frmAbout>::get().windowTitle(), QStringLiteral("A propos"));
    EXPECT_TRUE(prompts.asked().isEmpty());

    // Switching back to English works here without writing any file.
    main->menuEntry(QStringLiteral("mnuAnglais"))->trigger();
    EXPECT_EQ(language(), QStringLiteral("ENGLISH"));
    EXPECT_EQ(main->menuEntry(QStringLiteral("mnFiles"))->text(), QStringLiteral("Files"));
}

TEST_F(Commands, LanguageSwitchToMissingFileKeepsTheCurrentLanguage)
{
    // No Polish file exists, so the switch fails with a single message.
    main->menuEntry(QStringLiteral("mnuPolish"))->trigger();

    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("Unable to find langage files")});
    EXPECT_EQ(GetLanguageFileName(), QStringLiteral("en"));
    // Everything stays as it was: the language name is still empty, the file is still "en" and the
    // title is still English.
    EXPECT_TRUE(language().isEmpty());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Parvane test software"));
    EXPECT_TRUE(exits.isEmpty());
}

TEST_F(Commands, LanguageSwitchUnloadsTheUploadWindowAfterTranslating)
{
    lang.writeFrench();
    QStringList calls;
    // The expected order shows that the upload window is translated before it is unloaded. Both
    // registrations are removed afterwards because their lambdas hold a reference to the local
    // calls list.
    RegisterTranslator(QStringLiteral("frmUploadDevice"), [&] { calls << "translate upload"; });
    SetUploadWindowUnloader([&] { calls << "unload upload"; });
    main->menuEntry(QStringLiteral("mnuFrancais"))->trigger();
    UnregisterTranslator(QStringLiteral("frmUploadDevice"));
    SetUploadWindowUnloader(nullptr);
    EXPECT_EQ(calls, (QStringList{"translate upload", "unload upload"}));
}

TEST_F(Commands, AboutIsShownModeless)
{
    main->menuEntry(QStringLiteral("mnuAbout"))->trigger();
    EXPECT_TRUE(platform::SingleWindow<frmAbout>::get().isVisible());
    // Nothing is recorded as modal, so About is shown modeless.
    EXPECT_TRUE(modalShown.isEmpty());
    platform::SingleWindow<frmAbout>::get().hide();
}

TEST_F(Commands, ConverterEntryStartsTheConverterInTheProgramFolder)
{
    // The main window is rebuilt after the script is written because the converter entry's
    // visibility is decided at load.
    main.reset();
    // The script writes kob-started into its working folder, which the test then looks for under
    // lang.path, the program folder.
    writeConverter(QStringLiteral("kob_report_converter"), "#!/bin/sh\necho started > kob-started\n");
    main = std::make_unique<frmMain>();
    ASSERT_EQ(main->Form_Load(), frmMain::StartupOk);
    ASSERT_TRUE(main->menuEntry(QStringLiteral("mnBatchConvertKobPDF"))->isVisible());

    main->menuEntry(QStringLiteral("mnBatchConvertKobPDF"))->trigger();

    // The converter runs on its own (detached): its file is waited for, up to
    // a last-resort bound far beyond what starting a script needs.
    QElapsedTimer t;
    t.start();
    // The file is polled every 20 ms, for at most 120000 ms (two minutes).
    while (!QFileInfo::exists(lang.path(QStringLiteral("kob-started"))) && t.elapsed() < 120000)
        QThread::msleep(20);
    EXPECT_TRUE(QFileInfo::exists(lang.path(QStringLiteral("kob-started"))));

    // A converter gone since start-up: nothing happens.
    lang.remove(QStringLiteral("kob_report_converter"));
    // Both converter slots are called directly; the ZEV converter was never written and the KOB
    // one has just been removed.
    main->mnBatchConvertKobPDF_Click();
    main->mnBatchConvertZevCsv_Click();
    EXPECT_TRUE(prompts.asked().isEmpty());
}

// The data-folder window.

TEST_F(Commands, DataFilesPathShowsTheSavedFoldersModal)
{
    // Only ZEV gets a custom parent here; KOB keeps the data folder that the fixture saved.
    setSetting(QStringLiteral("UserFileTransfert"), QStringLiteral("ZEV"), QStringLiteral("/srv/zev"));
    main->menuEntry(QStringLiteral("mnDataFilesPath"))->trigger();

    frmGeneralSetting &w = platform::SingleWindow<frmGeneralSetting>::get();
    ASSERT_EQ(modalShown, QList<QWidget *>{&w});
    EXPECT_EQ(modalOwners, QList<QWidget *>{main.get()});
    EXPECT_EQ(w.txtCurrentKOBFilesPath->text(), data.path() + QStringLiteral("/KOB/Files/"));
    // The label is built as parent, family and "/Files/": "/srv/zev" gives "/srv/zev/ZEV/Files/".
    EXPECT_EQ(w.txtCurrentZEVFilesPath->text(), QStringLiteral("/srv/zev/ZEV/Files/"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Data files path"));
}

TEST_F(Commands, DataFilesPathWithNoSavedParentShowsTheSuffix)
{
    platform::DeleteSetting(QStringLiteral("Parvane"), QStringLiteral("UserFileTransfert"), QStringLiteral("KOB"));
    main->mnDataFilesPath_Click();
    // With no saved parent, the empty parent leaves only the suffix "/KOB/Files/".
    EXPECT_EQ(platform::SingleWindow<frmGeneralSetting>::get().txtCurrentKOBFilesPath->text(), QStringLiteral("/KOB/Files/"));
    EXPECT_EQ(platform::SingleWindow<frmGeneralSetting>::get().txtCurrentZEVFilesPath->text(), QStringLiteral("/ZEV/Files/"));
}

// Each case sets the family (zev), the answer to the confirmation, whether the family folder
// already exists, and whether the change should be saved.
struct ChangeCase {
    const char *name;
    bool zev;
    QMessageBox::StandardButton answer;
    bool familyFolderExists;
    bool expectSaved;
};

// This makes gtest print the case name, not raw bytes, when a check fails.
void PrintTo(const ChangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class ChangeFolder : public Commands, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeFolder, AsksThenCreatesSavesAndShows)
{
    const ChangeCase &c = GetParam();
    const QString family = c.zev ? QStringLiteral("ZEV") : QStringLiteral("KOB");
    QTemporaryDir chosen;
    if (c.familyFolderExists)
        QDir(chosen.path()).mkdir(family);
    const QString before = setting(QStringLiteral("UserFileTransfert"), family);
    frmGeneralSetting &w = platform::SingleWindow<frmGeneralSetting>::get();
    // Both labels start as "old", so an unchanged label shows that nothing was written to it.
    w.txtCurrentKOBFilesPath->setText(QStringLiteral("old"));
    w.txtCurrentZEVFilesPath->setText(QStringLiteral("old"));
    TranslateFrmGeneralSetting();
    // Answers are taken in order: first the folder picker, then the confirmation button.
    prompts.queueFolder(chosen.path());
    prompts.queueButton(c.answer);

    (c.zev ? w.btChangeZEVFilePath : w.btChangeKOBFilePath)->click();

    ASSERT_GE(prompts.asked().size(), 2) << c.name;
    EXPECT_EQ(prompts.asked()[0].text, QStringLiteral("Please select a folder:"));
    EXPECT_EQ(prompts.asked()[1].text, QStringLiteral("Are you sure?"));
    QLabel *label = c.zev ? w.txtCurrentZEVFilesPath : w.txtCurrentKOBFilesPath;
    // This checks whether the click created <chosen>/<family>/Files.
    const bool filesFolder = QFileInfo(QDir(chosen.path()).filePath(family + "/Files")).isDir();
    if (c.expectSaved) {
        EXPECT_EQ(setting(QStringLiteral("UserFileTransfert"), family), chosen.path()) << c.name;
        EXPECT_EQ(label->text(), chosen.path() + "/" + family + "/Files/") << c.name;
        // Files is created only when the family folder was missing: "kob existing" is still saved
        // but creates no Files folder.
        EXPECT_EQ(filesFolder, !c.familyFolderExists) << c.name;
    } else {
        // A No answer ("kob no") keeps the old setting and label and creates nothing.
        EXPECT_EQ(setting(QStringLiteral("UserFileTransfert"), family), before) << c.name;
        EXPECT_EQ(label->text(), QStringLiteral("old")) << c.name;
        EXPECT_FALSE(filesFolder) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangeFolder,
                         ::testing::Values(ChangeCase{"kob yes", false, QMessageBox::Yes, false, true},
                                           ChangeCase{"zev yes", true, QMessageBox::Yes, false, true},
                                           ChangeCase{"kob no", false, QMessageBox::No, false, false},
                                           ChangeCase{"kob existing", false, QMessageBox::Yes, true, true}),
                         NameOfCase());

TEST_F(Commands, ChangeFolderCancelledChangesNothing)
{
    frmGeneralSetting &w = platform::SingleWindow<frmGeneralSetting>::get();
    w.txtCurrentKOBFilesPath->setText(QStringLiteral("old"));
    w.btChangeKOBFilePath->click();
    // No folder is queued, so the picker comes back empty and no confirmation follows.
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(w.txtCurrentKOBFilesPath->text(), QStringLiteral("old"));
    // The KOB setting stays at the data folder that the fixture saved.
    EXPECT_EQ(setting(QStringLiteral("UserFileTransfert"), QStringLiteral("KOB")), data.path());
}

TEST_F(Commands, ChangeFolderThatCannotBeCreatedSavesNothing)
{
    // A plain file takes the chosen path, so the family folder cannot be created under it.
    const QString notAFolder = QDir(data.path()).filePath(QStringLiteral("plain-file"));
    QFile f(notAFolder);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    frmGeneralSetting &w = platform::SingleWindow<frmGeneralSetting>::get();
    w.txtCurrentZEVFilesPath->setText(QStringLiteral("old"));
    prompts.queueFolder(notAFolder);
    prompts.queueButton(QMessageBox::Yes);
    // The Ok answers the error message that follows the confirmation, which is why two messages
    // are expected below.
    prompts.queueButton(QMessageBox::Ok);

    w.btChangeZEVFilePath->click();

    const QStringList messages = prompts.messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].contains(QStringLiteral("Unable to create")));
    // The ZEV setting stays empty, as it was before the click.
    EXPECT_TRUE(setting(QStringLiteral("UserFileTransfert"), QStringLiteral("ZEV")).isEmpty());
    EXPECT_EQ(w.txtCurrentZEVFilesPath->text(), QStringLiteral("old"));
}

TEST_F(Commands, OkHidesTheSettingsWindow)
{
    frmGeneralSetting &w = platform::SingleWindow<frmGeneralSetting>::get();
    w.show();
    w.btOk->click();
    EXPECT_FALSE(w.isVisible());
    // Ok only hides the window; it stays loaded as the single instance.
    EXPECT_TRUE(platform::SingleWindow<frmGeneralSetting>::isLoaded());
}

} // namespace
