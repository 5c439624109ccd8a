#include "shell/LogoImage.h"

#include "platform/ProgramFolder.h"
#include "platform/SafeFileWriter.h"
#include "text/StringUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStringList>
#include <QtEndian>

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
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
    for (const QString &folder : {platform::appDataFolder(), platform::programFolder()}) {
        if (folder.isEmpty())
            continue;
        const QFileInfo info(QDir(folder).filePath(LogoFileName()));
        if (info.isFile() && info.size() > 0)
            return info.filePath();
    }
    return QString();
}

namespace {

constexpr qint64 MaxBytes = std::numeric_limits<qint64>::max();

// Products and sums of sizes that stay at the largest number rather than
// overflow: a header may claim anything.
qint64 timesSat(qint64 a, qint64 b)
{
    qint64 product = 0;
    return __builtin_mul_overflow(a, b, &product) ? MaxBytes : product;
}

qint64 plusSat(qint64 a, qint64 b)
{
    qint64 sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? MaxBytes : sum;
}

// Bytes of an image of that size, rows padded to 32 bits as QImage keeps them.
qint64 imageBytes(qint64 width, qint64 height, int bitsPerPixel)
{
    const qint64 rowBytes = plusSat(timesSat(width, bitsPerPixel), 31) / 32 * 4;
    return timesSat(rowBytes, height);
}

qint64 imageBytes(QSize size, int bitsPerPixel)
{
    return size.isValid() ? imageBytes(size.width(), size.height(), bitsPerPixel) : 0;
}

// The size a picture larger than the logo keeps is reduced to, its aspect
// kept.
QSize reducedSize(QSize size)
{
    return size.scaled(LogoMaxPixelSide, LogoMaxPixelSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// Side of a picture decoded at n/8 of its size, as libjpeg rounds it.
qint64 eighths(qint64 side, int n)
{
    return (side * n + 7) / 8;
}

// Working memory of the row-by-row PNG read per pixel of a row: the decoder's
// current and previous rows at up to 8 bytes a pixel, the row expanded to
// 8-bit RGBA, with room to spare.
constexpr qint64 RowByRowBytesPerColumn = 64;
// An interlaced PNG read reduced keeps, per reduced pixel, four sums of 32
// bits (red, green and blue times alpha, and alpha).
constexpr int InterlacedSumBits = 4 * 32;

} // namespace

PictureReadPlan PlanPictureRead(const PictureShape &shape)
{
    PictureReadPlan plan;
    const qint64 width = shape.size.width();
    const qint64 height = shape.size.height();
    if (width <= 0 || height <= 0)
        return plan;  // the reader finds out for itself
    const qint64 longer = std::max(width, height);
    const qint64 shorter = std::min(width, height);
    if (longer > timesSat(shorter, LogoMaxSideRatio)) {
        plan.verdict = PictureReadVerdict::Unusable;
        return plan;
    }
    if (timesSat(width, height) > PictureMaxPixels) {
        plan.verdict = PictureReadVerdict::TooLarge;
        plan.bytes = imageBytes(width, height, 32);
        return plan;
    }
    const int bits = std::clamp(shape.bitsPerPixel, 1, 64);
    // The reduced picture is 32 bits a pixel, or the decoded one's when wider.
    const int reducedBits = std::max(32, bits);
    qint64 bytes = std::max<qint64>(shape.decoderBytes, 0);
    if (longer <= LogoMaxPixelSide) {
        plan.bytes = plusSat(bytes, imageBytes(width, height, bits));
        if (plan.bytes > PictureReadBoundBytes)
            plan.verdict = PictureReadVerdict::TooLarge;
        return plan;
    }
    plan.scaledSize = reducedSize(shape.size);
    const qint64 reduced = imageBytes(plan.scaledSize, reducedBits);
    // What the decoder holds whole before the reduction, if anything.
    qint64 decodedWidth = width;
    qint64 decodedHeight = height;
    switch (shape.decoder) {
    case PictureDecoder::Whole:
        break;
    case PictureDecoder::RowByRow:
        decodedWidth = decodedHeight = 0;
        bytes = plusSat(bytes, timesSat(width, RowByRowBytesPerColumn));
        break;
    case PictureDecoder::Eighths: {
        // The smallest n/8 that still gives at least the reduced size.
        const double factor = std::min(double(width) / plan.scaledSize.width(), double(height) / plan.scaledSize.height());
        const int n = std::clamp(int(std::ceil(8.0 / factor)), 1, 8);
        decodedWidth = eighths(width, n);
        decodedHeight = eighths(height, n);
        break;
    }
    }
    if (decodedWidth > 0) {
        bytes = plusSat(bytes, imageBytes(decodedWidth, decodedHeight, bits));
        // Reducing works on 32-bit pixels: any other decoded image is first
        // copied whole into them.
        if (bits != 32)
            bytes = plusSat(bytes, imageBytes(decodedWidth, decodedHeight, reducedBits));
    }
    plan.bytes = plusSat(bytes, reduced);
    if (plan.bytes > PictureReadBoundBytes)
        plan.verdict = PictureReadVerdict::TooLarge;
    return plan;
}

namespace {

int bitsPerPixelOf(QImage::Format format)
{
    if (format <= QImage::Format_Invalid || format >= QImage::NImageFormats)
        return 32;
    return QImage::toPixelFormat(format).bitsPerPixel();
}

quint16 be16(const uchar *b)
{
    return qFromBigEndian<quint16>(b);
}

// A PNG: the size and the interlacing of its header chunk.
void readPngHeader(const QByteArray &start, PictureHeader &header)
{
    if (start.size() < 29 || start.mid(12, 4) != "IHDR")
        return;
    const auto *b = reinterpret_cast<const uchar *>(start.constData());
    const quint32 width = qFromBigEndian<quint32>(b + 16);
    const quint32 height = qFromBigEndian<quint32>(b + 20);
    if (width > 0 && height > 0 && width <= 0x7FFFFFFF && height <= 0x7FFFFFFF)
        header.size = QSize(int(width), int(height));
    const int depth = b[24];
    const int colourType = b[25];
    // 16 bits a channel: 64-bit pixels; grey or a palette: 8; else 32.
    header.bitsPerPixel = depth == 16 ? 64 : (colourType == 0 || colourType == 3) ? 8 : 32;
    header.interlaced = b[28] != 0;
    // Read reduced, an interlaced picture's passes each add to every reduced
    // pixel: their sums are held for the whole reduced picture.
    if (header.interlaced && header.size.isValid() && std::max(width, height) > quint32(LogoMaxPixelSide))
        header.decoderBytes = imageBytes(reducedSize(header.size), InterlacedSumBits);
}

// A Windows bitmap: its size, and whether the file holds every row of an
// uncompressed one (the last row may lack its padding).
void readBitmapHeader(const QByteArray &start, qint64 fileSize, PictureHeader &header)
{
    if (start.size() < 26)
        return;
    const auto *b = reinterpret_cast<const uchar *>(start.constData());
    const quint32 infoSize = qFromLittleEndian<quint32>(b + 14);
    qint64 width = 0;
    qint64 height = 0;
    int bits = 0;
    bool uncompressed = false;
    if (infoSize == 12) {  // the old core header: sizes of 16 bits
        width = qFromLittleEndian<quint16>(b + 18);
        height = qFromLittleEndian<quint16>(b + 20);
        bits = qFromLittleEndian<quint16>(b + 24);
        uncompressed = true;
    } else if (infoSize >= 40) {
        width = qFromLittleEndian<qint32>(b + 18);
        height = std::abs(qint64(qFromLittleEndian<qint32>(b + 22)));  // negative: rows from the top
        if (start.size() >= 34) {
            bits = qFromLittleEndian<quint16>(b + 28);
            const quint32 compression = qFromLittleEndian<quint32>(b + 30);
            uncompressed = compression == 0 || compression == 3 || compression == 6;  // RGB, bit fields
        }
    } else {
        return;
    }
    if (width <= 0 || height <= 0 || height > std::numeric_limits<qint32>::max())
        return;
    header.size = QSize(int(width), int(height));
    // Colour indexes: 8 bits (1 for two colours); else 32.
    header.bitsPerPixel = bits == 1 ? 1 : (bits == 4 || bits == 8) ? 8 : 32;
    const bool knownDepth = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (!uncompressed || !knownDepth)
        return;
    const qint64 pixelsAt = qFromLittleEndian<quint32>(b + 10);
    const qint64 rowBytes = imageBytes(width, 1, bits);
    const qint64 lastRow = (width * bits + 7) / 8;
    header.truncated = fileSize < plusSat(plusSat(pixelsAt, timesSat(rowBytes, height - 1)), lastRow);
}

// Coefficient memory libjpeg keeps for a picture read in several scans: the
// whole picture's blocks of 64 two-byte coefficients, per component, each
// rounded up to whole units of its sampling.
struct JpegComponent {
    int h = 1;
    int v = 1;
};
qint64 jpegCoefficientBytes(qint64 width, qint64 height, const std::vector<JpegComponent> &components)
{
    int maxH = 1;
    int maxV = 1;
    for (const JpegComponent &c : components) {
        maxH = std::max(maxH, c.h);
        maxV = std::max(maxV, c.v);
    }
    qint64 bytes = 0;
    for (const JpegComponent &c : components) {
        const qint64 across = (width * c.h + 8 * maxH - 1) / (8 * maxH);
        const qint64 down = (height * c.v + 8 * maxV - 1) / (8 * maxV);
        const qint64 blocks = ((across + c.h - 1) / c.h * c.h) * ((down + c.v - 1) / c.v * c.v);
        bytes = plusSat(bytes, timesSat(blocks, 128));
    }
    return bytes;
}

// A JPEG: its frame header (size, components, progressive or not) and the
// first scan header (all components in it or not), found by walking the
// segments from the start.
void readJpegHeader(QIODevice &device, PictureHeader &header)
{
    if (!device.seek(2))
        return;
    QSize size;
    bool progressive = false;
    std::vector<JpegComponent> components;
    for (int segment = 0; segment < 10000; ++segment) {
        char c = 0;
        if (!device.getChar(&c) || uchar(c) != 0xFF)
            return;  // not at a marker: damaged
        do {
            if (!device.getChar(&c))
                return;
        } while (uchar(c) == 0xFF);
        const uchar code = uchar(c);
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7))
            continue;  // markers without a length
        if (code == 0xD8 || code == 0xD9)
            return;
        const QByteArray lengthBytes = device.read(2);
        if (lengthBytes.size() < 2)
            return;
        const int length = be16(reinterpret_cast<const uchar *>(lengthBytes.constData()));
        if (length < 2)
            return;
        const qint64 next = device.pos() + length - 2;
        if (next > device.size())
            return;
        const bool frame = code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
        if (frame) {
            const QByteArray f = device.read(std::min(length - 2, 6 + 3 * 255));
            if (f.size() < 6)
                return;
            const auto *b = reinterpret_cast<const uchar *>(f.constData());
            const int count = b[5];
            if (f.size() < 6 + 3 * count)
                return;
            size = QSize(be16(b + 3), be16(b + 1));
            progressive = code == 0xC2 || code == 0xC6 || code == 0xCA || code == 0xCE;
            components.clear();
            for (int i = 0; i < count; ++i) {
                const uchar sampling = b[6 + 3 * i + 1];
                components.push_back(JpegComponent{std::max(1, sampling >> 4), std::max(1, sampling & 15)});
            }
            header.size = size.width() > 0 && size.height() > 0 ? size : QSize();
            header.bitsPerPixel = count == 1 ? 8 : 32;  // grey, or colour
        } else if (code == 0xDA) {
            if (!header.size.isValid())
                return;
            const QByteArray scan = device.read(1);
            const int inScan = scan.isEmpty() ? 0 : uchar(scan[0]);
            if (progressive || inScan < int(components.size()))
                header.decoderBytes = jpegCoefficientBytes(size.width(), size.height(), components);
            return;
        }
        if (!device.seek(next))
            return;
    }
}

} // namespace

