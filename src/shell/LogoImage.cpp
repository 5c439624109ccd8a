/*
 * Turns a chosen picture into the stored logo bitmap, and sizes and places the logo in twips.
 * ImportLogoPicture reads the picture through ReadLogoPicture and maps the read status onto an
 * import status. It then lays any transparency on white with LaidOnWhite and hands the result to
 * WriteLogoFile. LogoWritePath and FindLogoFile both look in the per-user folder first;
 * FindLogoFile then tries the program folder. The fit functions scale the longer side to
 * LogoSquareTwips, and ResampleBilinear mixes four neighbours per channel from a column-major
 * table of packed colours.
 */
#include "shell/LogoImage.h"

#include "platform/ProgramFolder.h"
#include "platform/SafeFileWriter.h"
#include "text/StringUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

QString LogoFileName()
{
    return QStringLiteral("logo.bmp");
}

QString LogoWritePath()
{
    // No per-user folder known: nowhere to write (never the current folder).
    const QString folder = platform::appDataFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(LogoFileName());
}

QString FindLogoFile()
{
    // Order matters: a logo written by import to the per-user folder wins over one in the program
    // folder. An empty folder name is skipped, so a bare relative "logo.bmp" is never tried
    // against the current folder.
    for (const QString &folder : {platform::appDataFolder(), platform::programFolder()}) {
        if (folder.isEmpty())
            continue;
        const QFileInfo info(QDir(folder).filePath(LogoFileName()));
        // A zero-byte file counts as no logo, and the search goes on to the next folder.
        if (info.isFile() && info.size() > 0)
            return info.filePath();
    }
    return QString();
}

PictureRead ReadLogoPicture(const QString &path, const std::function<void()> &readerStarts)
{
    return ReadPictureWithinBound(path, LogoPictureRequest, PictureWait::DrawWindows, readerStarts);
}

bool WriteLogoFile(const QImage &picture, const QString &logoPath)
{
    if (picture.isNull() || logoPath.isEmpty())
        return false;
    const QFileInfo info(logoPath);
    // mkpath also succeeds when the folder already exists. A failure here returns before any file
    // is opened.
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    platform::SafeFileWriter file(logoPath);
    // The && chain stops at the first failure, so commit is only reached after open and the BMP
    // save both succeed.
    return file.open() && picture.save(file.device(), "BMP") && file.commit();
}

namespace {

// A colour seen over white paper.
QRgb overWhite(QRgb colour)
{
    const int alpha = qAlpha(colour);
    // Blends against white with rounding: the +127 rounds the division by 255 to nearest. For
    // example, value 0 at alpha 128 gives (0 + 255*127 + 127) / 255 = 127.
    const auto channel = [alpha](int value) { return (value * alpha + 255 * (255 - alpha) + 127) / 255; };
    return qRgb(channel(qRed(colour)), channel(qGreen(colour)), channel(qBlue(colour)));
}

} // namespace

QImage LaidOnWhite(const QImage &picture)
{
    if (picture.isNull() || !picture.hasAlphaChannel())
        return picture;
    // For an indexed picture only the colour table is laid on white, so the format and the pixel
    // indexes stay as they were.
    if (picture.colorCount() > 0) {
        // Colour indexes: the table laid on white, the indexes kept.
        QImage laid = picture;
        QList<QRgb> colours = laid.colorTable();
        for (QRgb &colour : colours)
            colour = overWhite(colour);
        laid.setColorTable(colours);
        return laid;
    }
    // A picture with alpha is painted over a white RGB32 sheet, which has no alpha channel, so the
    // saved BMP holds none.
    QImage paper(picture.size(), QImage::Format_RGB32);
    if (paper.isNull())
        return QImage();
    // Carrying over the resolution keeps the picture's physical size on the laid image.
    paper.setDotsPerMeterX(picture.dotsPerMeterX());
    paper.setDotsPerMeterY(picture.dotsPerMeterY());
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.drawImage(0, 0, picture);
    painter.end();
    return paper;
}

LogoImportResult ImportLogoPicture(const QString &picturePath, const QString &logoPath)
{
    LogoImportResult result;
    const PictureRead read = ReadLogoPicture(picturePath);
    // These diagnostics are copied before the status check, so they reach the caller on a failed
    // read too.
    result.fullSize = read.fullSize;
    result.readerPeakBytes = read.readerPeakBytes;
    result.readerCrashSignal = read.readerCrashSignal;
    if (read.status != PictureReadStatus::Read) {
        switch (read.status) {
        case PictureReadStatus::TooLarge:
            result.status = LogoImportStatus::PictureTooLarge;
            break;
        case PictureReadStatus::TookTooLong:
            result.status = LogoImportStatus::PictureTookTooLong;
            break;
        case PictureReadStatus::Unusable:
            result.status = LogoImportStatus::PictureUnusable;
            break;
        // Any other non-Read status is reported as PictureNotRead.
        default:
            result.status = LogoImportStatus::PictureNotRead;
            break;
        }
        return result;
    }
    const QImage picture = LaidOnWhite(read.image);
    // Set from the laid picture, which may be smaller than fullSize when the read reduced it.
    result.pixels = picture.size();
    result.status = WriteLogoFile(picture, logoPath) ? LogoImportStatus::Imported : LogoImportStatus::LogoNotWritten;
    return result;
}

