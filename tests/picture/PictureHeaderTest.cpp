// What the start of a picture file tells, and the damage a walk through it
// finds, before anything is decoded.

#include "ByteLists.h"
#include "PictureFiles.h"

#include "picture/PictureHeader.h"

#include <QBuffer>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace pictures;

namespace {

PictureHeader headerOf(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadPictureHeader(buffer);
}

bool damaged(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return FindPictureDamage(buffer, ReadPictureHeader(buffer));
}

// An 8-bit run-length bitmap declaring 16384 x 16384 pixels that holds only
// its end code: 1080 bytes.
QByteArray runLengthBitmapOfOnlyItsEnd(qint32 side = 16384)
{
    return bitmap(side, side, 8, 1, greyPalette(), QByteArray("\x00\x01", 2));
}

} // namespace

TEST(PictureHeader, WhatTheStartOfAPictureFileTells)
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
    // A bitmap inside an icon: its info header, the height counting the mask.
    QByteArray iconBitmap = bitmap(300, 400, 32).mid(14);
    // Rows of 8 bits, the offset of its pixels pointing back into its info
    // header: the decoder reads the rows after its colour table all the
    // same, which the file holds (4 x 2) or not (only as many bytes as the
    // rows, counted from the offset, would take).
    const QByteArray rows4x2(8, '\x40');
    QByteArray offsetInside = bitmap(4, 2, 8, 0, greyPalette(), rows4x2);
    qToLittleEndian<quint32>(20, offsetInside.data() + 10);
    const QByteArray offsetInsideCut = offsetInside.left(offsetInside.size() - 4);
    const QByteArray xbm = "#define a_width 12\n#define a_height 3\nstatic char a_bits[] = {\n 0x01, 0x80 };\n";
    using F = PictureFormat;
    struct Case {
        const char *name;
        QByteArray bytes;
        F format;
        QSize size;
        int bits;
        bool interlaced;
        qint64 decoderBytes;
        bool truncated;
        bool plain;
    } const cases[] = {
        {"PNG", pngHeaderOnly(200000, 3), F::Png, QSize(200000, 3), 32, false, 0, false, false},
        {"PNG interlaced", pngHeaderOnly(8000, 6000, true), F::Png, QSize(8000, 6000), 32, true, 0, false, false},
        {"PNG of a palette", palettePng, F::Png, QSize(10, 10), 8, false, 0, false, false},
        {"PNG of 16 bits a channel", deepPng, F::Png, QSize(10, 10), 64, false, 0, false, false},
        {"PNG cut before its size", pngHeaderOnly(10, 10).left(20), F::Png, QSize(), 0, false, 0, false, false},
        {"PNG of zero width", pngHeaderOnly(0, 10), F::Png, QSize(), 32, false, 0, false, false},
        {"bitmap", bmpHeaderOnly(20000, 20000), F::Bitmap, QSize(20000, 20000), 32, false, 0, true, false},
        {"bitmap of 2147483647 x 2147483647", bmpHeaderOnly(2147483647, 2147483647), F::Bitmap,
         QSize(2147483647, 2147483647), 32, false, 0, true, false},
        {"bitmap stored top-down", topDown, F::Bitmap, QSize(300, 200), 32, false, 0, true, false},
        {"bitmap with the old header", core, F::Bitmap, QSize(300, 200), 32, false, 0, true, false},
        {"bitmap of zero width", bmpHeaderOnly(0, 5), F::Bitmap, QSize(), 0, false, 0, false, false},
        {"bitmap holding every row", bitmap(3, 2, 24, 0, QByteArray(), rows3x2), F::Bitmap, QSize(3, 2), 32, false, 0,
         false, true},
        // The decoder reads rows of 24 bits whole: a last row without its
        // padding is not read at all; one of 8 bits it reads as far as it goes.
        {"bitmap whose last row of 24 bits lacks its padding", bitmap(3, 2, 24, 0, QByteArray(), rows3x2.chopped(3)),
         F::Bitmap, QSize(3, 2), 32, false, 0, true, false},
        {"bitmap whose last row of 8 bits lacks its padding", bitmap(3, 2, 8, 0, greyPalette(), QByteArray(7, '\x40')),
         F::Bitmap, QSize(3, 2), 8, false, 0, false, true},
        {"bitmap a byte short", bitmap(3, 2, 24, 0, QByteArray(), rows3x2.chopped(4)), F::Bitmap, QSize(3, 2), 32,
         false, 0, true, false},
        {"bitmap whose pixels' offset points into its headers", offsetInside, F::Bitmap, QSize(4, 2), 8, false, 0,
         false, true},
        {"the same, its file ending before its rows as the decoder reads them", offsetInsideCut, F::Bitmap,
         QSize(4, 2), 8, false, 0, true, false},
        {"run-length bitmap of only its end", runLengthBitmapOfOnlyItsEnd(), F::Bitmap, QSize(16384, 16384), 8, false, 0,
         false, false},
        // A 4:2:0 picture of 64 x 48: 8 x 6 blocks of brightness and 4 x 3
        // of each colour, 128 bytes of coefficients a block.
        {"JPEG baseline", jpegStart(0xC0, 64, 48, 3), F::Jpeg, QSize(64, 48), 32, false, 0, false, false},
        {"JPEG progressive", jpegStart(0xC2, 64, 48, 1), F::Jpeg, QSize(64, 48), 32, false, (48 + 12 + 12) * 128, false,
         false},
        {"JPEG baseline in a scan per component", jpegStart(0xC0, 64, 48, 1), F::Jpeg, QSize(64, 48), 32, false,
         (48 + 12 + 12) * 128, false, false},
        {"JPEG odd size, rounded to whole units", jpegStart(0xC2, 65, 49, 1), F::Jpeg, QSize(65, 49), 32, false,
         (10 * 8 + 5 * 4 + 5 * 4) * 128, false, false},
        {"JPEG frame after 60000 bytes of camera data", jpegStart(0xC2, 8000, 6000, 1, 60000), F::Jpeg,
         QSize(8000, 6000), 32, false, (1000LL * 750 + 2 * 500 * 375) * 128, false, false},
        {"JPEG of zero height", jpegStart(0xC0, 64, 0, 3), F::Jpeg, QSize(), 32, false, 0, false, false},
        {"JPEG cut in its frame", jpegStart(0xC0, 64, 48, 3).left(30), F::Jpeg, QSize(), 0, false, 0, false, false},
        {"JPEG with a segment length past its end", QByteArray("\xFF\xD8\xFF\xE0\xFF\xFF", 6), F::Jpeg, QSize(), 0,
         false, 0, false, false},
        // The decoder allocates the logical screen; the frame's pixels are
        // decoded wherever it reaches.
        {"GIF: a large screen around a small frame", gif(7000, 7000, 8, 8, QByteArray()), F::Gif, QSize(7000, 7000), 32,
         false, 0, false, false},
        {"GIF: a frame past a small screen", gif(1, 1, 65535, 65535, QByteArray()), F::Gif, QSize(65535, 65535), 32,
         false, 0, false, false},
        // The picture decoded, not the directory's 256 x 256.
        {"icon holding a PNG", iconHolding(pngHeaderOnly(5000, 5000)), F::Icon, QSize(5000, 5000), 32, false, 0, false,
         false},
        {"icon holding a bitmap", iconHolding(iconBitmap), F::Icon, QSize(300, 200), 32, false, 0, false, false},
        // An X bitmap's size as its decoder reads it, past lines of comment.
        {"X bitmap", xbm, F::Xbm, QSize(12, 3), 1, false, 0, false, false},
        {"X bitmap after a comment", "/* a logo */\n" + xbm, F::Xbm, QSize(12, 3), 1, false, 0, false, false},
        {"X bitmap whose size is no number", QByteArray("#define a_width twelve\n#define a_height 3\n"), F::Xbm,
         QSize(), 0, false, 0, false, false},
        {"empty", QByteArray(), F::Unknown, QSize(), 0, false, 0, false, false},
    };
    for (const Case &c : cases) {
        const PictureHeader header = headerOf(c.bytes);
        EXPECT_EQ(header.format, c.format) << c.name;
        EXPECT_EQ(header.size, c.size) << c.name;
        EXPECT_EQ(header.bitsPerPixel, c.bits) << c.name;
        EXPECT_EQ(header.interlaced, c.interlaced) << c.name;
        EXPECT_EQ(header.decoderBytes, c.decoderBytes) << c.name;
        EXPECT_EQ(header.truncated, c.truncated) << c.name;
        EXPECT_EQ(header.plainBitmap, c.plain) << c.name;
    }
}

