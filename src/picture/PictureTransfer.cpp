/*
 * Builds and parses the records the picture reader writes to its output: size records, an optional
 * peak record, then the outcome head followed by the raw pixel rows. Each record begins with a
 * four-character tag, and every number is a 32-bit little-endian integer. ParsePictureTransfer
 * walks the output once through Fields, a cursor that never reads past the end. Any field that is
 * short or fails a check returns the transfer with complete false, keeping only the last size
 * seen.
 */
#include "picture/PictureTransfer.h"

#include "picture/PictureDecoding.h"
#include "picture/SaturatingSize.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <limits>

namespace {

constexpr char SizeTag[4] = {'S', 'I', 'Z', 'E'};
constexpr char PeakTag[4] = {'P', 'E', 'A', 'K'};
constexpr char OutcomeTag[4] = {'D', 'O', 'N', 'E'};
// Longest colour table the parser accepts; MaxPictureTransferBytes counts a full one.
constexpr int MaxColours = 256;

void appendInt(QByteArray &bytes, qint32 value)
{
    char b[4];
    qToLittleEndian<qint32>(value, b);
    bytes.append(b, 4);
}

// Reads the output from the start, field by field.
class Fields
{
public:
    explicit Fields(const QByteArray &bytes)
        : m_bytes(bytes)
    {
    }
    bool atEnd() const { return m_at == m_bytes.size(); }
    // Consumes the four bytes only when they match, so on a mismatch the caller can try another
    // tag at the same place.
    bool tag(const char (&expected)[4])
    {
        if (m_bytes.size() - m_at < 4 || !std::equal(expected, expected + 4, m_bytes.constData() + m_at))
            return false;
        m_at += 4;
        return true;
    }
    bool number(qint32 *value)
    {
        if (m_bytes.size() - m_at < 4)
            return false;
        *value = qFromLittleEndian<qint32>(m_bytes.constData() + m_at);
        m_at += 4;
        return true;
    }
    // A negative count, or one past what remains, is refused and leaves the cursor where it was.
    bool bytes(qint64 count, const char **data)
    {
        if (count < 0 || m_bytes.size() - m_at < count)
            return false;
        *data = m_bytes.constData() + m_at;
        m_at += count;
        return true;
    }

private:
    // Holds a reference to the caller's array, so a Fields must not outlive it.
    const QByteArray &m_bytes;
    qsizetype m_at = 0;
};

// TookTooLong and any value outside the enum are refused, so such an output is never complete.
bool knownStatus(qint32 status)
{
    return status >= qint32(PictureReadStatus::Read) && status <= qint32(PictureReadStatus::Unusable);
}

} // namespace

QByteArray PictureSizeRecord(QSize size)
{
    QByteArray bytes(SizeTag, 4);
    appendInt(bytes, size.width());
    appendInt(bytes, size.height());
    return bytes;
}

QByteArray PicturePeakRecord(qint64 bytes)
{
    // In kilobytes, as the system counts it.
    QByteArray record(PeakTag, 4);
    // For example, 300 MiB (314572800 bytes) is written as 307200; a negative value is written as
    // 0.
    appendInt(record, qint32(std::clamp<qint64>(bytes / 1024, 0, std::numeric_limits<qint32>::max())));
    return record;
}

qint64 PeakOfThisProcess()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

QByteArray PictureOutcomeHead(const PictureRead &read)
{
    const bool withImage = read.status == PictureReadStatus::Read && !read.image.isNull();
    QByteArray bytes(OutcomeTag, 4);
    // A Read status with a null image goes out as NotRead, because the parser expects image fields
    // and pixels after every Read.
    appendInt(bytes, qint32(withImage ? PictureReadStatus::Read
                                      : read.status == PictureReadStatus::Read ? PictureReadStatus::NotRead
                                                                               : read.status));
    // -1 marks an unknown size; the parser keeps only positive sides.
    appendInt(bytes, read.fullSize.isValid() ? read.fullSize.width() : -1);
    appendInt(bytes, read.fullSize.isValid() ? read.fullSize.height() : -1);
    if (!withImage)
        return bytes;
    const QImage &image = read.image;
    appendInt(bytes, qint32(image.format()));
    appendInt(bytes, image.width());
    appendInt(bytes, image.height());
    appendInt(bytes, qint32(image.bytesPerLine()));
    const QList<QRgb> colours = image.colorTable();
    appendInt(bytes, qint32(colours.size()));
    for (const QRgb colour : colours)
        appendInt(bytes, qint32(colour));
    return bytes;
}

