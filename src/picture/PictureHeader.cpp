#include "picture/PictureHeader.h"

#include "picture/PictureReadPlan.h"
#include "picture/SaturatingSize.h"

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace {

quint16 be16(const uchar *b)
{
    return qFromBigEndian<quint16>(b);
}

quint16 le16(const uchar *b)
{
    return qFromLittleEndian<quint16>(b);
}

quint32 le32(const uchar *b)
{
    return qFromLittleEndian<quint32>(b);
}

const QByteArray PngSignature("\x89PNG\r\n\x1A\n", 8);

// How far the walks of a header go through a file on their way to its
// picture (a JPEG's segments before its frame, a GIF's blocks before its
// first frame): far more than the metadata of any camera or photo program.
// Past it the header says nothing more, and the decoder finds the picture
// itself, in the picture reader.
constexpr qint64 HeaderWalkBytes = qint64(16) << 20;

// A device read forward a large block at a time: a walk through many small
// pieces (segments, chunks, blocks, codes) costs one read of the device per
// block, never a read or a seek per piece. A skip past the block seeks once.
class BlockWalk
{
public:
    static constexpr qint64 BlockBytes = qint64(1) << 16;

    // From `from` up to `end` (the walk ends there as at the end of the file).
    BlockWalk(QIODevice &device, qint64 from, qint64 end = SaturatedBytes)
        : m_device(device)
        , m_start(from)
        , m_end(std::min(end, device.size()))
        , m_good(from >= 0 && from <= m_end && device.seek(from))
    {
    }

    // Where the next byte lies in the file.
    qint64 position() const { return m_start + m_at; }

    bool next(uchar *byte)
    {
        if (m_at == m_block.size() && !fill())
            return false;
        *byte = uchar(m_block[m_at++]);
        return true;
    }

    // Past the next byte of that value; false when the walk ends first.
    bool pastNext(uchar value)
    {
        for (;;) {
            const char *from = m_block.constData() + m_at;
            const auto *found = static_cast<const char *>(std::memchr(from, value, size_t(m_block.size() - m_at)));
            if (found) {
                m_at += qsizetype(found - from) + 1;
                return true;
            }
            m_at = m_block.size();
            if (!fill())
                return false;
        }
    }

    // The next `count` bytes; fewer where the walk ends first.
    QByteArray take(qint64 count)
    {
        QByteArray bytes;
        while (count > 0 && (m_at < m_block.size() || fill())) {
            const qsizetype piece = qsizetype(std::min<qint64>(count, m_block.size() - m_at));
            bytes.append(m_block.constData() + m_at, piece);
            m_at += piece;
            count -= piece;
        }
        return bytes;
    }

    // Past the next `count` bytes; false when the walk ends before them.
    // Bytes within the next block are read past, farther ones sought.
    bool skip(qint64 count)
    {
        if (count < 0 || !m_good)
            return false;
        for (;;) {
            const qint64 inBlock = m_block.size() - m_at;
            if (count <= inBlock) {
                m_at += qsizetype(count);
                return true;
            }
            count -= inBlock;
            m_at = m_block.size();
            if (count >= BlockBytes) {
                const qint64 to = plusSat(position(), count);
                if (to > m_end)
                    return false;
                m_start = to;
                m_block.clear();
                m_good = m_device.seek(to);
                return m_good;
            }
            if (!fill())
                return false;
        }
    }

private:
    bool fill()
    {
        m_start += m_block.size();
        m_block.clear();
        m_at = 0;
        const qint64 left = m_end - m_start;
        if (!m_good || left <= 0)
            return false;
        m_block = m_device.read(std::min(BlockBytes, left));
        return !m_block.isEmpty();
    }

    QIODevice &m_device;
    qint64 m_start;   // where the block starts in the file
    qint64 m_end;
    bool m_good;
    QByteArray m_block;
    qsizetype m_at = 0;
};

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

// What a Windows bitmap's headers say, and where its decoder reads its rows
// (or codes) from: at the offset the file header gives, unless that points
// back into the headers, colour table or masks, which the decoder reads
// first and never reads again.
struct BitmapLayout {
    qint64 width = 0;
    qint64 height = 0;
    int bits = 0;
    quint32 compression = 0;
    bool uncompressed = false;
    qint64 rowsAt = 0;
};

bool readBitmapLayout(const QByteArray &start, BitmapLayout &layout)
{
    if (start.size() < 26)
        return false;
    const auto *b = reinterpret_cast<const uchar *>(start.constData());
    const quint32 infoSize = le32(b + 14);
    qint64 colours = 0;
    if (infoSize == 12) {  // the old core header: sizes of 16 bits
        layout.width = le16(b + 18);
        layout.height = le16(b + 20);
        layout.bits = le16(b + 24);
        layout.uncompressed = true;
    } else if (infoSize >= 40) {
        layout.width = qFromLittleEndian<qint32>(b + 18);
        layout.height = std::abs(qint64(qFromLittleEndian<qint32>(b + 22)));  // negative: rows from the top
        if (start.size() >= 50) {
            layout.bits = le16(b + 28);
            layout.compression = le32(b + 30);
            layout.uncompressed = layout.compression == 0 || layout.compression == 3 ||
                                  layout.compression == 6;  // RGB, bit fields
            colours = le32(b + 46);
        }
    } else {
        return false;
    }
    // The decoder reads the headers, then the masks of bit fields (within
    // the headers from their fourth version on), then the colour table.
    qint64 after = plusSat(14, infoSize);
    if (infoSize < 108 && layout.compression == 3 && (layout.bits == 16 || layout.bits == 32))
        after += 12;
    if (layout.bits >= 1 && layout.bits <= 8) {
        const qint64 entries = colours != 0 ? colours : qint64(1) << layout.bits;
        after = plusSat(after, timesSat(entries, infoSize == 12 ? 3 : 4));
    }
    layout.rowsAt = std::max<qint64>(le32(b + 10), after);
    return layout.width > 0 && layout.height > 0 && layout.height <= std::numeric_limits<qint32>::max();
}

// A Windows bitmap: its size, and whether the file holds every row of an
// uncompressed one as its decoder reads them: whole rows, but for the last
// one of 1 or 8 bits a pixel, which the decoder takes without its padding.
void readBitmapHeader(const QByteArray &start, qint64 fileSize, PictureHeader &header)
{
    BitmapLayout layout;
    if (!readBitmapLayout(start, layout))
        return;
    const qint64 width = layout.width;
    const qint64 height = layout.height;
    const int bits = layout.bits;
    header.size = QSize(int(width), int(height));
    // Colour indexes: 8 bits (1 for two colours); else 32.
    header.bitsPerPixel = bits == 1 ? 1 : (bits == 4 || bits == 8) ? 8 : 32;
    const bool knownDepth = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (!layout.uncompressed || !knownDepth)
        return;
    const qint64 rowBytes = PictureImageBytes(width, 1, bits);
    const qint64 lastRow = bits == 1 || bits == 8 ? (width * bits + 7) / 8 : rowBytes;
    header.truncated =
        fileSize < plusSat(plusSat(layout.rowsAt, timesSat(rowBytes, height - 1)), lastRow);
    header.plainBitmap = !header.truncated;
}

// A JPEG: its frame header (size, components, progressive or not) and the
// first scan header (all components in it or not), found by walking the
// segments from the start.
void readJpegHeader(QIODevice &device, PictureHeader &header)
{
    BlockWalk walk(device, 2, HeaderWalkBytes);
    QSize size;
    bool progressive = false;
    std::vector<JpegSampling> components;
    for (int segment = 0; segment < 10000; ++segment) {
        uchar code = 0;
        if (!walk.next(&code) || code != 0xFF)
            return;  // not at a marker: damaged, or bytes libjpeg skips; it finds the size itself
        do {
            if (!walk.next(&code))
                return;
        } while (code == 0xFF);
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7))
            continue;  // markers without a length
        if (code == 0xD8 || code == 0xD9)
            return;
        const QByteArray lengthBytes = walk.take(2);
        if (lengthBytes.size() < 2)
            return;
        const int length = be16(reinterpret_cast<const uchar *>(lengthBytes.constData()));
        if (length < 2)
            return;
        const qint64 next = walk.position() + length - 2;
        if (next > device.size())
            return;
        const bool frame = code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
        if (frame) {
            const QByteArray f = walk.take(std::min(length - 2, 6 + 3 * 255));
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
            const QByteArray scan = walk.take(1);
            const int inScan = scan.isEmpty() ? 0 : uchar(scan[0]);
            if (progressive || inScan < int(components.size()))
                header.decoderBytes = JpegCoefficientBytes(size.width(), size.height(), components);
            return;
        }
        if (!walk.skip(next - walk.position()))
            return;
    }
}

