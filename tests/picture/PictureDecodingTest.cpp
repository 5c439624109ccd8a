// The decoding the picture reader does, run in the test's own process: each
// format's decoder, the reduction, and damaged data refused whatever the
// decoder would make of it.

#include "ByteLists.h"
#include "PictureFiles.h"

#include "picture/PictureDecoding.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>

// After <cstdio>: libjpeg's header needs FILE and size_t.
#include <jpeglib.h>

using namespace pictures;

namespace {

PictureRead decode(const QByteArray &bytes, const PictureReadRequest &request = {})
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return DecodePicture(buffer, request);
}

bool near(QRgb a, QRgb b, int tolerance = 8)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A CMYK JPEG of one colour, as photo programs store it (inverted).
QByteArray cmykJpeg(int side, const uchar cmyk[4])
{
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(side);
    info.image_height = JDIMENSION(side);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(side) * 4);
    for (int x = 0; x < side; ++x)
        std::copy(cmyk, cmyk + 4, row.begin() + x * 4);
    JSAMPROW rows[1] = {row.data()};
    while (info.next_scanline < info.image_height)
        jpeg_write_scanlines(&info, rows, 1);
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

} // namespace

TEST(PictureDecoding, JpegIsReadAtItsSizeOrReducedAsItDecodes)
{
    const QRgb red = qRgb(200, 20, 20);
    const QRgb blue = qRgb(20, 20, 200);
    struct Case {
        const char *name;
        QByteArray bytes;
        QSize size;
        QSize read;
    } const cases[] = {
        {"small baseline", largeJpeg(320, 200, red, blue), QSize(320, 200), QSize(320, 200)},
        {"progressive", largeJpeg(320, 200, red, blue, {true, false}), QSize(320, 200), QSize(320, 200)},
        {"4:4:4", largeJpeg(320, 200, red, blue, {false, true}), QSize(320, 200), QSize(320, 200)},
        {"wider than asked: decoded at n/8, then reduced", largeJpeg(3000, 1000, red, blue), QSize(3000, 1000),
         QSize(2048, 682)},
    };
    for (const Case &c : cases) {
        const PictureRead read = decode(c.bytes);
        ASSERT_EQ(read.status, PictureReadStatus::Read) << c.name;
        EXPECT_EQ(read.fullSize, c.size) << c.name;
        ASSERT_EQ(read.image.size(), c.read) << c.name;
        EXPECT_TRUE(near(read.image.pixel(c.read.width() / 8, c.read.height() / 2), red)) << c.name;
        EXPECT_TRUE(near(read.image.pixel(c.read.width() * 7 / 8, c.read.height() / 2), blue)) << c.name;
    }

    // Grey, and CMYK stored inverted.
    const QByteArray grey = encoded(QImage(64, 32, QImage::Format_Grayscale8), "JPEG");
    EXPECT_EQ(decode(grey).status, PictureReadStatus::Read);
    const uchar inverted[4] = {255, 0, 0, 255};  // red once each ink is taken with the key
    const PictureRead cmyk = decode(cmykJpeg(32, inverted));
    ASSERT_EQ(cmyk.status, PictureReadStatus::Read);
    EXPECT_TRUE(near(cmyk.image.pixel(16, 16), qRgb(255, 0, 0))) << std::hex << cmyk.image.pixel(16, 16);
}

// Data that is cut or corrupt never makes a picture of grey rows; bytes a
// decoder merely skips between segments change nothing.
TEST(PictureDecoding, DamagedJpegIsNotRead)
{
    const QByteArray photo = largeJpeg(3000, 2000, qRgb(200, 20, 20), qRgb(20, 20, 200));
    const QByteArray small = largeJpeg(16, 16, qRgb(200, 20, 20), qRgb(20, 20, 200));
    QByteArray extraneous = small;
    extraneous.insert(extraneous.size() - 2, "junk");
    QByteArray badCode = largeJpeg(320, 200, qRgb(200, 20, 20), qRgb(20, 20, 200));
    for (qsizetype i = badCode.size() / 2; i < badCode.size() / 2 + 64; ++i)
        if (uchar(badCode[i]) != 0xFF && uchar(badCode[i - 1]) != 0xFF)
            badCode[i] = char(0xFF);  // markers in the middle of the data
    struct Case {
        const char *name;
        QByteArray bytes;
        PictureReadStatus status;
        QSize size;
    } const cases[] = {
        {"3000 x 2000 cut at 40 %", photo.left(photo.size() * 4 / 10), PictureReadStatus::NotRead, QSize(3000, 2000)},
        {"16 x 16 whose frame says 16000 x 12000", withJpegFrameSize(small, 16000, 12000), PictureReadStatus::NotRead,
         QSize(16000, 12000)},
        {"markers inside its data", badCode, PictureReadStatus::NotRead, QSize(320, 200)},
        {"only its start", photo.left(600), PictureReadStatus::NotRead, QSize(3000, 2000)},
        {"bytes before its end marker", extraneous, PictureReadStatus::Read, QSize(16, 16)},
    };
    for (const Case &c : cases) {
        const PictureRead read = decode(c.bytes);
        EXPECT_EQ(read.status, c.status) << c.name;
        EXPECT_EQ(read.fullSize, c.size) << c.name;
        EXPECT_EQ(read.image.isNull(), c.status != PictureReadStatus::Read) << c.name;
    }
}

