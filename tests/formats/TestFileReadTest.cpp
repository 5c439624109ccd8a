// Reading a test file whole with a bound on its size: the file's size
// against the bound, a file that cannot be read, and the bound itself.

#include "formats/TestFileRead.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString writeBytes(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

} // namespace

TEST(TestFileRead, ReadsFilesUpToTheBoundOnly)
{
    QTemporaryDir dir;
    const struct {
        const char *what;
        qsizetype size;  // -1: no such file
        TestFileBytes::Status status;
        bool tooLarge;  // from its size alone
    } cases[] = {
        {"empty", 0, TestFileBytes::Ok, false},
        {"one below the bound", 99, TestFileBytes::Ok, false},
        {"at the bound", 100, TestFileBytes::Ok, false},
        {"one above the bound", 101, TestFileBytes::TooLarge, true},
        {"far above the bound", 100000, TestFileBytes::TooLarge, true},
        {"missing", -1, TestFileBytes::CannotOpen, false},
    };
    for (const auto &c : cases) {
        const QString path = c.size < 0 ? dir.filePath(QStringLiteral("missing.txt"))
                                        : writeBytes(dir, QString::fromLatin1(c.what), QByteArray(c.size, 'x'));
        const TestFileBytes read = ReadTestFileBytes(path, 100);
        EXPECT_EQ(read.status, c.status) << c.what;
        EXPECT_EQ(TestFileTooLarge(path, 100), c.tooLarge) << c.what;
        if (c.status == TestFileBytes::Ok) {
            EXPECT_EQ(read.bytes, QByteArray(c.size, 'x')) << c.what;
        } else {
            EXPECT_TRUE(read.bytes.isEmpty()) << c.what;
        }
        if (c.status == TestFileBytes::CannotOpen) {
            EXPECT_FALSE(read.error.isEmpty()) << c.what;
        }
    }
    // A folder is no file to read.
    EXPECT_EQ(ReadTestFileBytes(dir.path(), 100).status, TestFileBytes::CannotOpen);
    // The program's bound holds the largest report files with a wide margin.
    EXPECT_EQ(TestFileMaxBytes, 1024 * 1024);
}
