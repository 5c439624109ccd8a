/*
 * Checks that a program in the program folder starts detached, with the program folder as its
 * current folder, and receives each argument as it stands with no shell between. Whatever cannot
 * start gives 0. Also checks how a Windows environment's PATH is filtered before a launch, the
 * text given for a system error code, and the columns of a hex dump in its full and compact forms.
 */
#include "QStringPrint.h"

#include "platform/ProgramLauncher.h"
#include "platform/ProgramFolder.h"
#include "text/HexDump.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Gives an empty string for a file that cannot be opened, so a missing output fails the comparison
// rather than the helper.
QString readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// True only when every byte was written.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(content) == content.size();
}

// Waits at most `ms` for a file to appear.
bool waitForFile(const QString &path, int ms)
{
    QElapsedTimer timer;
    timer.start();
    // Polls every 20 ms, handling events between checks, until the file exists or more than ms has
    // passed.
    while (!QFileInfo::exists(path)) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return true;
}

// Points the program folder at a test folder for one scope and sets it back to empty on leaving,
// even when an assertion returns early.
struct ProgramFolderOverride {
    explicit ProgramFolderOverride(const QString &folder) { platform::setProgramFolder(folder); }
    ~ProgramFolderOverride() { platform::setProgramFolder(QString()); }
};

} // namespace

TEST(LaunchCommandLine, StartsTheConverterInTheProgramFolderWithoutAShell)
{
    QTemporaryDir programFolder;
    QTemporaryDir elsewhere;  // the test's own current folder is never the program folder
    ASSERT_TRUE(programFolder.isValid() && elsewhere.isValid());
    ProgramFolderOverride override(programFolder.path());

    const QDir dir(programFolder.path());
    const QString converter = dir.filePath("kob_report_converter");
    // Writes its arguments, one a line, then its current folder; the last
    // file appears whole (renamed) once the script is done.
    const QByteArray script = "#!/bin/sh\n"
                              "printf '%s\\n' \"$@\" > args.txt\n"
                              "pwd -P > cwd.tmp && mv cwd.tmp cwd.txt\n";
    ASSERT_TRUE(writeFile(converter, script));
    ASSERT_TRUE(QFile::setPermissions(converter, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                     | QFileDevice::ExeOwner));

    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    // Started from another current folder, with arguments a shell would split, chain and expand; a
    // nonzero result means it started.
    const int started = LaunchCommandLine(converter, {"two words; touch injected", "$HOME"});
    QDir::setCurrent(previous);
    ASSERT_NE(started, 0);

    // The script runs on its own (detached): its last file is waited for, up
    // to a last-resort bound far beyond what it needs.
    ASSERT_TRUE(waitForFile(dir.filePath("cwd.txt"), 120000));
    // pwd -P resolves links, so the expected folder is compared in its canonical form.
    EXPECT_EQ(readFile(dir.filePath("cwd.txt")).trimmed(), QFileInfo(programFolder.path()).canonicalFilePath());
    // Each argument arrives as it stands: no shell split or expanded it.
    EXPECT_EQ(readFile(dir.filePath("args.txt")), "two words; touch injected\n$HOME\n");
    // Neither a file named injected nor a cwd.txt in the other folder may exist: no shell ran the
    // second command, and the script did not run where the test stood.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("injected")));
    EXPECT_FALSE(QFileInfo::exists(QDir(elsewhere.path()).filePath("cwd.txt")));
}

TEST(LaunchCommandLine, ReturnsZeroWhenNothingCanBeStarted)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ProgramFolderOverride override(folder.path());
    const QString notAProgram = QDir(folder.path()).filePath("zev_report_converter");
    ASSERT_TRUE(writeFile(notAProgram, "plain text, not executable\n"));

    EXPECT_EQ(LaunchCommandLine(QDir(folder.path()).filePath("missing_converter")), 0);
    EXPECT_EQ(LaunchCommandLine(notAProgram), 0);
    // A missing path, a file without execute rights, a folder and an empty path each give 0, since
    // none of them can start.
    EXPECT_EQ(LaunchCommandLine(folder.path()), 0);  // a folder
    EXPECT_EQ(LaunchCommandLine(QString()), 0);
}

