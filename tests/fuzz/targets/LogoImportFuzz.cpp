// A file chosen as the company logo, whatever it holds: the whole input is
// the file. It goes through the import that "Company Logo insert" runs, then
// the same bytes are put in place of the logo by hand and read back as the
// report windows read the stored logo.
//
// Whatever the bytes, the import ends in one of its outcomes and holds to it:
// an imported logo is a Windows bitmap of the size told, no side past
// LogoMaxPixelSide, of a shape that makes a logo, and reads back the same;
// any other outcome leaves the logo in use as it was, byte for byte, and a
// picture refused as too large or unusable has a size. The stored logo reads
// back within the same bounds, with the import's outcome.
//
// Each read is held to the bound: a picture reader (the process that
// decodes) never holds more than PictureReadBoundBytes of data beside its
// code, nor takes more than the processor time of its picture's size, and
// ends by itself or by its limit of time, never by another signal (a
// decoder that crashed); each read ends within ReadWallBoundMs on the clock,
// measured here; what the program's own process takes is held by the limits
// tests/fuzz/run gives this target (the bound for any one allocation, the
// bound and the fuzzer's own needs for the whole process). The decoders
// themselves are fuzzed in this process, under the sanitizers, by
// PictureDecodingFuzz.

#include "FuzzTargets.h"

#include "picture/PictureHeader.h"
#include "platform/ProgramFolder.h"
#include "shell/LogoImage.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMap>

#include <algorithm>
#include <cstdlib>

#include <sys/resource.h>

namespace fuzz {

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        FuzzFail("cannot write the scratch picture");
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A logo's sides as a logo may have them.
bool logoSized(QSize size)
{
    const int longer = std::max(size.width(), size.height());
    const int shorter = std::min(size.width(), size.height());
    return shorter > 0 && longer <= LogoMaxPixelSide && qint64(longer) <= qint64(shorter) * LogoMaxSideRatio;
}

// Processor time of the picture readers started so far, together. (The
// system's count of their peak memory holds this process's own at their
// start: each reader tells its own.)
qint64 readerCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval &t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}
// Processor time a reader may take beyond its limit: its start, and the
// system's reaction to the limit.
constexpr qint64 ReaderCpuSlackMs = 1000;
// Time on the clock a read of an input may take, the reader's start with it:
// an input the fuzzer makes is at most a few hundred kilobytes, and nothing
// legitimate in so few takes seconds to decode (a read of a photograph of
// 8000 x 6000, tens of megabytes, takes about one).
constexpr qint64 ReadWallBoundMs = 5000;

// A read through the picture readers, measured: its time on the clock and
// the processor time of the readers it started.
template <typename Read>
auto measured(const char *what, qint64 cpuLimitMs, Read read)
{
    const qint64 cpuBefore = readerCpuMs();
    QElapsedTimer clock;
    clock.start();
    auto outcome = read();
    const qint64 wallMs = clock.elapsed();
    FUZZ_EXPECT(wallMs <= ReadWallBoundMs,
                std::string(what) + " ended within its time on the clock (took " + std::to_string(wallMs) + " ms)");
    FUZZ_EXPECT(readerCpuMs() - cpuBefore <= cpuLimitMs + ReaderCpuSlackMs,
                std::string(what) + ": the picture reader took no more than its processor time");
    return outcome;
}

// The bound this target holds each read to is the system's, as the program
// sets it for its reader: checked once, before any input, with the stand-in
// reader of the tests (tests/picture/standin/, built beside this target),
// which reports the limits it was given and takes memory until refused.
void checkTheReadersLimits(const QDir &scratch)
{
    const ScopedPictureReader standIn(
        QDir(platform::executableFolder()).filePath(QStringLiteral("picture-reader-stand-in")));
    QImage small(30, 20, QImage::Format_RGB32);
    small.fill(qRgb(1, 2, 3));
    const auto reportOf = [&](const char *name) {
        const QString path = scratch.filePath(QLatin1String(name));
        if (!small.save(path, "PNG"))
            FuzzFail("cannot write the stand-in reader's picture");
        ReadPictureWithinBound(path, LogoPictureRequest, PictureWait::Block);
        QMap<QByteArray, qint64> values;
        for (const QByteArray &line : fileBytes(path + QStringLiteral(".report")).split('\n')) {
            const qsizetype space = line.lastIndexOf(' ');
            if (space > 0)
                values.insert(line.left(space), line.mid(space + 1).toLongLong());
        }
        return values;
    };
    const QMap<QByteArray, qint64> limits = reportOf("limits.png");
    FUZZ_EXPECT(limits.value("data", -1) == PictureReadBoundBytes, "a picture reader's data is held to the bound");
    FUZZ_EXPECT(std::abs(limits.value("timer-ms", -1000) - PictureReadTimesFor(QSize(30, 20)).cpuMs) <= 50,
                "a picture reader's processor time is held to its picture's");
    // Touching every page takes processor time of its own (a second or two
    // for the bound on a virtual machine): the time of a large picture.
    const ScopedPictureReadTimes largePicturesTime(PictureReadTimesFor(QSize(16384, 16384)).cpuMs, 0);
    const qint64 allocated = reportOf("allocate.png").value("allocated", -1);
    FUZZ_EXPECT(allocated > PictureReadBoundBytes - (qint64(16) << 20) && allocated <= PictureReadBoundBytes,
                "a picture reader that takes memory without end is refused at the bound (it took " +
                    std::to_string(allocated >> 20) + " MiB)");
}

