// What the picture reader hands back: read back whole, or refused whole when
// any field is not what an outcome can hold.

#include "picture/PictureTransfer.h"

#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Builds reader output in the order the parser reads it: the full-size record, the peak record,
// the outcome head, then the image's raw bits. Only a Read outcome carries those bits.
QByteArray output(const PictureRead &read, qint64 peakBytes = 0)
{
    QByteArray bytes = PictureSizeRecord(read.fullSize) + PicturePeakRecord(peakBytes) + PictureOutcomeHead(read);
    if (read.status == PictureReadStatus::Read)
        bytes.append(reinterpret_cast<const char *>(read.image.constBits()), read.image.sizeInBytes());
    return bytes;
}

} // namespace

TEST(PictureTransfer, AnOutcomeReadsBackAsItWasWritten)
{
    QImage rgb(30, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            rgb.setPixel(x, y, qRgb(x * 8, y * 12, 99));
    // At one byte a pixel, a row of 7 pixels is stored in 8 bytes, so the bytes of a row differ
    // from the width and the round trip must still give back an equal image.
    QImage indexed(7, 3, QImage::Format_Indexed8);  // rows padded to 8 bytes
    indexed.setColorTable({qRgb(1, 2, 3), qRgb(4, 5, 6)});
    indexed.fill(1);
    indexed.setPixel(6, 2, 0);
    QImage alpha(5, 5, QImage::Format_ARGB32_Premultiplied);
    alpha.fill(qRgba(10, 20, 30, 40));
    // Three formats, one of them with a colour table and one premultiplied, each with a peak of 50
    // << 20 bytes that must come back unchanged in readerPeakBytes.
    for (const QImage &image : {rgb, indexed, alpha}) {
        const PictureRead sent{image, PictureReadStatus::Read, QSize(3000, 2000)};
        const PictureTransfer got = ParsePictureTransfer(output(sent, 50 << 20), PictureReadRequest{});
        ASSERT_TRUE(got.complete);
        EXPECT_EQ(got.read.status, PictureReadStatus::Read);
        EXPECT_EQ(got.read.fullSize, QSize(3000, 2000));
        EXPECT_EQ(got.read.image, image);
        EXPECT_EQ(got.read.image.format(), image.format());
        EXPECT_EQ(got.read.readerPeakBytes, qint64(50) << 20);
    }
    // Outcomes other than Read carry no size and no image, and must come back complete with
    // neither.
    for (const PictureReadStatus status :
         {PictureReadStatus::NotRead, PictureReadStatus::TooLarge, PictureReadStatus::Unusable}) {
        const PictureTransfer got = ParsePictureTransfer(output({QImage(), status, QSize()}), PictureReadRequest{});
        ASSERT_TRUE(got.complete);
        EXPECT_EQ(got.read.status, status);
        EXPECT_FALSE(got.read.fullSize.isValid());
        EXPECT_TRUE(got.read.image.isNull());
    }
    // A picture said read without its image is not read.
    EXPECT_EQ(ParsePictureTransfer(output({QImage(), PictureReadStatus::Read, QSize(4, 4)}), {}).read.status,
              PictureReadStatus::NotRead);
}

// Each case is the valid output broken in one place, and every one must be refused as incomplete
// with no image.
TEST(PictureTransfer, AnythingElseIsNoOutcome)
{
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    const QByteArray whole = output({image, PictureReadStatus::Read, QSize(16, 8)});
    // head counts the size and peak records, so the offsets given to changed start at the
    // outcome's own tag.
    const qsizetype head = PictureSizeRecord(QSize()).size() + PicturePeakRecord(0).size();
    // Writes one little-endian 32-bit value over a single field and leaves the rest of the output
    // as it was.
    const auto changed = [&](qsizetype at, qint32 value) {
        QByteArray bytes = whole;
        qToLittleEndian<qint32>(value, bytes.data() + head + at);
        return bytes;
    };
    // Offsets from the outcome's tag: status 4, full size 8 and 12, format
    // 16, width 20, height 24, bytes a row 28, colours 32.
    struct Case {
        const char *name;
        QByteArray bytes;
    } const cases[] = {
        {"nothing", QByteArray()},
        {"only a size", PictureSizeRecord(QSize(4, 4))},
        {"cut in the pixels", whole.chopped(1)},
        {"bytes after the pixels", whole + 'x'},
        {"an unknown outcome", changed(4, 9)},
        {"an unknown format", changed(16, 999)},
        {"a side past the request", changed(20, 4096)},
        {"a width of nothing", changed(20, 0)},
        {"rows of another length", changed(28, 60)},
        {"a colour table of 257", changed(32, 257)},
        {"a negative peak", [&] {
             QByteArray bytes = whole;
             // Writing -1 four bytes into the peak record makes the peak negative while the
             // outcome itself stays sound.
             qToLittleEndian<qint32>(-1, bytes.data() + PictureSizeRecord(QSize()).size() + 4);
             return bytes;
         }()},
    };
    // Rows of 60 bytes contradict 16 pixels of 4 bytes (64), and 257 colours pass the 256 an 8-bit
    // index can reach.
    for (const Case &c : cases) {
        const PictureTransfer got = ParsePictureTransfer(c.bytes, PictureReadRequest{});
        EXPECT_FALSE(got.complete) << c.name;
        EXPECT_TRUE(got.read.image.isNull()) << c.name;
    }
    // The size seen before the output broke off is kept.
    EXPECT_EQ(ParsePictureTransfer(PictureSizeRecord(QSize(7000, 5000)), {}).sizeSeen, QSize(7000, 5000));
    // The valid output must itself stay within MaxPictureTransferBytes for the default request.
    EXPECT_LE(whole.size(), MaxPictureTransferBytes(PictureReadRequest{}));
}
