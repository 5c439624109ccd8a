/*
 * Exercises frmMain::Form_Load start-up through the ShellTest fixture. It checks which menu
 * entries end up visible and enabled, depending on which converter scripts sit in the program
 * folder. It also checks how the first-start dialogs create data folders and store the
 * UserFileTransfert keys, and how the stored language and the language files shape window texts
 * and failure statuses. Each test first arranges settings, files and queued prompt answers, then
 * calls Form_Load. It then checks the returned status, the recorded prompts, the settings store
 * and the filesystem. Queued answers are consumed in the order start-up asks, so the queue order
 * must match that sequence.
 */
#include "CaseName.h"
#include "ShellFixture.h"

#include "platform/ui/QtPrompts.h"
#include "shell/LanguageFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace {

// Compared through QString::fromLatin1 with the text of the first recorded prompt, so it must
// match the English first-start text character for character, including the double space.
const char *const kFirstStartMessage = "Data directory not exist.  Select directory for data storage.";

// Keeps the menuEntryNames order, so the result can be compared directly with a copy of that list
// from which names have been removed.
QStringList visibleEntries(const frmMain &main)
{
    QStringList out;
    for (const QString &name : main.menuEntryNames())
        if (main.menuEntry(name)->isVisible())
            out << name;
    return out;
}

// Besides collecting the names that entryEnabled reports, this checks that every visible entry's
// widget isEnabled agrees with entryEnabled; hidden entries are not checked, so their widget state
// may differ.
QStringList enabledEntries(const frmMain &main)
{
    QStringList out;
    for (const QString &name : main.menuEntryNames()) {
        if (main.entryEnabled(name))
            out << name;
        // A visible entry is usable exactly when enabled.
        if (main.menuEntry(name)->isVisible()) {
            EXPECT_EQ(main.menuEntry(name)->isEnabled(), main.entryEnabled(name)) << name.toStdString();
        }
    }
    return out;
}

// One row of the menu table: a printable name, and whether the kob and zev converter scripts are
// written before start-up.
struct ConverterCase {
    const char *name;
    bool kob;
    bool zev;
};

// gtest prints the parameter through this overload, so failure messages show the case name instead
// of raw bytes.
void PrintTo(const ConverterCase &c, std::ostream *os)
{
    *os << c.name;
}

class MenuTable : public ShellTest, public ::testing::WithParamInterface<ConverterCase> {};

TEST_P(MenuTable, VisibleAndEnabledStatesAfterStartup)
{
    const ConverterCase &c = GetParam();
    if (c.kob)
        writeConverter(QStringLiteral("kob_report_converter"));
    if (c.zev)
        writeConverter(QStringLiteral("zev_report_converter"));
    // Storing a data folder key keeps start-up from asking anything, so no answers need to be
    // queued.
    knownDataFolders();

    ASSERT_EQ(main->Form_Load(), frmMain::StartupOk);

    // These entries are hidden in every row. Each batch-convert sub-entry is added only when its
    // converter is absent; "kob only", for example, adds just mnBatchConvertZevCsv.
    QStringList hidden = {
        "mnZEVRefFile", "mnSave",       "mnOverriteFile", "mnSaveFile",    "mnSaveCombFile", "mnSavetestplan",
        "mnSTPKOB",     "mnSTPZEV",     "mnSRF",          "mnSRFKOB",      "mnSRFZEV",       "mnClose",
        "mnKOBFP",      "mnZEVFP",      "mnZEVRTCV",      "mnDT",          "mnCom",          "mnRS232",
        "mnUSB",        "mnWord",       "mnPrint",        "mnPrinter",     "mnNCopy",        "mnPDF",
        "mnWindingDiag", "mnNotes",     "mnKOBER",        "mnKOBERIEEE30", "mnKOBERIEEE45",  "mnKOBERANSIIEC1050",
        "mnZEVAR",      "mnZEVARLTC",   "mnSPWOC",        "mnSPWCMD",      "mnZEVAC3PR",     "mnZEVHRR",
        "mnKOBOVERLAYTF", "mnOZEVTF",   "mnTemplate",     "mnTemplateKOB", "mnTemplateZEV",  "mnPCC",
        "mnTool"};
    if (!c.kob)
        hidden << "mnBatchConvertKobPDF";
    if (!c.zev)
        hidden << "mnBatchConvertZevCsv";
    // This list is independent of the hidden list: mnZEVRTCV, mnDT and mnTool appear in both.
    // mnBatchConvert is disabled only in the "none" row.
    QStringList disabled = {"mnZEVRTCV", "mnDT", "mnCom", "mnRS232", "mnUSB", "mnWord", "mnKOBCR", "mnZEVBR",
                            "mnTool"};
    if (!c.kob && !c.zev)
        disabled << "mnBatchConvert";

    QStringList visibleNow = visibleEntries(*main);
    // Both expected lists are built by removing names from the full list, so their order matches
    // the collected lists; removeAll ignores names that are not present.
    QStringList expectedVisible = main->menuEntryNames();
    for (const QString &h : hidden)
        expectedVisible.removeAll(h);
    QStringList enabledNow = enabledEntries(*main);
    QStringList expectedEnabled = main->menuEntryNames();
    for (const QString &d : disabled)
        expectedEnabled.removeAll(d);

    EXPECT_EQ(visibleNow, expectedVisible) << c.name;
    EXPECT_EQ(enabledNow, expectedEnabled) << c.name;
    // The batch-convert parent stays visible in every row, even "none", where it is disabled.
    EXPECT_TRUE(main->menuEntry(QStringLiteral("mnBatchConvert"))->isVisible());
    for (QCheckBox *box : main->chkKneeType)
        EXPECT_TRUE(box->isHidden());
    // A successful start must leave the global busy flag clear.
    EXPECT_FALSE(ProcessInProgress);
}

