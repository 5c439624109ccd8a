// Company logo without windows: fit into the 1080-twip square, place beside
// each report title, the bilinear resampler, the import and the look-up.

#include "ByteLists.h"
#include "LangFixture.h"

#include "platform/ProgramFolder.h"
#include "platform/SafeFileWriter.h"
#include "shell/LogoImage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <limits>
#include <vector>

// After <cstdio>: libjpeg's header needs FILE and size_t.
#include <jpeglib.h>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QImage filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// How the rows of a PNG written by writeLargePng are stored.
struct PngKind {
    int bitDepth = 8;    // 8 or 16
    int colourType = 2;  // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGB and alpha
};

void writeChunk(QFile &file, const char *type, const QByteArray &data)
{
    char number[4];
    qToBigEndian<quint32>(quint32(data.size()), number);
    file.write(number, 4);
    const QByteArray body = QByteArray(type, 4) + data;
    file.write(body);
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))),
                          number);
    file.write(number, 4);
}

// Writes a PNG of one colour without holding its pixels: rows are
// compressed as they are made, so a picture of 10000 x 10000 pixels takes a
// few hundred kilobytes on disk and little memory to write. Grey kinds take
// the colour's red; a palette holds the one colour.
bool writeLargePng(const QString &path, quint32 width, quint32 height, QRgb colour, PngKind kind = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("\x89PNG\r\n\x1A\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = char(kind.bitDepth);
    header[9] = char(kind.colourType);
    writeChunk(file, "IHDR", header);
    if (kind.colourType == 3)
        writeChunk(file, "PLTE", bytes({qRed(colour), qGreen(colour), qBlue(colour)}));

    QList<int> samples;
    switch (kind.colourType) {
    case 0: samples = {qRed(colour)}; break;
    case 2: samples = {qRed(colour), qGreen(colour), qBlue(colour)}; break;
    case 3: samples = {0}; break;
    case 4: samples = {qRed(colour), qAlpha(colour)}; break;
    default: samples = {qRed(colour), qGreen(colour), qBlue(colour), qAlpha(colour)}; break;
    }
    QByteArray pixel;
    for (const int sample : samples) {
        pixel.append(char(sample));
        if (kind.bitDepth == 16)
            pixel.append(char(sample));  // v * 257, big-endian
    }
    QByteArray row(1, '\0');  // filter byte 0, then the pixels
    for (quint32 x = 0; x < width; ++x)
        row.append(pixel);
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK)
        return false;
    QByteArray compressed;
    std::vector<unsigned char> out(1 << 16);
    for (quint32 y = 0; y < height; ++y) {
        stream.next_in = reinterpret_cast<Bytef *>(row.data());
        stream.avail_in = uInt(row.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = out.data();
            stream.avail_out = uInt(out.size());
            deflate(&stream, flush);
            compressed.append(reinterpret_cast<const char *>(out.data()), qsizetype(out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    writeChunk(file, "IDAT", compressed);
    writeChunk(file, "IEND", QByteArray());
    return file.error() == QFile::NoError;
}

// Writes a baseline colour JPEG whose left half is one colour and right half
// another, row by row (libjpeg), without holding its pixels.
bool writeLargeJpeg(const QString &path, int width, int height, QRgb left, QRgb right)
{
    FILE *out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!out)
        return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(width) * 3);
    for (int x = 0; x < width; ++x) {
        const QRgb c = x < width / 2 ? left : right;
        row[size_t(x) * 3] = JSAMPLE(qRed(c));
        row[size_t(x) * 3 + 1] = JSAMPLE(qGreen(c));
        row[size_t(x) * 3 + 2] = JSAMPLE(qBlue(c));
    }
    JSAMPROW rows[1] = {row.data()};
    while (info.next_scanline < info.image_height)
        jpeg_write_scanlines(&info, rows, 1);
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(out) == 0;
}

// Writes an interlaced RGB PNG (libpng), row by row, whose left half is one
// colour, right half another, and whose bottom quarter is a third; every
// pass of the interlacing then holds pixels of each part.
bool writeInterlacedPng(const QString &path, int width, int height, QRgb left, QRgb right, QRgb bottom)
{
    FILE *out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!out)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> top(size_t(width) * 3);
    std::vector<png_byte> low(size_t(width) * 3);
    for (int x = 0; x < width; ++x) {
        const QRgb c = x < width / 2 ? left : right;
        for (const auto &[row, colour] : {std::pair{&top, c}, std::pair{&low, bottom}}) {
            (*row)[size_t(x) * 3] = png_byte(qRed(colour));
            (*row)[size_t(x) * 3 + 1] = png_byte(qGreen(colour));
            (*row)[size_t(x) * 3 + 2] = png_byte(qBlue(colour));
        }
    }
    volatile bool written = false;  // set after setjmp: kept through a long jump
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, out);
        png_set_compression_level(png, 1);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        const int passes = png_set_interlace_handling(png);
        for (int pass = 0; pass < passes; ++pass)
            for (int y = 0; y < height; ++y)
                png_write_row(png, (y < height * 3 / 4 ? top : low).data());
        png_write_end(png, info);
        written = true;
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return std::fclose(out) == 0 && written;
}

// The start of a PNG file that gives its size and nothing after it.
QByteArray pngHeaderOnly(quint32 width, quint32 height, bool interlaced = false)
{
    QByteArray bytes("\x89PNG\r\n\x1A\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8;
    header[9] = 2;
    header[12] = interlaced ? 1 : 0;
    char number[4];
    qToBigEndian<quint32>(13, number);
    bytes.append(number, 4);
    const QByteArray body = QByteArray("IHDR") + header;
    bytes.append(body);
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))), number);
    bytes.append(number, 4);
    return bytes;
}

