// The read of a picture through the picture reader, a process of its own
// that the system holds to the bound: what comes back, and what becomes of
// a reader that crashes, runs on, or says too much.

#include "PictureFiles.h"

#include "picture/BoundedPictureRead.h"
#include "picture/PictureTransfer.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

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

    // The stand-in reader built beside the tests (standin/), which does as
    // the picture's name says and reports beside it.
    static QString standInProgram()
    {
        return QDir(platform::executableFolder()).filePath(QStringLiteral("picture-reader-stand-in"));
    }
    static QMap<QString, qint64> reportOf(const QString &picture)
    {
        QMap<QString, qint64> values;
        for (const QByteArray &line : fileBytes(picture + QStringLiteral(".report")).split('\n')) {
            const qsizetype space = line.lastIndexOf(' ');
            if (space > 0)
                values.insert(QString::fromLatin1(line.left(space)), line.mid(space + 1).toLongLong());
        }
        return values;
    }

    QTemporaryDir dir;
    QDir folder{dir.path()};
};

// Processor time of the child processes ended so far, together.
qint64 childrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval &t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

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

// Whatever the reader does, the program goes on: a crash, or an end by
// anything outside, is a picture not read (and the signal is told); an end
// by its limit of time is a read that took too long; output that cannot be
// an outcome is refused without being held.
TEST_F(BoundedRead, AReaderThatFailsTakesNothingDown)
{
    const QString png = file(QStringLiteral("photo.png"), largePng(300, 200, qRgb(1, 2, 3)));
    struct Case {
        const char *name;
        QByteArray script;
        PictureReadStatus status;
        int crashSignal;  // told as the reader's crash
    } const cases[] = {
        {"crashes", "kill -SEGV $$", PictureReadStatus::NotRead, SIGSEGV},
        {"aborts", "kill -ABRT $$", PictureReadStatus::NotRead, SIGABRT},
        {"is killed from outside", "kill -KILL $$", PictureReadStatus::NotRead, SIGKILL},
        {"is ended from outside", "kill -TERM $$", PictureReadStatus::NotRead, SIGTERM},
        {"meets its profiling timer", "kill -PROF $$", PictureReadStatus::TookTooLong, 0},
        {"meets the system's limit of processor time", "kill -XCPU $$", PictureReadStatus::TookTooLong, 0},
        {"says nothing", "exit 0", PictureReadStatus::NotRead, 0},
        {"says something else", "echo DONE; exit 0", PictureReadStatus::NotRead, 0},
        {"fails", "exit 3", PictureReadStatus::NotRead, 0},
        {"writes without end", "exec cat /dev/zero", PictureReadStatus::NotRead, 0},
    };
    for (const Case &c : cases) {
        for (const PictureWait wait : {PictureWait::Block, PictureWait::DrawWindows}) {
            const ScopedPictureReader standing(standIn(QStringLiteral("reader"), c.script));
            const PictureRead read = ReadPictureWithinBound(png, PictureReadRequest{}, wait);
            EXPECT_EQ(read.status, c.status) << c.name;
            EXPECT_EQ(read.readerCrashSignal, c.crashSignal) << c.name;
            EXPECT_TRUE(read.image.isNull()) << c.name;
            EXPECT_EQ(read.fullSize, QSize(300, 200)) << c.name;
        }
    }
}

// The reader runs under the limits its picture's size gives: the data bound,
// the processor time (the profiling timer, the system's limit behind it), no
// core file, and an end with the program's.
TEST_F(BoundedRead, TheReaderRunsUnderTheLimitsOfItsPicture)
{
    const ScopedPictureReader standing(standInProgram());
    const struct {
        const char *name;
        QByteArray bytes;
        QSize size;  // what the header tells
    } pictures[] = {
        {"limits-small.png", largePng(300, 200, qRgb(1, 2, 3)), QSize(300, 200)},
        {"limits-large.png", pngHeaderOnly(16384, 16384), QSize(16384, 16384)},
        {"limits-unknown.xpm", "/* XPM */\nstatic char *x[] = {\n", QSize()},
    };
    for (const auto &p : pictures) {
        const QString path = file(QLatin1String(p.name), p.bytes);
        ReadPictureWithinBound(path, PictureReadRequest{}, PictureWait::Block);
        const QMap<QString, qint64> limits = reportOf(path);
        const PictureReadTimes times = PictureReadTimesFor(p.size);
        EXPECT_EQ(limits.value(QStringLiteral("data"), -2), PictureReadBoundBytes) << p.name;
        EXPECT_EQ(limits.value(QStringLiteral("data-hard"), -2), PictureReadBoundBytes) << p.name;
        EXPECT_NEAR(limits.value(QStringLiteral("timer-ms"), -1000), times.cpuMs, 50) << p.name;
        // The system's own limit a whole second or two later, its hard limit
        // one more.
        EXPECT_EQ(limits.value(QStringLiteral("cpu"), -2), times.cpuMs / 1000 + 2) << p.name;
        EXPECT_EQ(limits.value(QStringLiteral("cpu-hard"), -2), times.cpuMs / 1000 + 3) << p.name;
        EXPECT_EQ(limits.value(QStringLiteral("sigprof-ends")), 1) << p.name;
        EXPECT_EQ(limits.value(QStringLiteral("sigxcpu-ends")), 1) << p.name;
        EXPECT_EQ(limits.value(QStringLiteral("core"), -2), 0) << p.name;
        EXPECT_EQ(limits.value(QStringLiteral("parent-death-signal")), SIGKILL) << p.name;
    }
    // More pixels, more time; a size not known takes the most.
    EXPECT_LT(PictureReadTimesFor(QSize(300, 200)).cpuMs, PictureReadTimesFor(QSize(16384, 16384)).cpuMs);
    EXPECT_EQ(PictureReadTimesFor(QSize()).cpuMs, PictureReadTimesFor(QSize(16384, 16384)).cpuMs);
}

