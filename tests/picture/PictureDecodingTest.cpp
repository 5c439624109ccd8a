// The decoding the picture reader does, run in the test's own process: each
// format's decoder, the reduction, and damaged data refused whatever the
// decoder would make of it.

#include "ByteLists.h"
#include "PictureFiles.h"

#include "picture/JpegRead.h"
#include "picture/PictureDecoding.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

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

// Data that is cut or corrupt never makes a picture of grey rows or noise;
// bytes a decoder merely skips among the headers change nothing.
TEST(PictureDecoding, DamagedJpegIsNotRead)
{
    const QRgb red = qRgb(200, 20, 20);
    const QRgb blue = qRgb(20, 20, 200);
    const QByteArray photo = largeJpeg(3000, 2000, red, blue);
    const QByteArray small = largeJpeg(16, 16, red, blue);
    QByteArray badCode = largeJpeg(320, 200, red, blue);
    for (qsizetype i = badCode.size() / 2; i < badCode.size() / 2 + 64; ++i)
        if (uchar(badCode[i]) != 0xFF && uchar(badCode[i - 1]) != 0xFF)
            badCode[i] = char(0xFF);  // markers in the middle of the data
    const QByteArray junk(64, '\x5A');
    const auto before = [](QByteArray jpeg, uchar marker, const QByteArray &bytes, int occurrence = 0) {
        return jpeg.insert(jpegMarkerAt(jpeg, marker, occurrence), bytes);
    };
    // Pictures of fine detail, as photographs are: each bit of their data
    // counts, and damage to it is reported.
    const QByteArray textured = largeJpeg(320, 200, red, blue, {.textured = true});
    const QByteArray restarts = largeJpeg(320, 200, red, blue, {.restartRows = 1, .textured = true});
    const QByteArray progressive = largeJpeg(320, 200, red, blue, {.progressive = true, .textured = true});
    const QByteArray arithmetic = largeJpeg(320, 200, red, blue, {.arithmetic = true, .textured = true});
    const qsizetype data = jpegMarkerAt(textured, 0xDA);
    const qsizetype fourthScan = jpegMarkerAt(progressive, 0xDA, 3);
    const qsizetype arithmeticData = jpegMarkerAt(arithmetic, 0xDA);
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
        // Skipped among the headers: nothing of the picture is lost.
        {"bytes before its frame", before(small, 0xC0, junk), PictureReadStatus::Read, QSize(16, 16)},
        {"bytes before its tables", before(small, 0xC4, junk), PictureReadStatus::Read, QSize(16, 16)},
        // Skipped after the data: it was not all decoded.
        {"bytes before its end marker", before(small, 0xD9, junk), PictureReadStatus::NotRead, QSize(16, 16)},
        {"bytes before a restart marker", before(restarts, 0xD2, junk), PictureReadStatus::NotRead, QSize(320, 200)},
        {"its data changed in the middle", withJpegDataChanged(textured, data + (textured.size() - data) / 2, 20),
         PictureReadStatus::NotRead, QSize(320, 200)},
        // The rest of the picture decoded from the wrong bytes, told only by
        // the bytes left over before its end marker.
        {"a stretch of its data written twice", QByteArray(textured).insert(data + 2000, textured.mid(data + 2000, 1024)),
         PictureReadStatus::NotRead, QSize(320, 200)},
        // Told only by the bytes skipped before the tables of the next scan.
        {"a scan of a progressive picture changed",
         withJpegDataChanged(progressive, fourthScan + (jpegMarkerAt(progressive, 0xDA, 4) - fourthScan) / 2, 8),
         PictureReadStatus::NotRead, QSize(320, 200)},
        {"arithmetic-coded data changed",
         withJpegDataChanged(arithmetic, arithmeticData + (arithmetic.size() - arithmeticData) / 4, 8),
         PictureReadStatus::NotRead, QSize(320, 200)},
        // Told only by the bad code near its end.
        {"arithmetic-coded data changed near its end", withJpegDataChanged(arithmetic, arithmetic.size() - 286, 1),
         PictureReadStatus::NotRead, QSize(320, 200)},
        // The same scan again: its bits out of their order.
        {"a scan repeated", withJpegScanRepeated(progressive, 1, 1), PictureReadStatus::NotRead, QSize(320, 200)},
    };
    for (const Case &c : cases) {
        const PictureRead read = decode(c.bytes);
        EXPECT_EQ(read.status, c.status) << c.name;
        EXPECT_EQ(read.fullSize, c.size) << c.name;
        EXPECT_EQ(read.image.isNull(), c.status != PictureReadStatus::Read) << c.name;
    }
}

// A JPEG of more scans than any encoder writes is refused before anything is
// decoded, however valid each scan looks, and its decoder stops at the scan
// past them; their own few bytes would otherwise cost a pass over the whole
// picture each (1,000 of them ran an 8000 x 6000 picture to the reader's
// limit of processor time).
TEST(PictureDecoding, JpegOfMoreScansThanAnyEncoderWritesIsNotRead)
{
    // Four scans, each coefficient whole: a scan repeated is decoded again
    // without a word from libjpeg.
    const QByteArray four =
        largeJpeg(320, 200, qRgb(200, 20, 20), qRgb(20, 20, 200), {.progressive = true, .wholeCoefficients = true});
    struct Case {
        int scans;
        PictureReadStatus status;
    } const cases[] = {
        {4, PictureReadStatus::Read},
        {JpegMaxScans, PictureReadStatus::Read},
        {JpegMaxScans + 1, PictureReadStatus::NotRead},
        {1000, PictureReadStatus::NotRead},
    };
    for (const Case &c : cases) {
        const QByteArray jpeg = withJpegScanRepeated(four, 1, c.scans - 4);
        const PictureRead read = decode(jpeg);
        EXPECT_EQ(read.status, c.status) << c.scans << " scans";
        EXPECT_EQ(read.fullSize, QSize(320, 200)) << c.scans << " scans";
        QBuffer buffer;
        buffer.setData(jpeg);
        buffer.open(QIODevice::ReadOnly);
        const JpegPicture decoded = ReadJpegReduced(buffer, PictureReadRequest{});
        EXPECT_EQ(decoded.image.isNull(), c.status != PictureReadStatus::Read) << c.scans << " scans, decoded";
    }
}