namespace {

// The name a format goes by, for the suffixes that are not it.
QString formatNameOf(const QByteArray &suffix)
{
    // Lower-casing first makes "JPG" and "jpeg" one name. A suffix not listed names itself in
    // upper case, so "png" gives "PNG".
    const QByteArray lower = suffix.toLower();
    if (lower == "jpg" || lower == "jpeg")
        return QStringLiteral("JPEG");
    if (lower == "tif" || lower == "tiff")
        return QStringLiteral("TIFF");
    if (lower == "svgz")
        return QStringLiteral("SVG");
    if (lower == "webp")
        return QStringLiteral("WebP");
    return QString::fromLatin1(lower).toUpper();
}

QString anyCasePattern(const QByteArray &suffix)
{
    QString pattern = QStringLiteral("*.");
    // Each letter becomes a bracket of both cases and other characters stay as they are, so "jp2"
    // gives "*.[jJ][pP]2".
    for (const char c : suffix.toLower()) {
        const QChar ch = QLatin1Char(c);
        if (ch.isLetter())
            pattern += QLatin1Char('[') + ch + ch.toUpper() + QLatin1Char(']');
        else
            pattern += ch;
    }
    return pattern;
}

} // namespace

QString PictureFilter(const QString &caption, const QList<QByteArray> &suffixes)
{
    QStringList names;
    // The first pass puts the four common formats first, in this fixed order, and only those that
    // occur among the suffixes.
    for (const char *first : {"JPEG", "PNG", "BMP", "GIF"})
        for (const QByteArray &suffix : suffixes)
            if (formatNameOf(suffix) == QLatin1String(first) && !names.contains(QLatin1String(first)))
                names.append(QLatin1String(first));
    QStringList patterns;
    for (const QByteArray &suffix : suffixes) {
        // In the second pass empty suffixes are skipped, and a name or pattern already listed is
        // not added again; "jpg" and "jpeg" give one name, JPEG, but two patterns.
        if (suffix.isEmpty())
            continue;
        const QString name = formatNameOf(suffix);
        if (!names.contains(name))
            names.append(name);
        const QString pattern = anyCasePattern(suffix);
        if (!patterns.contains(pattern))
            patterns.append(pattern);
    }
    return caption + QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") (") +
           patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// ---- Fit and placement -------------------------------------------------------

std::optional<LogoSize> FitLogoToSquare(double imageWidth, double imageHeight)
{
    // The negated comparisons also reject NaN.
    if (!(imageWidth > 0) || !(imageHeight > 0))
        return std::nullopt;
    // Dividing by the longer side over 1080 makes that side exactly 1080. For example, 2000 x 500
    // gives a scale of about 1.852 and a size of 1080 x 270.
    const double scaleFactor = (imageHeight > imageWidth ? imageHeight : imageWidth) / LogoSquareTwips;
    return LogoSize{imageWidth / scaleFactor, imageHeight / scaleFactor};
}

double LogoAspectRatio(double imageWidth, double imageHeight)
{
    if (!(imageWidth > 0) || !(imageHeight > 0))
        return 0;
    // The ratio is symmetric: 200 x 50 and 50 x 200 both give 4.
    return imageHeight > imageWidth ? imageHeight / imageWidth : imageWidth / imageHeight;
}

QRectF PlaceLogoBesideTitle(const LogoSize &fitted, double titleLeft, double titleTop, double titleHeight)
{
    // The control keeps its size in single precision; the left edge uses the
    // width it reports back.
    const float width = static_cast<float>(fitted.width);
    const float height = static_cast<float>(fitted.height);
    // Example: a title at top 500 with height 300 has its centre line at 650, so a logo 270 high
    // gets top 515. A title left of 2000 with a logo 1080 wide gives left 670.
    const float centreLine = static_cast<float>(titleHeight) / 2.0f + static_cast<float>(titleTop);
    const float top = static_cast<float>(static_cast<double>(centreLine) - fitted.height / 2.0);
    const float left = static_cast<float>(titleLeft - static_cast<double>(width) - LogoTitleGapTwips);
    return QRectF(left, top, width, height);
}

QRectF CentreLogoInSquare(const LogoSize &fitted, double x, double y)
{
    // Example: a fitted 1080 x 270 logo at (0, 0) gives the rectangle (0, 405, 1080, 270).
    const double half = LogoSquareTwips / 2.0;
    return QRectF(static_cast<float>(x + half - fitted.width / 2.0), static_cast<float>(y + half - fitted.height / 2.0),
                  static_cast<float>(fitted.width), static_cast<float>(fitted.height));
}

// ---- Bilinear resampler ------------------------------------------------------