// A Windows bitmap with a BITMAPINFOHEADER: its headers say what is asked,
// whatever palette and pixel bytes follow.
QByteArray bitmap(qint32 width, qint32 height, quint16 bits, quint32 compression = 0,
                  const QByteArray &palette = QByteArray(), const QByteArray &pixels = QByteArray())
{
    QByteArray bytes(54, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    const quint32 pixelsAt = quint32(54 + palette.size());
    qToLittleEndian<quint32>(quint32(pixelsAt + pixels.size()), bytes.data() + 2);
    qToLittleEndian<quint32>(pixelsAt, bytes.data() + 10);  // where the pixels start
    qToLittleEndian<quint32>(40, bytes.data() + 14);        // BITMAPINFOHEADER
    qToLittleEndian<qint32>(width, bytes.data() + 18);
    qToLittleEndian<qint32>(height, bytes.data() + 22);
    qToLittleEndian<quint16>(1, bytes.data() + 26);         // planes
    qToLittleEndian<quint16>(bits, bytes.data() + 28);
    qToLittleEndian<quint32>(compression, bytes.data() + 30);
    qToLittleEndian<quint32>(quint32(palette.size() / 4), bytes.data() + 46);
    return bytes + palette + pixels;
}

QByteArray bmpHeaderOnly(qint32 width, qint32 height)
{
    return bitmap(width, height, 24);
}

QByteArray greyPalette()
{
    QByteArray palette;
    for (int i = 0; i < 256; ++i)
        palette.append(bytes({i, i, i, 0}));
    return palette;
}

// The pictures of damaged files that took the program seconds and gigabytes.
// One changed byte in the width of a 24-bit bitmap: 50331655 x 5 pixels
// declared, 55 bytes.
QByteArray bitmapOfAChangedByte()
{
    return bitmap(50331655, 5, 24, 0, QByteArray(), QByteArray(1, '\0'));
}
// An 8-bit run-length bitmap declaring 16384 x 16384 pixels that holds only
// its end code: 1080 bytes.
QByteArray runLengthBitmapOfOnlyItsEnd()
{
    return bitmap(16384, 16384, 8, 1, greyPalette(), QByteArray("\x00\x01", 2));
}

// One segment of a JPEG file.
QByteArray jpegSegment(uchar code, const QByteArray &body)
{
    QByteArray bytes;
    bytes.append(char(0xFF));
    bytes.append(char(code));
    bytes.append(char((body.size() + 2) >> 8));
    bytes.append(char((body.size() + 2) & 0xFF));
    return bytes + body;
}

// The start of a JPEG file up to its first scan: a frame of the given kind
// (0xC0 baseline, 0xC2 progressive) with three components sampled 2x2, 1x1,
// 1x1 (4:2:0), the first scan holding scanComponents of them, after an
// application segment of appBytes.
QByteArray jpegStart(uchar frameCode, quint16 width, quint16 height, int scanComponents, int appBytes = 14)
{
    QByteArray frame;
    frame.append(char(8));
    frame.append(char(height >> 8));
    frame.append(char(height & 0xFF));
    frame.append(char(width >> 8));
    frame.append(char(width & 0xFF));
    frame.append(char(3));
    frame.append(QByteArray("\x01\x22\x00\x02\x11\x01\x03\x11\x01", 9));
    QByteArray scan;
    scan.append(char(scanComponents));
    for (int i = 0; i < scanComponents; ++i)
        scan.append(bytes({i + 1, 0}));
    scan.append(QByteArray("\x00\x3F\x00", 3));
    return QByteArray("\xFF\xD8", 2) + jpegSegment(0xE0, QByteArray(appBytes, 'x')) + jpegSegment(frameCode, frame) +
           jpegSegment(0xDA, scan);
}

PictureHeader headerOf(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadPictureHeader(buffer);
}

} // namespace

TEST(LogoFit, LongerSideBecomes1080)
{
    struct Case {
        double w, h, fittedW, fittedH;
    } const cases[] = {
        {3000, 1500, 1080, 540},  // reduced
        {500, 500, 1080, 1080},   // enlarged
        {1000, 2000, 540, 1080},  // portrait
        {1080, 1080, 1080, 1080},
    };
    for (const Case &c : cases) {
        const auto fitted = FitLogoToSquare(c.w, c.h);
        ASSERT_TRUE(fitted) << c.w << " x " << c.h;
        EXPECT_DOUBLE_EQ(fitted->width, c.fittedW) << c.w << " x " << c.h;
        EXPECT_DOUBLE_EQ(fitted->height, c.fittedH) << c.w << " x " << c.h;
    }
    EXPECT_DOUBLE_EQ(LogoAspectRatio(3000, 1500), 2.0);
    EXPECT_DOUBLE_EQ(LogoAspectRatio(1000, 2000), 2.0);
}

TEST(LogoFit, NothingMeasuredGivesNoFit)
{
    // Before any logo was measured, or for an empty picture: no size, no
    // division by zero.
    EXPECT_FALSE(FitLogoToSquare(0, 0));
    EXPECT_FALSE(FitLogoToSquare(1500, 0));
    EXPECT_FALSE(FitLogoToSquare(0, 1500));
    EXPECT_EQ(LogoAspectRatio(0, 0), 0.0);
}

