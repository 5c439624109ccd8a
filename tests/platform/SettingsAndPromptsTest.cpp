/*
 * Exercises the settings store, scripted prompt answers and the program folder. Settings are read,
 * saved and deleted by application, section and key, and each settings test first calls
 * testenv::resetSettings so values from other tests do not leak in. While a ScriptedPrompts object
 * exists, MsgBox and prompts() take their answers from its queues and record every question asked.
 * programFolder gives the executable's folder unless setProgramFolder has put another in its
 * place.
 */
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"

#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace platform;

TEST(SettingsStore, MissingKeyReadsEmptyAndValuesRoundTripPerApplication)
{
    testenv::resetSettings();
    // A key that was never saved reads as an empty string, not as an error.
    EXPECT_EQ(GetSetting("Parvane", "UserFileTransfert", "KOB"), QString());
    ASSERT_TRUE(SaveSetting("Parvane", "UserFileTransfert", "KOB", "/data/p"));
    // Parvanne has one letter more than Parvane and is a separate application with its own
    // settings.
    ASSERT_TRUE(SaveSetting("Parvanne", "Language", "Language", "FRANCAIS"));
    EXPECT_EQ(GetSetting("Parvane", "UserFileTransfert", "KOB"), "/data/p");
    EXPECT_EQ(GetSetting("Parvanne", "Language", "Language"), "FRANCAIS");
    // Applications and sections are separate namespaces.
    EXPECT_EQ(GetSetting("Parvanne", "UserFileTransfert", "KOB"), QString());
    EXPECT_EQ(GetSetting("Parvane", "FileTransfert", "KOB"), QString());
    // Deleting makes the key read as empty again, as if it had never been saved.
    DeleteSetting("Parvane", "UserFileTransfert", "KOB");
    EXPECT_EQ(GetSetting("Parvane", "UserFileTransfert", "KOB"), QString());
}

TEST(SettingsStore, AnUnchangedValueIsNotWrittenAgain)
{
    testenv::resetSettings();
    ASSERT_TRUE(SaveSetting("Parvane", "FileTransfert", "KOB", "/data/KOB/Files/run1/"));
    // A comment line in the store's file stays only while the file is not
    // written again (a write keeps the values alone).
    QFile ini(QDir(settingsFolder()).filePath("Parvane/Parvane.ini"));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("; untouched\n");
    ini.close();
    // Reopens and closes the same QFile on each call, so the check can be repeated after later
    // saves.
    auto untouched = [&ini] {
        if (!ini.open(QIODevice::ReadOnly))
            return false;
        const bool kept = ini.readAll().contains("; untouched");
        ini.close();
        return kept;
    };
    // Saving the value already held reports success but leaves the file, comment included, as it
    // was.
    EXPECT_TRUE(SaveSetting("Parvane", "FileTransfert", "KOB", "/data/KOB/Files/run1/"));
    EXPECT_TRUE(untouched());
    // An empty value the store does not hold yet is a change.
    EXPECT_TRUE(SaveSetting("Parvane", "FileTransfert", "ZEV", ""));
    // The new key made the store write its file again, and that write drops the comment.
    EXPECT_FALSE(untouched());
    EXPECT_EQ(GetSetting("Parvane", "FileTransfert", "KOB"), "/data/KOB/Files/run1/");
    ASSERT_TRUE(SaveSetting("Parvane", "FileTransfert", "KOB", "/data/KOB/Files/run2/"));
    EXPECT_EQ(GetSetting("Parvane", "FileTransfert", "KOB"), "/data/KOB/Files/run2/");
}

TEST(ScriptedPrompts, RecordsQuestionsAndAnswersFromQueues)
{
    ScriptedPrompts scripted;
    scripted.queueButton(QMessageBox::No);
    scripted.queueFolder("/tmp/x");
    // The queued No answers the first message box, and the queued folder answers the folder
    // prompt.
    EXPECT_EQ(MsgBox("Save?", QMessageBox::Yes | QMessageBox::No, "Saving"), QMessageBox::No);
    EXPECT_EQ(prompts().browseFolder(nullptr, "/", "Please select a folder:"), "/tmp/x");
    // Nothing queued: cancel-like answers, never a block.
    EXPECT_EQ(prompts().openFile(nullptr, {"Open", "/", {}, "*.txt", {}}), QString());
    // With no buttons given, the box counts as answered with Ok.
    EXPECT_EQ(MsgBox("Done"), QMessageBox::Ok);
    // Every prompt is recorded, answered or not: two boxes, the folder prompt and the open-file
    // prompt. messages() keeps only the texts of the boxes.
    ASSERT_EQ(scripted.asked().size(), 4);
    EXPECT_EQ(scripted.asked()[0].title, "Saving");
    EXPECT_EQ(scripted.asked()[1].text, "Please select a folder:");
    EXPECT_EQ(scripted.messages(), QStringList({"Save?", "Done"}));
}

TEST(ProgramFolder, DefaultsToExecutableFolderAndCanBeOverridden)
{
    EXPECT_EQ(programFolder(), QCoreApplication::applicationDirPath());
    setProgramFolder("/tmp/somewhere");
    EXPECT_EQ(programFolder(), "/tmp/somewhere");
    // An empty folder clears the override.
    setProgramFolder(QString());
    EXPECT_EQ(programFolder(), QCoreApplication::applicationDirPath());
}