struct Folders {
    QString user;     // the per-user folder
    QString program;  // the program folder, without a logo
    QString picture;  // the file chosen
    QByteArray inUse; // the bytes of the logo in use
};

const Folders &folders()
{
    static const Folders f = [] {
        const QDir scratch(QString::fromStdString(ScratchFolder()));
        Folders made;
        made.user = scratch.filePath(QStringLiteral("logo-user"));
        made.program = scratch.filePath(QStringLiteral("logo-program"));
        made.picture = scratch.filePath(QStringLiteral("chosen-picture"));
        QDir().mkpath(made.user);
        QDir().mkpath(made.program);
        checkTheReadersLimits(scratch);
        QImage logo(30, 20, QImage::Format_RGB32);
        logo.fill(qRgb(20, 120, 220));
        const QString path = QDir(made.user).filePath(QStringLiteral("in-use.bmp"));
        if (!WriteLogoFile(logo, path))
            FuzzFail("cannot write the logo in use");
        made.inUse = fileBytes(path);
        return made;
    }();
    return f;
}

} // namespace

int FuzzLogoImport(const std::uint8_t *data, std::size_t size)
{
    const Folders &f = folders();
    platform::setAppDataFolder(f.user);
    platform::setProgramFolder(f.program);
    const QString logo = LogoWritePath();
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    writeFile(f.picture, bytes);
    writeFile(logo, f.inUse);
    // The processor time the header gives a read.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const qint64 cpuLimitMs = PictureReadTimesFor(ReadPictureHeader(buffer).size).cpuMs;

    const LogoImportResult imported =
        measured("the import", cpuLimitMs, [&] { return ImportLogoPicture(f.picture, logo); });
    FUZZ_EXPECT(imported.readerPeakBytes <= PictureReaderPeakBytes,
                "the picture reader of the import held no more than the bound of a read");
    FUZZ_EXPECT(imported.readerCrashSignal == 0, "the picture reader of the import did not crash (signal " +
                                                     std::to_string(imported.readerCrashSignal) + ")");
    switch (imported.status) {
    case LogoImportStatus::Imported: {
        FUZZ_EXPECT(logoSized(imported.pixels), "an imported logo has the sides of a logo");
        const QByteArray written = fileBytes(logo);
        FUZZ_EXPECT(written.startsWith("BM"), "the logo is written as a Windows bitmap");
        FUZZ_EXPECT(FindLogoFile() == logo, "the imported logo is the one found");
        const PictureRead back = measured("the imported logo's read", cpuLimitMs, [] { return ReadLogoPicture(FindLogoFile()); });
        FUZZ_EXPECT(back.status == PictureReadStatus::Read, "the imported logo reads back");
        FUZZ_EXPECT(back.image.size() == imported.pixels, "the imported logo reads back at the size told");
        break;
    }
    case LogoImportStatus::PictureTooLarge:
    case LogoImportStatus::PictureUnusable:
        FUZZ_EXPECT(imported.fullSize.isValid(), "a picture refused for its size has a size");
        [[fallthrough]];
    case LogoImportStatus::PictureTookTooLong:
    case LogoImportStatus::PictureNotRead:
    case LogoImportStatus::LogoNotWritten:
        FUZZ_EXPECT(fileBytes(logo) == f.inUse, "a logo not imported leaves the logo in use as it was");
        break;
    }

    // The same bytes as the stored logo, put there by hand.
    writeFile(logo, bytes);
    const PictureRead stored =
        measured("the stored logo's read", cpuLimitMs, [] { return ReadLogoPicture(FindLogoFile()); });
    FUZZ_EXPECT(stored.readerPeakBytes <= PictureReaderPeakBytes,
                "the picture reader of the stored logo held no more than the bound of a read");
    FUZZ_EXPECT(stored.readerCrashSignal == 0, "the picture reader of the stored logo did not crash (signal " +
                                                   std::to_string(stored.readerCrashSignal) + ")");
    if (bytes.isEmpty()) {
        FUZZ_EXPECT(stored.status == PictureReadStatus::NotRead, "an empty file is no logo");
    } else if (stored.status == PictureReadStatus::Read) {
        FUZZ_EXPECT(logoSized(stored.image.size()), "a stored logo reads back with the sides of a logo");
        FUZZ_EXPECT(imported.status == LogoImportStatus::Imported && stored.image.size() == imported.pixels,
                    "the stored logo reads as the import read it");
    } else {
        FUZZ_EXPECT(stored.image.isNull(), "a stored logo not read gives no picture");
        FUZZ_EXPECT(imported.status != LogoImportStatus::Imported, "the stored logo reads as the import read it");
    }
    platform::setAppDataFolder(QString());
    platform::setProgramFolder(QString());
    return 0;
}

} // namespace fuzz
