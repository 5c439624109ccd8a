// A picture file decoded in this process as the picture reader decodes it:
// the header, the walk through its structure for damage, the decoder of its
// format (libpng, libjpeg, Qt's readers) and the reduction as rows come, then
// the outcome handed over as the reader hands it back. Under libFuzzer this
// runs with the sanitizers and the bound's allocation limit that
// tests/fuzz/run gives this target (no allocation past PictureReadBoundBytes),
// where the logo import (LogoImportFuzz) reaches the decoders only inside
// the picture reader.
//
// The first byte picks the longest side asked for (0: the logo's 2048; else
// that many pixels, so that small pictures are reduced too); the rest is the
// file.
//
// Whatever the bytes: a picture read has a size within the request (a PNG or
// JPEG: its own size reduced); a picture refused as unusable has a size; the
// outcome read back from the reader's output is the same.

#include "FuzzTargets.h"

#include "picture/PictureDecoding.h"
#include "picture/PictureTransfer.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace fuzz {

namespace {

PictureRead decode(const QByteArray &bytes, const PictureReadRequest &request, QSize *toldSize)
{
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    return DecodePicture(device, request, [toldSize](QSize size) { *toldSize = size; });
}

} // namespace

int FuzzPictureDecoding(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    // As the reader sets it for Qt's readers in its own process.
    QImageReader::setAllocationLimit(PictureReadBoundMb);
    PictureReadRequest request;
    if (data[0] != 0)
        request.maxSide = data[0];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));

    QSize told;
    const PictureRead read = decode(bytes, request, &told);
    FUZZ_EXPECT(!told.isValid() || told == read.fullSize || read.status != PictureReadStatus::Read,
                "the size told before decoding is the picture's size");
    switch (read.status) {
    case PictureReadStatus::Read: {
        const QImage &image = read.image;
        FUZZ_EXPECT(!image.isNull(), "a picture read has pixels");
        const int longer = std::max(image.width(), image.height());
        const int shorter = std::min(image.width(), image.height());
        FUZZ_EXPECT(shorter > 0 && longer <= request.maxSide, "a picture read has no side past the one asked for");
        // PNG and JPEG are read by this program's own decoders, which give
        // the size their file says (another format's size may be its
        // header's while Qt's reader decodes another: a GIF frame beyond
        // its screen).
        if (bytes.startsWith("\x89PNG") || bytes.startsWith("\xFF\xD8"))
            FUZZ_EXPECT(read.fullSize.isValid() && image.size() == ReducedPictureSize(read.fullSize, request),
                        "a PNG or JPEG read is its own size reduced as asked");
        break;
    }
    case PictureReadStatus::Unusable:
        FUZZ_EXPECT(read.fullSize.isValid(), "a picture refused for its shape has a size");
        [[fallthrough]];
    case PictureReadStatus::NotRead:
    case PictureReadStatus::TooLarge:
    case PictureReadStatus::TookTooLong:
        FUZZ_EXPECT(read.image.isNull(), "a picture not read has no pixels");
        break;
    }

    // What the program takes back from the reader's output.
    QByteArray output;
    if (told.isValid())
        output += PictureSizeRecord(told);
    output += PicturePeakRecord(0);
    output += PictureOutcomeHead(read);
    if (read.status == PictureReadStatus::Read && !read.image.isNull())
        output.append(reinterpret_cast<const char *>(read.image.constBits()), read.image.sizeInBytes());
    const PictureTransfer back = ParsePictureTransfer(output, request);
    FUZZ_EXPECT(back.complete, "the reader's outcome is taken back whole");
    FUZZ_EXPECT(back.read.status == read.status && back.read.fullSize == read.fullSize,
                "the reader's outcome reads back the same");
    FUZZ_EXPECT(back.read.image == read.image, "the reader's picture reads back the same");
    return 0;
}

} // namespace fuzz
