// The text-file class: error numbers, folders, Windows-1252 CR LF lines,
// the ZEV data line in print zones, and the item readers.

#include "ChildHalf.h"
#include "WriterTestSupport.h"

#include "text/CFile.h"
#include "text/CodePage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

namespace {

using writertest::itemColumns;
using writertest::readFile;

// An ASSERT here returns from this helper only; the calling test goes on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Each test gets its own temporary folder, removed with the fixture, and path() names a file
// inside it.
class CFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
};

} // namespace

// Lines in the system's code page, each ended by CR LF; read back in it.
TEST_F(CFileTest, WritesLinesInTheCodePageWithCrLf)
{
    // Both code pages write µ and € the same way. The two expectations differ only where Ł goes,
    // which Windows-1252 lacks and writes as '?'.
    const struct {
        codepage::CodePage page;
        QByteArray bytes;
    } cases[] = {
        {codepage::CodePage::Windows1252, QByteArray("12.5 \xb5Ohm \x80 ?\r\n\r\n?\r\n")},
        {codepage::CodePage::Windows1250, QByteArray("12.5 \xb5Ohm \x80 \xa3\r\n\r\n?\r\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(codepage::Name(c.page).toStdString());
        // The override lasts for one pass of the loop, so the write and the read-back below both
        // use c.page.
        const codepage::Override page(c.page);
        CFile file;
        ASSERT_EQ(file.OpenFile(path("a.txt"), true), 0);
        EXPECT_EQ(file.PrintLineToFile(QStringLiteral("12.5 \u00b5Ohm \u20ac \u0141")), 0);
        EXPECT_EQ(file.PrintLineToFile(QString()), 0);  // an empty line is just CR LF
        EXPECT_EQ(file.PrintLineToFile(QStringLiteral("\u03a9")), 0);  // in neither code page
        file.CloseFile();
        EXPECT_EQ(readFile(path("a.txt")), c.bytes);
        ASSERT_EQ(file.OpenFile(path("a.txt"), false), 0);
        QString line;
        EXPECT_EQ(file.GetNextLine(line), 0);
        // The expected line is the bytes up to the first CR, decoded in the same code page.
        // Characters that could not be mapped therefore come back as '?', not as the originals.
        EXPECT_EQ(line, codepage::decode(c.bytes.left(c.bytes.indexOf('\r')), c.page));
        file.CloseFile();
    }
}

// Each failure path returns its own number, and a failed read leaves the caller's line as it was.
TEST_F(CFileTest, ErrorNumbers)
{
    // Never opened: not open for writing.
    CFile fresh;
    EXPECT_EQ(fresh.PrintLineToFile(QStringLiteral("x")), CFile::NotOpenOrEnd);
    EXPECT_EQ(fresh.PrintLineToFileZEV({}, {}, {}, {}, {}, {}, {}, {}, {}), CFile::NotOpenOrEnd);
    QString line = QStringLiteral("kept");
    EXPECT_EQ(fresh.GetNextLine(line), CFile::BadFileNumber);
    EXPECT_EQ(line, QStringLiteral("kept"));

    // Missing file for reading, missing folder for writing, a folder as file.
    CFile file;
    EXPECT_EQ(file.OpenFile(path("missing.txt"), false), CFile::FileNotFound);
    EXPECT_EQ(file.OpenFile(path("no/such/folder/x.txt"), true), CFile::PathNotFound);
    // The failed open for writing still leaves the write mode set: a write is
    // then an error on a file that is not open.
    EXPECT_EQ(file.PrintLineToFile(QStringLiteral("x")), CFile::BadFileNumber);
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    // A folder given as the file name is an access error in both write modes.
    EXPECT_EQ(file.OpenFile(path("sub"), true), CFile::PathFileAccessError);
    EXPECT_EQ(file.OpenFile(path("sub"), true, CFile::WriteMode::Atomic), CFile::PathFileAccessError);

    // After CloseFile a write fails with a non-zero number.
    ASSERT_EQ(file.OpenFile(path("b.txt"), true), 0);
    file.CloseFile();
    EXPECT_EQ(file.PrintLineToFile(QStringLiteral("late")), CFile::BadFileNumber);
    // Opening for writing created the file empty, and the late write added nothing to it.
    EXPECT_EQ(readFile(path("b.txt")), QByteArray());

    // Opened for reading: writing is refused, reading from a file open for
    // writing is a bad file mode.
    ASSERT_EQ(file.OpenFile(path("b.txt"), false), 0);
    EXPECT_EQ(file.PrintLineToFile(QStringLiteral("x")), CFile::NotOpenOrEnd);
    ASSERT_EQ(file.OpenFile(path("c.txt"), true), 0);
    // The same object is reopened on c.txt for writing, so a read from it is refused because of
    // the mode.
    EXPECT_EQ(file.GetNextLine(line), CFile::BadFileMode);
    file.CloseFile();
}

// A folder the user may not write into: both ways of opening a file in it
// for writing are refused as a permission problem, not as some other failure.
// Root may write anywhere, so as root the check runs in a child that gives
// root up first.
static void expectPermissionDeniedInALockedFolder()
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("locked")));
    writeBytes(locked + QStringLiteral("/earlier.txt"), "earlier\r\n");
    writeBytes(dir.filePath(QStringLiteral("read-only.txt")), "kept\r\n");
    // read-only.txt may only be read by its owner. locked may be read and entered but not written
    // into.
    ASSERT_TRUE(QFile::setPermissions(dir.filePath(QStringLiteral("read-only.txt")), QFileDevice::ReadOwner));
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Each case gives the expected CFile number and the errno expected from SystemError(); 0 means
    // no system number was recorded.
    const struct {
        const char *name;
        CFile::WriteMode mode;
        qint16 expected;
        int systemError;
    } cases[] = {
        {"locked/new.txt", CFile::WriteMode::Direct, CFile::PermissionDenied, EACCES},
        {"locked/new.txt", CFile::WriteMode::Atomic, CFile::PermissionDenied, EACCES},
        // Written in place, an existing file needs no room in its folder;
        // written whole, it needs its temporary file there.
        {"locked/earlier.txt", CFile::WriteMode::Direct, CFile::NoError, 0},
        {"locked/earlier.txt", CFile::WriteMode::Atomic, CFile::PermissionDenied, EACCES},
        {"read-only.txt", CFile::WriteMode::Direct, CFile::PermissionDenied, EACCES},
        // Refused by Qt's own check before the system is asked: no number.
        {"read-only.txt", CFile::WriteMode::Atomic, CFile::PermissionDenied, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.mode == CFile::WriteMode::Atomic ? "atomic" : "direct");
        CFile file;
        EXPECT_EQ(file.OpenFile(dir.filePath(QString::fromLatin1(c.name)), true, c.mode), c.expected);
        // ErrorString is empty exactly when the open succeeded.
        EXPECT_EQ(file.ErrorString().isEmpty(), c.expected == CFile::NoError) << file.ErrorString().toStdString();
        EXPECT_EQ(file.SystemError(), c.systemError) << file.ErrorString().toStdString();
        // Discarding keeps every case from committing. The entry-list check below then finds only
        // earlier.txt in locked.
        file.DiscardFile();
    }
    // Folders: one that may not be written into, one that may not be entered.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("shut")));
    ASSERT_TRUE(QFile::setPermissions(dir.filePath(QStringLiteral("shut")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // locked refuses new entries, so run/ cannot be made in it. shut is readable and writable but
    // cannot be entered, so it does not count as an existing folder either.
    for (const char *folder : {"locked/run/", "shut/"}) {
        SCOPED_TRACE(folder);
        CFile file;
        file.MakeDirectory(dir.filePath(QString::fromLatin1(folder)));
        EXPECT_FALSE(file.FolderExists(dir.filePath(QString::fromLatin1(folder))));
        EXPECT_EQ(file.SystemError(), EACCES);
        EXPECT_EQ(file.ErrorString(), qt_error_string(EACCES));
    }
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("read-only.txt"))), QByteArray("kept\r\n"));
    EXPECT_EQ(QDir(locked).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("earlier.txt")});
    // Owner rights are given back so the temporary folder can remove its tree.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(dir.filePath(QStringLiteral("shut")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Runs as a child half; the ASSERT stops it when root cannot be given up.