// Four rows cover every combination of the two converters; NameOfCase builds each test name from
// the row's name.
INSTANTIATE_TEST_SUITE_P(Converters, MenuTable,
                         ::testing::Values(ConverterCase{"none", false, false}, ConverterCase{"kob only", true, false},
                                           ConverterCase{"zev only", false, true},
                                           ConverterCase{"both", true, true}),
                         NameOfCase());

TEST_F(ShellTest, FirstStartCreatesDataFoldersAndSavesBothKeys)
{
    const QString parent = QDir(data.path()).filePath(QStringLiteral("Tests"));
    QDir().mkpath(parent);
    // Only the folder answer is queued here; the chosen parent already exists so that the
    // subfolders can be made inside it.
    prompts.queueFolder(parent);

    ASSERT_EQ(main->Form_Load(), frmMain::StartupOk);

    // Exactly two prompts are expected: the critical message first, then the folder browser.
    ASSERT_EQ(prompts.asked().size(), 2);
    EXPECT_EQ(prompts.asked()[0].text, QString::fromLatin1(kFirstStartMessage));
    EXPECT_EQ(prompts.asked()[0].icon, platform::PromptIcon::Critical);
    EXPECT_EQ(prompts.asked()[1].kind, platform::RecordedPrompt::Kind::BrowseFolder);
    EXPECT_EQ(prompts.asked()[1].text, QStringLiteral("Please select a folder:"));
    for (const char *sub : {"KOB/Files", "ZEV/Files"})
        EXPECT_TRUE(QFileInfo(QDir(parent).filePath(QString::fromLatin1(sub))).isDir()) << sub;
    EXPECT_EQ(setting(QStringLiteral("UserFileTransfert"), QStringLiteral("KOB")), parent);
    EXPECT_EQ(setting(QStringLiteral("UserFileTransfert"), QStringLiteral("ZEV")), parent);
    // The settings window shows the chosen parent with /KOB/Files and /ZEV/Files appended, and the
    // window itself stays hidden.
    EXPECT_EQ(platform::SingleWindow<frmGeneralSetting>::get().txtCurrentKOBFilesPath->text(), parent + "/KOB/Files");
    EXPECT_EQ(platform::SingleWindow<frmGeneralSetting>::get().txtCurrentZEVFilesPath->text(), parent + "/ZEV/Files");
    EXPECT_FALSE(platform::SingleWindow<frmGeneralSetting>::get().isVisible());
}