// A JPEG whose frame a walk of its segments does not find (a stray byte
// before it) is planned from what libjpeg reads: 16384 x 16384 at full
// colour resolution, progressive, would hold 1.6 GB of coefficients.
TEST(PictureDecoding, JpegPlannedFromWhatItsDecoderReads)
{
    QByteArray stray = jpegStart(0xC2, 16384, 16384, 1, 14, 0x11);
    stray.insert(stray.indexOf("\xFF\xC2"), 'x');
    const PictureRead read = decode(stray);
    EXPECT_EQ(read.status, PictureReadStatus::TooLarge);
    EXPECT_EQ(read.fullSize, QSize(16384, 16384));
}

TEST(PictureDecoding, OtherFormatsAreReducedFromTheDecodedPictureRowByRow)
{
    // An 8-bit run-length bitmap of jumps: 4096 x 600 in a few bytes, every
    // row reached; what the jumps pass is the first colour.
    QByteArray jumps;
    for (int y = 0; y < 599; y += 255)
        jumps += bytes({0, 2, 0, std::min(255, 599 - y)});
    jumps += bytes({2, 255, 0, 1});
    const PictureRead runs = decode(bitmap(4096, 600, 8, 1, greyPalette(), jumps));
    ASSERT_EQ(runs.status, PictureReadStatus::Read);
    EXPECT_EQ(runs.fullSize, QSize(4096, 600));
    EXPECT_EQ(runs.image.size(), QSize(2048, 300));
    EXPECT_EQ(runs.image.pixel(1000, 100), qRgb(0, 0, 0));

    // Colour indexes past the table: the table is made whole first.
    QImage indexed(3000, 100, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(10, 20, 30), qRgb(40, 50, 60)});
    indexed.fill(1);
    QByteArray pastTable = encoded(indexed, "BMP");
    pastTable[pastTable.size() - 1] = char(200);
    const PictureRead read = decode(pastTable);
    ASSERT_EQ(read.status, PictureReadStatus::Read);
    EXPECT_EQ(read.image.size(), QSize(2048, 68));
    EXPECT_EQ(read.image.pixel(100, 30), qRgb(40, 50, 60));

    // A PNG with transparency, larger than asked.
    const PictureRead png = decode(largePng(4096, 100, qRgba(30, 90, 160, 255), {8, 6}));
    ASSERT_EQ(png.status, PictureReadStatus::Read);
    EXPECT_EQ(png.image.size(), QSize(2048, 50));
    EXPECT_EQ(png.image.pixel(10, 10), qRgb(30, 90, 160));
}

TEST(PictureDecoding, DamagedOrRefusedBeforeDecoding)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        PictureReadStatus status;
        QSize size;
    } const cases[] = {
        {"PNG whose text chunk claims 2 GiB", pngHeaderOnly(8, 8) + QByteArray("\x7F\xFF\xFF\xFF" "tEXt", 8),
         PictureReadStatus::NotRead, QSize(8, 8)},
        {"the same read row by row", pngHeaderOnly(4096, 100) + QByteArray("\x7F\xFF\xFF\xFF" "tEXt", 8),
         PictureReadStatus::NotRead, QSize(4096, 100)},
        {"run-length bitmap of only its end", bitmap(5000, 5000, 8, 1, greyPalette(), QByteArray("\x00\x01", 2)),
         PictureReadStatus::NotRead, QSize(5000, 5000)},
        {"GIF of a 7000 x 7000 screen", gif(7000, 7000, 8, 8, QByteArray("\x02\x02\x44\x01\x00", 5)),
         PictureReadStatus::TooLarge, QSize(7000, 7000)},
        {"GIF of a 65535 x 65535 frame", gif(1, 1, 65535, 65535, QByteArray("\x02\x02\x44\x01\x00", 5)),
         PictureReadStatus::TooLarge, QSize(65535, 65535)},
        {"icon holding a 5000 x 5000 PNG", iconHolding(largePng(5000, 5000, qRgb(1, 2, 3))),
         PictureReadStatus::TooLarge, QSize(5000, 5000)},
        {"a line", encoded(QImage(2048, 1, QImage::Format_RGB32), "PNG"), PictureReadStatus::Unusable, QSize(2048, 1)},
        {"GIF cut in its frame", gif(64, 64, 64, 64, QByteArray("\x08\xFF", 2) + QByteArray(255, '\x00')).chopped(40),
         PictureReadStatus::NotRead, QSize(64, 64)},
        {"X bitmap cut in its bits", QByteArray("#define a_width 64\n#define a_height 64\nstatic char a_bits[] = {\n 0x01, 0x80,"),
         PictureReadStatus::NotRead, QSize()},
        {"not a picture", QByteArray("these are test notes, not a picture\r\n"), PictureReadStatus::NotRead, QSize()},
    };
    for (const Case &c : cases) {
        const PictureRead read = decode(c.bytes);
        EXPECT_EQ(read.status, c.status) << c.name;
        EXPECT_EQ(read.fullSize, c.size) << c.name;
        EXPECT_TRUE(read.image.isNull()) << c.name;
    }
}
