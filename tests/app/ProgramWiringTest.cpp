// The program started as main() starts it (StartProgram: the wiring, then the
// main window's start-up), offscreen, with scripted prompts: every command of
// the main menu reaches its dialog or window, and a language switch reaches
// the windows outside the shell.

#include "QStringPrint.h"
#include "ProgramWiring.h"

#include "ScriptedPrompts.h"
#include "TestEnvironment.h"

#include "device/ui/frmUploadDevice.h"
#include "kob/ui/KobShellHooks.h"
#include "kob/ui/frmKOBCondensedReport.h"
#include "platform/EventWaits.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "platform/ui/ModalWindows.h"
#include "platform/ui/SingleWindow.h"
#include "shell/LanguageFiles.h"
#include "shell/ShellState.h"
#include "shell/ui/TestFileDialogs.h"
#include "shell/ui/frmAbout.h"
#include "shell/ui/frmCompensedResistanceSetting.h"
#include "shell/ui/frmGeneralSetting.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/frmProcessLogo.h"
#include "shell/ui/frmProcessProgress.h"
#include "zev/ui/frmPrintVGraph.h"
#include "zev/ui/frmPrintZEVBasicReport.h"
#include "zev/ui/frmZEVBasicReport.h"
#include "zev/ui/frmZEVVGraph.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <ostream>
#include <utility>


namespace {

// The windows a test may have loaded, unloaded so the next test (in the same
// process) starts from none.
void unloadProgramWindows()
{
    UnloadFrmUploadDevice();
    platform::SingleWindow<frmPrintVGraph>::unload();
    platform::SingleWindow<frmZEVVGraph>::unload();
    platform::SingleWindow<frmPrintZEVBasicReport>::unload();
    platform::SingleWindow<frmZEVBasicReport>::unload();
    platform::SingleWindow<frmKOBCondensedReport>::unload();
    platform::SingleWindow<frmCompensedResistanceSetting>::unload();
    platform::SingleWindow<frmProcessLogo>::unload();
    platform::SingleWindow<frmProcessProgress>::unload();
    platform::SingleWindow<frmAbout>::unload();
    platform::SingleWindow<frmGeneralSetting>::unload();
    delete frmMain::current();
}

// Records the titles a window is given.
class TitleRecorder : public QObject {
public:
    QStringList titles;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowTitleChange)
            titles << static_cast<QWidget *>(watched)->windowTitle();
        return false;
    }
};

class ProgramWiringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::resetSettings();
        for (const char *name : {"en.lng", "fr.lng", "polish.lng"})
            ASSERT_TRUE(QFile::copy(QDir(testenv::binFolder()).filePath(QLatin1String(name)),
                                    program.filePath(QLatin1String(name))));
        platform::setProgramFolder(program.path());
        // Data folders known: the start-up asks nothing.
        for (const char *family : {"KOB", "ZEV"})
            platform::SaveSetting(QStringLiteral("Parvane"), QStringLiteral("UserFileTransfert"),
                                  QLatin1String(family), data.path());
        // The upload window's scan finds no port.
        qputenv("PARVANE_SERIAL_PORTS", testenv::missingSerialPortPath().toLocal8Bit());
        ProgramEnding = false;
        ProcessInProgress = false;
        // Nothing but the wiring sets the hooks and the translators.
        frmMain::hooks() = frmMainHooks{};
        SetKobShellHooks({});
        for (const QString &window : wiredWindows())
            UnregisterTranslator(window);
        SetUploadWindowUnloader(nullptr);
        frmMain::setExitHandler([this](int status) { exits.append(status); });
        SetModalRunner([this](QWidget *window, QWidget *owner) {
            modalShown.append(window->objectName());
            modalOwners.append(owner);
        });

        ASSERT_EQ(StartProgram(), frmMain::StartupOk);
        main = frmMain::current();
        ASSERT_NE(main, nullptr);
        EXPECT_TRUE(main->isVisible());
        EXPECT_TRUE(prompts.asked().isEmpty());
    }

    void TearDown() override
    {
        unloadProgramWindows();
        frmMain::hooks() = frmMainHooks{};
        SetKobShellHooks({});
        for (const QString &window : wiredWindows())
            UnregisterTranslator(window);
        SetUploadWindowUnloader(nullptr);
        SetModalRunner(nullptr);
        frmMain::setExitHandler(nullptr);
        qunsetenv("PARVANE_SERIAL_PORTS");
        platform::setProgramFolder(QString());
        LangFilePath.clear();
        ProgramEnding = false;
        ProcessInProgress = false;
        ZevTestFilePath.clear();
        KobTestFilePath.clear();
    }

    static QStringList wiredWindows()
    {
        return {QStringLiteral("frmUploadDevice"), QStringLiteral("frmKOBCondensedReport"),
                QStringLiteral("frmZEVBasicReport"), QStringLiteral("frmZEVVGraph")};
    }

    void trigger(const char *entry)
    {
        QAction *action = main->menuEntry(QLatin1String(entry));
        ASSERT_NE(action, nullptr) << entry;
        // The View entries are disabled from start-up on; their commands are
        // reached as the menu would reach them once enabled.
        main->setEntryEnabled(QLatin1String(entry), true);
        action->trigger();
    }

    QTemporaryDir program;
    QTemporaryDir data;
    platform::ScriptedPrompts prompts;
    frmMain *main = nullptr;
    QList<int> exits;
    QStringList modalShown;
    QList<QWidget *> modalOwners;
};

// One main-menu command: what the scripted prompts answer, and what the
// command must reach.
struct MenuCase {
    const char *entry;
    const char *openFile;        // golden file chosen in the open dialog; nullptr: cancel
    QString (*dialogFilter)();   // an open dialog with this filter is asked; nullptr: none
    const char *modalWindow;     // then this window is shown modal, owned by the main window
    const char *kneeType;        // the knee standard the report then shows; nullptr: none
};

void PrintTo(const MenuCase &c, std::ostream *os)
{
    *os << c.entry;
}

class MenuCommands : public ProgramWiringTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuCommands, ReachTheirWindows)
{
    const MenuCase &c = GetParam();
    if (c.openFile)
        prompts.queueOpenFile(QDir(testenv::dataFolder()).filePath(QLatin1String(c.openFile)));

    trigger(c.entry);

    if (c.dialogFilter) {
        ASSERT_FALSE(prompts.asked().isEmpty()) << "no dialog asked";
        const platform::RecordedPrompt &asked = prompts.asked().first();
        EXPECT_EQ(asked.kind, platform::RecordedPrompt::Kind::OpenFile);
        EXPECT_EQ(asked.file.filter, c.dialogFilter());
    } else {
        EXPECT_TRUE(prompts.asked().isEmpty());
    }
    if (c.modalWindow) {
        EXPECT_EQ(modalShown, QStringList{QLatin1String(c.modalWindow)});
        EXPECT_EQ(modalOwners, QList<QWidget *>{main});
    } else {
        EXPECT_TRUE(modalShown.isEmpty());
    }
    if (c.kneeType) {
        const frmKOBCondensedReport *report = platform::SingleWindow<frmKOBCondensedReport>::ifLoaded();
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->lbKneeType[1]->text(), QLatin1String(c.kneeType));
        EXPECT_EQ(report->parentWidget(), main);
    }
    EXPECT_TRUE(exits.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    MainMenu, MenuCommands,
    ::testing::Values(
        MenuCase{"mnKOBFiles", nullptr, &KOBTestFileFilter, nullptr, nullptr},
        MenuCase{"mnZEVFiles", nullptr, &ZEVTestFileFilter, nullptr, nullptr},
        MenuCase{"mnZEVFiles", "zev/1-17.zev", &ZEVTestFileFilter, "frmZEVBasicReport", nullptr},
        MenuCase{"mnExcel", nullptr, &KOBTestFileFilter, nullptr, nullptr},
        MenuCase{"mnCLogo", nullptr, &LogoPictureFilter, nullptr, nullptr},
        MenuCase{"mnDataFilesPath", nullptr, nullptr, "frmGeneralSetting", nullptr},
        MenuCase{"mnZEVBR", nullptr, nullptr, "frmZEVBasicReport", nullptr},
        MenuCase{"mnKOBCRIEEE30", nullptr, nullptr, "frmKOBCondensedReport", "IEEE 30"},
        MenuCase{"mnKOBIEEE45", nullptr, nullptr, "frmKOBCondensedReport", "IEEE 45"},
        MenuCase{"mnKOBANSIIEC1050", nullptr, nullptr, "frmKOBCondensedReport", "AINSI/IEC10/50"}),
    [](const ::testing::TestParamInfo<MenuCase> &info) {
        return std::string(info.param.entry) + (info.param.openFile ? "_WithAFile" : "");
    });