// When the chosen folder already holds KOB and ZEV, no Files subfolders are created, yet both keys
// are still saved as the chosen folder.
TEST_F(ShellTest, FirstStartWithExistingFamilyFoldersCreatesNothing)
{
    QDir(data.path()).mkdir(QStringLiteral("KOB"));
    QDir(data.path()).mkdir(QStringLiteral("ZEV"));
    prompts.queueFolder(data.path());

    ASSERT_EQ(main->Form_Load(), frmMain::StartupOk);

    EXPECT_FALSE(QFileInfo::exists(QDir(data.path()).filePath(QStringLiteral("KOB/Files"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(data.path()).filePath(QStringLiteral("ZEV/Files"))));
    EXPECT_EQ(setting(QStringLiteral("UserFileTransfert"), QStringLiteral("KOB")), data.path());
    EXPECT_EQ(setting(QStringLiteral("UserFileTransfert"), QStringLiteral("ZEV")), data.path());
}

// With only the FileTransfert keys set, start-up asks nothing. It builds the shown paths from
// those keys plus /KOB/Files or /ZEV/Files, leaves the UserFileTransfert keys empty and creates
// nothing on disk.
TEST_F(ShellTest, OnlyLastOpenFoldersKnownAsksAndWritesNothing)
{
    setSetting(QStringLiteral("FileTransfert"), QStringLiteral("KOB"), QStringLiteral("/srv/kobdata"));
    setSetting(QStringLiteral("FileTransfert"), QStringLiteral("ZEV"), QStringLiteral("/srv/zevdata"));

    ASSERT_EQ(main->Form_Load(), frmMain::StartupOk);

    EXPECT_TRUE(prompts.asked().isEmpty());
    EXPECT_EQ(platform::SingleWindow<frmGeneralSetting>::get().txtCurrentKOBFilesPath->text(), QStringLiteral("/srv/kobdata/KOB/Files"));
    EXPECT_EQ(platform::SingleWindow<frmGeneralSetting>::get().txtCurrentZEVFilesPath->text(), QStringLiteral("/srv/zevdata/ZEV/Files"));
    EXPECT_TRUE(setting(QStringLiteral("UserFileTransfert"), QStringLiteral("KOB")).isEmpty());
    EXPECT_TRUE(setting(QStringLiteral("UserFileTransfert"), QStringLiteral("ZEV")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/srv/kobdata")));
}

// With only the KOB user key stored, nothing is asked and the ZEV path has an empty prefix: ""
// plus "/ZEV/Files".
TEST_F(ShellTest, UserKobFolderWithoutZevShowsBareZevSuffix)
{
    setSetting(QStringLiteral("UserFileTransfert"), QStringLiteral("KOB"), data.path());
    ASSERT_EQ(main->Form_Load(), frmMain::StartupOk);
    EXPECT_TRUE(prompts.asked().isEmpty());
    EXPECT_EQ(platform::SingleWindow<frmGeneralSetting>::get().txtCurrentZEVFilesPath->text(), QStringLiteral("/ZEV/Files"));
}

TEST_F(ShellTest, CancelledFolderBrowserAsksAgainAndNeverUsesTheRoot)
{
    prompts.queueFolder(QString());               // cancelled
    prompts.queueButton(QMessageBox::Ok);         // first-start message
    prompts.queueButton(QMessageBox::Retry);      // try again
    prompts.queueFolder(data.path());             // then a folder

    // After the Retry, the second folder is used: the key is saved and KOB/Files is created. No
    // /KOB or /ZEV may appear, which proves an empty answer is never joined onto the root.
    ASSERT_EQ(main->Form_Load(), frmMain::StartupOk);

    EXPECT_EQ(setting(QStringLiteral("UserFileTransfert"), QStringLiteral("KOB")), data.path());
    EXPECT_TRUE(QFileInfo(QDir(data.path()).filePath(QStringLiteral("KOB/Files"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/KOB")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/ZEV")));
}

TEST_F(ShellTest, CancelledFolderBrowserCanQuitWithoutSavingAnything)
{
    prompts.queueFolder(QString());
    prompts.queueButton(QMessageBox::Ok);
    prompts.queueButton(QMessageBox::Cancel);

    // Cancel on the question after the empty browse ends start-up with StartupUserQuit, and no key
    // or root folder is written.
    EXPECT_EQ(main->Form_Load(), frmMain::StartupUserQuit);

    EXPECT_TRUE(setting(QStringLiteral("UserFileTransfert"), QStringLiteral("KOB")).isEmpty());
    EXPECT_TRUE(setting(QStringLiteral("UserFileTransfert"), QStringLiteral("ZEV")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/KOB")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/ZEV")));
}

// The question after a cancelled folder browser speaks the user's language,
// from the shipped language files, and names the buttons as they read.
TEST_F(ShellTest, CancelledFolderBrowserQuestionSpeaksTheUsersLanguage)
{
    // Switches to the built program's folder so that the shipped language files are read; it is
    // restored after the loop.
    platform::setProgramFolder(testenv::binFolder());
    struct Case {
        const char *language;
        const char *startsWith;
    } const cases[] = {
        {"ENGLISH", "No folder was selected for data storage."},
        {"FRANCAIS", "Aucun dossier n'a \xC3\xA9t\xC3\xA9 choisi"},
        {"POLISH", "Nie wybrano folderu"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        // Each language starts from fresh settings and an empty prompt record, so answers and
        // language from the previous case cannot carry over.
        testenv::resetSettings();
        setLanguage(QString::fromLatin1(c.language));
        prompts.clear();
        prompts.queueFolder(QString());
        prompts.queueButton(QMessageBox::Ok);
        prompts.queueButton(QMessageBox::Cancel);

        EXPECT_EQ(main->Form_Load(), frmMain::StartupUserQuit);

        const QStringList messages = prompts.messages();
        // messages() holds the first-start message and the question. asked() also records the
        // folder browser, so the question sits at index 2 there.
        ASSERT_EQ(messages.size(), 2);
        const QString question = messages[1];
        EXPECT_EQ(question, GetLangText(QStringLiteral("frmMain.MessageBox_NoFolderSelected.Caption")));
        EXPECT_TRUE(question.startsWith(QString::fromUtf8(c.startsWith))) << question.toStdString();
        EXPECT_EQ(prompts.asked().at(2).buttons, QMessageBox::Retry | QMessageBox::Cancel);
        // Builds a real box in the current language with the same buttons. Each label, with its &
        // mnemonic markers stripped, must appear in the question text.
        const auto box = platform::QtPrompts::makeMessageBox(nullptr, question, QString(),
                                                             platform::PromptIcon::Warning,
                                                             QMessageBox::Retry | QMessageBox::Cancel,
                                                             QMessageBox::Retry);
        for (const QMessageBox::StandardButton button : {QMessageBox::Retry, QMessageBox::Cancel}) {
            const QString label = box->button(button)->text().remove(QLatin1Char('&'));
            EXPECT_TRUE(question.contains(label)) << label.toStdString() << " in " << question.toStdString();
        }
    }
    // Restores the fixture's program folder and English so that later tests see the usual texts.
    platform::setProgramFolder(lang.folder());
    SetLanguage(QStringLiteral("ENGLISH"));
}

TEST_F(ShellTest, DataFolderThatCannotBeCreatedIsReportedAndNotSaved)
{
    // A plain file where the parent folder should be: nothing can be created in it.
    const QString notAFolder = QDir(data.path()).filePath(QStringLiteral("plain-file"));
    QFile f(notAFolder);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    prompts.queueFolder(notAFolder);
    prompts.queueButton(QMessageBox::Ok);      // first-start message
    prompts.queueButton(QMessageBox::Ok);      // cannot create
    prompts.queueButton(QMessageBox::Cancel);  // second browse cancelled: quit

    // The Ok on the creation error leads back to browsing; the Cancel there quits.
    EXPECT_EQ(main->Form_Load(), frmMain::StartupUserQuit);

    const QStringList messages = prompts.messages();
    // Only the first two messages are inspected, so later prompts do not affect the result.
    ASSERT_GE(messages.size(), 2);
    EXPECT_TRUE(messages[1].contains(QStringLiteral("Unable to create"))) << messages[1].toStdString();
    EXPECT_TRUE(messages[1].contains(QStringLiteral("plain-file"))) << messages[1].toStdString();
    EXPECT_TRUE(setting(QStringLiteral("UserFileTransfert"), QStringLiteral("KOB")).isEmpty());
    EXPECT_TRUE(setting(QStringLiteral("UserFileTransfert"), QStringLiteral("ZEV")).isEmpty());
}

TEST_F(ShellTest, MissingEnglishFileEndsStartupWithStatus)
{
    // The English file is required even when French is both stored and present.
    lang.remove(QStringLiteral("en.lng"));
    lang.writeFrench();
    setLanguage(QStringLiteral("FRANCAIS"));

    const int status = main->Form_Load();

    EXPECT_NE(status, 0);
    EXPECT_EQ(status, frmMain::StartupNoLanguageFiles);
    // The language check comes before the data-folder step, so only the critical language message
    // is recorded.
    ASSERT_EQ(prompts.asked().size(), 1);  // no data-folder question follows
    EXPECT_EQ(prompts.asked()[0].text, QStringLiteral("Unable to find langage files"));
    EXPECT_EQ(prompts.asked()[0].icon, platform::PromptIcon::Critical);
}

// stored is the raw Language setting and expectedTitle is UTF-8; frenchFilePresent decides whether
// fr.lng is written before start-up.
struct StoredLanguageCase {
    const char *name;
    const char *stored;
    bool frenchFilePresent;
    const char *expectedTitle;
};

void PrintTo(const StoredLanguageCase &c, std::ostream *os)
{
    *os << c.name;
}

class StoredLanguage : public ShellTest, public ::testing::WithParamInterface<StoredLanguageCase> {};

// French titles appear only when FRANCAIS is stored and its file exists. An empty value, an
// unknown name or a missing file all fall back to English, without any message and without
// rewriting the stored value.
TEST_P(StoredLanguage, StartsInItOrFallsBackToEnglish)
{
    const StoredLanguageCase &c = GetParam();
    if (c.frenchFilePresent)
        lang.writeFrench();
    setLanguage(QString::fromLatin1(c.stored));
    knownDataFolders();

    ASSERT_EQ(main->Form_Load(), frmMain::StartupOk);

    EXPECT_EQ(main->windowTitle(), QString::fromUtf8(c.expectedTitle)) << c.stored;
    EXPECT_EQ(language(), QString::fromLatin1(c.stored));  // the setting is not rewritten
    EXPECT_TRUE(prompts.messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredLanguage,
                         ::testing::Values(
                             StoredLanguageCase{"none stored", "", false, "Parvane test software"},
                             StoredLanguageCase{"french", "FRANCAIS", true, "Logiciel de test Parvane"},
                             StoredLanguageCase{"french file missing", "FRANCAIS", false, "Parvane test software"},
                             StoredLanguageCase{"unknown language", "KLINGON", true, "Parvane test software"},
                             StoredLanguageCase{"polish file missing", "POLISH", false, "Parvane test software"}),
                         NameOfCase());

// Texts come from the fixture's English file. Only frmMain takes part in start-up.
TEST_F(ShellTest, StartupTranslatesTheShellWindows)
{
    knownDataFolders();
    ASSERT_EQ(main->Form_Load(), frmMain::StartupOk);
    EXPECT_EQ(main->statusText(), QStringLiteral("Welcome v3.13.1"));
    EXPECT_EQ(main->menuEntry(QStringLiteral("mnFiles"))->text(), QStringLiteral("Files"));
    EXPECT_EQ(main->menuEntry(QStringLiteral("mnuPolish"))->text(), QStringLiteral("Polski"));
    EXPECT_EQ(main->menuEntry(QStringLiteral("mnBatchConvert"))->text(), QStringLiteral("Batch convert files"));
    EXPECT_TRUE(main->menuEntry(QStringLiteral("mnLangue"))->isVisible());
    // No other window is made at start-up; each gets the texts of the
    // language when it is made, hidden.
    EXPECT_FALSE(platform::SingleWindow<frmAbout>::isLoaded());
    EXPECT_FALSE(platform::SingleWindow<frmProcessProgress>::isLoaded());
    EXPECT_FALSE(platform::SingleWindow<frmGeneralSetting>::isLoaded());
    // get() creates the window on its first call, hidden and already translated.
    const frmAbout &about = platform::SingleWindow<frmAbout>::get();
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.lbSoftwareVersion->text(), QStringLiteral("Software version: 3.13.1"));
    const frmProcessProgress &busy = platform::SingleWindow<frmProcessProgress>::get();
    EXPECT_EQ(busy.lbTexteStatus->text(), QStringLiteral("Process in Progress"));
    EXPECT_FALSE(busy.isVisible());
}

// With an empty en.lng, each lookup returns its own key. Appended parts remain, so the status text
// is the key followed directly by the version, while the About label adds a space before it.
TEST_F(ShellTest, EmptyLanguageFileShowsKeys)
{
    lang.write(QStringLiteral("en.lng"), "");
    knownDataFolders();
    ASSERT_EQ(main->Form_Load(), frmMain::StartupOk);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("frmMain.Caption"));
    EXPECT_EQ(main->statusText(), QStringLiteral("frmMain.stBar1.Panels.Text.Welcome3.13.1"));
    EXPECT_EQ(main->menuEntry(QStringLiteral("mnFiles"))->text(), QStringLiteral("frmMain.mnfiles.Caption"));
    EXPECT_EQ(main->menuEntry(QStringLiteral("mnTool"))->text(), QStringLiteral("frmMain.mnuTool.Caption"));
    EXPECT_EQ(platform::SingleWindow<frmAbout>::get().lbSoftwareVersion->text(),
              QStringLiteral("frmAbout.lbSoftwareVersion.Caption 3.13.1"));
    EXPECT_EQ(platform::SingleWindow<frmGeneralSetting>::get().MessageBox_AreYouSureToChange->text(),
              QStringLiteral("frmGeneralSetting.MessageBox_AreYouSureToChange.Caption"));
}

} // namespace