qint64 MaxPictureTransferBytes(const PictureReadRequest &request)
{
    // Two size records, the outcome's fields, a full colour table, and a
    // picture of the largest side at 64 bits a pixel.
    return plusSat(64 + 4 * MaxColours, PictureImageBytes(request.maxSide, request.maxSide, 64));
}

PictureTransfer ParsePictureTransfer(const QByteArray &output, const PictureReadRequest &request)
{
    PictureTransfer transfer;
    Fields fields(output);
    qint32 width = 0;
    qint32 height = 0;
    // Any number of size records may come; the last one with positive sides wins, and a record cut
    // short ends the parse.
    while (fields.tag(SizeTag)) {
        if (!fields.number(&width) || !fields.number(&height))
            return transfer;
        if (width > 0 && height > 0)
            transfer.sizeSeen = QSize(width, height);
    }
    qint32 peakKb = 0;
    // The peak record may be absent, but when its tag is there its number must be whole and not
    // negative.
    if (fields.tag(PeakTag) && (!fields.number(&peakKb) || peakKb < 0))
        return transfer;
    qint32 status = 0;
    if (!fields.tag(OutcomeTag) || !fields.number(&status) || !knownStatus(status) || !fields.number(&width) ||
        !fields.number(&height))
        return transfer;
    PictureRead read;
    read.status = PictureReadStatus(status);
    read.readerPeakBytes = qint64(peakKb) * 1024;
    if (width > 0 && height > 0)
        read.fullSize = QSize(width, height);
    if (read.status == PictureReadStatus::Read) {
        qint32 format = 0;
        qint32 bytesPerLine = 0;
        qint32 colourCount = 0;
        if (!fields.number(&format) || !fields.number(&width) || !fields.number(&height) ||
            !fields.number(&bytesPerLine) || !fields.number(&colourCount))
            return transfer;
        // Checked before any allocation: the sides cannot pass maxSide, so the image below stays
        // within the request.
        if (format <= QImage::Format_Invalid || format >= QImage::NImageFormats || width <= 0 || height <= 0 ||
            std::max(width, height) > request.maxSide || colourCount < 0 || colourCount > MaxColours)
            return transfer;
        const QImage::Format imageFormat = QImage::Format(format);
        // The row length must be the 32-bit padded one for the format: 3 pixels at 24 bits give
        // (72 + 31) / 32 * 4 = 12 bytes.
        if (PictureImageBytes(width, 1, QImage::toPixelFormat(imageFormat).bitsPerPixel()) != bytesPerLine)
            return transfer;
        QList<QRgb> colours;
        for (qint32 i = 0; i < colourCount; ++i) {
            qint32 colour = 0;
            if (!fields.number(&colour))
                return transfer;
            colours.append(QRgb(colour));
        }
        const char *pixels = nullptr;
        if (!fields.bytes(qint64(bytesPerLine) * height, &pixels))
            return transfer;
        QImage image(width, height, imageFormat);
        // The pixels are copied straight into the image's memory, so its own row length must equal
        // the sent one.
        if (image.isNull() || image.bytesPerLine() != bytesPerLine)
            return transfer;
        std::copy(pixels, pixels + qint64(bytesPerLine) * height, reinterpret_cast<char *>(image.bits()));
        if (!colours.isEmpty())
            image.setColorTable(colours);
        CompleteColourTable(image);
        read.image = image;
    }
    // Bytes after the pixels mean the output was not the one record expected, so nothing is taken
    // from it.
    if (!fields.atEnd())
        return transfer;
    transfer.read = read;
    transfer.complete = true;
    return transfer;
}
