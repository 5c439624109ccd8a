/*
 * Checks the platform file helpers against real files in a temporary folder. FileExists must
 * accept only readable files, following links, and FolderExistsFso only existing folders.
 * GetFolderOfPath must keep a path up to and including its last separator, and BrowseForFolder
 * must answer from scripted prompts. Before each fixture test, the FileSystem fixture builds a
 * folder holding a one-byte file and a subfolder, and QTemporaryDir deletes it afterwards. The
 * unreadable-file check needs a user without root's read rights, so under root it runs in a child
 * process that gives root up first.
 */
#include "ChildHalf.h"
#include "QStringPrint.h"
#include "ScriptedPrompts.h"

#include "platform/FileExists.h"
#include "platform/FolderTests.h"
#include "shell/ui/FolderBrowser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class FileSystem : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If the temporary folder could not be made, the test stops here instead of writing files
        // under an empty root path.
        ASSERT_TRUE(m_dir.isValid());
        root = m_dir.path();
        file = QDir(root).filePath("kob_report_converter");
        folder = QDir(root).filePath("KOB");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    QTemporaryDir m_dir;
    QString root, file, folder;
};

// The helper makes its own temporary folder rather than using the fixture, so it can run unchanged
// from the child half as well as from the test.
void expectUnreadableFileCountsAsMissing()
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString locked = dir.filePath("locked.txt");
    QFile f(locked);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Leaving only WriteOwner makes the file exist while its owner may not read it; root would
    // still read it, which is why the caller sends root through a child.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    EXPECT_FALSE(FileExists(locked));
}

} // namespace

TEST_F(FileSystem, FileExistsOnlyForReadableFiles)
{
    const QString missing = QDir(root).filePath("missing.txt");
    const QString link = QDir(root).filePath("link");
    const QString dangling = QDir(root).filePath("dangling");
    // One link points at the real file and one at a path never created, so the pair shows that
    // links are followed to their target.
    ASSERT_TRUE(QFile::link(file, link));
    ASSERT_TRUE(QFile::link(missing, dangling));

    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(FileExists(link));
    EXPECT_FALSE(FileExists(folder));  // a folder counts as missing
    EXPECT_FALSE(FileExists(missing));
    EXPECT_FALSE(FileExists(dangling));
    EXPECT_FALSE(FileExists(QString()));

    // A file that may not be read counts as missing. Root reads anything:
    // as root the check runs in a child that gives root up.
    if (geteuid() == 0)
        testenv::expectChildHalfPasses("UnreadableFileCountsAsMissing");
    else
        expectUnreadableFileCountsAsMissing();
}

// If root cannot be given up, the ASSERT stops the child, so the check never runs with root's read
// rights.
PARVANE_CHILD_HALF(UnreadableFileCountsAsMissing)
{
    ASSERT_TRUE(testenv::dropRootPrivileges());
    expectUnreadableFileCountsAsMissing();
}

TEST_F(FileSystem, FolderTests)
{
    for (const QString &path : {folder, folder + "/", root}) {
        EXPECT_TRUE(FolderExistsFso(path)) << path.toStdString();
    }
    // fromLatin1 with length 8 keeps the NUL and the bytes after it, so this path has an embedded
    // NUL and must not count as a folder.
    for (const QString &path : {file, QDir(root).filePath("nothing"), QString(), QString::fromLatin1("bad\0name", 8)}) {
        EXPECT_FALSE(FolderExistsFso(path)) << path.toStdString();
    }
}

TEST(GetFolderOfPath, UpToAndIncludingTheLastSeparator)
{
    const struct {
        const char *path;
        const char *folder;
    } cases[] = {
        {"3-1234.txt", ""},
        {"", ""},
        {"/", "/"},
        {"/data/KOB/Files/Run1/3-1234.txt", "/data/KOB/Files/Run1/"},
        {"/data/KOB/Files/", "/data/KOB/Files/"},
        {"relative/name.zev", "relative/"},
    };
    // A name without a separator gives an empty folder, and "/" or a path ending in a separator
    // comes back unchanged.
    for (const auto &c : cases)
        EXPECT_EQ(GetFolderOfPath(c.path), QString(c.folder)) << c.path;
}

TEST(BrowseForFolder, GoesThroughPromptsAndDropsTheFinalSeparator)
{
    // Each queued folder answers one browse in turn; once the queue is empty, the browse counts as
    // cancelled and returns an empty string.
    platform::ScriptedPrompts scripted;
    scripted.queueFolder("/data/parvane/");
    scripted.queueFolder("/");
    scripted.queueFolder("/data//");
    // The fourth browse is cancelled (nothing queued).

    EXPECT_EQ(BrowseForFolder(nullptr, QString(), "Select the data folder"), "/data/parvane");
    // "/" keeps its only separator, while "/data//" loses both trailing separators and becomes
    // "/data".
    EXPECT_EQ(BrowseForFolder(nullptr, "/home/user", "Other"), "/");
    EXPECT_EQ(BrowseForFolder(nullptr, QString(), "Again"), "/data");
    EXPECT_EQ(BrowseForFolder(nullptr, QString(), "Cancelled"), QString());

    // The cancelled fourth browse is recorded too, with the text and start folder each call passed
    // in.
    ASSERT_EQ(scripted.asked().size(), 4);
    EXPECT_EQ(scripted.asked()[0].kind, platform::RecordedPrompt::Kind::BrowseFolder);
    EXPECT_EQ(scripted.asked()[0].text, "Select the data folder");
    EXPECT_EQ(scripted.asked()[0].startFolder, QString());
    EXPECT_EQ(scripted.asked()[1].startFolder, "/home/user");
}
