#include "LangFixture.h"
#include "TestEnvironment.h"

#include "ScriptedPrompts.h"
#include "platform/SettingsStore.h"
#include "shell/ShellState.h"
#include "shell/ui/TestFileDialogs.h"
#include "shell/ui/frmGeneralSetting.h"

#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class OpenDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::resetSettings();
        KobTestFilePath.clear();
        ZevTestFilePath.clear();
        QDir(data.path()).mkpath("KOB/Files/Run1");
        QDir(data.path()).mkpath("ZEV/Files");
        kobFolder = QDir(data.path()).filePath("KOB/Files");
        zevFolder = QDir(data.path()).filePath("ZEV/Files");
        setDataFolder("KOB", data.path());
        setDataFolder("ZEV", data.path());
    }
    // The parent data folder of a family in the settings; "" removes it.
    static void setDataFolder(const char *family, const QString &parent)
    {
        if (parent.isEmpty())
            platform::DeleteSetting("Parvane", "UserFileTransfert", family);
        else
            platform::SaveSetting("Parvane", "UserFileTransfert", family, parent);
    }
    void TearDown() override
    {
        frmGeneralSetting::unload();
        KobTestFilePath.clear();
        ZevTestFilePath.clear();
    }
    static QString saved(const QString &family)
    {
        return platform::GetSetting("Parvane", "FileTransfert", family);
    }
    QString lastStart() const { return prompts.asked().last().file.startFolder; }

    LangFixture programFolder;
    QTemporaryDir data;
    QString kobFolder, zevFolder;
    platform::ScriptedPrompts prompts;
};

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
    platform::SaveSetting("Parvane", "FileTransfert", "KOB", "/kept/");

    EXPECT_EQ(OpenKOBTestFileDialog(), QString());  // nothing queued: cancelled
    EXPECT_EQ(OpenZEVTestFileDialog(), QString());
    EXPECT_EQ(KobTestFilePath, kobFile);
    EXPECT_EQ(ZevTestFilePath, QString());
    EXPECT_EQ(saved("KOB"), "/kept/");
    EXPECT_EQ(saved("ZEV"), QString());
    EXPECT_EQ(ReopenKOBTestFile(), kobFile);
}

TEST_F(OpenDialogsTest, StartFolderFollowsTheDataFoldersOfTheSettings)
{
    // Neither data folder nor last folder: the KOB dialog at the root, the ZEV
    // one in the program folder.
    setDataFolder("KOB", "");
    setDataFolder("ZEV", "");
    OpenKOBTestFileDialog();
    EXPECT_EQ(lastStart(), QDir::rootPath());
    OpenZEVTestFileDialog();
    EXPECT_EQ(lastStart(), QDir(programFolder.folder()).filePath("ZEV/Files"));

    // A KOB data folder that has gone: its "Files" folder, then "/KOB/Files".
    const QString gone = QDir(data.path()).filePath("gone");
    setDataFolder("KOB", gone);
    OpenKOBTestFileDialog();
    EXPECT_EQ(lastStart(), gone + "/KOB/Files/KOB/Files");

    // A ZEV data folder that has gone: where the last dialog started.
    setDataFolder("KOB", data.path());
    OpenKOBTestFileDialog();
    EXPECT_EQ(lastStart(), kobFolder);
    setDataFolder("ZEV", gone);
    OpenZEVTestFileDialog();
    EXPECT_EQ(lastStart(), kobFolder);
    setDataFolder("ZEV", data.path());
    OpenZEVTestFileDialog();
    EXPECT_EQ(lastStart(), zevFolder);

    // Without a KOB data folder, the folders of the last files chosen stand
    // in for the parents, as at start-up.
    setDataFolder("KOB", "");
    platform::SaveSetting("Parvane", "FileTransfert", "KOB", data.path());
    OpenKOBTestFileDialog();
    EXPECT_EQ(lastStart(), kobFolder);

    // All from the settings: the settings window is never made for it.
    EXPECT_FALSE(frmGeneralSetting::isLoaded());
}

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
