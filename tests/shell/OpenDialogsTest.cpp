/*
 * Exercises the KOB and ZEV test-file open dialogs. It checks the path each returns and stores in
 * KobTestFilePath or ZevTestFilePath, the folder saved under FileTransfert, the start folder
 * derived from the shown data folder, and the filter text. The fixture creates KOB/Files/Run1 and
 * ZEV/Files in a temporary folder and shows them as data folders. ScriptedPrompts records every
 * request and answers it with a queued file; an empty queue acts as a cancel. Tests read the
 * recorded request through prompts.asked().last().file.
 */
#include "LangFixture.h"
#include "TestEnvironment.h"

#include "ScriptedPrompts.h"
#include "platform/SettingsStore.h"
#include "platform/ui/QtPrompts.h"
#include "shell/DataFolders.h"
#include "shell/ShellState.h"
#include "shell/ui/TestFileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class OpenDialogsTest : public ::testing::Test {
protected:
    // The two path variables are globals, so they are cleared both here and in TearDown, keeping
    // one test from reopening another test's file.
    void SetUp() override
    {
        testenv::resetSettings();
        KobTestFilePath.clear();
        ZevTestFilePath.clear();
        QDir(data.path()).mkpath("KOB/Files/Run1");
        QDir(data.path()).mkpath("ZEV/Files");
        kobFolder = QDir(data.path()).filePath("KOB/Files");
        zevFolder = QDir(data.path()).filePath("ZEV/Files");
        SetShownDataFolder("KOB", kobFolder);
        SetShownDataFolder("ZEV", zevFolder);
    }
    void TearDown() override
    {
        SetShownDataFolder("KOB", QString());
        SetShownDataFolder("ZEV", QString());
        KobTestFilePath.clear();
        ZevTestFilePath.clear();
    }
    // Reads the last-open folder stored for the given family.
    static QString saved(const QString &family)
    {
        return platform::GetSetting("Parvane", "FileTransfert", family);
    }
    // Returns the start folder of the latest recorded request; asked() must not be empty.
    QString lastStart() const { return prompts.asked().last().file.startFolder; }

    // Supplies the program folder that the ZEV dialog starts from when no ZEV data folder is
    // shown.
    LangFixture programFolder;
    QTemporaryDir data;
    QString kobFolder, zevFolder;
    platform::ScriptedPrompts prompts;
};

// Takes the text between the first '(' and the following ')', splits it on spaces and tests each
// wildcard case-sensitively against the whole name. For example, "KOB (*.txt *.TXT)" gives "*.txt"
// and "*.TXT", and "3-1234.TXT" matches the second.
bool filterMatches(const QString &filter, const QString &name)
{
    const QString patterns = filter.section('(', 1).section(')', 0, 0);
    for (const QString &p : patterns.split(' ', Qt::SkipEmptyParts))
        if (QRegularExpression::fromWildcard(p, Qt::CaseSensitive).match(name).hasMatch())
            return true;
    return false;
}

} // namespace

TEST_F(OpenDialogsTest, ChosenFileBecomesThePathAndItsFolderIsRemembered)
{
    const QString kobFile = QDir(kobFolder).filePath("Run1/3-1234.txt");
    prompts.queueOpenFile(kobFile);
    EXPECT_EQ(OpenKOBTestFileDialog(), kobFile);
    EXPECT_EQ(KobTestFilePath, kobFile);
    // The saved folder is the chosen file's own folder (Run1) with a trailing slash, while the
    // dialog itself started at kobFolder.
    EXPECT_EQ(saved("KOB"), QDir(kobFolder).filePath("Run1") + "/");
    EXPECT_EQ(prompts.asked().last().file.title, "Test");
    EXPECT_EQ(lastStart(), kobFolder);

    const QString zevFile = QDir(zevFolder).filePath("T1.ZEV");
    prompts.queueOpenFile(zevFile);
    EXPECT_EQ(OpenZEVTestFileDialog(), zevFile);
    EXPECT_EQ(ZevTestFilePath, zevFile);
    EXPECT_EQ(saved("ZEV"), zevFolder + "/");
    EXPECT_EQ(lastStart(), zevFolder);
    // The ZEV choice leaves the KOB file to reopen.
    EXPECT_EQ(KobTestFilePath, kobFile);
    EXPECT_EQ(ReopenKOBTestFile(), kobFile);
}

TEST_F(OpenDialogsTest, CancelChangesNothingAndTheShownReportCanStillBeReopened)
{
    EXPECT_EQ(ReopenKOBTestFile(), QString());  // nothing chosen yet
    const QString kobFile = QDir(kobFolder).filePath("a.txt");
    prompts.queueOpenFile(kobFile);
    ASSERT_EQ(OpenKOBTestFileDialog(), kobFile);
    // Overwriting the key directly shows that the cancels below leave it untouched.
    platform::SaveSetting("Parvane", "FileTransfert", "KOB", "/kept/");

    EXPECT_EQ(OpenKOBTestFileDialog(), QString());  // nothing queued: cancelled
    EXPECT_EQ(OpenZEVTestFileDialog(), QString());
    EXPECT_EQ(KobTestFilePath, kobFile);
    EXPECT_EQ(ZevTestFilePath, QString());
    EXPECT_EQ(saved("KOB"), "/kept/");
    EXPECT_EQ(saved("ZEV"), QString());
    EXPECT_EQ(ReopenKOBTestFile(), kobFile);
}