// A GIF: its logical screen, which the decoder allocates whole, and its
// first frame, whose pixels it decodes (clipped to the screen or not): the
// size told holds both.
void readGifHeader(QIODevice &device, PictureHeader &header)
{
    BlockWalk walk(device, 6, HeaderWalkBytes);
    const QByteArray screen = walk.take(7);
    if (screen.size() < 7)
        return;
    const auto *s = reinterpret_cast<const uchar *>(screen.constData());
    int width = le16(s);
    int height = le16(s + 2);
    header.bitsPerPixel = 32;
    bool walking = !(s[4] & 0x80) || walk.skip(3 * (2 << (s[4] & 7)));  // the global colour table
    // Blocks up to the first frame: extensions are a label and sub-blocks.
    for (uchar introducer = 0; walking && walk.next(&introducer);) {
        if (introducer == 0x2C) {
            const QByteArray frame = walk.take(8);
            if (frame.size() == 8) {
                const auto *f = reinterpret_cast<const uchar *>(frame.constData());
                width = std::max(width, le16(f) + le16(f + 4));
                height = std::max(height, le16(f + 2) + le16(f + 6));
            }
            break;
        }
        uchar label = 0;
        if (introducer != 0x21 || !walk.next(&label))
            break;  // the trailer, or damage
        for (uchar length = 1; walking && length != 0;)
            walking = walk.next(&length) && walk.skip(length);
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
    const qint64 at = le32(b + 18);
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
    if (le32(p) < 40)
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

// An X bitmap's size, as its decoder reads it: the first line that starts
// with '#' (after lines of comment, within the first 4 KB) and the line
// after it, each "#define <name> <number>". Its bits follow, a byte to each
// "0x" of the text after them.
struct XbmLayout {
    QSize size;
    qint64 bitsAt = 0;  // where the text after the two lines starts
};

// The number a "#define <name> <number>" line ends in; 0 when the line is
// not one.
int xbmDefine(QByteArray line)
{
    line.chop(1);  // its end of line, as the decoder drops it
    if (!line.startsWith("#define"))
        return 0;
    qsizetype at = 7;
    const auto blanks = [&line, &at] {
        const qsizetype from = at;
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        return at > from;
    };
    if (!blanks())
        return 0;
    const qsizetype name = at;
    while (at < line.size() && (std::isalnum(uchar(line[at])) || line[at] == '.' || line[at] == '_'))
        ++at;
    if (at == name || !blanks() || at == line.size() || !std::isdigit(uchar(line[at])))
        return 0;
    bool ok = false;
    const int value = line.mid(at).trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The decoder reads lines of at most 299 characters, those before the first
// '#' within 4 KB.
constexpr qsizetype XbmLineBytes = 299;
constexpr qsizetype XbmCommentBytes = 4096;

XbmLayout readXbmLayout(QIODevice &device)
{
    XbmLayout layout;
    if (!device.seek(0))
        return layout;
    const QByteArray head = device.read(XbmCommentBytes + XbmLineBytes);
    qsizetype at = 0;
    const auto nextLine = [&head, &at] {
        const qsizetype end = head.indexOf('\n', at);
        const qsizetype length = std::min(end < 0 ? head.size() - at : end + 1 - at, XbmLineBytes);
        const QByteArray line = head.mid(at, length);
        at += length;
        return line;
    };
    QByteArray line;
    do {
        line = nextLine();
        if (line.isEmpty() || line.size() >= XbmLineBytes || at >= XbmCommentBytes)
            return layout;
    } while (!line.startsWith('#'));
    const int width = xbmDefine(line);
    const int height = xbmDefine(nextLine());
    if (width <= 0 || width > 32767 || height <= 0 || height > 32767)
        return layout;
    layout.size = QSize(width, height);
    layout.bitsAt = at;
    return layout;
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
    } else {
        const XbmLayout xbm = readXbmLayout(device);
        if (xbm.size.isValid() || start.startsWith("#define")) {
            header.format = PictureFormat::Xbm;
            header.size = xbm.size;
            header.bitsPerPixel = xbm.size.isValid() ? 1 : 0;
        }
    }
    device.seek(0);
    return header;
}

namespace {

// A PNG's chunks, each within the file, up to its end chunk.
bool pngChunksRunPastTheEnd(QIODevice &device)
{
    BlockWalk walk(device, 8);
    // A file of more chunks than this is left to the decoder.
    for (int chunks = 0; chunks < 1000000; ++chunks) {
        const QByteArray head = walk.take(8);
        if (head.size() < 8)
            return true;  // ends without its end chunk
        const quint32 length = qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(head.constData()));
        if (length > 0x7FFFFFFF || !walk.skip(qint64(length) + 4))
            return true;  // its data and check sum
        if (head.mid(4, 4) == "IEND")
            return false;
    }
    return false;
}

// A JPEG's scans, counted as its decoder comes to them: its segments by
// their lengths, and after each scan header its coded data up to the next
// marker (a 0xFF not followed by 0, a doubled byte of data, nor by a restart
// code), up to its end marker.
bool jpegHoldsMoreScansThanEncodersWrite(QIODevice &device)
{
    BlockWalk walk(device, 2);
    int scans = 0;
    for (uchar code = 0;;) {
        if (!walk.pastNext(0xFF))
            return false;
        do {
            if (!walk.next(&code))
                return false;
        } while (code == 0xFF);
        if (code == 0x00 || code == 0x01 || (code >= 0xD0 && code <= 0xD8))
            continue;  // a byte of coded data, or a marker without a length
        if (code == 0xD9)
            return false;  // the end of the picture
        if (code == 0xDA && ++scans > JpegMaxScans)
            return true;
        const QByteArray length = walk.take(2);
        if (length.size() < 2 || !walk.skip(be16(reinterpret_cast<const uchar *>(length.constData())) - 2))
            return false;
    }
}

// A run-length bitmap's codes, from where its decoder reads them: they must
// reach its last row before they or the file end. A line may end early (its
// end code), and a jump may pass pixels: what they leave is the background,
// not damage.
bool runLengthEndsEarly(QIODevice &device, const BitmapLayout &layout, bool fourBits)
{
    const qint64 width = layout.width;
    const qint64 height = layout.height;
    qint64 x = 0;
    qint64 y = 0;
    BlockWalk walk(device, layout.rowsAt);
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

// The pixels a GIF frame's LZW codes give, counted as its decoder decodes
// them: a string of the table for each code, a new entry for each code
// after the first, the codes one bit wider each time the table fills its
// width, up to 12 bits.
class LzwPixelCount
{
public:
    explicit LzwPixelCount(int minimumCodeSize)
        : m_minimum(std::clamp(minimumCodeSize, 0, 12))
        , m_clear(1 << m_minimum)
    {
        reset();
        m_broken = m_ended = minimumCodeSize > 12;  // codes wider than the table: the decoder refuses them
    }

    // True once the codes can give no more pixels: an end code, or a code
    // the decoder cannot take.
    bool ended() const { return m_ended; }
    bool broken() const { return m_broken; }
    qint64 pixels() const { return m_pixels; }

    void add(uchar byte)
    {
        if (m_ended)
            return;
        m_bits |= quint32(byte) << m_bitCount;
        m_bitCount += 8;
        while (!m_ended && m_bitCount >= m_codeSize) {
            const int code = int(m_bits & ((1u << m_codeSize) - 1));
            m_bits >>= m_codeSize;
            m_bitCount -= m_codeSize;
            take(code);
        }
    }

private:
    static constexpr int TableSize = 1 << 12;

    void reset()
    {
        m_codeSize = m_minimum + 1;
        m_nextCode = m_clear + 2;
        m_widthEnd = 2 * m_clear;
    }

    void take(int code)
    {
        if (code == m_clear) {
            if (!m_needFirst)
                reset();
            m_needFirst = true;
            return;
        }
        if (code == m_clear + 1) {
            m_ended = true;
            return;
        }
        if (m_needFirst) {
            m_pixels += 1;
            m_previous = code;
            m_needFirst = false;
            return;
        }
        // A code not yet in the table is the previous string and its first
        // pixel once more.
        const int source = code >= m_nextCode ? m_previous : code;
        if (source >= m_nextCode || source == m_clear || source == m_clear + 1) {
            m_broken = m_ended = true;  // a string the table does not hold: the decoder stops
            return;
        }
        const qint64 length = lengthOf(source) + (code >= m_nextCode ? 1 : 0);
        m_pixels += length;
        if (m_nextCode < TableSize) {
            m_length[size_t(m_nextCode)] = lengthOf(m_previous) + 1;
            ++m_nextCode;
            if (m_nextCode >= m_widthEnd && m_widthEnd < TableSize) {
                m_widthEnd *= 2;
                ++m_codeSize;
            }
        }
        m_previous = code;
    }

    qint64 lengthOf(int code) const { return code < m_clear ? 1 : m_length[size_t(code)]; }

    int m_minimum;
    int m_clear;
    int m_codeSize = 0;
    int m_nextCode = 0;
    int m_widthEnd = 0;
    int m_previous = 0;
    bool m_needFirst = true;
    bool m_ended = false;
    bool m_broken = false;
    quint32 m_bits = 0;
    int m_bitCount = 0;
    qint64 m_pixels = 0;
    qint64 m_length[TableSize] = {};
};

// A GIF's blocks up to the end of its first frame's data: a frame whose
// data runs past the end of the file was cut, and one whose codes end before
// its last pixel lost its last rows (the decoder would leave them empty).
bool gifFrameEndsEarly(QIODevice &device)
{
    BlockWalk walk(device, 10);
    uchar flags = 0;
    if (!walk.next(&flags) || !walk.skip(2))
        return true;
    const auto skipTable = [&walk](uchar tableFlags) {
        return !(tableFlags & 0x80) || walk.skip(3 * (2 << (tableFlags & 7)));
    };
    if (!skipTable(flags))
        return true;
    for (uchar introducer = 0; walk.next(&introducer);) {
        if (introducer == 0x21) {
            uchar label = 0;
            if (!walk.next(&label))
                return true;
            for (uchar length = 1; length != 0;)
                if (!walk.next(&length) || !walk.skip(length))
                    return true;
        } else if (introducer == 0x2C) {
            const QByteArray frame = walk.take(9);
            uchar codeSize = 0;
            if (frame.size() < 9 || !skipTable(uchar(frame[8])) || !walk.next(&codeSize))
                return true;
            const auto *f = reinterpret_cast<const uchar *>(frame.constData());
            const qint64 pixels = qint64(le16(f + 4)) * le16(f + 6);
            // The sub-blocks of its data, each its length then its bytes,
            // up to one of no length.
            auto count = std::make_unique<LzwPixelCount>(codeSize);
            for (uchar length = 1; length != 0;) {
                if (!walk.next(&length))
                    return true;
                for (uchar i = 0; i < length; ++i) {
                    uchar byte = 0;
                    if (!walk.next(&byte))
                        return true;
                    count->add(byte);
                }
            }
            return count->broken() || count->pixels() < pixels;
        } else {
            return introducer != 0x3B;  // the trailer before any frame: the decoder finds none
        }
    }
    return true;
}

// An X bitmap's bits: C text between braces, a byte for each "0x". Without
// the closing brace the file was cut; with fewer bytes than its rows take,
// its last rows would be empty.
bool xbmBitsEndEarly(QIODevice &device)
{
    const XbmLayout layout = readXbmLayout(device);
    const qint64 needed = layout.size.isValid() ? qint64(layout.size.width() + 7) / 8 * layout.size.height() : 0;
    BlockWalk walk(device, layout.size.isValid() ? layout.bitsAt : 0);
    bool open = false;
    bool closed = false;
    qint64 bytes = 0;
    uchar previous = 0;
    for (uchar c = 0; walk.next(&c); previous = c) {
        if (c == '{')
            open = true;
        else if (c == '}' && open)
            closed = true;
        else if (c == 'x' && previous == '0')
            ++bytes;
    }
    return !closed || bytes < needed;
}

} // namespace

bool FindPictureDamage(QIODevice &device, const PictureHeader &header)
{
    if (!device.isOpen() || device.isSequential())
        return false;
    bool damaged = false;
    if (header.format == PictureFormat::Png) {
        damaged = pngChunksRunPastTheEnd(device);
    } else if (header.format == PictureFormat::Jpeg) {
        damaged = jpegHoldsMoreScansThanEncodersWrite(device);
    } else if (header.format == PictureFormat::Gif) {
        damaged = gifFrameEndsEarly(device);
    } else if (header.format == PictureFormat::Xbm) {
        damaged = xbmBitsEndEarly(device);
    } else if (header.format == PictureFormat::Bitmap && device.seek(0)) {
        BitmapLayout layout;
        if (readBitmapLayout(device.read(64), layout)) {
            if ((layout.compression == 1 && layout.bits == 8) || (layout.compression == 2 && layout.bits == 4))
                damaged = runLengthEndsEarly(device, layout, layout.compression == 2);
        }
    }
    device.seek(0);
    return damaged;
}