TEST(LogoPlacement, BesideEachReportTitle)
{
    // Titles as the report windows lay them out (left, top, height, twips).
    struct Case {
        const char *window;
        double titleLeft, titleTop, titleHeight;
        double logoW, logoH;
        QRectF expected;
    } const cases[] = {
        {"KOB condensed report", 2820, 480, 510, 500, 500, {1490, 195, 1080, 1080}},
        {"KOB condensed report", 2820, 480, 510, 3000, 1500, {1490, 465, 1080, 540}},
        {"KOB condensed report", 2820, 480, 510, 1000, 2000, {2030, 195, 540, 1080}},
        {"ZEV basic report", 2880, 480, 510, 500, 500, {1550, 195, 1080, 1080}},
        {"ZEV graph", 2520, 660, 495, 500, 500, {1190, 367.5, 1080, 1080}},
        {"ZEV graph", 2520, 660, 495, 3000, 1500, {1190, 637.5, 1080, 540}},
        {"printed ZEV page", 2430, 390, 495, 500, 500, {1100, 97.5, 1080, 1080}},
        {"printed ZEV graph", 2760, 480, 495, 500, 500, {1430, 187.5, 1080, 1080}},
        // A third of the square: the width as the control holds it sets the left edge.
        {"KOB condensed report", 2820, 480, 510, 3000, 1000, {1490, 555, 1080, 360}},
    };
    for (const Case &c : cases) {
        const auto fitted = FitLogoToSquare(c.logoW, c.logoH);
        ASSERT_TRUE(fitted);
        const QRectF r = PlaceLogoBesideTitle(*fitted, c.titleLeft, c.titleTop, c.titleHeight);
        EXPECT_EQ(r, c.expected) << c.window << " " << c.logoW << " x " << c.logoH << ": " << r.left() << ", "
                                 << r.top() << ", " << r.width() << ", " << r.height();
        // Right edge 250 twips left of the title, same centre line.
        EXPECT_DOUBLE_EQ(r.right(), c.titleLeft - 250) << c.window;
        EXPECT_DOUBLE_EQ(r.center().y(), c.titleTop + c.titleHeight / 2) << c.window;
    }
}

TEST(LogoPlacement, OwnPreviewCentredInItsSquare)
{
    EXPECT_EQ(CentreLogoInSquare(*FitLogoToSquare(3000, 1500), 1560, 240), QRectF(1560, 510, 1080, 540));
    EXPECT_EQ(CentreLogoInSquare(*FitLogoToSquare(1000, 2000), 16440, 120), QRectF(16710, 120, 540, 1080));
}

TEST(LogoResampler, ChannelsOfAColour)
{
    struct Case {
        qint32 colour;
        int red, green, blue;
    } const cases[] = {
        {0x336699, 0x99, 0x66, 0x33},
        {-1, 255, 0, 0},  // the outside value: division toward zero
        {0, 0, 0, 0},
        {0xFFFFFF, 255, 255, 255},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GetRed(c.colour), c.red) << c.colour;
        EXPECT_EQ(GetGreen(c.colour), c.green) << c.colour;
        EXPECT_EQ(GetBlue(c.colour), c.blue) << c.colour;
    }
    EXPECT_EQ(ColorRefOf(qRgb(0x99, 0x66, 0x33)), 0x336699);
}

TEST(LogoResampler, UniformColourStaysUniformAndChannelsKeepTheirPlace)
{
    for (const QRgb colour : {qRgb(0x99, 0x66, 0x33), qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(1, 2, 3)}) {
        for (const QSize target : {QSize(13, 9), QSize(3, 20), QSize(7, 5), QSize(1, 1)}) {
            const QImage out = ResampleBilinear(filled(7, 5, colour), target.width(), target.height());
            ASSERT_EQ(out.size(), target);
            for (int y = 0; y < out.height(); ++y)
                for (int x = 0; x < out.width(); ++x)
                    ASSERT_EQ(out.pixel(x, y) & 0xFFFFFF, colour & 0xFFFFFF)
                        << std::hex << colour << " at " << x << "," << y << " of " << target.width() << "x"
                        << target.height();
        }
    }
}

TEST(LogoResampler, HalfwayRoundsToEven)
{
    // One column, three rows: four destination rows step 0.5 source rows, so
    // row 1 lies halfway between source rows 0 and 1.
    QImage source(1, 3, QImage::Format_RGB32);
    source.setPixel(0, 0, qRgb(100, 101, 7));
    source.setPixel(0, 1, qRgb(101, 102, 8));
    source.setPixel(0, 2, qRgb(0, 0, 0));
    const QImage out = ResampleBilinear(source, 1, 4);
    ASSERT_EQ(out.size(), QSize(1, 4));
    EXPECT_EQ(qRed(out.pixel(0, 1)), 100);    // 100.5
    EXPECT_EQ(qGreen(out.pixel(0, 1)), 102);  // 101.5
    EXPECT_EQ(qBlue(out.pixel(0, 1)), 8);     // 7.5
    EXPECT_EQ(out.pixel(0, 0) & 0xFFFFFF, qRgb(100, 101, 7) & 0xFFFFFF);
}

TEST(LogoResampler, SameWidthShiftsColumnsLessThanAPixel)
{
    // Column x samples x * 3 / 4 of a source whose red climbs 60 a column.
    QImage source(4, 1, QImage::Format_RGB32);
    for (int x = 0; x < 4; ++x)
        source.setPixel(x, 0, qRgb(60 * x, 0, 200));
    const QImage out = ResampleBilinear(source, 4, 1);
    ASSERT_EQ(out.size(), QSize(4, 1));
    const int expected[] = {0, 45, 90, 135};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(qRed(out.pixel(x, 0)), expected[x]) << x;
        EXPECT_EQ(qBlue(out.pixel(x, 0)), 200) << x;
    }
}

TEST(LogoResampler, RefusesWhatItCannotDo)
{
    const QImage source = filled(4, 4, qRgb(10, 20, 30));
    EXPECT_TRUE(ResampleBilinear(source, 0, 10).isNull());
    EXPECT_TRUE(ResampleBilinear(source, 10, 0).isNull());
    EXPECT_TRUE(ResampleBilinear(source, -3, 10).isNull());
    EXPECT_TRUE(ResampleBilinear(QImage(), 10, 10).isNull());
    EXPECT_TRUE(ResampleBilinear(filled(ResampleMaxSourceSide + 1, 1, 0), 10, 10).isNull());
}

