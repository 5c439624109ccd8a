// Files written whole or not at all: every step checked, the system's reason
// told, nothing left behind on failure.

#include "ScratchMount.h"

#include "platform/SafeFileWriter.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

using namespace platform;

namespace {

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// More than one block held in memory, so that writes reach the system
// before the commit as well as in it.
QByteArray largeContent()
{
    QByteArray bytes;
    for (int i = 0; bytes.size() < 200 * 1024; ++i)
        bytes += QByteArray::number(i) + "\r\n";
    return bytes;
}

} // namespace

TEST(SafeFileWriter, WritesTheWholeFileAndReplacesAnEarlierOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("report.zev");
    writeBytes(path, "earlier\r\n");
    const QByteArray content = largeContent();
    QString reason = "unchanged";
    ASSERT_TRUE(WriteWholeFile(path, content, &reason));
    EXPECT_EQ(reason, QString());
    EXPECT_EQ(readBytes(path), content);
    EXPECT_EQ(filesIn(dir.path()), QStringList{"report.zev"});

    // A writer that takes a device: a picture.
    const QString picture = dir.filePath("logo.bmp");
    SafeFileWriter file(picture);
    ASSERT_TRUE(file.open());
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(file.device(), "BMP"));
    EXPECT_FALSE(QFile::exists(picture));  // not before the commit
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(QImage(picture).pixelColor(5, 5), QColor(Qt::red));
}

// A failure at each step, as a full disk gives it: the system's reason, the
// step, and no trace of the write (an earlier file stays as it was).
TEST(SafeFileWriter, AFailureAtAnyStepLeavesNothingAndNamesTheReason)
{
    const FileWriteStep steps[] = {FileWriteStep::Open, FileWriteStep::Write, FileWriteStep::Flush,
                                   FileWriteStep::Commit};
    for (const FileWriteStep step : steps) {
        for (const bool earlier : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "step " << int(step) << (earlier ? ", earlier file" : ""));
            QTemporaryDir dir;
            const QString path = dir.filePath("report.zev");
            if (earlier)
                writeBytes(path, "earlier\r\n");
            const ScopedFileWriteFault full(step, ENOSPC);
            SafeFileWriter file(path);
            const bool ok = file.open() && file.write(largeContent()) && file.commit();
            EXPECT_FALSE(ok);
            EXPECT_EQ(file.failedStep(), step);
            EXPECT_EQ(file.errorString(), qt_error_string(ENOSPC));
            EXPECT_EQ(file.systemError(), ENOSPC);
            EXPECT_EQ(file.error(), QFileDevice::ResourceError);
            EXPECT_EQ(filesIn(dir.path()), earlier ? QStringList{"report.zev"} : QStringList());
            if (earlier) {
                EXPECT_EQ(readBytes(path), QByteArray("earlier\r\n"));
            }
        }
    }
}

TEST(SafeFileWriter, AWriterThatIgnoresItsFailedWritesIsStoppedAtTheCommit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.pdf");
    SafeFileWriter file(path);
    ASSERT_TRUE(file.open());
    QIODevice *device = file.device();
    {
        const ScopedFileWriteFault full(FileWriteStep::Write, ENOSPC);
        EXPECT_EQ(device->write("page 1"), -1);
    }
    EXPECT_EQ(device->write("page 2"), -1);  // the file is gone: nothing more goes in
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(file.failedStep(), FileWriteStep::Write);
    EXPECT_EQ(file.errorString(), qt_error_string(ENOSPC));
    EXPECT_EQ(filesIn(dir.path()), QStringList());
}

// A missing folder is the system's refusal (its error number told); a folder
// as target is Qt's own, which comes with no error number.
TEST(SafeFileWriter, AMissingFolderOrAFolderAsTargetIsRefusedAtOpen)
{
    QTemporaryDir dir;
    const struct {
        QString path;
        int systemError;
    } cases[] = {{dir.filePath("missing/report.zev"), ENOENT}, {dir.path(), 0}};
    for (const auto &c : cases) {
        SafeFileWriter file(c.path);
        EXPECT_FALSE(file.open()) << c.path.toStdString();
        EXPECT_EQ(file.failedStep(), FileWriteStep::Open);
        EXPECT_FALSE(file.errorString().isEmpty());
        EXPECT_EQ(file.systemError(), c.systemError) << file.errorString().toStdString();
        EXPECT_FALSE(file.write("x"));
        EXPECT_FALSE(file.commit());
    }
    EXPECT_EQ(filesIn(dir.path()), QStringList());
}

// A disk mounted read-only, for real. Needs the right to mount (root);
// skipped otherwise.
TEST(SafeFileWriter, AReadOnlyDiskIsToldAsSuch)
{
    QTemporaryDir dir;
    const testenv::ScratchMount readOnly(dir.path(), "size=64k", true);
    if (!readOnly.mounted())
        GTEST_SKIP() << "cannot mount a read-only file system here: " << readOnly.failure().toStdString();
    SafeFileWriter file(dir.filePath("report.zev"));
    EXPECT_FALSE(file.open());
    EXPECT_EQ(file.failedStep(), FileWriteStep::Open);
    EXPECT_EQ(file.errorString(), qt_error_string(EROFS));
    EXPECT_EQ(file.systemError(), EROFS);
}

// The real thing: a 64 KiB file system, filled. Needs the right to mount
// (root); skipped otherwise.
TEST(SafeFileWriter, AFullFileSystemIsToldAsSuch)
{
    QTemporaryDir dir;
    const testenv::ScratchMount small(dir.path(), "size=64k");
    if (!small.mounted())
        GTEST_SKIP() << "cannot mount a small file system here: " << small.failure().toStdString();

    // 56 KiB taken (the earlier file takes a page), 8 KiB free.
    writeBytes(dir.filePath("fill"), QByteArray(52 * 1024, 'f'));
    const QString path = dir.filePath("report.zev");
    writeBytes(path, "earlier\r\n");

    // Small enough to stay in memory until the commit, but too large for the
    // room left; then larger than a block. The system takes either only in
    // part, and says why only when asked for the rest.
    for (const int size : {12 * 1024, 100 * 1024}) {
        SCOPED_TRACE(size);
        QString reason;
        EXPECT_FALSE(WriteWholeFile(path, QByteArray(size, 'x'), &reason));
        EXPECT_EQ(reason, qt_error_string(ENOSPC));
        SafeFileWriter file(path);
        EXPECT_FALSE(file.open() && file.write(QByteArray(size, 'x')) && file.commit());
        EXPECT_EQ(file.systemError(), ENOSPC) << file.errorString().toStdString();
        EXPECT_EQ(readBytes(path), QByteArray("earlier\r\n"));
        EXPECT_EQ(filesIn(dir.path()), (QStringList{"fill", "report.zev"}));
    }
}