namespace {

// An 8-bit run-length bitmap of jumps: 4096 x 600 in a few bytes, every row
// reached, a run of two pixels of colour 255 at the start of its top row.
QByteArray runLengthBitmapOfJumps()
{
    QByteArray jumps;
    for (int y = 0; y < 599; y += 255)
        jumps += bytes({0, 2, 0, std::min(255, 599 - y)});
    jumps += bytes({2, 255, 0, 1});
    return bitmap(4096, 600, 8, 1, greyPalette(), jumps);
}

// Memory as an earlier picture of that size and depth leaves it, freed: the
// next picture of that size is likely to be given it.
void leaveEarlierPictures(QSize size, QImage::Format format)
{
    for (int i = 0; i < 3; ++i) {
        QImage earlier(size, format);
        earlier.fill(200);
    }
}

} // namespace

TEST(PictureDecoding, OtherFormatsAreReducedFromTheDecodedPictureRowByRow)
{
    // What the jumps pass is the first colour.
    const PictureRead runs = decode(runLengthBitmapOfJumps());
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

    // A bitmap whose offset of its pixels points back into its headers: its
    // rows are read from after its colour table, as its decoder reads them.
    QImage grey(40, 30, QImage::Format_Indexed8);
    grey.setColorTable(QList<QRgb>(256, qRgb(90, 90, 90)));
    grey.fill(1);
    QByteArray offsetInside = encoded(grey, "BMP");
    qToLittleEndian<quint32>(30, offsetInside.data() + 10);
    const PictureRead plain = decode(offsetInside);
    ASSERT_EQ(plain.status, PictureReadStatus::Read);
    EXPECT_EQ(plain.image.pixel(5, 5), qRgb(90, 90, 90));

    // A PNG with transparency, larger than asked.
    const PictureRead png = decode(largePng(4096, 100, qRgba(30, 90, 160, 255), {8, 6}));
    ASSERT_EQ(png.status, PictureReadStatus::Read);
    EXPECT_EQ(png.image.size(), QSize(2048, 50));
    EXPECT_EQ(png.image.pixel(10, 10), qRgb(30, 90, 160));
}

// Whatever a decoder leaves of the picture (the pixels a run-length
// bitmap's jumps pass) is the first colour of its table, never what the
// memory held before: it decodes into a picture handed to it cleared.
TEST(PictureDecoding, WhatADecoderLeavesIsTheFirstColourNotEarlierMemory)
{
    const QByteArray runs = runLengthBitmapOfJumps();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        leaveEarlierPictures(QSize(4096, 600), QImage::Format_Indexed8);
        const PictureRead read = decode(runs);
        ASSERT_EQ(read.status, PictureReadStatus::Read);
        for (const QPoint at : {QPoint(1, 0), QPoint(1000, 100), QPoint(2000, 299), QPoint(2047, 0)})
            EXPECT_EQ(read.image.pixel(at), qRgb(0, 0, 0)) << at.x() << "," << at.y();
        // Its run of two pixels of colour 255, on its top row, reduced with
        // the two below them.
        EXPECT_EQ(read.image.pixel(0, 0), qRgb(128, 128, 128));
    }
}

TEST(PictureDecoding, DamagedOrRefusedBeforeDecoding)
{
    // A bitmap whose offset of its pixels points into its headers, and
    // whose file holds as many bytes after that offset as its rows take,
    // fewer after its colour table, where its decoder reads them.
    QImage grey(40, 30, QImage::Format_Indexed8);
    grey.setColorTable(QList<QRgb>(256, qRgb(90, 90, 90)));
    grey.fill(1);
    QByteArray offsetInsideCut = encoded(grey, "BMP");
    qToLittleEndian<quint32>(30, offsetInsideCut.data() + 10);
    offsetInsideCut.truncate(30 + 40 * 30);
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
         PictureReadStatus::NotRead, QSize(64, 64)},
        // Closed files whose codes end before their last row: the decoder
        // would leave the rest empty.
        {"GIF whose codes end before its last row", gif(64, 64, 64, 64, gifCodes(64 * 40)), PictureReadStatus::NotRead,
         QSize(64, 64)},
        {"X bitmap closed after fewer bytes than its rows take",
         QByteArray("#define a_width 16\n#define a_height 4\nstatic char a_bits[] = {\n 0x01, 0x80, 0x7e };\n"),
         PictureReadStatus::NotRead, QSize(16, 4)},
        {"bitmap whose offset points into its headers, its file ending before its rows", offsetInsideCut,
         PictureReadStatus::NotRead, QSize(40, 30)},
        {"not a picture", QByteArray("these are test notes, not a picture\r\n"), PictureReadStatus::NotRead, QSize()},
    };
    for (const Case &c : cases) {
        const PictureRead read = decode(c.bytes);
        EXPECT_EQ(read.status, c.status) << c.name;
        EXPECT_EQ(read.fullSize, c.size) << c.name;
        EXPECT_TRUE(read.image.isNull()) << c.name;
    }
}
