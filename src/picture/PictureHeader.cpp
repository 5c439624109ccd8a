#include "picture/PictureHeader.h"

#include "picture/PictureReadPlan.h"
#include "picture/SaturatingSize.h"

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

quint16 be16(const uchar *b)
{
    return qFromBigEndian<quint16>(b);
}

quint16 le16(const uchar *b)
{
    return qFromLittleEndian<quint16>(b);
}

const QByteArray PngSignature("\x89PNG\r\n\x1A\n", 8);

// A PNG's header chunk, from the signature on: its size, depth and
// interlacing.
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
        width = le16(b + 18);
        height = le16(b + 20);
        bits = le16(b + 24);
        uncompressed = true;
    } else if (infoSize >= 40) {
        width = qFromLittleEndian<qint32>(b + 18);
        height = std::abs(qint64(qFromLittleEndian<qint32>(b + 22)));  // negative: rows from the top
        if (start.size() >= 34) {
            bits = le16(b + 28);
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
    const qint64 rowBytes = PictureImageBytes(width, 1, bits);
    const qint64 lastRow = (width * bits + 7) / 8;
    header.truncated = fileSize < plusSat(plusSat(pixelsAt, timesSat(rowBytes, height - 1)), lastRow);
    header.plainBitmap = !header.truncated;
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
    std::vector<JpegSampling> components;
    for (int segment = 0; segment < 10000; ++segment) {
        char c = 0;
        if (!device.getChar(&c) || uchar(c) != 0xFF)
            return;  // not at a marker: damaged, or bytes libjpeg skips; it finds the size itself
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
                components.push_back(JpegSampling{std::max(1, sampling >> 4), std::max(1, sampling & 15)});
            }
            header.size = size.width() > 0 && size.height() > 0 ? size : QSize();
            header.bitsPerPixel = count == 1 ? 8 : 32;  // grey, or colour
        } else if (code == 0xDA) {
            if (!header.size.isValid())
                return;
            const QByteArray scan = device.read(1);
            const int inScan = scan.isEmpty() ? 0 : uchar(scan[0]);
            if (progressive || inScan < int(components.size()))
                header.decoderBytes = JpegCoefficientBytes(size.width(), size.height(), components);
            return;
        }
        if (!device.seek(next))
            return;
    }
}

// A GIF: its logical screen, which the decoder allocates whole, and its
// first frame, whose pixels it decodes (clipped to the screen or not): the
// size told holds both.
void readGifHeader(QIODevice &device, PictureHeader &header)
{
    if (!device.seek(6))
        return;
    const QByteArray screen = device.read(7);
    if (screen.size() < 7)
        return;
    const auto *s = reinterpret_cast<const uchar *>(screen.constData());
    int width = le16(s);
    int height = le16(s + 2);
    header.bitsPerPixel = 32;
    qint64 at = 13;
    if (s[4] & 0x80)
        at += 3 * (2 << (s[4] & 7));  // the global colour table
    // Blocks up to the first frame: extensions are a label and sub-blocks.
    for (int blocks = 0; blocks < 1000000 && device.seek(at); ++blocks) {
        char introducer = 0;
        if (!device.getChar(&introducer))
            break;
        if (uchar(introducer) == 0x2C) {
            const QByteArray frame = device.read(8);
            if (frame.size() == 8) {
                const auto *f = reinterpret_cast<const uchar *>(frame.constData());
                width = std::max(width, le16(f) + le16(f + 4));
                height = std::max(height, le16(f + 2) + le16(f + 6));
            }
            break;
        }
        if (uchar(introducer) != 0x21)
            break;  // the trailer, or damage
        at += 2;  // introducer and label
        for (;;) {
            char length = 0;
            if (!device.seek(at) || !device.getChar(&length))
                break;
            at += 1 + uchar(length);
            if (length == 0)
                break;
            if (++blocks >= 1000000)
                break;
        }
    }
    if (width > 0 && height > 0)
        header.size = QSize(width, height);
}