// Empty shown KOB starts at the root. A shown folder that does not exist gets /KOB/Files appended.
// Empty shown ZEV starts at the program folder's ZEV/Files. A missing ZEV folder starts where the
// previous dialog started.
TEST_F(OpenDialogsTest, StartFolderFollowsTheShownDataFolder)
{
    SetShownDataFolder("KOB", "");
    OpenKOBTestFileDialog();
    EXPECT_EQ(lastStart(), QDir::rootPath());
    const QString gone = QDir(data.path()).filePath("gone");
    SetShownDataFolder("KOB", gone);
    OpenKOBTestFileDialog();
    EXPECT_EQ(lastStart(), gone + "/KOB/Files");

    SetShownDataFolder("ZEV", "");
    OpenZEVTestFileDialog();
    EXPECT_EQ(lastStart(), QDir(programFolder.folder()).filePath("ZEV/Files"));
    // A ZEV folder that has gone: where the last dialog started.
    SetShownDataFolder("KOB", kobFolder);
    OpenKOBTestFileDialog();
    SetShownDataFolder("ZEV", gone);
    OpenZEVTestFileDialog();
    EXPECT_EQ(lastStart(), kobFolder);
}

// A Files folder that has gone: the dialog the request makes opens in the
// nearest folder that exists, with nothing typed in as a file name.
TEST_F(OpenDialogsTest, AMissingFilesFolderOpensTheNearestExistingFolderWithAnEmptyName)
{
    const QString parent = QDir(data.path()).canonicalPath();
    ASSERT_TRUE(QDir(kobFolder).removeRecursively());
    ASSERT_TRUE(QDir(zevFolder).removeRecursively());
    // The rows run in order, and a ZEV start can follow the previous dialog's start, so reordering
    // them changes the expected folders. Paths are compared in canonical form because the
    // temporary folder may be reached through a link.
    const struct {
        const char *name;
        QString (*open)();
        QString shown;     // the family's data folder shown in the settings window
        QString expected;  // where the dialog opens
    } cases[] = {
        {"KOB folder gone", &OpenKOBTestFileDialog, kobFolder, parent + "/KOB"},
        {"KOB parent gone", &OpenKOBTestFileDialog, parent + "/gone/KOB/Files", parent},
        {"ZEV after a KOB dialog", &OpenZEVTestFileDialog, zevFolder, parent},
        {"ZEV without a folder", &OpenZEVTestFileDialog, QString(), QDir(programFolder.folder()).canonicalPath()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The family is chosen by comparing the function pointers.
        SetShownDataFolder(c.open == &OpenKOBTestFileDialog ? "KOB" : "ZEV", c.shown);
        EXPECT_EQ(c.open(), QString());
        const auto dialog = platform::QtPrompts::makeOpenFileDialog(nullptr, prompts.asked().last().file);
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), c.expected);
        // The name field is found by its object name; an empty text means no file name is filled
        // in.
        const auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QString());
    }
}

// Each filter lists both the lower- and upper-case extension, and matching is case-sensitive, so
// each listed pattern is proved separately.
TEST_F(OpenDialogsTest, FiltersMatchBothCasesOfTheirExtensionOnly)
{
    OpenKOBTestFileDialog();
    const QString kob = prompts.asked().last().file.filter;
    OpenZEVTestFileDialog();
    const QString zev = prompts.asked().last().file.filter;
    EXPECT_TRUE(filterMatches(kob, "3-1234.txt"));
    EXPECT_TRUE(filterMatches(kob, "3-1234.TXT"));
    EXPECT_FALSE(filterMatches(kob, "T1.zev"));
    EXPECT_TRUE(filterMatches(zev, "T1.zev"));
    EXPECT_TRUE(filterMatches(zev, "T1.ZEV"));
    EXPECT_FALSE(filterMatches(zev, "3-1234.txt"));
}

TEST_F(OpenDialogsTest, FilterNamesComeFromTheLanguageFile)
{
    // The description comes from these keys, and the patterns are appended in parentheses. English
    // is restored at the end.
    programFolder.write("fr.lng", "frmMain.cdOpenKOBTestFile.Filter,Fichiers d'essai KOB\r\n"
                                  "frmMain.cdOpenZEVTestFile.Filter,Fichiers d'essai ZEV\r\n");
    SetLanguage(QStringLiteral("FRANCAIS"));
    OpenKOBTestFileDialog();
    EXPECT_EQ(prompts.asked().last().file.filter, "Fichiers d'essai KOB (*.txt *.TXT)");
    OpenZEVTestFileDialog();
    EXPECT_EQ(prompts.asked().last().file.filter, "Fichiers d'essai ZEV (*.zev *.ZEV)");
    SetLanguage(QStringLiteral("ENGLISH"));
}
