// The read of a picture through the picture reader, a process of its own
// that the system holds to the bound: what comes back, and what becomes of
// a reader that crashes, runs on, or says too much.

#include "PictureFiles.h"

#include "picture/BoundedPictureRead.h"
#include "picture/PictureTransfer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pictures;

namespace {

class BoundedRead : public ::testing::Test {
protected:
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(writeBytes(path, bytes));
        return path;
    }
    // A program standing in for the reader: a shell script.
    QString standIn(const QString &name, const QByteArray &script)
    {
        const QString path = file(name, "#!/bin/sh\n" + script + "\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QTemporaryDir dir;
    QDir folder{dir.path()};
};

} // namespace

TEST_F(BoundedRead, ThePictureComesBackReducedAsAsked)
{
    const QString jpeg = file(QStringLiteral("photo.jpg"), largeJpeg(4000, 3000, qRgb(200, 20, 20), qRgb(20, 20, 200)));
    const PictureRead read = ReadPictureWithinBound(jpeg, PictureReadRequest{1000, 72}, PictureWait::Block);
    ASSERT_EQ(read.status, PictureReadStatus::Read);
    EXPECT_EQ(read.fullSize, QSize(4000, 3000));
    EXPECT_EQ(read.image.size(), QSize(1000, 750));
    EXPECT_EQ(qRed(read.image.pixel(100, 300)) > 150, true);

    // Waiting with the windows drawn gives the same.
    const PictureRead drawn = ReadPictureWithinBound(jpeg, PictureReadRequest{1000, 72}, PictureWait::DrawWindows);
    EXPECT_EQ(drawn.image, read.image);

    // An indexed picture keeps its colours and its own size.
    QImage indexed(40, 30, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(10, 20, 30), qRgb(200, 100, 50)});
    indexed.fill(1);
    const QString xpm = folder.filePath(QStringLiteral("small.xpm"));
    ASSERT_TRUE(indexed.save(xpm, "XPM"));
    const PictureRead small = ReadPictureWithinBound(xpm, PictureReadRequest{}, PictureWait::Block);
    ASSERT_EQ(small.status, PictureReadStatus::Read);
    EXPECT_EQ(small.image.size(), QSize(40, 30));
    EXPECT_EQ(small.image.pixel(5, 5), qRgb(200, 100, 50));
}

TEST_F(BoundedRead, NoFileAndNoPictureAreNotRead)
{
    for (const QString &path : {QString(), folder.filePath(QStringLiteral("missing.png")), dir.path(),
                                QStringLiteral("/dev/zero"), file(QStringLiteral("notes.png"), "not a picture")}) {
        const PictureRead read = ReadPictureWithinBound(path, PictureReadRequest{}, PictureWait::Block);
        EXPECT_EQ(read.status, PictureReadStatus::NotRead) << path.toStdString();
        EXPECT_TRUE(read.image.isNull()) << path.toStdString();
    }
}

// Whatever the reader does, the program goes on: a crash is a picture not
// read, a reader that runs past its processor time is stopped by the system
// and the picture is too large, output that cannot be an outcome is
// refused without being held.
TEST_F(BoundedRead, AReaderThatFailsTakesNothingDown)
{
    const QString png = file(QStringLiteral("photo.png"), largePng(300, 200, qRgb(1, 2, 3)));
    struct Case {
        const char *name;
        QByteArray script;
        PictureReadStatus status;
    } const cases[] = {
        {"crashes", "kill -SEGV $$", PictureReadStatus::NotRead},
        {"aborts", "kill -ABRT $$", PictureReadStatus::NotRead},
        {"says nothing", "exit 0", PictureReadStatus::NotRead},
        {"says something else", "echo DONE; exit 0", PictureReadStatus::NotRead},
        {"fails", "exit 3", PictureReadStatus::NotRead},
        {"writes without end", "exec cat /dev/zero", PictureReadStatus::NotRead},
    };
    for (const Case &c : cases) {
        for (const PictureWait wait : {PictureWait::Block, PictureWait::DrawWindows}) {
            const ScopedPictureReader standing(standIn(QStringLiteral("reader"), c.script));
            const PictureRead read = ReadPictureWithinBound(png, PictureReadRequest{}, wait);
            EXPECT_EQ(read.status, c.status) << c.name;
            EXPECT_TRUE(read.image.isNull()) << c.name;
            EXPECT_EQ(read.fullSize, QSize(300, 200)) << c.name;
        }
    }
    // Stopped by the system once past its processor time (a few seconds).
    const ScopedPictureReader standing(standIn(QStringLiteral("reader"), "while :; do :; done"));
    const PictureRead read = ReadPictureWithinBound(png, PictureReadRequest{}, PictureWait::DrawWindows);
    EXPECT_EQ(read.status, PictureReadStatus::TooLarge);
    EXPECT_EQ(read.fullSize, QSize(300, 200));
}

// The size the reader found before it was stopped is the size told.
TEST_F(BoundedRead, TheSizeFoundBeforeTheEndIsKept)
{
    const QString png = file(QStringLiteral("photo.png"), largePng(300, 200, qRgb(1, 2, 3)));
    const QByteArray record = PictureSizeRecord(QSize(7000, 5000));
    QByteArray script = "printf '";
    for (const char byte : record)
        script += "\\" + QByteArray::number(uchar(byte), 8).rightJustified(3, '0');
    script += "'; kill -KILL $$";
    const ScopedPictureReader standing(standIn(QStringLiteral("reader"), script));
    const PictureRead read = ReadPictureWithinBound(png, PictureReadRequest{}, PictureWait::Block);
    EXPECT_EQ(read.status, PictureReadStatus::TooLarge);
    EXPECT_EQ(read.fullSize, QSize(7000, 5000));
}
