/*
 * Builds picture files for tests, either byte by byte or through zlib, libpng and libjpeg. It
 * covers PNG chunks with their CRCs, large one-colour PNGs, interlaced PNGs, two-coloured JPEGs,
 * BMP, GIF and icon containers. It also has helpers that find and alter JPEG markers. The large
 * writers fill a single row and feed it to the encoder again and again, so only the compressed
 * output grows in memory. The write functions return false when either building or writing fails.
 */
#include "PictureFiles.h"

#include <QFile>
#include <QtEndian>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

// After <cstdio>: libjpeg's header needs FILE and size_t.
#include <jpeglib.h>

namespace pictures {

namespace {

// Big-endian, as PNG lengths and CRCs need. le16 and le32 serve the little-endian BMP, GIF and
// icon fields.
QByteArray be32(quint32 value)
{
    char b[4];
    qToBigEndian<quint32>(value, b);
    return QByteArray(b, 4);
}

QByteArray le16(quint16 value)
{
    char b[2];
    qToLittleEndian<quint16>(value, b);
    return QByteArray(b, 2);
}

QByteArray le32(quint32 value)
{
    char b[4];
    qToLittleEndian<quint32>(value, b);
    return QByteArray(b, 4);
}

} // namespace

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the open, the write of every byte and the flush all succeed.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

QByteArray pngChunk(const char *type, const QByteArray &data, qint64 length)
{
    // The CRC covers the type and the data but not the length field.
    const QByteArray body = QByteArray(type, 4) + data;
    // A negative length uses the data's real size. Any other value is written as given, while the
    // full data still follows.
    return be32(quint32(length >= 0 ? length : data.size())) + body +
           be32(quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))));
}

namespace {

QByteArray pngHeaderChunk(quint32 width, quint32 height, int bitDepth, int colourType, bool interlaced)
{
    // The 13 header bytes are width, height, bit depth, colour type, two zero bytes for
    // compression and filter, and the interlace flag.
    QByteArray header = be32(width) + be32(height);
    header.append(char(bitDepth));
    header.append(char(colourType));
    header.append(2, '\0');
    header.append(char(interlaced ? 1 : 0));
    return pngChunk("IHDR", header);
}

} // namespace

QByteArray pngHeaderOnly(quint32 width, quint32 height, bool interlaced)
{
    // After the 8-byte signature comes a header for bit depth 8 and colour type 2, which is RGB.
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + pngHeaderChunk(width, height, 8, 2, interlaced);
}

