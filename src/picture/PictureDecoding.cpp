#include "picture/PictureDecoding.h"

#include "picture/BoxReduction.h"
#include "picture/JpegRead.h"
#include "picture/PngRead.h"

#include <QImageReader>

#include <new>

namespace {

// Bits a pixel of the reduced picture's sums take: four of 32 bits.
constexpr int ReductionSumBits = 4 * 32;

int bitsPerPixelOf(QImage::Format format)
{
    if (format <= QImage::Format_Invalid || format >= QImage::NImageFormats)
        return 32;
    return QImage::toPixelFormat(format).bitsPerPixel();
}

PictureReadStatus statusOf(DecoderOutcome outcome)
{
    switch (outcome) {
    case DecoderOutcome::Decoded:
        return PictureReadStatus::Read;
    case DecoderOutcome::OutOfMemory:
        return PictureReadStatus::TooLarge;
    case DecoderOutcome::Damaged:
        break;
    }
    return PictureReadStatus::NotRead;
}

// A decoded picture reduced row by row: each row converted to 8-bit RGBA
// alone, never the whole picture.
QImage reduceDecoded(const QImage &image, QSize reduced)
{
    BoxReduction reduction(image.size(), reduced, image.hasAlphaChannel());
    if (reduction.isNull())
        return QImage();
    const QList<QRgb> colours = image.colorTable();
    for (int y = 0; y < image.height(); ++y) {
        QImage row(image.constScanLine(y), image.width(), 1, image.bytesPerLine(), image.format());
        if (!colours.isEmpty())
            row.setColorTable(colours);
        const QImage rgba = row.convertToFormat(QImage::Format_RGBA8888);
        if (rgba.isNull())
            return QImage();
        reduction.addRow(y, rgba.constBits(), image.width());
    }
    return reduction.finish();
}

// A picture of that size and format, every byte zero: colour index 0, or
// black, or transparent. Null when either is not known.
QImage clearedPicture(QSize size, QImage::Format format)
{
    if (size.isEmpty() || format <= QImage::Format_Invalid || format >= QImage::NImageFormats)
        return QImage();
    QImage image(size, format);
    if (!image.isNull())
        image.fill(0);
    return image;
}

// Decodes through Qt's reader into a picture handed to it cleared (a reader
// decodes into the picture it is handed when that has the size and format
// it decodes into): whatever the decoder leaves (the pixels a run-length
// bitmap's jumps pass) is colour index 0, never memory that no decoder
// filled. A decoder that took a picture of its own, of another format than
// its reader told beforehand (a bitmap of 32 bits with an alpha mask),
// decodes once more into a cleared one of that format.
QImage readIntoClearedPicture(QIODevice &device, QImageReader &reader, QSize size)
{
    QImage image = clearedPicture(size, reader.imageFormat());
    const uchar *handed = image.isNull() ? nullptr : image.constBits();
    if (!reader.read(&image) || image.isNull())
        return QImage();
    if (!handed || image.constBits() == handed)
        return image;  // decoded in place, or by a decoder that told no format (and fills its own)
    const QSize decodedSize = image.size();
    const QImage::Format decodedFormat = image.format();
    image = QImage();
    if (!device.seek(0))
        return QImage();
    QImageReader again(&device);
    again.setDecideFormatFromContent(true);
    image = clearedPicture(decodedSize, decodedFormat);
    if (!again.read(&image) || image.isNull())
        return QImage();
    return image;  // in the cleared picture, or in one its decoder keeps of its own
}

// Any other format, through Qt's reader of it: decoded whole, then reduced.
void decodeWithQt(QIODevice &device, PictureHeader header, const PictureReadRequest &request, PictureRead &result,
                  const std::function<void(QSize)> &sizeKnown)
{
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return;
    if (!header.size.isValid()) {
        // A format whose header this side does not read: what Qt's reader
        // says of it, asked before it decodes.
        header.size = reader.size();
        if (header.size.isValid()) {
            result.fullSize = header.size;
            if (sizeKnown)
                sizeKnown(header.size);
            const PictureReadPlan plan = PlanPictureRead(ShapeOfHeader(header, request), request);
            if (plan.verdict != PictureReadVerdict::Read) {
                result.status = StatusOfPlan(plan.verdict);
                return;
            }
        }
    }
    const QSize told = reader.size();
    QImage image = readIntoClearedPicture(device, reader, told.isValid() ? told : header.size);
    if (image.isNull())
        return;
    CompleteColourTable(image);
    // What the reader gave, whatever its header said.
    if (!result.fullSize.isValid()) {
        result.fullSize = image.size();
        if (sizeKnown)
            sizeKnown(image.size());
    }
    const PictureReadPlan got = PlanPictureRead(PictureShape{image.size(), bitsPerPixelOf(image.format())}, request);
    if (got.verdict != PictureReadVerdict::Read) {
        result.status = StatusOfPlan(got.verdict);
        return;
    }
    if (got.scaledSize.isValid()) {
        image = reduceDecoded(image, got.scaledSize);
        if (image.isNull()) {
            result.status = PictureReadStatus::TooLarge;
            return;
        }
    }
    result.image = image;
    result.status = PictureReadStatus::Read;
}

} // namespace