TEST(LogoResampler, TargetSizeFromTwipsText)
{
    struct Case {
        const char *text;
        int dpi, pixels;
    } const cases[] = {
        {"1960", 96, 131},  // 1962 twips
        {"148", 96, 10},    // 150 twips exactly 10 pixels
        {"5.5", 96, 0},     // 7.5 twips: half a pixel, to even
        {"20.5", 96, 2},    // 22.5 twips: 1.5 pixels, to even
        {"", 96, 0},        // only the 2 twips
        {"abc", 96, 0},
        {"-500", 96, 0},
        {"1960", 192, 262},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ResampleTargetPixels(QString::fromUtf8(c.text), c.dpi), c.pixels) << c.text << " at " << c.dpi;
}

class LogoFiles : public ::testing::Test {
protected:
    void SetUp() override { platform::setAppDataFolder(appData.path()); }
    void TearDown() override { platform::setAppDataFolder(QString()); }

    QString picture(const QString &name, int w, int h, const char *format)
    {
        const QString path = QDir(pictures.path()).filePath(name);
        EXPECT_TRUE(filled(w, h, qRgb(20, 120, 220)).save(path, format));
        return path;
    }

    LangFixture program;  // program folder
    QTemporaryDir appData;
    QTemporaryDir pictures;
};

TEST_F(LogoFiles, JpegOrBitmapOfAnyCaseBecomesTheLogoAtItsOwnSize)
{
    struct Case {
        const char *name;
        const char *format;
    } const cases[] = {
        {"wide.jpg", "jpg"}, {"WIDE.JPG", "jpg"}, {"Wide.Jpeg", "jpg"}, {"wide.bmp", "bmp"}, {"WIDE.BMP", "bmp"},
    };
    for (const Case &c : cases) {
        const QString source = picture(QString::fromLatin1(c.name), 2000, 1000, c.format);
        const LogoImportResult result = ImportLogoPicture(source, LogoWritePath());
        EXPECT_EQ(result.status, LogoImportStatus::Imported) << c.name;
        EXPECT_EQ(result.pixels, QSize(2000, 1000)) << c.name;
        EXPECT_EQ(LogoWritePath(), QDir(appData.path()).filePath(QStringLiteral("logo.bmp")));
        EXPECT_TRUE(fileBytes(LogoWritePath()).startsWith("BM")) << c.name;  // a Windows bitmap
        EXPECT_EQ(QImage(LogoWritePath(), "BMP").size(), QSize(2000, 1000)) << c.name;
        QFile::remove(LogoWritePath());
    }
}

TEST_F(LogoFiles, UnreadablePictureKeepsTheOldLogo)
{
    const QString logo = LogoWritePath();
    ASSERT_TRUE(WriteLogoFile(filled(30, 20, qRgb(1, 2, 3)), logo));
    const QByteArray before = fileBytes(logo);

    const QString notAPicture = QDir(pictures.path()).filePath(QStringLiteral("notes.jpg"));
    QFile f(notAPicture);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("these are test notes, not a picture\r\n");
    f.close();
    // A damaged JPEG: only the start of a real one.
    const QString cut = picture(QStringLiteral("cut.jpg"), 200, 100, "jpg");
    const QByteArray head = fileBytes(cut).left(40);
    QFile c(cut);
    ASSERT_TRUE(c.open(QIODevice::WriteOnly | QIODevice::Truncate));
    c.write(head);
    c.close();

    for (const QString &bad : {notAPicture, cut, QDir(pictures.path()).filePath(QStringLiteral("missing.bmp")),
                               QString()}) {
        EXPECT_EQ(ImportLogoPicture(bad, logo).status, LogoImportStatus::PictureNotRead) << bad.toStdString();
        EXPECT_EQ(fileBytes(logo), before) << bad.toStdString();
    }
}

TEST_F(LogoFiles, UnwritableFolderKeepsTheOldLogo)
{
    // The per-user folder lies under a plain file: it cannot be created.
    const QString blocker = QDir(appData.path()).filePath(QStringLiteral("plain-file"));
    QFile b(blocker);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.close();
    const QString source = picture(QStringLiteral("wide.jpg"), 200, 100, "jpg");
    EXPECT_EQ(ImportLogoPicture(source, QDir(blocker).filePath(QStringLiteral("sub/logo.bmp"))).status,
              LogoImportStatus::LogoNotWritten);

    // The logo's own name taken by a folder: the folder is left alone.
    const QString logo = LogoWritePath();
    ASSERT_TRUE(QDir().mkpath(logo));
    EXPECT_EQ(ImportLogoPicture(source, logo).status, LogoImportStatus::LogoNotWritten);
    EXPECT_TRUE(QFileInfo(logo).isDir());
}

TEST_F(LogoFiles, AFullDiskAtAnyStepKeepsTheOldLogo)
{
    const QString logo = LogoWritePath();
    ASSERT_TRUE(WriteLogoFile(filled(30, 20, qRgb(1, 2, 3)), logo));
    const QByteArray before = fileBytes(logo);
    const QString source = picture(QStringLiteral("wide.jpg"), 200, 100, "jpg");
    for (const platform::FileWriteStep step : {platform::FileWriteStep::Open, platform::FileWriteStep::Write,
                                               platform::FileWriteStep::Flush, platform::FileWriteStep::Commit}) {
        const platform::ScopedFileWriteFault full(step, ENOSPC);
        EXPECT_EQ(ImportLogoPicture(source, logo).status, LogoImportStatus::LogoNotWritten) << int(step);
        EXPECT_EQ(fileBytes(logo), before) << int(step);
        EXPECT_EQ(QDir(appData.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("logo.bmp")});
    }
}