PictureHeader ReadPictureHeader(QIODevice &device)
{
    PictureHeader header;
    if (!device.isOpen() || device.isSequential() || !device.seek(0))
        return header;
    const QByteArray start = device.read(64);
    if (start.startsWith("\x89PNG\r\n\x1A\n"))
        readPngHeader(start, header);
    else if (start.startsWith("BM"))
        readBitmapHeader(start, device.size(), header);
    else if (start.startsWith("\xFF\xD8"))
        readJpegHeader(device, header);
    device.seek(0);
    return header;
}

namespace {

// For one read: Qt's image allocation limit and libjpeg's memory limit at the
// bound, then as they were. libjpeg reads its limit (JPEGMEM, thousands of
// bytes) as each decoder starts; past it, a picture read in several scans
// fails instead of taking more.
class ReadLimits
{
public:
    ReadLimits()
        : m_allocationLimit(QImageReader::allocationLimit())
        , m_hadJpegMemory(qEnvironmentVariableIsSet("JPEGMEM"))
        , m_jpegMemory(qgetenv("JPEGMEM"))
    {
        QImageReader::setAllocationLimit(PictureReadBoundMb);
        qputenv("JPEGMEM", QByteArray::number(PictureReadBoundBytes / 1000));
    }
    ~ReadLimits()
    {
        QImageReader::setAllocationLimit(m_allocationLimit);
        if (m_hadJpegMemory)
            qputenv("JPEGMEM", m_jpegMemory);
        else
            qunsetenv("JPEGMEM");
    }
    ReadLimits(const ReadLimits &) = delete;
    ReadLimits &operator=(const ReadLimits &) = delete;

private:
    int m_allocationLimit;
    bool m_hadJpegMemory;
    QByteArray m_jpegMemory;
};

// ---- PNG read row by row, reduced as it goes (libpng) ----

void pngReadBytes(png_structp png, png_bytep data, size_t length)
{
    auto *device = static_cast<QIODevice *>(png_get_io_ptr(png));
    if (device->read(reinterpret_cast<char *>(data), qint64(length)) != qint64(length))
        png_error(png, "the file ends early");
}

[[noreturn]] void pngFailed(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void pngWarned(png_structp, png_const_charp) {}

// What a reduced PNG read keeps: made before libpng may jump out of the read,
// released after it.
struct PngReduction {
    png_structp png = nullptr;
    png_infop info = nullptr;
    QSize target;
    std::vector<png_byte> row;   // one row of the picture, 8-bit RGBA
    std::vector<quint32> sums;   // per reduced pixel of a band (every band when interlaced):
                                 // red, green and blue times alpha, alpha
    std::vector<quint32> across; // per reduced column: how many of the picture's columns it takes
    std::vector<quint32> down;   // per reduced row: how many of the picture's rows it takes
    QImage image;
};

// Adds one row of the picture (or the part of it an interlaced pass holds:
// columns firstColumn, firstColumn + step...) to the sums of a reduced row.
void addRow(const png_byte *in, qint64 pixels, qint64 firstColumn, qint64 step, qint64 width, qint64 outWidth,
            quint32 *bandSums)
{
    for (qint64 i = 0, x = firstColumn; i < pixels; ++i, x += step, in += 4) {
        quint32 *sum = bandSums + size_t(x * outWidth / width) * 4;
        sum[0] += quint32(in[0]) * in[3];
        sum[1] += quint32(in[1]) * in[3];
        sum[2] += quint32(in[2]) * in[3];
        sum[3] += in[3];
    }
}

// Writes the means of a reduced row's sums; each pixel took rows x its
// column's share of the picture's pixels.
void writeBand(const quint32 *bandSums, const std::vector<quint32> &across, quint32 rows, QRgb *out)
{
    for (size_t ox = 0; ox < across.size(); ++ox) {
        const quint32 *sum = bandSums + ox * 4;
        const quint64 count = quint64(across[ox]) * rows;
        const auto mean = [count](quint64 total, quint64 scale) {
            return int((total + count * scale / 2) / (count * scale));
        };
        out[ox] = qRgba(mean(sum[0], 255), mean(sum[1], 255), mean(sum[2], 255), mean(sum[3], 1));
    }
}

// Each pixel of the reduced picture is the mean of the block of the picture
// it covers, its colours weighted by their alpha. A reduced pixel covers at
// most 69 x 69 of the picture's (a read takes at most 16384 x 16384 pixels
// and a side at most 72 times the other: a longer side of at most 139022,
// reduced to 2048), so its sums hold in 32 bits. No C++ object lives in this
// function's frame: libpng leaves it by a long jump on damaged data.
bool readPngReduced(PngReduction &r, QIODevice &device)
{
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    png_set_read_fn(r.png, &device, pngReadBytes);
    png_read_info(r.png, r.info);
    const int interlace = png_get_interlace_type(r.png, r.info);
    if (interlace != PNG_INTERLACE_NONE && interlace != PNG_INTERLACE_ADAM7)
        return false;
    const png_uint_32 width = png_get_image_width(r.png, r.info);
    const png_uint_32 height = png_get_image_height(r.png, r.info);
    const bool alpha = (png_get_color_type(r.png, r.info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                       png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0;
    png_set_expand(r.png);
    png_set_scale_16(r.png);
    png_set_gray_to_rgb(r.png);
    png_set_add_alpha(r.png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(r.png, r.info);
    if (width == 0 || height == 0 || png_get_rowbytes(r.png, r.info) != size_t(width) * 4)
        return false;
    const qint64 outWidth = r.target.width();
    const qint64 outHeight = r.target.height();
    r.row.resize(size_t(width) * 4);
    r.across.assign(size_t(outWidth), 0);
    for (qint64 x = 0; x < qint64(width); ++x)
        ++r.across[size_t(x * outWidth / width)];
    r.image = QImage(r.target, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (r.image.isNull())
        return false;

    if (interlace == PNG_INTERLACE_ADAM7) {
        // Without libpng's interlace handling each pass comes as a small
        // picture of its own, whose pixels lie on a grid of the whole one.
        r.sums.assign(size_t(outWidth) * size_t(outHeight) * 4, 0);
        r.down.assign(size_t(outHeight), 0);
        for (qint64 y = 0; y < qint64(height); ++y)
            ++r.down[size_t(y * outHeight / height)];
        for (int pass = 0; pass < 7; ++pass) {
            const qint64 columns = PNG_PASS_COLS(width, pass);
            const qint64 rows = PNG_PASS_ROWS(height, pass);
            if (columns == 0 || rows == 0)
                continue;  // libpng skips an empty pass
            for (qint64 i = 0; i < rows; ++i) {
                png_read_row(r.png, r.row.data(), nullptr);
                const qint64 y = PNG_ROW_FROM_PASS_ROW(i, pass);
                addRow(r.row.data(), columns, PNG_PASS_START_COL(pass), qint64(1) << PNG_PASS_COL_SHIFT(pass), width,
                       outWidth, &r.sums[size_t(y * outHeight / height) * size_t(outWidth) * 4]);
            }
        }
        for (qint64 band = 0; band < outHeight; ++band)
            writeBand(&r.sums[size_t(band) * size_t(outWidth) * 4], r.across, r.down[size_t(band)],
                      reinterpret_cast<QRgb *>(r.image.scanLine(int(band))));
        return true;
    }

    r.sums.assign(size_t(outWidth) * 4, 0);
    quint32 rowsInBand = 0;
    for (qint64 y = 0; y < qint64(height); ++y) {
        png_read_row(r.png, r.row.data(), nullptr);
        addRow(r.row.data(), width, 0, 1, width, outWidth, r.sums.data());
        ++rowsInBand;
        const qint64 band = y * outHeight / height;
        if (y + 1 < qint64(height) && (y + 1) * outHeight / height == band)
            continue;
        writeBand(r.sums.data(), r.across, rowsInBand, reinterpret_cast<QRgb *>(r.image.scanLine(int(band))));
        std::fill(r.sums.begin(), r.sums.end(), 0);
        rowsInBand = 0;
    }
    return true;
}

// A PNG read reduced to target; null when it cannot be read.
QImage readPngReducedTo(QIODevice &device, QSize target)
{
    PngReduction r;
    r.target = target;
    if (!device.seek(0))
        return QImage();
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarned);
    if (!r.png)
        return QImage();
    r.info = png_create_info_struct(r.png);
    const bool read = r.info && readPngReduced(r, device);
    png_destroy_read_struct(&r.png, r.info ? &r.info : nullptr, nullptr);
    return read ? r.image : QImage();
}

// The decoding of a format Qt's reader reads.
PictureDecoder decoderOf(const QByteArray &format)
{
    if (format == "png")
        return PictureDecoder::RowByRow;
    if (format == "jpeg" || format == "jpg")
        return PictureDecoder::Eighths;
    return PictureDecoder::Whole;
}

// A damaged picture of colour indexes may use indexes past its own colour
// table (Qt's bitmap reader keeps them), which every conversion of the
// picture would read from past the table's end: the table gets an entry
// for every index its pixels can hold (black, transparent).
void completeColourTable(QImage &image)
{
    const QImage::Format format = image.format();
    if (format != QImage::Format_Indexed8 && format != QImage::Format_Mono && format != QImage::Format_MonoLSB)
        return;
    const int entries = 1 << image.depth();
    if (image.colorCount() < entries)
        image.setColorCount(entries);
}

PictureReadStatus statusOf(PictureReadVerdict verdict)
{
    switch (verdict) {
    case PictureReadVerdict::Read:
        return PictureReadStatus::Read;
    case PictureReadVerdict::TooLarge:
        return PictureReadStatus::TooLarge;
    case PictureReadVerdict::Unusable:
        return PictureReadStatus::Unusable;
    }
    return PictureReadStatus::NotRead;
}

} // namespace

PictureRead ReadLogoPicture(const QString &path)
{
    PictureRead result;
    if (path.isEmpty())
        return result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const PictureHeader header = ReadPictureHeader(file);
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    const bool readable = reader.canRead();
    const QByteArray format = readable ? reader.format() : QByteArray();

    // Qt's reader is not asked what it decodes into: a reader that fails on
    // the header answers with an undefined format.
    PictureShape shape;
    shape.size = header.size;
    shape.bitsPerPixel = header.bitsPerPixel > 0 ? header.bitsPerPixel : 32;
    if (readable) {
        if (!shape.size.isValid() && reader.size().isValid())
            shape.size = reader.size();
        shape.decoder = decoderOf(format);
        shape.decoderBytes = header.decoderBytes;
        // A reader of another format may keep a working copy of the picture.
        if (format != "bmp" && format != "png" && shape.decoder == PictureDecoder::Whole)
            shape.decoderBytes = imageBytes(shape.size, 32);
    }
    if (shape.size.isValid())
        result.fullSize = shape.size;
    const PictureReadPlan plan = PlanPictureRead(shape);
    if (plan.verdict != PictureReadVerdict::Read) {
        result.status = statusOf(plan.verdict);
        return result;
    }
    if (!readable || header.truncated)
        return result;

    QImage image;
    {
        const ReadLimits limits;
        if (shape.decoder == PictureDecoder::RowByRow && plan.scaledSize.isValid()) {
            image = readPngReducedTo(file, plan.scaledSize);
        } else {
            // Only JPEG is asked for the reduced size: any other reader would
            // reduce a picture of colour indexes before its table is made
            // whole (below).
            if (shape.decoder == PictureDecoder::Eighths && plan.scaledSize.isValid())
                reader.setScaledSize(plan.scaledSize);
            image = reader.read();
        }
    }
    if (image.isNull())
        return result;
    completeColourTable(image);

    // What the reader gave, whatever its header said (a format without a
    // size in its header, or with another one).
    const PictureReadPlan got = PlanPictureRead(PictureShape{image.size(), bitsPerPixelOf(image.format())});
    if (!result.fullSize.isValid())
        result.fullSize = image.size();
    if (got.verdict != PictureReadVerdict::Read) {
        result.status = statusOf(got.verdict);
        return result;
    }
    if (got.scaledSize.isValid())
        image = image.scaled(got.scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.isNull())
        return result;
    result.image = image;
    result.status = PictureReadStatus::Read;
    return result;
}

QImage ReadPicture(const QString &path)
{
    return ReadLogoPicture(path).image;
}

bool WriteLogoFile(const QImage &picture, const QString &logoPath)
{
    if (picture.isNull() || logoPath.isEmpty())
        return false;
    const QFileInfo info(logoPath);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    platform::SafeFileWriter file(logoPath);
    return file.open() && picture.save(file.device(), "BMP") && file.commit();
}

LogoImportResult ImportLogoPicture(const QString &picturePath, const QString &logoPath)
{
    LogoImportResult result;
    const PictureRead read = ReadLogoPicture(picturePath);
    result.fullSize = read.fullSize;
    if (read.status != PictureReadStatus::Read) {
        switch (read.status) {
        case PictureReadStatus::TooLarge:
            result.status = LogoImportStatus::PictureTooLarge;
            break;
        case PictureReadStatus::Unusable:
            result.status = LogoImportStatus::PictureUnusable;
            break;
        default:
            result.status = LogoImportStatus::PictureNotRead;
            break;
        }
        return result;
    }
    const QImage &picture = read.image;
    result.pixels = picture.size();
    result.status = WriteLogoFile(picture, logoPath) ? LogoImportStatus::Imported : LogoImportStatus::LogoNotWritten;
    return result;
}

namespace {

// The name a format goes by, for the suffixes that are not it.
QString formatNameOf(const QByteArray &suffix)
{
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
    for (const char *first : {"JPEG", "PNG", "BMP", "GIF"})
        for (const QByteArray &suffix : suffixes)
            if (formatNameOf(suffix) == QLatin1String(first) && !names.contains(QLatin1String(first)))
                names.append(QLatin1String(first));
    QStringList patterns;
    for (const QByteArray &suffix : suffixes) {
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
    if (!(imageWidth > 0) || !(imageHeight > 0))
        return std::nullopt;
    const double scaleFactor = (imageHeight > imageWidth ? imageHeight : imageWidth) / LogoSquareTwips;
    return LogoSize{imageWidth / scaleFactor, imageHeight / scaleFactor};
}

double LogoAspectRatio(double imageWidth, double imageHeight)
{
    if (!(imageWidth > 0) || !(imageHeight > 0))
        return 0;
    return imageHeight > imageWidth ? imageHeight / imageWidth : imageWidth / imageHeight;
}

QRectF PlaceLogoBesideTitle(const LogoSize &fitted, double titleLeft, double titleTop, double titleHeight)
{
    // The control keeps its size in single precision; the left edge uses the
    // width it reports back.
    const float width = static_cast<float>(fitted.width);
    const float height = static_cast<float>(fitted.height);
    const float centreLine = static_cast<float>(titleHeight) / 2.0f + static_cast<float>(titleTop);
    const float top = static_cast<float>(static_cast<double>(centreLine) - fitted.height / 2.0);
    const float left = static_cast<float>(titleLeft - static_cast<double>(width) - LogoTitleGapTwips);
    return QRectF(left, top, width, height);
}

QRectF CentreLogoInSquare(const LogoSize &fitted, double x, double y)
{
    const double half = LogoSquareTwips / 2.0;
    return QRectF(static_cast<float>(x + half - fitted.width / 2.0), static_cast<float>(y + half - fitted.height / 2.0),
                  static_cast<float>(fitted.width), static_cast<float>(fitted.height));
}

// ---- Bilinear resampler ------------------------------------------------------

qint32 ColorRefOf(QRgb rgb)
{
    return static_cast<qint32>(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16));
}

quint8 GetRed(qint32 colour)
{
    return static_cast<quint8>(colour & 255);
}

quint8 GetGreen(qint32 colour)
{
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
    if (srcWidth > ResampleMaxSourceSide || srcHeight > ResampleMaxSourceSide)
        return QImage();
    QImage result(dstWidth, dstHeight, QImage::Format_RGB32);
    if (result.isNull())
        return QImage();
    const QImage src = source.convertToFormat(QImage::Format_RGB32);

    const float ratioX = static_cast<float>(static_cast<double>(srcWidth - 1) / dstWidth);
    const float ratioY = static_cast<float>(static_cast<double>(srcHeight - 1) / dstHeight);

    // The table reaches one column and one row beyond the picture (read as
    // the outside value -1) so that every neighbour index stays inside it.
    const qsizetype rows = srcHeight + 1;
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
    const double twips = TextToNumber(twipsText) + 2.0;
    const double pixels = std::nearbyint(twips * logicalDpi / 1440.0);
    if (!(pixels > 0))
        return 0;
    return pixels > 1e9 ? 1000000000 : static_cast<int>(pixels);
}