PictureReadStatus StatusOfPlan(PictureReadVerdict verdict)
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

void CompleteColourTable(QImage &image)
{
    const QImage::Format format = image.format();
    if (format != QImage::Format_Indexed8 && format != QImage::Format_Mono && format != QImage::Format_MonoLSB)
        return;
    const int entries = 1 << image.depth();
    if (image.colorCount() < entries)
        image.setColorCount(entries);
}

PictureShape ShapeOfHeader(const PictureHeader &header, const PictureReadRequest &request)
{
    PictureShape shape;
    shape.size = header.size;
    shape.bitsPerPixel = header.bitsPerPixel > 0 ? header.bitsPerPixel : 32;
    const QSize reduced = ReducedPictureSize(header.size, request);
    const bool reduces = header.size.isValid() && reduced != header.size;
    switch (header.format) {
    case PictureFormat::Png:
        if (reduces) {
            shape.decoder = PictureDecoder::RowByRow;
            // Passes add to every reduced row: the sums of all of them are held.
            if (header.interlaced)
                shape.decoderBytes = PictureImageBytes(reduced.width(), reduced.height(), ReductionSumBits);
        }
        break;
    case PictureFormat::Jpeg:
        shape.decoder = PictureDecoder::Eighths;
        shape.decoderBytes = header.decoderBytes;
        break;
    case PictureFormat::Bitmap:
        break;
    case PictureFormat::Gif:
    case PictureFormat::Icon:
    case PictureFormat::Xbm:
    case PictureFormat::Unknown:
        // A reader of another format may keep a working copy of the picture.
        if (header.size.isValid())
            shape.decoderBytes = PictureImageBytes(header.size.width(), header.size.height(), 32);
        break;
    }
    return shape;
}

PictureRead DecodePicture(QIODevice &device, const PictureReadRequest &request,
                          const std::function<void(QSize)> &sizeKnown)
{
    PictureRead result;
    try {
        const PictureHeader header = ReadPictureHeader(device);
        const PictureShape shape = ShapeOfHeader(header, request);
        if (header.size.isValid()) {
            result.fullSize = header.size;
            if (sizeKnown)
                sizeKnown(header.size);
        }
        const PictureReadPlan plan = PlanPictureRead(shape, request);
        if (plan.verdict != PictureReadVerdict::Read) {
            result.status = StatusOfPlan(plan.verdict);
            return result;
        }
        if (header.truncated || FindPictureDamage(device, header))
            return result;
        if (header.format == PictureFormat::Jpeg) {
            const JpegPicture jpeg = ReadJpegReduced(device, request, sizeKnown);
            if (jpeg.size.isValid())
                result.fullSize = jpeg.size;
            result.status = jpeg.verdict != PictureReadVerdict::Read ? StatusOfPlan(jpeg.verdict) : statusOf(jpeg.outcome);
            result.image = jpeg.image;
            return result;
        }
        if (header.format == PictureFormat::Png && plan.scaledSize.isValid()) {
            DecoderOutcome outcome = DecoderOutcome::Damaged;
            result.image = ReadPngReduced(device, plan.scaledSize, &outcome);
            result.status = statusOf(outcome);
            return result;
        }
        if (!device.seek(0))
            return result;
        decodeWithQt(device, header, request, result, sizeKnown);
    } catch (const std::bad_alloc &) {
        result.image = QImage();
        result.status = PictureReadStatus::TooLarge;
    }
    return result;
}