QByteArray largePng(quint32 width, quint32 height, QRgb colour, PngKind kind)
{
    QByteArray file = QByteArray("\x89PNG\r\n\x1A\n", 8) +
                      pngHeaderChunk(width, height, kind.bitDepth, kind.colourType, false);
    // Colour type 3 gets a one-entry palette, and every pixel is index 0.
    if (kind.colourType == 3)
        file += pngChunk("PLTE", QByteArray(1, char(qRed(colour))) + char(qGreen(colour)) + char(qBlue(colour)));
    std::vector<int> samples;
    switch (kind.colourType) {
    // Grey kinds use the red channel only.
    case 0: samples = {qRed(colour)}; break;
    case 2: samples = {qRed(colour), qGreen(colour), qBlue(colour)}; break;
    case 3: samples = {0}; break;
    case 4: samples = {qRed(colour), qAlpha(colour)}; break;
    default: samples = {qRed(colour), qGreen(colour), qBlue(colour), qAlpha(colour)}; break;
    }
    QByteArray pixel;
    for (const int sample : samples) {
        pixel.append(char(sample));
        // Repeating the byte makes the 16-bit sample v * 257, so 255 becomes 65535.
        if (kind.bitDepth == 16)
            pixel.append(char(sample));  // v * 257, big-endian
    }
    // All rows are identical, so one row is built and reused. For width 3 in 8-bit RGB it is 1 + 9
    // = 10 bytes.
    QByteArray row(1, '\0');  // filter byte 0, then the pixels
    for (quint32 x = 0; x < width; ++x)
        row.append(pixel);
    z_stream stream{};
    // An empty result is what writeLargePng takes as a failure.
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK)
        return QByteArray();
    QByteArray compressed;
    // A 64 KiB output buffer is emptied into `compressed` after each deflate call.
    std::vector<unsigned char> out(1 << 16);
    for (quint32 y = 0; y < height; ++y) {
        stream.next_in = reinterpret_cast<Bytef *>(row.data());
        stream.avail_in = uInt(row.size());
        // Only the last row is given Z_FINISH, so the stream ends with it.
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        // A completely filled buffer may mean more output is pending, so deflate is called again.
        do {
            stream.next_out = out.data();
            stream.avail_out = uInt(out.size());
            deflate(&stream, flush);
            compressed.append(reinterpret_cast<const char *>(out.data()), qsizetype(out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    // All the compressed data goes into a single IDAT chunk.
    return file + pngChunk("IDAT", compressed) + pngChunk("IEND", QByteArray());
}

bool writeLargePng(const QString &path, quint32 width, quint32 height, QRgb colour, PngKind kind)
{
    const QByteArray png = largePng(width, height, colour, kind);
    return !png.isEmpty() && writeBytes(path, png);
}

bool writeInterlacedPng(const QString &path, int width, int height, QRgb left, QRgb right, QRgb bottom)
{
    FILE *out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!out)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // The info struct is made only when the write struct exists. If either is null, nothing is
    // written and the function returns false.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // There are two row buffers. The upper rows are split left and right, and the lower rows are
    // all `bottom`.
    std::vector<png_byte> top(size_t(width) * 3);
    std::vector<png_byte> low(size_t(width) * 3);
    for (int x = 0; x < width; ++x) {
        const QRgb c = x < width / 2 ? left : right;
        for (const auto &[row, colour] : {std::pair{&top, c}, std::pair{&low, bottom}}) {
            (*row)[size_t(x) * 3] = png_byte(qRed(colour));
            (*row)[size_t(x) * 3 + 1] = png_byte(qGreen(colour));
            (*row)[size_t(x) * 3 + 2] = png_byte(qBlue(colour));
        }
    }
    // volatile keeps the value reliable if libpng long-jumps back to the setjmp.
    volatile bool written = false;  // set after setjmp: kept through a long jump
    // A libpng error jumps back here with a nonzero result, so the code goes straight to cleanup
    // with `written` still false.
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, out);
        png_set_compression_level(png, 1);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // With Adam7 there are 7 passes. Every row is handed over in full on each pass, and libpng
        // takes the pixels that belong to it.
        const int passes = png_set_interlace_handling(png);
        for (int pass = 0; pass < passes; ++pass)
            for (int y = 0; y < height; ++y)
                png_write_row(png, (y < height * 3 / 4 ? top : low).data());
        png_write_end(png, info);
        written = true;
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    // Success needs both a complete write and a successful close.
    return std::fclose(out) == 0 && written;
}

QByteArray largeJpeg(int width, int height, QRgb left, QRgb right, JpegKind kind)
{
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // libjpeg allocates and grows `buffer` itself. It is freed with std::free once it has been
    // copied.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults comes after in_color_space because the defaults depend on it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    // Component 0 is sampled 2 x 2 by default. Setting it to 1 x 1 puts every component at full
    // resolution, which is 4:4:4.
    if (kind.fullColour)
        info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
    if (kind.progressive)
        jpeg_simple_progression(&info);
    // DC of all, then AC 1-63 of each component, every bit in one scan.
    static jpeg_scan_info wholeScans[4] = {{3, {0, 1, 2, 0}, 0, 0, 0, 0},
                                           {1, {0, 0, 0, 0}, 1, 63, 0, 0},
                                           {1, {1, 0, 0, 0}, 1, 63, 0, 0},
                                           {1, {2, 0, 0, 0}, 1, 63, 0, 0}};
    // This replaces any scan script that jpeg_simple_progression set above.
    if (kind.wholeCoefficients) {
        info.scan_info = wholeScans;
        info.num_scans = 4;
    }
    info.arith_code = kind.arithmetic ? TRUE : FALSE;
    // The restart interval is counted in rows of blocks. 0 leaves restarts off.
    info.restart_in_rows = kind.restartRows;
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(width) * 3);
    const auto fill = [&](int y) {
        for (int x = 0; x < width; ++x) {
            const QRgb c = x < width / 2 ? left : right;
            // A texture: a fixed pattern of fine detail, the same every run.
            const int grain = kind.textured ? int((unsigned(x) * 2654435761u ^ unsigned(y) * 40503u) >> 27) - 16 : 0;
            row[size_t(x) * 3] = JSAMPLE(std::clamp(qRed(c) + grain, 0, 255));
            row[size_t(x) * 3 + 1] = JSAMPLE(std::clamp(qGreen(c) + grain, 0, 255));
            // Blue takes the grain with the opposite sign to red and green.
            row[size_t(x) * 3 + 2] = JSAMPLE(std::clamp(qBlue(c) - grain, 0, 255));
        }
    };
    // Without texture every row is the same, so this single fill serves all scanlines.
    fill(0);
    JSAMPROW rows[1] = {row.data()};
    // Each call writes one scanline and advances next_scanline.
    while (info.next_scanline < info.image_height) {
        if (kind.textured)
            fill(int(info.next_scanline));
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The bytes are copied into the QByteArray before the libjpeg buffer is freed.
    const QByteArray bytes(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

bool writeLargeJpeg(const QString &path, int width, int height, QRgb left, QRgb right, JpegKind kind)
{
    const QByteArray jpeg = largeJpeg(width, height, left, right, kind);
    return !jpeg.isEmpty() && writeBytes(path, jpeg);
}

QByteArray jpegSegment(uchar code, const QByteArray &body)
{
    QByteArray bytes;
    bytes.append(char(0xFF));
    bytes.append(char(code));
    // The length counts its own two bytes plus the body, in big-endian order: a 14-byte body gives
    // 0x0010.
    bytes.append(char((body.size() + 2) >> 8));
    bytes.append(char((body.size() + 2) & 0xFF));
    return bytes + body;
}

QByteArray jpegStart(uchar frameCode, quint16 width, quint16 height, int scanComponents, int appBytes, uchar sampling)
{
    QByteArray frame;
    // The frame begins with a precision of 8, then the height before the width.
    frame.append(char(8));
    frame.append(char(height >> 8));
    frame.append(char(height & 0xFF));
    frame.append(char(width >> 8));
    frame.append(char(width & 0xFF));
    // Component 1 gets the given sampling. The following bytes finish the entries for all three
    // components.
    frame.append(char(3));
    frame.append(char(1));
    frame.append(char(sampling));
    frame.append(QByteArray("\x00\x02\x11\x01\x03\x11\x01", 7));
    QByteArray scan;
    scan.append(char(scanComponents));
    // Each scan component gets id i + 1 and table selector 0.
    for (int i = 0; i < scanComponents; ++i) {
        scan.append(char(i + 1));
        scan.append(char(0));
    }
    // Spectral selection runs from 0 to 63 with no successive approximation.
    scan.append(QByteArray("\x00\x3F\x00", 3));
    // The result ends after the scan header, with no entropy-coded data and no end marker. The
    // application segment is padding made of 'x'.
    return QByteArray("\xFF\xD8", 2) + jpegSegment(0xE0, QByteArray(appBytes, 'x')) + jpegSegment(frameCode, frame) +
           jpegSegment(0xDA, scan);
}

QByteArray withJpegFrameSize(QByteArray jpeg, quint16 width, quint16 height)
{
    // The search starts after the start marker and stops at the first SOF0, SOF1 or SOF2. Offsets
    // 5 to 8 skip the marker, the length and the precision. at + 9 < size keeps every write inside
    // the array. If no frame is found, the JPEG comes back unchanged.
    for (qsizetype at = 2; at + 9 < jpeg.size(); ++at) {
        const uchar code = uchar(jpeg[at + 1]);
        if (uchar(jpeg[at]) == 0xFF && (code == 0xC0 || code == 0xC1 || code == 0xC2)) {
            jpeg[at + 5] = char(height >> 8);
            jpeg[at + 6] = char(height & 0xFF);
            jpeg[at + 7] = char(width >> 8);
            jpeg[at + 8] = char(width & 0xFF);
            break;
        }
    }
    return jpeg;
}

qsizetype jpegMarkerAt(const QByteArray &jpeg, uchar code, int occurrence)
{
    // Markers outside the entropy-coded data: every 0xFF there is followed
    // by 0 (a stuffed byte) or a marker code.
    for (qsizetype at = 0; at + 1 < jpeg.size(); ++at) {
        // `occurrence` drops at each match, so 1 returns the second match. Any 0xFF byte followed
        // by the code counts.
        if (uchar(jpeg[at]) == 0xFF && uchar(jpeg[at + 1]) == code && occurrence-- == 0)
            return at;
    }
    return -1;
}

QByteArray withJpegScanRepeated(const QByteArray &jpeg, int scan, int times)
{
    const qsizetype from = jpegMarkerAt(jpeg, 0xDA, scan);
    if (from < 0)
        return jpeg;
    // Its header, then its data up to the next marker that is neither a
    // stuffed byte nor a restart marker.
    qsizetype end = from + 2 + (uchar(jpeg[from + 2]) << 8 | uchar(jpeg[from + 3]));
    while (end + 1 < jpeg.size()) {
        const uchar next = uchar(jpeg[end + 1]);
        // For example, an end marker 0xFFD9 or the next scan's 0xFFDA stops the data here.
        if (uchar(jpeg[end]) == 0xFF && next != 0 && !(next >= 0xD0 && next <= 0xD7))
            break;
        ++end;
    }
    const QByteArray wholeScan = jpeg.mid(from, end - from);
    // The copies go right after the original scan and before whatever followed it.
    QByteArray bytes = jpeg.left(end);
    for (int i = 0; i < times; ++i)
        bytes += wholeScan;
    return bytes + jpeg.mid(end);
}

QByteArray withJpegDataChanged(QByteArray jpeg, qsizetype from, qsizetype count)
{
    // The loop stops at `count` bytes or at the last byte but one, whichever comes first.
    for (qsizetype at = from; at < from + count && at + 1 < jpeg.size(); ++at) {
        if (uchar(jpeg[at]) == 0xFF || uchar(jpeg[at - 1]) == 0xFF)
            continue;  // a marker or a stuffed byte stays
        // XOR with 0x5A changes four bits of each byte. A result of 0xFF is replaced by 0x12, so
        // no new marker prefix appears.
        jpeg[at] = char(uchar(jpeg[at]) ^ 0x5A);
        if (uchar(jpeg[at]) == 0xFF)
            jpeg[at] = char(0x12);
    }
    return jpeg;
}

QByteArray bitmap(qint32 width, qint32 height, quint16 bits, quint32 compression, const QByteArray &palette,
                  const QByteArray &pixels)
{
    // The pixels start after the 14-byte file header, the 40-byte info header and the palette.
    const quint32 pixelsAt = quint32(54 + palette.size());
    // The file header holds the total size, two reserved zero fields and the pixel offset.
    QByteArray bytes = QByteArray("BM") + le32(quint32(pixelsAt + pixels.size())) + le32(0) + le32(pixelsAt);
    bytes += le32(40) + le32(quint32(width)) + le32(quint32(height)) + le16(1) + le16(bits) + le32(compression);
    // Resolution is 2835 pixels per metre both ways. The count of colours used is the palette's
    // bytes divided by 4.
    bytes += le32(quint32(pixels.size())) + le32(2835) + le32(2835) + le32(quint32(palette.size() / 4)) + le32(0);
    return bytes + palette + pixels;
}

QByteArray bmpHeaderOnly(qint32 width, qint32 height)
{
    // With 24 bits and no pixels, the file size equals the pixel offset of 54.
    return bitmap(width, height, 24);
}

QByteArray greyPalette(int entries)
{
    QByteArray palette;
    for (int i = 0; i < entries; ++i) {
        // Grey levels are spaced evenly from 0 to 255. std::max keeps a single entry from dividing
        // by zero, and that entry is 0.
        const char v = char(i * 255 / std::max(1, entries - 1));
        palette.append(v);
        palette.append(v);
        palette.append(v);
        palette.append('\0');
    }
    return palette;
}

QByteArray gif(quint16 screenWidth, quint16 screenHeight, quint16 frameWidth, quint16 frameHeight,
               const QByteArray &data)
{
    QByteArray bytes("GIF89a");
    bytes += le16(screenWidth) + le16(screenHeight);
    // A size field of 0 in the flags byte means a table of two entries. The background index and
    // aspect ratio that follow are both zero.
    bytes.append(char(0x80));  // a global table of two colours
    bytes.append(2, '\0');
    bytes.append(QByteArray("\x00\x00\x00\xFF\xFF\xFF", 6));
    // The image descriptor places the frame at 0, 0, and its flags byte of 0 means no local table.
    bytes.append(char(0x2C));
    bytes += le16(0) + le16(0) + le16(frameWidth) + le16(frameHeight);
    bytes.append('\0');
    // 0x3B is the trailer that ends the file.
    return bytes + data + char(0x3B);
}

QByteArray gifCodes(int pixels)
{
    // Codes of 3 bits (a code size of 2: clear 4, end 5): a clear code
    // before each pixel keeps the table, and the width of the codes, as
    // they are.
    QByteArray codes;
    quint32 bits = 0;
    int count = 0;
    // put packs codes from the least significant bit up, as GIF's LZW stream needs.
    const auto put = [&](quint32 code) {
        bits |= code << count;
        count += 3;
        while (count >= 8) {
            codes.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    for (int i = 0; i < pixels; ++i) {
        // Each pixel takes 6 bits. Four pixels fill 24 bits, or 3 bytes, and the end code then
        // starts a fourth byte.
        put(4);
        put(1);
    }
    put(5);
    if (count > 0)
        codes.append(char(bits & 0xFF));
    // Next come the code size byte 2, sub-blocks of at most 255 bytes each with its length first,
    // and a zero terminator.
    QByteArray data(1, '\x02');
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        data += char(block.size()) + block;
    }
    return data + '\0';
}

QByteArray withGifComments(const QByteArray &gif, int count)
{
    // After the header, the screen and its table of two colours.
    const QByteArray comment("\x21\xFE\x09" "a comment" "\x00", 13);
    QByteArray comments;
    comments.reserve(qsizetype(count) * comment.size());
    for (int i = 0; i < count; ++i)
        comments += comment;
    // 19 bytes are the 6-byte signature, the 7-byte screen descriptor and the 6-byte colour table.
    return gif.left(19) + comments + gif.mid(19);
}

QByteArray iconHolding(const QByteArray &picture, int dirSide)
{
    // The directory holds a reserved 0, type 1 for an icon, and a count of one entry.
    QByteArray bytes = le16(0) + le16(1) + le16(1);
    // A side of 256 or more is written as 0, the icon format's value for 256.
    bytes.append(char(dirSide >= 256 ? 0 : dirSide));
    bytes.append(char(dirSide >= 256 ? 0 : dirSide));
    bytes.append(2, '\0');
    // The entry gives 1 plane, 32 bits per pixel, the picture's size, and offset 22, which is the
    // 6-byte directory plus the 16-byte entry.
    bytes += le16(1) + le16(32) + le32(quint32(picture.size())) + le32(22);
    return bytes + picture;
}

} // namespace pictures
