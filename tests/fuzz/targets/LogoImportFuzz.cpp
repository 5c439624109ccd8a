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
// back within the same bounds, with the import's outcome. Each read is held
// to PictureReadBoundBytes, well inside the memory tests/fuzz/run allows.

#include "FuzzTargets.h"

#include "platform/ProgramFolder.h"
#include "shell/LogoImage.h"

#include <QDir>
#include <QFile>

#include <algorithm>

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

    const LogoImportResult imported = ImportLogoPicture(f.picture, logo);
    switch (imported.status) {
    case LogoImportStatus::Imported: {
        FUZZ_EXPECT(logoSized(imported.pixels), "an imported logo has the sides of a logo");
        const QByteArray written = fileBytes(logo);
        FUZZ_EXPECT(written.startsWith("BM"), "the logo is written as a Windows bitmap");
        FUZZ_EXPECT(FindLogoFile() == logo, "the imported logo is the one found");
        const PictureRead back = ReadLogoPicture(FindLogoFile());
        FUZZ_EXPECT(back.status == PictureReadStatus::Read, "the imported logo reads back");
        FUZZ_EXPECT(back.image.size() == imported.pixels, "the imported logo reads back at the size told");
        break;
    }
    case LogoImportStatus::PictureTooLarge:
    case LogoImportStatus::PictureUnusable:
        FUZZ_EXPECT(imported.fullSize.isValid(), "a picture refused for its size has a size");
        [[fallthrough]];
    case LogoImportStatus::PictureNotRead:
    case LogoImportStatus::LogoNotWritten:
        FUZZ_EXPECT(fileBytes(logo) == f.inUse, "a logo not imported leaves the logo in use as it was");
        break;
    }

    // The same bytes as the stored logo, put there by hand.
    writeFile(logo, bytes);
    const PictureRead stored = ReadLogoPicture(FindLogoFile());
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