TEST_F(LogoFiles, LookedUpInThePerUserFolderFirstThenTheProgramFolder)
{
    EXPECT_TRUE(FindLogoFile().isEmpty());

    const QString inProgram = program.path(QStringLiteral("logo.bmp"));
    ASSERT_TRUE(WriteLogoFile(filled(10, 10, 0), inProgram));
    EXPECT_EQ(FindLogoFile(), inProgram);

    // An empty file is no logo.
    QFile empty(LogoWritePath());
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_EQ(FindLogoFile(), inProgram);

    ASSERT_TRUE(WriteLogoFile(filled(10, 10, 0), LogoWritePath()));
    EXPECT_EQ(FindLogoFile(), LogoWritePath());
}

TEST(LogoRead, PlanByThePicturesShape)
{
    using D = PictureDecoder;
    using V = PictureReadVerdict;
    constexpr int Max = std::numeric_limits<int>::max();
    struct Case {
        const char *name;
        PictureShape shape;
        V verdict;
        QSize scaledSize;  // invalid: own size
        qint64 bytes;      // -1: not checked
    } const cases[] = {
        {"size unknown: the reader decides", {QSize(), 32, D::Whole, 0}, V::Read, QSize(), 0},
        {"2000 x 1000 stays at its own size", {QSize(2000, 1000), 32, D::Whole, 0}, V::Read, QSize(), 8000000},
        {"2048 on the longer side stays", {QSize(1000, 2048), 32, D::Whole, 0}, V::Read, QSize(), 8192000},
        {"8000 x 6000 JPEG decoded at 3/8, then reduced", {QSize(8000, 6000), 32, D::Eighths, 0}, V::Read,
         QSize(2048, 1536), 3000 * 2250 * 4 + 2048 * 1536 * 4},
        {"8000 x 6000 grey JPEG: a 32-bit copy to reduce", {QSize(8000, 6000), 8, D::Eighths, 0}, V::Read,
         QSize(2048, 1536), 3000 * 2250 * 5 + 2048 * 1536 * 4},
        {"8000 x 6000 progressive JPEG (4:2:0): its coefficients held whole", {QSize(8000, 6000), 32, D::Eighths,
         144000000}, V::Read, QSize(2048, 1536), 144000000 + 3000 * 2250 * 4 + 2048 * 1536 * 4},
        {"8000 x 6000 progressive JPEG (4:4:4): its coefficients pass the bound", {QSize(8000, 6000), 32,
         D::Eighths, 8000LL * 6000 * 3 * 2}, V::TooLarge, QSize(), -1},
        {"8000 x 6000 PNG read row by row", {QSize(8000, 6000), 32, D::RowByRow, 0}, V::Read, QSize(2048, 1536),
         8000 * 64 + 2048 * 1536 * 4},
        {"10000 x 5000 keeps its aspect", {QSize(10000, 5000), 32, D::RowByRow, 0}, V::Read, QSize(2048, 1024), -1},
        {"8000 x 6000 interlaced PNG read pass by pass: the reduced picture's sums held whole",
         {QSize(8000, 6000), 32, D::RowByRow, 2048 * 1536 * 16}, V::Read, QSize(2048, 1536),
         2048 * 1536 * 16 + 8000 * 64 + 2048 * 1536 * 4},
        {"6000 x 4000 bitmap decoded whole, then reduced", {QSize(6000, 4000), 32, D::Whole, 0}, V::Read,
         QSize(2048, 1365), 6000 * 4000 * 4 + 2048 * 1365 * 4},
        {"16384 x 16384 8-bit bitmap: whole and its 32-bit copy", {QSize(16384, 16384), 8, D::Whole, 0}, V::TooLarge,
         QSize(), -1},
        {"a line of 50331655 x 5 makes no logo", {QSize(50331655, 5), 32, D::Whole, 0}, V::Unusable, QSize(), -1},
        {"72 x 1: one pixel high in the square", {QSize(72, 1), 32, D::Whole, 0}, V::Read, QSize(), 288},
        {"73 x 1: below a pixel", {QSize(73, 1), 32, D::Whole, 0}, V::Unusable, QSize(), -1},
        {"2 x 145: below a pixel", {QSize(2, 145), 32, D::Whole, 0}, V::Unusable, QSize(), -1},
        {"2048 x 1, once read as logo", {QSize(2048, 1), 32, D::Whole, 0}, V::Unusable, QSize(), -1},
        {"16384 x 16384 PNG read row by row", {QSize(16384, 16384), 64, D::RowByRow, 0}, V::Read, QSize(2048, 2048),
         16384 * 64 + 2048 * 2048 * 8},
        {"16385 x 16384 PNG: more pixels than a read takes", {QSize(16385, 16384), 32, D::RowByRow, 0}, V::TooLarge,
         QSize(), -1},
        {"200000 x 200000 PNG", {QSize(200000, 200000), 32, D::RowByRow, 0}, V::TooLarge, QSize(), -1},
        {"2147483647 square bitmap: too large, without overflow", {QSize(Max, Max), 32, D::Whole, 0}, V::TooLarge,
         QSize(), std::numeric_limits<qint64>::max()},
        {"2147483647 square at 64 bits", {QSize(Max, Max), 64, D::Whole, 0}, V::TooLarge, QSize(), -1},
        {"2147483647 square JPEG", {QSize(Max, Max), 32, D::Eighths, 0}, V::TooLarge, QSize(), -1},
        {"2147483647 x 29826162 JPEG, the longest that may make a logo", {QSize(Max, 29826162), 32, D::Eighths,
         std::numeric_limits<qint64>::max()}, V::TooLarge, QSize(), -1},
    };
    for (const Case &c : cases) {
        const PictureReadPlan plan = PlanPictureRead(c.shape);
        EXPECT_EQ(plan.verdict, c.verdict) << c.name;
        if (c.bytes >= 0) {
            EXPECT_EQ(plan.bytes, c.bytes) << c.name;
        }
        if (c.verdict != V::Read)
            continue;
        EXPECT_EQ(plan.scaledSize, c.scaledSize) << c.name;
        EXPECT_LE(plan.bytes, PictureReadBoundBytes) << c.name;
    }
    // The bound is the allocation limit's, in whole megabytes.
    EXPECT_EQ(qint64(PictureReadBoundMb) << 20, PictureReadBoundBytes);
}

