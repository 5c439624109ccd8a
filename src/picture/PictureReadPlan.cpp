#include "picture/PictureReadPlan.h"

#include "picture/SaturatingSize.h"

#include <algorithm>
#include <cmath>

qint64 PictureImageBytes(qint64 width, qint64 height, int bitsPerPixel)
{
    const qint64 rowBytes = plusSat(timesSat(width, bitsPerPixel), 31) / 32 * 4;
    return timesSat(rowBytes, height);
}

PictureReadTimes PictureReadTimesFor(QSize size)
{
    const qint64 pixels = size.isValid() ? std::min(timesSat(size.width(), size.height()), PictureMaxPixels)
                                         : PictureMaxPixels;
    PictureReadTimes times;
    times.cpuMs = int(PictureReadBaseCpuMs + pixels * PictureReadCpuNsPerPixel / 1000000);
    times.wallMs = PictureReadBaseWallMs + 2 * times.cpuMs;
    return times;
}

QSize ReducedPictureSize(QSize size, const PictureReadRequest &request)
{
    if (!size.isValid() || std::max(size.width(), size.height()) <= request.maxSide)
        return size;
    return size.scaled(request.maxSide, request.maxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

namespace {

// Side of a picture decoded at n/8 of its size, as libjpeg rounds it.
qint64 eighths(qint64 side, int n)
{
    return (side * n + 7) / 8;
}

// Working memory of a read row by row per pixel of a row: the decoder's
// current and previous rows at up to 8 bytes a pixel, the row expanded to
// 8-bit RGBA, with room to spare.
constexpr qint64 RowBytesPerColumn = 64;
// The reduction's sums of one reduced row: four 32-bit sums a pixel.
constexpr qint64 BandBytesPerColumn = 16;

} // namespace

PictureReadPlan PlanPictureRead(const PictureShape &shape, const PictureReadRequest &request)
{
    PictureReadPlan plan;
    const qint64 width = shape.size.width();
    const qint64 height = shape.size.height();
    if (width <= 0 || height <= 0)
        return plan;  // the reader finds out for itself
    const qint64 longer = std::max(width, height);
    const qint64 shorter = std::min(width, height);
    if (longer > timesSat(shorter, request.maxSideRatio)) {
        plan.verdict = PictureReadVerdict::Unusable;
        return plan;
    }
    const qint64 room = PictureReadBoundBytes - PictureReaderOwnBytes;
    if (timesSat(width, height) > PictureMaxPixels) {
        plan.verdict = PictureReadVerdict::TooLarge;
        plan.bytes = PictureImageBytes(width, height, 32);
        return plan;
    }
    const int bits = std::clamp(shape.bitsPerPixel, 1, 64);
    qint64 bytes = std::max<qint64>(shape.decoderBytes, 0);
    const QSize reduced = ReducedPictureSize(shape.size, request);
    if (reduced == shape.size) {
        // Read at its own size: the decoded picture is the result.
        plan.bytes = plusSat(bytes, PictureImageBytes(width, height, bits));
        if (shape.decoder != PictureDecoder::Whole)
            plan.bytes = plusSat(plan.bytes, timesSat(width, RowBytesPerColumn));
        if (plan.bytes > room)
            plan.verdict = PictureReadVerdict::TooLarge;
        return plan;
    }
    plan.scaledSize = reduced;
    // The reduced picture, 32 bits a pixel, and the sums of its current row.
    bytes = plusSat(bytes, PictureImageBytes(reduced.width(), reduced.height(), 32));
    bytes = plusSat(bytes, timesSat(reduced.width(), BandBytesPerColumn));
    switch (shape.decoder) {
    case PictureDecoder::Whole:
        // Decoded whole, then reduced row by row from it.
        bytes = plusSat(bytes, PictureImageBytes(width, height, bits));
        bytes = plusSat(bytes, timesSat(width, RowBytesPerColumn));
        break;
    case PictureDecoder::RowByRow:
        bytes = plusSat(bytes, timesSat(width, RowBytesPerColumn));
        break;
    case PictureDecoder::Eighths: {
        // The smallest n/8 that still gives at least the reduced size.
        const double factor = std::min(double(width) / reduced.width(), double(height) / reduced.height());
        plan.eighths = std::clamp(int(std::ceil(8.0 / factor)), 1, 8);
        bytes = plusSat(bytes, timesSat(eighths(width, plan.eighths), RowBytesPerColumn));
        break;
    }
    }
    plan.bytes = bytes;
    if (plan.bytes > room)
        plan.verdict = PictureReadVerdict::TooLarge;
    return plan;
}