// The cases keep the PATH entries with a Windows folder among their parts, in any letter case,
// relative or not, and drop other folders and the network share. A Path entry with nothing left is
// dropped whole, and copying stops at the first empty entry, so C=3 is lost.
TEST(FilterLaunchEnvironment, PathKeepsOnlyWindowsSystemFolders)
{
    const QStringList environment = {
        "ALLUSERSPROFILE=C:\\ProgramData",
        "PATH=C:\\Windows\\system32;C:\\Windows;C:\\Program Files\\Tool;D:\\WINDOWS\\bin;\\\\server\\windows;"
        "windows\\bin",
        "TEMP=C:\\Temp",
    };
    EXPECT_EQ(FilterLaunchEnvironment(environment),
              QStringList({"ALLUSERSPROFILE=C:\\ProgramData",
                           "PATH=C:\\Windows\\system32;C:\\Windows;D:\\WINDOWS\\bin;windows\\bin", "TEMP=C:\\Temp"}));
    // Nothing kept: no PATH entry at all. Entries after an empty one are not copied.
    EXPECT_EQ(FilterLaunchEnvironment({"A=1", "Path=%SystemRoot%\\system32", "B=2", "", "C=3"}),
              QStringList({"A=1", "B=2"}));
}

// Code 2 must give system text with its line ends trimmed. A code with no text gives the fallback
// line naming that code.
TEST(GetApiErrorMessage, SystemTextOrTheFallback)
{
    const QString known = GetApiErrorMessage(2);
    EXPECT_FALSE(known.isEmpty());
    EXPECT_FALSE(known.startsWith("Erreur FormatMessage"));
    EXPECT_FALSE(known.endsWith('\n') || known.endsWith('\r'));
    EXPECT_EQ(GetApiErrorMessage(987654), "Erreur FormatMessage: 22 pour obtenir message de l'erreur 987654");
}

// A line is a six-digit hex offset, three spaces, and each byte as two hex digits and a space,
// padded to 57 columns, then three spaces and the characters. 16 bytes fill 9 + 48 = 57 columns,
// so a full line is 76, and lines are joined by CR LF with none at the end.
TEST(HexDump, NormalLinesKeepTheirColumns)
{
    const QString abc = HexDump(QByteArray("ABC"));
    EXPECT_EQ(abc, QString("000000   41 42 43 ").leftJustified(57) + "   ABC");
    EXPECT_EQ(abc.size(), 63);
    EXPECT_EQ(HexDump("ABC"), abc);  // a text gives the same bytes

    QByteArray sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen += char('a' + i);
    const QString one = HexDump(sixteen);
    EXPECT_EQ(one.size(), 76);
    EXPECT_FALSE(one.contains("\r\n"));
    EXPECT_EQ(one.mid(60), "abcdefghijklmnop");  // characters from column 61

    const QStringList two = HexDump(sixteen + "q").split("\r\n");
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0], one);
    EXPECT_EQ(two[1], QString("000010   71 ").leftJustified(57) + "   q");

    QByteArray many(300, 'x');
    // 300 bytes make 19 lines, and the last starts at 18 * 16 = 288, which is 120 in hex.
    EXPECT_TRUE(HexDump(many).split("\r\n").last().startsWith("000120   "));
}

TEST(HexDump, CharacterColumnAndCompactForm)
{
    const QByteArray bytes("\x1f\x20|}~\x7f\xff", 7);
    // Only 0x20 to 0x7E show as themselves; 0x1F, 0x7F and 0xFF show as dots.
    EXPECT_EQ(HexDump(bytes), QString("000000   1F 20 7C 7D 7E 7F FF ").leftJustified(57) + "   . |....");
    EXPECT_EQ(HexDump("ABC", true), "414243");
    QByteArray seventeen(17, '\x0a');
    // The compact form gives two upper-case hex digits a byte with nothing between them, and no
    // line break even past 16 bytes.
    EXPECT_EQ(HexDump(seventeen, true), QString(34, QLatin1Char('0')).replace("00", "0A"));
    // Text goes out as Windows-1252 bytes.
    EXPECT_EQ(HexDump(QString::fromUtf8("é€µ"), true), "E980B5");
    EXPECT_EQ(HexDump(QByteArray()), QString());
    EXPECT_EQ(HexDump(QString(), true), QString());
}