TEST(LogoRead, WhatTheStartOfAPictureFileTells)
{
    QByteArray topDown = bmpHeaderOnly(300, 200);
    qToLittleEndian<qint32>(-200, topDown.data() + 22);
    // The old 12-byte header: sizes of 16 bits, uncompressed.
    QByteArray core(26, '\0');
    core[0] = 'B';
    core[1] = 'M';
    qToLittleEndian<quint32>(26, core.data() + 10);
    qToLittleEndian<quint32>(12, core.data() + 14);
    qToLittleEndian<quint16>(300, core.data() + 18);
    qToLittleEndian<quint16>(200, core.data() + 20);
    qToLittleEndian<quint16>(1, core.data() + 22);
    qToLittleEndian<quint16>(24, core.data() + 24);
    QByteArray palettePng = pngHeaderOnly(10, 10);
    palettePng[25] = 3;
    QByteArray deepPng = pngHeaderOnly(10, 10);
    deepPng[24] = 16;
    const QByteArray rows3x2 = QByteArray(12 * 2, '\x7F');  // 3 pixels of 24 bits: 9 bytes and 3 of padding
    struct Case {
        const char *name;
        QByteArray bytes;
        QSize size;
        int bits;
        bool interlaced;
        qint64 decoderBytes;
        bool truncated;
    } const cases[] = {
        {"PNG", pngHeaderOnly(200000, 3), QSize(200000, 3), 32, false, 0, false},
        {"PNG interlaced, read reduced", pngHeaderOnly(8000, 6000, true), QSize(8000, 6000), 32, true,
         2048 * 1536 * 16, false},
        {"PNG interlaced, read at its own size", pngHeaderOnly(2048, 100, true), QSize(2048, 100), 32, true, 0, false},
        {"PNG of a palette", palettePng, QSize(10, 10), 8, false, 0, false},
        {"PNG of 16 bits a channel", deepPng, QSize(10, 10), 64, false, 0, false},
        {"PNG cut before its size", pngHeaderOnly(10, 10).left(20), QSize(), 0, false, 0, false},
        {"PNG of zero width", pngHeaderOnly(0, 10), QSize(), 32, false, 0, false},
        {"bitmap", bmpHeaderOnly(20000, 20000), QSize(20000, 20000), 32, false, 0, true},
        {"bitmap of 2147483647 x 2147483647", bmpHeaderOnly(2147483647, 2147483647), QSize(2147483647, 2147483647), 32,
         false, 0, true},
        {"bitmap stored top-down", topDown, QSize(300, 200), 32, false, 0, true},
        {"bitmap with the old header", core, QSize(300, 200), 32, false, 0, true},
        {"bitmap of zero width", bmpHeaderOnly(0, 5), QSize(), 0, false, 0, false},
        {"bitmap holding every row", bitmap(3, 2, 24, 0, QByteArray(), rows3x2), QSize(3, 2), 32, false, 0, false},
        {"bitmap whose last row lacks its padding", bitmap(3, 2, 24, 0, QByteArray(), rows3x2.chopped(3)),
         QSize(3, 2), 32, false, 0, false},
        {"bitmap a byte short", bitmap(3, 2, 24, 0, QByteArray(), rows3x2.chopped(4)), QSize(3, 2), 32, false, 0, true},
        {"run-length bitmap of only its end", runLengthBitmapOfOnlyItsEnd(), QSize(16384, 16384), 8, false, 0, false},
        {"changed byte in a bitmap's width", bitmapOfAChangedByte(), QSize(50331655, 5), 32, false, 0, true},
        // A 4:2:0 picture of 64 x 48: 8 x 6 blocks of brightness and 4 x 3
        // of each colour, 128 bytes of coefficients a block.
        {"JPEG baseline", jpegStart(0xC0, 64, 48, 3), QSize(64, 48), 32, false, 0, false},
        {"JPEG progressive", jpegStart(0xC2, 64, 48, 1), QSize(64, 48), 32, false, (48 + 12 + 12) * 128, false},
        {"JPEG baseline in a scan per component", jpegStart(0xC0, 64, 48, 1), QSize(64, 48), 32, false,
         (48 + 12 + 12) * 128, false},
        {"JPEG odd size, rounded to whole units", jpegStart(0xC2, 65, 49, 1), QSize(65, 49), 32, false,
         (10 * 8 + 5 * 4 + 5 * 4) * 128, false},
        {"JPEG frame after 60000 bytes of camera data", jpegStart(0xC2, 8000, 6000, 1, 60000), QSize(8000, 6000), 32,
         false, (1000LL * 750 + 2 * 500 * 375) * 128, false},
        {"JPEG of zero height", jpegStart(0xC0, 64, 0, 3), QSize(), 32, false, 0, false},
        {"JPEG cut in its frame", jpegStart(0xC0, 64, 48, 3).left(30), QSize(), 0, false, 0, false},
        {"JPEG with a segment length past its end", QByteArray("\xFF\xD8\xFF\xE0\xFF\xFF", 6), QSize(), 0, false, 0,
         false},
        {"empty", QByteArray(), QSize(), 0, false, 0, false},
    };
    for (const Case &c : cases) {
        const PictureHeader header = headerOf(c.bytes);
        EXPECT_EQ(header.size, c.size) << c.name;
        EXPECT_EQ(header.bitsPerPixel, c.bits) << c.name;
        EXPECT_EQ(header.interlaced, c.interlaced) << c.name;
        EXPECT_EQ(header.decoderBytes, c.decoderBytes) << c.name;
        EXPECT_EQ(header.truncated, c.truncated) << c.name;
    }
}