// An icon or cursor file: the picture of its first entry, the one a reader
// decodes, as the picture itself says (a PNG, or a bitmap holding its mask
// below it); the directory's own size is not what is decoded.
void readIconHeader(const QByteArray &start, QIODevice &device, PictureHeader &header)
{
    const auto *b = reinterpret_cast<const uchar *>(start.constData());
    if (start.size() < 22 || le16(b + 4) == 0)
        return;
    const qint64 at = qFromLittleEndian<quint32>(b + 18);
    if (!device.seek(at))
        return;
    const QByteArray picture = device.read(40);
    if (picture.startsWith(PngSignature)) {
        readPngHeader(picture, header);
        return;
    }
    if (picture.size() < 16)
        return;
    const auto *p = reinterpret_cast<const uchar *>(picture.constData());
    if (qFromLittleEndian<quint32>(p) < 40)
        return;
    const qint64 width = qFromLittleEndian<qint32>(p + 4);
    const qint64 height = std::abs(qint64(qFromLittleEndian<qint32>(p + 8))) / 2;
    if (width <= 0 || height <= 0 || height > std::numeric_limits<qint32>::max())
        return;
    header.size = QSize(int(width), int(height));
    header.bitsPerPixel = 32;
}

bool isIconStart(const QByteArray &start)
{
    if (start.size() < 6)
        return false;
    const auto *b = reinterpret_cast<const uchar *>(start.constData());
    const int type = le16(b + 2);
    return le16(b) == 0 && (type == 1 || type == 2) && le16(b + 4) > 0;
}

} // namespace

qint64 JpegCoefficientBytes(qint64 width, qint64 height, const std::vector<JpegSampling> &components)
{
    int maxH = 1;
    int maxV = 1;
    for (const JpegSampling &c : components) {
        maxH = std::max(maxH, c.h);
        maxV = std::max(maxV, c.v);
    }
    qint64 bytes = 0;
    for (const JpegSampling &c : components) {
        const qint64 across = (width * c.h + 8 * maxH - 1) / (8 * maxH);
        const qint64 down = (height * c.v + 8 * maxV - 1) / (8 * maxV);
        const qint64 blocks = ((across + c.h - 1) / c.h * c.h) * ((down + c.v - 1) / c.v * c.v);
        bytes = plusSat(bytes, timesSat(blocks, 128));
    }
    return bytes;
}

PictureHeader ReadPictureHeader(QIODevice &device)
{
    PictureHeader header;
    if (!device.isOpen() || device.isSequential() || !device.seek(0))
        return header;
    const QByteArray start = device.read(64);
    if (start.startsWith(PngSignature)) {
        header.format = PictureFormat::Png;
        readPngHeader(start, header);
    } else if (start.startsWith("BM")) {
        header.format = PictureFormat::Bitmap;
        readBitmapHeader(start, device.size(), header);
    } else if (start.startsWith("\xFF\xD8")) {
        header.format = PictureFormat::Jpeg;
        readJpegHeader(device, header);
    } else if (start.startsWith("GIF87a") || start.startsWith("GIF89a")) {
        header.format = PictureFormat::Gif;
        readGifHeader(device, header);
    } else if (isIconStart(start)) {
        header.format = PictureFormat::Icon;
        readIconHeader(start, device, header);
    } else if (start.startsWith("#define")) {
        header.format = PictureFormat::Xbm;  // its size is Qt's reader's to tell
    }
    device.seek(0);
    return header;
}

namespace {

// A PNG's chunks, each within the file, up to its end chunk.
bool pngChunksRunPastTheEnd(QIODevice &device)
{
    const qint64 size = device.size();
    qint64 at = 8;
    // A file of more chunks than this is left to the decoder.
    for (int chunks = 0; chunks < 1000000; ++chunks) {
        if (!device.seek(at))
            return true;
        const QByteArray head = device.read(8);
        if (head.size() < 8)
            return true;  // ends without its end chunk
        const quint32 length = qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(head.constData()));
        if (length > 0x7FFFFFFF)
            return true;
        at = plusSat(at, plusSat(12, length));
        if (at > size)
            return true;
        if (head.mid(4, 4) == "IEND")
            return false;
    }
    return false;
}

// Reads a device in blocks, a byte at a time.
class ByteWalk
{
public:
    explicit ByteWalk(QIODevice &device)
        : m_device(device)
    {
    }
    bool next(uchar *byte)
    {
        if (m_at == m_block.size()) {
            m_block = m_device.read(1 << 16);
            m_at = 0;
            if (m_block.isEmpty())
                return false;
        }
        *byte = uchar(m_block[m_at++]);
        return true;
    }
    bool skip(qint64 count)
    {
        uchar ignored = 0;
        for (qint64 i = 0; i < count; ++i)
            if (!next(&ignored))
                return false;
        return true;
    }

private:
    QIODevice &m_device;
    QByteArray m_block;
    qsizetype m_at = 0;
};