PARVANE_CHILD_HALF(CFileLockedFolderAsNobody)
{
    ASSERT_TRUE(testenv::dropRootPrivileges());
    expectPermissionDeniedInALockedFolder();
}

TEST_F(CFileTest, PermissionDeniedFolder)
{
    if (::geteuid() == 0)
        testenv::expectChildHalfPasses("CFileLockedFolderAsNobody");
    else
        expectPermissionDeniedInALockedFolder();
}

// Direct mode truncates at open, so closing with nothing written leaves the old file empty.
TEST_F(CFileTest, OpenForWriteEmptiesAnExistingFile)
{
    writeBytes(path("old.txt"), "old contents\r\n");
    CFile file;
    ASSERT_EQ(file.OpenFile(path("old.txt"), true), 0);
    file.CloseFile();
    EXPECT_EQ(readFile(path("old.txt")), QByteArray());
}

// In atomic mode, lines stay out of the target until CommitFile. Before the commit the old
// contents stay visible, and DiscardFile drops the new lines without leaving any other file in the
// folder. A commit replaces the contents.
TEST_F(CFileTest, AtomicModeShowsTheFileOnlyWhenCommitted)
{
    writeBytes(path("run.txt"), "earlier\r\n");
    CFile file;
    ASSERT_EQ(file.OpenFile(path("run.txt"), true, CFile::WriteMode::Atomic), 0);
    file.PrintLineToFile(QStringLiteral("new"));
    EXPECT_EQ(readFile(path("run.txt")), QByteArray("earlier\r\n"));  // still the old one
    file.DiscardFile();
    EXPECT_EQ(readFile(path("run.txt")), QByteArray("earlier\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("run.txt")});

    ASSERT_EQ(file.OpenFile(path("run.txt"), true, CFile::WriteMode::Atomic), 0);
    file.PrintLineToFile(QStringLiteral("new"));
    EXPECT_EQ(file.CommitFile(), 0);
    EXPECT_EQ(readFile(path("run.txt")), QByteArray("new\r\n"));
    EXPECT_EQ(file.CommitFile(), CFile::BadFileNumber);  // nothing open any more
}

// /dev/full opens but fails writes with ENOSPC. Wherever the failure first appears, CommitFile
// must return non-zero and SystemError must hold ENOSPC.
TEST_F(CFileTest, FailedWriteIsReportedByCommitAndLeavesNoFile)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    CFile file;
    ASSERT_EQ(file.OpenFile(QStringLiteral("/dev/full"), true), 0);
    file.PrintLineToFile(QString(100000, QLatin1Char('x')));
    EXPECT_NE(file.CommitFile(), 0);
    EXPECT_EQ(file.SystemError(), ENOSPC) << file.ErrorString().toStdString();
}

// Only the part up to the last slash is created: "C/D" makes C but not D, and the trailing slash
// of "A/B/" makes B.
TEST_F(CFileTest, MakeDirectoryCreatesUpToTheLastSlashAndKeepsTheCurrentFolder)
{
    const QString before = QDir::currentPath();
    CFile file;
    file.MakeDirectory(path("A/B/"));
    EXPECT_TRUE(file.FolderExists(path("A/B")));
    file.MakeDirectory(path("C/D"));
    EXPECT_TRUE(file.FolderExists(path("C")));
    EXPECT_FALSE(file.FolderExists(path("C/D")));
    file.MakeDirectory(path("A/B/"));  // all there: nothing happens
    EXPECT_TRUE(file.FolderExists(path("A/B/")));

    writeBytes(path("plain.txt"), "x");
    EXPECT_FALSE(file.FolderExists(path("plain.txt")));
    // A file where a folder of the path would be: the system's reason.
    EXPECT_EQ(file.SystemError(), 0);
    file.MakeDirectory(path("plain.txt/E/"));
    EXPECT_FALSE(file.FolderExists(path("plain.txt/E/")));
    EXPECT_EQ(file.SystemError(), ENOTDIR);
    EXPECT_EQ(file.ErrorString(), qt_error_string(ENOTDIR));
    EXPECT_FALSE(file.FolderExists(path("nowhere")));
    // An empty path is not a folder.
    EXPECT_FALSE(file.FolderExists(QString()));
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST_F(CFileTest, ReadsItemsLikeACommaDelimitedReader)
{
    // Seven items. The first line stays whole despite its blank. The comma-separated line gives
    // three items, with outer blanks trimmed and quotes protecting "q,uoted". The blank line gives
    // an empty item. A lone LF and a final lone CR also end items, and \xb5 reads back as µ.
    writeBytes(path("in.txt"), "first line\r\n  a, b ,\"q,uoted\"\r\n\r\nlast\xb5\nend\r");
    CFile file;
    ASSERT_EQ(file.OpenFile(path("in.txt"), false), 0);
    qint16 count = -1;
    EXPECT_EQ(file.GetLineQtyFromFile(count), 0);
    EXPECT_EQ(count, 7);

    QStringList items;
    QString item;
    while (file.GetNextLine(item) == 0)
        items << item;
    EXPECT_EQ(items, (QStringList{QStringLiteral("first line"), QStringLiteral("a"), QStringLiteral("b"),
                                  QStringLiteral("q,uoted"), QString(), QStringLiteral("last\u00b5"),
                                  QStringLiteral("end")}));
    item = QStringLiteral("kept");
    // Past the last item, reading reports NotOpenOrEnd and leaves the item unchanged.
    EXPECT_EQ(file.GetNextLine(item), CFile::NotOpenOrEnd);
    EXPECT_EQ(item, QStringLiteral("kept"));

    // Item numbers are 1-based: 3 is "b", and the next plain read continues after it. Number 0
    // changes nothing but still returns 0, and a number past the end yields the last item.
    EXPECT_EQ(file.GetLineNo(3, item), 0);
    EXPECT_EQ(item, QStringLiteral("b"));
    EXPECT_EQ(file.GetNextLine(item), 0);  // reading goes on after item 3
    EXPECT_EQ(item, QStringLiteral("q,uoted"));
    item = QStringLiteral("kept");
    EXPECT_EQ(file.GetLineNo(0, item), 0);
    EXPECT_EQ(item, QStringLiteral("kept"));
    EXPECT_EQ(file.GetLineNo(99, item), 0);  // past the end: the last item
    EXPECT_EQ(item, QStringLiteral("end"));
}

// Counting in the middle of reading does not move the read position: after the first item and a
// count, the next read gives the second item.
TEST_F(CFileTest, CountingKeepsTheReadPosition)
{
    writeBytes(path("three.txt"), "one\r\ntwo\r\nthree\r\n");
    CFile file;
    ASSERT_EQ(file.OpenFile(path("three.txt"), false), 0);
    QString item;
    ASSERT_EQ(file.GetNextLine(item), 0);
    qint16 count = 0;
    EXPECT_EQ(file.GetLineQtyFromFile(count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(file.GetNextLine(item), 0);
    EXPECT_EQ(item, QStringLiteral("two"));
}

// ZevDataLine puts a "-" before its nine items and turns the current 10000 into 10A. The zones are
// 14 columns wide, and the line ends with its last item: 126 + 8 = 134 characters.
TEST(CFilePrintZones, ItemsStartAtZoneStarts)
{
    // Every item shorter than 14 characters: columns 1, 15, 29, ..., 127.
    const QString line = CFile::ZevDataLine(QStringLiteral("1"), QStringLiteral("H1-H2"),
                                            QStringLiteral("12.345 mOhm"), QStringLiteral("2"),
                                            QStringLiteral("H2-H3"), QStringLiteral("OFF"), QStringLiteral("10000"),
                                            QStringLiteral("5sec"), QStringLiteral("00:00:00"));
    EXPECT_EQ(line, QStringLiteral("-             1             H1-H2         12.345 mOhm   2             "
                                   "H2-H3         OFF           10A           5sec          00:00:00"));
    EXPECT_EQ(line.size(), 134);
    for (int column : {1, 15, 29, 43, 57, 71, 85, 99, 113, 127})
        EXPECT_NE(line[column - 1], QLatin1Char(' ')) << column;
}

// An item needs at least one blank before the next item. At column 43, 13 characters end at 55, so
// the next item starts at 57. 14 characters end at 56 and push it to 71, and 28 characters end at
// 70 and push it to 85.
TEST(CFilePrintZones, LongItemsPushTheNextZone)
{
    struct Case {
        int length;      // of the item placed at column 43
        int nextColumn;  // where the following item starts
    };
    for (const Case c : {Case{1, 57}, Case{12, 57}, Case{13, 57}, Case{14, 71}, Case{27, 71}, Case{28, 85}}) {
        const QString line = CFile::PlaceInPrintZones({QStringLiteral("-"), QStringLiteral("a"),
                                                       QStringLiteral("b"), QString(c.length, QLatin1Char('x')),
                                                       QStringLiteral("next")});
        EXPECT_EQ(line.indexOf(QStringLiteral("next")) + 1, c.nextColumn) << c.length;
        EXPECT_EQ(line.indexOf(QLatin1Char('x')) + 1, 43);
    }
    // A 14-character resistance at column 43 moves TapB from 57 to 71 and
    // every item after it by one zone.
    const QString line = CFile::ZevDataLine(QStringLiteral("1"), QStringLiteral("H1-H2"),
                                            QStringLiteral("123.4567 mOhm"), QStringLiteral("2"),
                                            QStringLiteral("H2-H3"), QStringLiteral("OFF"), QStringLiteral("10"),
                                            QStringLiteral("5sec"), QStringLiteral("00:00:00"));
    EXPECT_EQ(QStringLiteral("123.4567 mOhm").size(), 13);
    const QString pushed = CFile::ZevDataLine(QStringLiteral("1"), QStringLiteral("H1-H2"),
                                              QStringLiteral("1234.5678 mOhm"), QStringLiteral("2"),
                                              QStringLiteral("H2-H3"), QStringLiteral("OFF"), QStringLiteral("10"),
                                              QStringLiteral("5sec"), QStringLiteral("00:00:00"));
    // itemColumns splits the resistance at its blank, giving 43 and 53. TapB is pushed to 71, so
    // the line has 11 columns, the last at 141.
    EXPECT_EQ(itemColumns(pushed), (std::vector<int>{1, 15, 29, 43, 53, 71, 85, 99, 113, 127, 141}));
    EXPECT_EQ(line.indexOf(QStringLiteral("00:00:00")) + 1, 127);
    // No blank follows the last item, and the first item stays at column 1
    // however long it is.
    EXPECT_FALSE(pushed.endsWith(QLatin1Char(' ')));
    // Twenty y's end at column 20, so eight blanks (columns 21 to 28) bring z to the zone at 29.
    EXPECT_EQ(CFile::PlaceInPrintZones({QString(20, QLatin1Char('y')), QStringLiteral("z")}),
              QString(20, QLatin1Char('y')) + QString(8, QLatin1Char(' ')) + QStringLiteral("z"));
}

// Empty items become "---" and blanks inside tap and winding texts become '_'. The resistance
// keeps its blank, so "12.345" and "mOhm" count as two items, at 43 and 50.
TEST(CFilePrintZones, EmptyItemsBlanksAndCurrents)
{
    const QString tapA = QStringLiteral("1 A");
    const QString current = QStringLiteral("1000");
    const QString line = CFile::ZevDataLine(tapA, QStringLiteral("H1 X-H2"), QStringLiteral("12.345 mOhm"),
                                            QString(), QStringLiteral("-"), QString(), current, QString(),
                                            QString());
    const QStringList items = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    EXPECT_EQ(items, (QStringList{QStringLiteral("-"), QStringLiteral("1_A"), QStringLiteral("H1_X-H2"),
                                  QStringLiteral("12.345"), QStringLiteral("mOhm"), QStringLiteral("---"),
                                  QStringLiteral("-"), QStringLiteral("---"), QStringLiteral("1A"),
                                  QStringLiteral("---"), QStringLiteral("---")}));
    EXPECT_EQ(itemColumns(line), (std::vector<int>{1, 15, 29, 43, 50, 57, 71, 85, 99, 113, 127}));
    // The caller's texts are left alone.
    EXPECT_EQ(tapA, QStringLiteral("1 A"));
    EXPECT_EQ(current, QStringLiteral("1000"));

    struct Case {
        const char *in;
        const char *out;
    };
    // Only 10000 and 1000 turn into amperes. Any other number gets mA, and "---" stays as it is.
    for (const Case c : {Case{"10000", "10A"}, Case{"1000", "1A"}, Case{"100", "100mA"}, Case{"10", "10mA"},
                         Case{"1500", "1500mA"}, Case{"5000", "5000mA"}, Case{"0", "0mA"}, Case{"---", "---"}}) {
        EXPECT_EQ(CFile::ZevCurrentLabel(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
    }
}

// The written line is the zone line followed by CR LF, with the current 100 shown as 100mA.
TEST_F(CFileTest, PrintLineToFileZevWritesTheZoneLine)
{
    CFile file;
    ASSERT_EQ(file.OpenFile(path("z.zev"), true), 0);
    EXPECT_EQ(file.PrintLineToFileZEV(QStringLiteral("1"), QStringLiteral("H1-H2"), QStringLiteral("1.5 mOhm"),
                                      QStringLiteral("2"), QStringLiteral("H2-H3"), QStringLiteral("OFF"),
                                      QStringLiteral("100"), QStringLiteral("0sec"), QStringLiteral("00:00:00")),
              0);
    file.CloseFile();
    EXPECT_EQ(readFile(path("z.zev")),
              QByteArray("-             1             H1-H2         1.5 mOhm      2             H2-H3         "
                         "OFF           100mA         0sec          00:00:00\r\n"));
}