TEST_F(LogoFiles, LargePngIsReadReducedNotRefused)
{
    const QString path = QDir(pictures.path()).filePath(QStringLiteral("company.png"));
    ASSERT_TRUE(writeLargePng(path, 10000, 10000, qRgb(30, 90, 160)));
    const int limitBefore = QImageReader::allocationLimit();

    const LogoImportResult result = ImportLogoPicture(path, LogoWritePath());

    EXPECT_EQ(result.status, LogoImportStatus::Imported);
    EXPECT_EQ(result.fullSize, QSize(10000, 10000));
    EXPECT_EQ(result.pixels, QSize(LogoMaxPixelSide, LogoMaxPixelSide));
    const QImage logo(LogoWritePath(), "BMP");
    EXPECT_EQ(logo.size(), QSize(2048, 2048));
    EXPECT_EQ(logo.pixel(1000, 1000) & 0xFFFFFF, qRgb(30, 90, 160) & 0xFFFFFF);
    EXPECT_EQ(QImageReader::allocationLimit(), limitBefore);
}

// Photographs as a camera or a photo program leaves them import reduced to
// the logo's size: the reading takes what the plan says, within the bound.
TEST_F(LogoFiles, LargePhotographOfAnyKindImportsReduced)
{
    const QRgb colour = qRgb(30, 90, 160);
    const QRgb grey = qRgb(120, 120, 120);
    struct Case {
        const char *name;
        PngKind kind;
        QRgb colour;
        QRgb expected;  // the colour seen on white where the picture has alpha
    } const cases[] = {
        {"RGB", {8, 2}, colour, colour},
        {"RGB of 16 bits a channel", {16, 2}, colour, colour},
        {"grey", {8, 0}, grey, grey},
        {"grey of 16 bits", {16, 0}, grey, grey},
        {"palette", {8, 3}, colour, colour},
        {"RGB and alpha", {8, 6}, qRgba(30, 90, 160, 255), colour},
        {"grey and alpha", {8, 4}, qRgba(120, 120, 120, 255), grey},
    };
    for (const Case &c : cases) {
        const QString path = QDir(pictures.path()).filePath(QStringLiteral("photo.png"));
        ASSERT_TRUE(writeLargePng(path, 3000, 2000, c.colour, c.kind)) << c.name;
        const LogoImportResult result = ImportLogoPicture(path, LogoWritePath());
        EXPECT_EQ(result.status, LogoImportStatus::Imported) << c.name;
        EXPECT_EQ(result.fullSize, QSize(3000, 2000)) << c.name;
        EXPECT_EQ(result.pixels, QSize(2048, 1365)) << c.name;
        const QImage logo(LogoWritePath(), "BMP");
        EXPECT_EQ(logo.size(), QSize(2048, 1365)) << c.name;
        for (const QPoint at : {QPoint(0, 0), QPoint(1024, 700), QPoint(2047, 1364)})
            EXPECT_EQ(logo.pixel(at) & 0xFFFFFF, c.expected & 0xFFFFFF) << c.name << " at " << at.x() << "," << at.y();
    }

    // The size the issue names, as JPEG (left half red, right half blue) and
    // as PNG.
    const QString jpeg = QDir(pictures.path()).filePath(QStringLiteral("DSC_0001.JPG"));
    ASSERT_TRUE(writeLargeJpeg(jpeg, 8000, 6000, qRgb(200, 20, 20), qRgb(20, 20, 200)));
    const QString png = QDir(pictures.path()).filePath(QStringLiteral("scan.png"));
    ASSERT_TRUE(writeLargePng(png, 8000, 6000, colour));
    for (const QString &path : {png, jpeg}) {
        const LogoImportResult result = ImportLogoPicture(path, LogoWritePath());
        EXPECT_EQ(result.status, LogoImportStatus::Imported) << path.toStdString();
        EXPECT_EQ(result.fullSize, QSize(8000, 6000)) << path.toStdString();
        EXPECT_EQ(result.pixels, QSize(2048, 1536)) << path.toStdString();
    }
    const QImage fromJpeg(LogoWritePath(), "BMP");
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
               std::abs(qBlue(a) - qBlue(b)) <= 8;
    };
    EXPECT_TRUE(near(fromJpeg.pixel(200, 700), qRgb(200, 20, 20)));
    EXPECT_TRUE(near(fromJpeg.pixel(1800, 700), qRgb(20, 20, 200)));

    // Interlaced, read pass by pass: each pixel lands where it belongs.
    const QString interlaced = QDir(pictures.path()).filePath(QStringLiteral("web.png"));
    ASSERT_TRUE(writeInterlacedPng(interlaced, 4100, 3001, qRgb(200, 20, 20), qRgb(20, 20, 200), qRgb(20, 200, 20)));
    const LogoImportResult result = ImportLogoPicture(interlaced, LogoWritePath());
    EXPECT_EQ(result.status, LogoImportStatus::Imported);
    EXPECT_EQ(result.fullSize, QSize(4100, 3001));
    ASSERT_EQ(result.pixels, QSize(2048, 1499));
    const QImage fromInterlaced(LogoWritePath(), "BMP");
    for (const auto &[at, expected] : {std::pair{QPoint(0, 0), qRgb(200, 20, 20)}, {QPoint(1000, 1100), qRgb(200, 20, 20)},
                                       {QPoint(1030, 0), qRgb(20, 20, 200)}, {QPoint(2047, 1100), qRgb(20, 20, 200)},
                                       {QPoint(0, 1130), qRgb(20, 200, 20)}, {QPoint(2047, 1498), qRgb(20, 200, 20)}})
        EXPECT_EQ(fromInterlaced.pixel(at) & 0xFFFFFF, expected & 0xFFFFFF) << at.x() << "," << at.y();
}