qint32 ColorRefOf(QRgb rgb)
{
    // Packs red into the low byte: qRgb(1, 2, 3) gives 1 + 2*256 + 3*65536 = 197121.
    return static_cast<qint32>(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16));
}

quint8 GetRed(qint32 colour)
{
    return static_cast<quint8>(colour & 255);
}

quint8 GetGreen(qint32 colour)
{
    // Division truncates toward zero, so for the outside value -1 GetGreen and GetBlue give 0,
    // while GetRed(-1) gives 255 from the mask.
    return static_cast<quint8>((colour / 256) & 255);
}

quint8 GetBlue(qint32 colour)
{
    return static_cast<quint8>((colour / 65536) & 255);
}

namespace {

// Nearest integer, ties to the even one.
qint32 roundEven(float value)
{
    // nearbyint follows the current rounding mode; in the default mode halves go to even, so 2.5
    // gives 2 and 3.5 gives 4.
    return static_cast<qint32>(std::nearbyint(value));
}

int clampChannel(qint32 value)
{
    return std::clamp(value, 0, 255);
}

} // namespace

QImage ResampleBilinear(const QImage &source, int dstWidth, int dstHeight)
{
    if (source.isNull() || dstWidth <= 0 || dstHeight <= 0)
        return QImage();
    const qint32 srcWidth = source.width();
    const qint32 srcHeight = source.height();
    // With sides up to 32768, every floor index below stays under 32767 and fits the qint16 used
    // for ix and iy.
    if (srcWidth > ResampleMaxSourceSide || srcHeight > ResampleMaxSourceSide)
        return QImage();
    QImage result(dstWidth, dstHeight, QImage::Format_RGB32);
    if (result.isNull())
        return QImage();
    // After conversion every scan line can be read as QRgb values, whatever the source format.
    const QImage src = source.convertToFormat(QImage::Format_RGB32);

    // The (side - 1) / target ratio keeps samples inside the picture. Example: width 11 resampled
    // to 5 gives ratio 2, so x = 0..4 sample 0, 2, 4, 6 and 8.
    const float ratioX = static_cast<float>(static_cast<double>(srcWidth - 1) / dstWidth);
    const float ratioY = static_cast<float>(static_cast<double>(srcHeight - 1) / dstHeight);

    // The table reaches one column and one row beyond the picture (read as
    // the outside value -1) so that every neighbour index stays inside it.
    const qsizetype rows = srcHeight + 1;
    // Column-major layout: index x * rows + y. For a source one pixel wide, ix + 1 reads the extra
    // column's -1, but with weight dx = 0.
    std::vector<qint32> table(static_cast<size_t>((srcWidth + 1) * rows), -1);
    for (qint32 y = 0; y < srcHeight; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (qint32 x = 0; x < srcWidth; ++x)
            table[static_cast<size_t>(x * rows + y)] = ColorRefOf(line[x]);
    }
    const auto at = [&](qint32 x, qint32 y) { return table[static_cast<size_t>(x * rows + y)]; };

    for (qint32 y = 0; y < dstHeight; ++y) {
        const float fy = static_cast<float>(static_cast<double>(ratioY) * y);
        const qint16 iy = static_cast<qint16>(std::floor(fy));
        const float dy = fy - static_cast<float>(iy);
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (qint32 x = 0; x < dstWidth; ++x) {
            const float fx = static_cast<float>(static_cast<double>(ratioX) * x);
            const qint16 ix = static_cast<qint16>(std::floor(fx));
            const float dx = fx - static_cast<float>(ix);
            const qint32 a = at(ix, iy);
            const qint32 b = at(ix + 1, iy);
            const qint32 c = at(ix, iy + 1);
            const qint32 d = at(ix + 1, iy + 1);
            // Each channel is mixed along y first (column a/c, then b/d), rounded, then mixed
            // along x and rounded again. Example: red 0 and 255 at dy 0.5 gives 127.5, which
            // rounds to 128.
            const auto mix = [&](quint8 (*channel)(qint32)) {
                const qint32 left = roundEven((1.0f - dy) * float(channel(a)) + dy * float(channel(c)));
                const qint32 right = roundEven((1.0f - dy) * float(channel(b)) + dy * float(channel(d)));
                return clampChannel(roundEven((1.0f - dx) * float(left) + dx * float(right)));
            };
            out[x] = qRgb(mix(&GetRed), mix(&GetGreen), mix(&GetBlue));
        }
    }
    return result;
}

int ResampleTargetPixels(const QString &twipsText, int logicalDpi)
{
    // Two twips are added before conversion. Example: "1438" at 96 dpi gives 1440 * 96 / 1440 = 96
    // pixels.
    const double twips = TextToNumber(twipsText) + 2.0;
    const double pixels = std::nearbyint(twips * logicalDpi / 1440.0);
    // The negated test also turns NaN into 0. Results above one billion are capped before the int
    // conversion.
    if (!(pixels > 0))
        return 0;
    return pixels > 1e9 ? 1000000000 : static_cast<int>(pixels);
}