// A file whose structure ends before its picture is damaged; one that holds
// its picture whole is not, however it codes it.
TEST(PictureHeader, DamageAWalkThroughTheFileFinds)
{
    const QByteArray png = largePng(40, 30, qRgb(1, 2, 3));
    // A text chunk claiming 2 GiB, and the file ends: 41 bytes.
    const QByteArray longText = pngHeaderOnly(8, 8) + QByteArray("\x7F\xFF\xFF\xFF" "tEXt", 8);
    // RLE8: a run of 4 pixels, end of line, for each of 2 rows, then the end.
    const QByteArray runs2x4 = bytes({4, 9, 0, 0, 4, 9, 0, 0, 0, 1});
    // RLE4: 3000 x 3000 declared, a few runs, then the end.
    QByteArray fewRuns;
    for (int i = 0; i < 26; ++i)
        fewRuns += bytes({200, 0x12});
    fewRuns += bytes({0, 1});
    // Jumps that reach the last row: what they pass is background.
    const QByteArray jumps = bytes({0, 2, 3, 7, 5, 9, 0, 1});
    // Stored pixels (an odd count, padded to a word), then ends of lines.
    const QByteArray stored = bytes({0, 3, 1, 2, 3, 0, 0, 0, 0, 3, 4, 5, 6, 0, 0, 0});
    // Codes read from where the offset of the pixels says, unless that points
    // back into the headers: then from after the colour table.
    const auto offsetInside = [](QByteArray file) {
        qToLittleEndian<quint32>(20, file.data() + 10);
        return file;
    };
    // A GIF frame's data: the code size, then sub-blocks of codes for its 16
    // pixels up to one of no length.
    const QByteArray frameData = gifCodes(16);
    QByteArray gifWithComment = gif(4, 4, 4, 4, frameData);
    gifWithComment.insert(19, QByteArray("\x21\xFE\x05hello\x00", 9));  // a comment before the frame
    const QByteArray xbm = "#define a_width 8\n#define a_height 2\nstatic char a_bits[] = {\n 0x01, 0x80 };\n";
    // A progressive JPEG of four scans, each coefficient whole.
    const QByteArray wholeScans =
        largeJpeg(64, 48, qRgb(1, 2, 3), qRgb(200, 100, 50), {.progressive = true, .wholeCoefficients = true});
    struct Case {
        const char *name;
        QByteArray bytes;
        bool damaged;
    } const cases[] = {
        {"PNG whole", png, false},
        {"PNG cut in its data", png.left(png.size() - 20), true},
        {"PNG without its end chunk", png.left(png.size() - 12), true},
        {"PNG whose text chunk claims 2 GiB", longText, true},
        {"PNG with a chunk length past 2^31", pngHeaderOnly(8, 8) + pngChunk("tEXt", "a", 0x80000000LL), true},
        {"run-length bitmap coding every row", bitmap(4, 2, 8, 1, greyPalette(), runs2x4), false},
        {"run-length bitmap ending its last row without an end of line", bitmap(4, 2, 8, 1, greyPalette(),
         runs2x4.left(6) + bytes({0, 1})), false},
        {"run-length bitmap of only its end", runLengthBitmapOfOnlyItsEnd(5000), true},
        {"run-length bitmap whose file ends in its codes", bitmap(4, 2, 8, 1, greyPalette(), runs2x4.left(4)), true},
        {"4-bit run-length bitmap of a few runs", bitmap(3000, 3000, 4, 2, greyPalette(16), fewRuns), true},
        {"run-length bitmap of jumps to its last row", bitmap(8, 8, 8, 1, greyPalette(), jumps), false},
        {"run-length bitmap of stored pixels", bitmap(3, 2, 8, 1, greyPalette(), stored + bytes({0, 1})), false},
        {"run-length bitmap whose offset points into its headers",
         offsetInside(bitmap(4, 2, 8, 1, greyPalette(), runs2x4)), false},
        {"the same, its codes ending before its last row",
         offsetInside(bitmap(4, 2, 8, 1, greyPalette(), runs2x4.left(2) + bytes({0, 1}))), true},
        {"uncompressed bitmap: its size is the header's business", bitmap(3, 2, 24), false},
        {"GIF whole", gif(4, 4, 4, 4, frameData), false},
        {"GIF with a comment before its frame", gifWithComment, false},
        {"GIF cut in its frame's data", gif(4, 4, 4, 4, frameData).left(32), true},
        {"GIF cut in a comment", gifWithComment.left(22), true},
        {"GIF without a frame", QByteArray("GIF89a\x04\x00\x04\x00\x00\x00\x00\x3B", 14), false},
        // Closed files whose codes end early: the decoder leaves the rest empty.
        {"GIF whose codes end before its last pixel", gif(4, 4, 4, 4, gifCodes(10)), true},
        {"GIF whose codes go past its last pixel", gif(4, 4, 4, 4, gifCodes(20)), false},
        {"GIF whose codes end before its last row", gif(64, 64, 64, 64, gifCodes(64 * 63)), true},
        {"GIF whose code size is past the table's", gif(4, 4, 4, 4, QByteArray("\x0D\x01\xFF\x00", 4)), true},
        // Scans counted from their headers, however many bytes of coded data
        // (and of 0xFF among them) lie between.
        {"progressive JPEG", largeJpeg(64, 48, qRgb(1, 2, 3), qRgb(200, 100, 50), {.progressive = true}), false},
        {"JPEG of as many scans as encoders write at most", withJpegScanRepeated(wholeScans, 1, JpegMaxScans - 4), false},
        {"JPEG of a scan more", withJpegScanRepeated(wholeScans, 1, JpegMaxScans - 3), true},
        {"JPEG whose end marker comes before as many more", wholeScans + withJpegScanRepeated(wholeScans, 1, JpegMaxScans),
         false},
        {"X bitmap whole", xbm, false},
        {"X bitmap cut in its bits", xbm.left(xbm.size() - 6), true},
        {"X bitmap closed after fewer bytes than its rows take",
         QByteArray("#define a_width 8\n#define a_height 4\nstatic char a_bits[] = {\n 0x01, 0x80, 0x7e };\n"), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(damaged(c.bytes), c.damaged) << c.name;
}

namespace {

// Bytes as a device that counts what its users ask of it: every read and
// every seek (opened without a buffer of its own, each read reaches it).
class CountingDevice : public QBuffer
{
public:
    explicit CountingDevice(const QByteArray &bytes)
    {
        setData(bytes);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool seek(qint64 pos) override
    {
        ++calls;
        return QBuffer::seek(pos);
    }
    int calls = 0;

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        ++calls;
        return QBuffer::readData(data, maxSize);
    }
};

} // namespace

// A file of hundreds of thousands of small pieces is walked a large block at
// a time: the calls on the device grow with its size in blocks of 64 KB, not
// with its pieces (a seek and a read for each of 600,000 blocks took the
// program's own thread seconds before any window could move).
TEST(PictureHeader, WalksReadTheFileInLargeBlocks)
{
    QByteArray pngChunks = largePng(8, 8, qRgb(1, 2, 3));
    QByteArray smallChunks;
    for (int i = 0; i < 600000; ++i)
        smallChunks += pngChunk("tEXt", QByteArray());
    pngChunks.insert(33, smallChunks);  // after the signature and the header chunk
    QByteArray jpegComments = jpegStart(0xC0, 64, 48, 3);
    QByteArray comments;
    for (int i = 0; i < 9000; ++i)
        comments += jpegSegment(0xFE, QByteArray());
    jpegComments.insert(2, comments);
    QByteArray runs;
    for (int i = 0; i < 1000000; ++i)
        runs += bytes({1, 7});
    QByteArray xbm("#define a_width 2048\n#define a_height 2048\nstatic char a_bits[] = {\n");
    for (int i = 0; i < 2048 * 256; ++i)
        xbm += "0x00,";
    xbm += "};\n";
    struct Case {
        const char *name;
        QByteArray bytes;
        QSize size;
        bool damaged;
    } const cases[] = {
        {"GIF of 600,000 comments before its frame (7.8 MB)", withGifComments(gif(8, 8, 8, 8, gifCodes(64)), 600000),
         QSize(8, 8), false},
        {"PNG of 600,000 text chunks", pngChunks, QSize(8, 8), false},
        {"JPEG of 9000 comments before its frame", jpegComments, QSize(64, 48), false},
        {"run-length bitmap of a million runs", bitmap(1000, 2000, 8, 1, greyPalette(), runs), QSize(1000, 2000), true},
        {"X bitmap of 2048 x 2048", xbm, QSize(2048, 2048), false},
    };
    for (const Case &c : cases) {
        CountingDevice device(c.bytes);
        const PictureHeader header = ReadPictureHeader(device);
        EXPECT_EQ(header.size, c.size) << c.name;
        EXPECT_EQ(FindPictureDamage(device, header), c.damaged) << c.name;
        EXPECT_LE(device.calls, c.bytes.size() / 65536 * 2 + 16) << c.name << ", " << c.bytes.size() << " bytes";
    }
}