// A picture that the reader can only decode whole, past Qt's allocation
// limit in force: read with the limit at the bound for that one read, then
// put back.
TEST_F(LogoFiles, PicturePastQtsAllocationLimitIsReadAtItsOwnSize)
{
    const QString path = picture(QStringLiteral("wide.bmp"), 1600, 900, "bmp");  // 5.5 MB decoded
    const int saved = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);
    const LogoImportResult result = ImportLogoPicture(path, LogoWritePath());
    const int after = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(saved);

    EXPECT_EQ(result.status, LogoImportStatus::Imported);
    EXPECT_EQ(QImage(LogoWritePath(), "BMP").size(), QSize(1600, 900));
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(qEnvironmentVariableIsSet("JPEGMEM"));
}

// Damaged pictures are refused from their header, before anything is
// decoded, and the logo in use stays: a size no read may take is too large
// (never unreadable), a shape that makes no logo cannot be used, and a
// bitmap whose file ends before its rows is not read.
TEST_F(LogoFiles, DamagedPicturesAreRefusedAndKeepTheLogoInUse)
{
    const QString logo = LogoWritePath();
    ASSERT_TRUE(WriteLogoFile(filled(30, 20, qRgb(1, 2, 3)), logo));
    const QByteArray before = fileBytes(logo);
    QByteArray line;
    {
        QBuffer buffer(&line);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(filled(2048, 1, qRgb(0, 0, 0)).save(&buffer, "PNG"));
    }

    struct Case {
        const char *name;
        QByteArray bytes;
        LogoImportStatus status;
        QSize size;
    } const cases[] = {
        {"changed.bmp", bitmapOfAChangedByte(), LogoImportStatus::PictureUnusable, QSize(50331655, 5)},
        {"rle.bmp", runLengthBitmapOfOnlyItsEnd(), LogoImportStatus::PictureTooLarge, QSize(16384, 16384)},
        {"max.bmp", bmpHeaderOnly(2147483647, 2147483647), LogoImportStatus::PictureTooLarge,
         QSize(2147483647, 2147483647)},
        {"huge.bmp", bmpHeaderOnly(20000, 20000), LogoImportStatus::PictureTooLarge, QSize(20000, 20000)},
        {"huge.png", pngHeaderOnly(200000, 200000), LogoImportStatus::PictureTooLarge, QSize(200000, 200000)},
        {"interlaced.png", pngHeaderOnly(8000, 6000, true), LogoImportStatus::PictureNotRead, QSize(8000, 6000)},
        {"line.png", line, LogoImportStatus::PictureUnusable, QSize(2048, 1)},
        {"cut.bmp", bitmap(6000, 4000, 24, 0, QByteArray(), QByteArray(100, '\x80')), LogoImportStatus::PictureNotRead,
         QSize(6000, 4000)},
    };
    for (const Case &c : cases) {
        const QString path = QDir(pictures.path()).filePath(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        const LogoImportResult result = ImportLogoPicture(path, logo);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.fullSize, c.size) << c.name;
        EXPECT_EQ(fileBytes(logo), before) << c.name;

        // Put in place of the logo by hand, the same read refuses it.
        const QString stored = program.path(QStringLiteral("logo.bmp"));
        QFile::remove(stored);
        ASSERT_TRUE(QFile::copy(path, stored));
        QFile::remove(logo);
        ASSERT_EQ(FindLogoFile(), stored);
        const PictureRead read = ReadLogoPicture(FindLogoFile());
        EXPECT_NE(read.status, PictureReadStatus::Read) << c.name;
        EXPECT_TRUE(read.image.isNull()) << c.name;
        ASSERT_TRUE(WriteLogoFile(filled(30, 20, qRgb(1, 2, 3)), logo));
    }
}

TEST(LogoDialogFilter, NamesEveryFormatReadablyAndMatchesAnyCase)
{
    struct Case {
        const char *name;
        const char *caption;
        QList<QByteArray> suffixes;
        const char *expected;
    } const cases[] = {
        {"common formats first, a format named once", "Image Files", {"bmp", "gif", "jpeg", "jpg", "png", "xpm"},
         "Image Files (JPEG, PNG, BMP, GIF, XPM) "
         "(*.[bB][mM][pP] *.[gG][iI][fF] *.[jJ][pP][eE][gG] *.[jJ][pP][gG] *.[pP][nN][gG] *.[xX][pP][mM])"},
        {"caption in the user's language", "Pliki obraz\xC3\xB3w", {"png", "tif", "tiff", "webp"},
         "Pliki obraz\xC3\xB3w (PNG, TIFF, WebP) (*.[pP][nN][gG] *.[tT][iI][fF] *.[tT][iI][fF][fF] *.[wW][eE][bB][pP])"},
        {"digits in a suffix", "Images", {"jp2"}, "Images (JP2) (*.[jJ][pP]2)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PictureFilter(QString::fromUtf8(c.caption), c.suffixes), QString::fromUtf8(c.expected)) << c.name;
}