TEST_F(ProgramWiringTest, DeviceToPcShowsTheUploadWindowModalOverTheMainWindow)
{
    QPointer<frmUploadDevice> shown;
    bool visible = false, modal = false;
    QWidget *owner = nullptr;
    // Runs inside the window's modal display: note it, then close it as the
    // user would. (A timer of the test's own: it goes with the test when no
    // window came.)
    QTimer inside;
    inside.setSingleShot(true);
    QObject::connect(&inside, &QTimer::timeout, [&] {
        shown = platform::SingleWindow<frmUploadDevice>::ifLoaded();
        if (!shown)
            return;
        visible = shown->isVisible();
        modal = shown->isModal();
        owner = shown->parentWidget();
        shown->close();
    });
    inside.start(0);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (frmUploadDevice *w = platform::SingleWindow<frmUploadDevice>::ifLoaded())
            w->close();
    });
    watchdog.start(20000);

    trigger("mnUploadPcDevice");

    EXPECT_TRUE(visible);
    EXPECT_TRUE(modal);
    EXPECT_EQ(owner, main);
    EXPECT_EQ(platform::SingleWindow<frmUploadDevice>::ifLoaded(), nullptr);  // closing unloads it
}

TEST_F(ProgramWiringTest, StartUpMakesNoWindowButTheMainOne)
{
    // Every other window is made when it is first used (its menus are the
    // main window's own).
    QStringList others;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != main && !qobject_cast<QMenu *>(w))
            others << w->objectName() + QLatin1Char(' ') + QLatin1String(w->metaObject()->className());
    EXPECT_TRUE(others.isEmpty()) << others.join(", ").toStdString();
}

TEST_F(ProgramWiringTest, OpeningAKobFileHidesTheZevReport)
{
    frmZEVBasicReport &zev = platform::SingleWindow<frmZEVBasicReport>::get();
    zev.show();

    trigger("mnKOBFiles");  // the open dialog is cancelled

    EXPECT_FALSE(zev.isVisible());
    ASSERT_FALSE(prompts.asked().isEmpty());
    EXPECT_EQ(prompts.asked().first().file.filter, KOBTestFileFilter());
}