// A run-length bitmap's codes, from its pixels on: they must reach its last
// row before they or the file end. A line may end early (its end code), and
// a jump may pass pixels: what they leave is the background, not damage.
bool runLengthEndsEarly(QIODevice &device, const PictureHeader &header, bool fourBits)
{
    if (!device.seek(10))
        return true;
    const QByteArray at = device.read(4);
    if (at.size() < 4 || !device.seek(qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(at.constData()))))
        return true;
    const qint64 width = header.size.width();
    const qint64 height = header.size.height();
    qint64 x = 0;
    qint64 y = 0;
    ByteWalk walk(device);
    const auto complete = [&] { return y >= height || (y == height - 1 && x >= width); };
    uchar count = 0;
    uchar value = 0;
    while (!complete() && walk.next(&count) && walk.next(&value)) {
        if (count > 0) {
            x += count;
            continue;
        }
        switch (value) {
        case 0:  // end of line
            x = 0;
            ++y;
            break;
        case 1:  // end of the picture
            return y < height - 1;
        case 2: {  // a jump right and up
            uchar dx = 0;
            uchar dy = 0;
            if (!walk.next(&dx) || !walk.next(&dy))
                return true;
            x += dx;
            y += dy;
            break;
        }
        default: {  // that many pixels stored as they are, to a whole number of 16-bit words
            const qint64 bytes = fourBits ? (value + 1) / 2 : value;
            if (!walk.skip(bytes + (bytes & 1)))
                return true;
            x += value;
            break;
        }
        }
    }
    return !complete();  // the file ended first
}

// A GIF's blocks up to the end of its first frame's data: a frame whose
// data runs past the end of the file was cut (the decoder would leave its
// last rows empty).
bool gifFrameRunsPastTheEnd(QIODevice &device)
{
    if (!device.seek(10))
        return true;
    char flags = 0;
    if (!device.getChar(&flags) || !device.seek(13))
        return true;
    ByteWalk walk(device);
    const auto skipTable = [&walk](uchar tableFlags) {
        return !(tableFlags & 0x80) || walk.skip(3 * (2 << (tableFlags & 7)));
    };
    // Sub-blocks, each its length then its bytes, up to one of no length.
    const auto skipSubBlocks = [&walk] {
        for (uchar length = 0;;) {
            if (!walk.next(&length))
                return false;
            if (length == 0)
                return true;
            if (!walk.skip(length))
                return false;
        }
    };
    if (!skipTable(uchar(flags)))
        return true;
    for (uchar introducer = 0; walk.next(&introducer);) {
        if (introducer == 0x21) {
            uchar label = 0;
            if (!walk.next(&label) || !skipSubBlocks())
                return true;
        } else if (introducer == 0x2C) {
            uchar frame[9];
            for (uchar &b : frame)
                if (!walk.next(&b))
                    return true;
            uchar codeSize = 0;
            return !skipTable(frame[8]) || !walk.next(&codeSize) || !skipSubBlocks();
        } else {
            return introducer != 0x3B;  // the trailer before any frame: the decoder finds none
        }
    }
    return true;
}

// An X bitmap's bits are C text between braces: without the closing one,
// the file was cut.
bool xbmBitsNotClosed(QIODevice &device)
{
    if (!device.seek(0))
        return true;
    ByteWalk walk(device);
    bool open = false;
    bool closed = false;
    for (uchar c = 0; walk.next(&c);) {
        if (c == '{')
            open = true;
        else if (c == '}' && open)
            closed = true;
    }
    return !closed;
}

} // namespace

bool FindPictureDamage(QIODevice &device, const PictureHeader &header)
{
    if (!device.isOpen() || device.isSequential())
        return false;
    bool damaged = false;
    if (header.format == PictureFormat::Png) {
        damaged = pngChunksRunPastTheEnd(device);
    } else if (header.format == PictureFormat::Gif) {
        damaged = gifFrameRunsPastTheEnd(device);
    } else if (header.format == PictureFormat::Xbm) {
        damaged = xbmBitsNotClosed(device);
    } else if (header.format == PictureFormat::Bitmap && header.size.isValid() && device.seek(14)) {
        const QByteArray info = device.read(20);
        if (info.size() == 20 && qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(info.constData())) >= 40) {
            const auto *k = reinterpret_cast<const uchar *>(info.constData()) + 14;
            const int bits = le16(k);
            const quint32 compression = qFromLittleEndian<quint32>(k + 2);
            if ((compression == 1 && bits == 8) || (compression == 2 && bits == 4))
                damaged = runLengthEndsEarly(device, header, compression == 2);
        }
    }
    device.seek(0);
    return damaged;
}