// Each limit stops a reader that would pass it: memory is refused at the
// bound, processor time ends the reader about at its limit (told as taking
// too long), and so does the clock for a reader that waits without end.
TEST_F(BoundedRead, EachLimitStopsAReaderThatWouldPassIt)
{
    const ScopedPictureReader standing(standInProgram());
    // Memory: refused at the bound, all of it usable up to a few mebibytes of
    // the process's own.
    // (Touching every page takes processor time of its own, a second or two
    // for the bound on a virtual machine: the picture is a large one.)
    const QString allocate = file(QStringLiteral("allocate.png"), pngHeaderOnly(16384, 16384));
    EXPECT_EQ(ReadPictureWithinBound(allocate, PictureReadRequest{}, PictureWait::Block).status,
              PictureReadStatus::NotRead);
    const qint64 allocated = reportOf(allocate).value(QStringLiteral("allocated"), -1);
    EXPECT_GT(allocated, PictureReadBoundBytes - (qint64(16) << 20));
    EXPECT_LE(allocated, PictureReadBoundBytes);

    for (const PictureWait wait : {PictureWait::Block, PictureWait::DrawWindows}) {
        // Processor time: a limit shorter than the system's whole seconds.
        constexpr int cpuMs = 300;
        const QString spin = file(QStringLiteral("spin.png"), largePng(300, 200, qRgb(1, 2, 3)));
        {
            const ScopedPictureReadTimes times(cpuMs, 0);
            const qint64 before = childrenCpuMs();
            const PictureRead read = ReadPictureWithinBound(spin, PictureReadRequest{}, wait);
            const qint64 taken = childrenCpuMs() - before;
            EXPECT_EQ(read.status, PictureReadStatus::TookTooLong);
            EXPECT_EQ(read.fullSize, QSize(300, 200));
            EXPECT_GE(taken, cpuMs - 50);  // the system's count of it is sampled
            EXPECT_LT(taken, cpuMs + 700);
            EXPECT_FALSE(reportOf(spin).contains(QStringLiteral("spun out")));
        }
        // The clock.
        constexpr int wallMs = 400;
        const QString sleep = file(QStringLiteral("sleep.png"), largePng(300, 200, qRgb(1, 2, 3)));
        {
            const ScopedPictureReadTimes times(0, wallMs);
            QElapsedTimer clock;
            clock.start();
            const PictureRead read = ReadPictureWithinBound(sleep, PictureReadRequest{}, wait);
            EXPECT_EQ(read.status, PictureReadStatus::TookTooLong);
            EXPECT_GE(clock.elapsed(), wallMs * 9 / 10);  // a coarse timer may fire a little early
            EXPECT_LT(clock.elapsed(), 15000);
            EXPECT_FALSE(reportOf(sleep).contains(QStringLiteral("slept out")));
        }
    }
}

// The size the reader found before it was stopped is the size told.
TEST_F(BoundedRead, TheSizeFoundBeforeTheEndIsKept)
{
    const QString png = file(QStringLiteral("photo.png"), largePng(300, 200, qRgb(1, 2, 3)));
    const QByteArray record = PictureSizeRecord(QSize(7000, 5000));
    QByteArray script = "printf '";
    for (const char byte : record)
        script += "\\" + QByteArray::number(uchar(byte), 8).rightJustified(3, '0');
    script += "'; kill -PROF $$";
    const ScopedPictureReader standing(standIn(QStringLiteral("reader"), script));
    const PictureRead read = ReadPictureWithinBound(png, PictureReadRequest{}, PictureWait::Block);
    EXPECT_EQ(read.status, PictureReadStatus::TookTooLong);
    EXPECT_EQ(read.fullSize, QSize(7000, 5000));
}