TEST_F(ProgramWiringTest, KobFileOpensTheReportWithTheStandardOfTheKneeBoxTicked)
{
    // The KOB data folder of the settings, where the open dialog starts.
    const QString kobFiles = QDir(data.path()).filePath(QStringLiteral("KOB/Files"));
    ASSERT_TRUE(QDir().mkpath(kobFiles));
    prompts.queueOpenFile(QDir(testenv::dataFolder()).filePath(QStringLiteral("kob/1-SN1234_A.txt")));
    // The second knee box is ticked once the main window waits for it; a
    // wait that never begins gets the click after some seconds.
    QString statusDuringWait;
    QTimer picker;
    picker.setInterval(1);
    int ticks = 0;
    QObject::connect(&picker, &QTimer::timeout, [&] {
        const bool waiting = !main->menuBar()->isEnabled() && !main->chkKneeType[1]->isHidden();
        if (!waiting && ++ticks < 5000)
            return;
        statusDuringWait = main->statusText();
        picker.stop();
        main->chkKneeType[1]->click();
    });
    picker.start();

    trigger("mnKOBFiles");

    ASSERT_FALSE(prompts.asked().isEmpty());
    EXPECT_EQ(prompts.asked().first().file.filter, KOBTestFileFilter());
    EXPECT_EQ(prompts.asked().first().file.startFolder, kobFiles);
    EXPECT_EQ(statusDuringWait, GetLangText(QStringLiteral("frmMain.stBar1.Panels.Text.ProcessProgress")));
    EXPECT_EQ(modalShown, QStringList{QStringLiteral("frmKOBCondensedReport")});
    EXPECT_EQ(modalOwners, QList<QWidget *>{main});
    const frmKOBCondensedReport *report = platform::SingleWindow<frmKOBCondensedReport>::ifLoaded();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->lbKneeType[1]->text(), QStringLiteral("IEEE 45"));
    EXPECT_EQ(report->lbTexteFileName[1]->text(), QStringLiteral("1-SN1234_A.txt"));
    EXPECT_EQ(main->statusText(), GetLangText(QStringLiteral("frmMain.stBar1.Panels.Text.Ready")));
    EXPECT_TRUE(exits.isEmpty());
}

TEST_F(ProgramWiringTest, LanguageSwitchTranslatesTheReportWindowsAndUnloadsTheUploadWindow)
{
    // An upload window left loaded (as after a run): the switch gives it the
    // new texts, then unloads it.
    frmUploadDevice &upload = platform::SingleWindow<frmUploadDevice>::get();
    TitleRecorder uploadTitles;
    upload.installEventFilter(&uploadTitles);
    // Two report windows made before the switch (as after opening a file).
    QPointer<QWidget> zevReport = &platform::SingleWindow<frmZEVBasicReport>::get();
    QPointer<QWidget> kobReport = &platform::SingleWindow<frmKOBCondensedReport>::get();

    trigger("mnuFrancais");

    EXPECT_EQ(GetLanguageFileName(), QStringLiteral("fr"));
    const QString uploadCaption = GetLangText(QStringLiteral("frmMain.mnUploadPcDevice.Caption"));
    EXPECT_NE(uploadCaption, QStringLiteral("Device --> PC"));
    EXPECT_TRUE(uploadTitles.titles.contains(uploadCaption)) << uploadTitles.titles.join(" | ").toStdString();
    EXPECT_EQ(platform::SingleWindow<frmUploadDevice>::ifLoaded(), nullptr);

    const auto caption = [](const char *window) {
        return GetLangText(QLatin1String(window) + QStringLiteral(".Caption"));
    };
    // The report windows that exist carry the French captions.
    ASSERT_TRUE(zevReport && kobReport);
    EXPECT_EQ(zevReport->windowTitle(), caption("frmZEVBasicReport"));
    EXPECT_EQ(kobReport->windowTitle(), caption("frmKOBCondensedReport"));
    // The switch makes no window; one made later is made in French.
    EXPECT_FALSE(platform::SingleWindow<frmZEVVGraph>::isLoaded());
    EXPECT_FALSE(platform::SingleWindow<frmAbout>::isLoaded());
    EXPECT_EQ(platform::SingleWindow<frmZEVVGraph>::get().windowTitle(), caption("frmZEVVGraph"));
    platform::SingleWindow<frmZEVBasicReport>::unload();
    EXPECT_EQ(platform::SingleWindow<frmZEVBasicReport>::get().windowTitle(), caption("frmZEVBasicReport"));
    EXPECT_TRUE(prompts.asked().isEmpty());
}

} // namespace
