#pragma once
// Picture files as tests need them: large ones written row by row without
// holding their pixels, and damaged or lying ones built byte by byte, each
// saying in its header what the test asks whatever follows.

#include <QByteArray>
#include <QRgb>
#include <QString>
#include <QtGlobal>

namespace pictures {

QByteArray fileBytes(const QString &path);
bool writeBytes(const QString &path, const QByteArray &bytes);

// ---- PNG ----

// How the rows of a PNG written by writeLargePng are stored.
struct PngKind {
    int bitDepth = 8;    // 8 or 16
    int colourType = 2;  // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGB and alpha
};
// A chunk: its length, type, data and check sum. `length` other than -1 is
// written in place of the data's own length.
QByteArray pngChunk(const char *type, const QByteArray &data, qint64 length = -1);
// The signature and the header chunk of an 8-bit RGB PNG, nothing after.
QByteArray pngHeaderOnly(quint32 width, quint32 height, bool interlaced = false);
// A PNG of one colour, rows compressed as they are made: 10000 x 10000
// pixels take a few hundred kilobytes on disk and little memory to write.
// Grey kinds take the colour's red; a palette holds the one colour.
bool writeLargePng(const QString &path, quint32 width, quint32 height, QRgb colour, PngKind kind = {});
QByteArray largePng(quint32 width, quint32 height, QRgb colour, PngKind kind = {});
// An interlaced RGB PNG (libpng) whose left half is one colour, right half
// another, and bottom quarter a third: every pass holds pixels of each.
bool writeInterlacedPng(const QString &path, int width, int height, QRgb left, QRgb right, QRgb bottom);

// ---- JPEG ----

struct JpegKind {
    bool progressive = false;
    bool fullColour = false;  // every component at full resolution (4:4:4); else 4:2:0
    bool arithmetic = false;  // arithmetic coding, not Huffman
    int restartRows = 0;      // a restart marker after every that many rows of blocks; 0: none
    bool textured = false;    // fine detail over both halves: data every bit of which counts
    bool wholeCoefficients = false;  // progressive in four scans without successive approximation:
                                     // the DC of all components, then the AC of each
};
// A colour JPEG whose left half is one colour and right half another,
// written row by row (libjpeg).
bool writeLargeJpeg(const QString &path, int width, int height, QRgb left, QRgb right, JpegKind kind = {});
QByteArray largeJpeg(int width, int height, QRgb left, QRgb right, JpegKind kind = {});
// One segment of a JPEG file.
QByteArray jpegSegment(uchar code, const QByteArray &body);
// The start of a JPEG file up to its first scan: a frame of the given kind
// (0xC0 baseline, 0xC2 progressive) with three components, the first
// sampled `sampling` (0x22: 4:2:0, 0x11: 4:4:4), the first scan holding
// scanComponents of them, after an application segment of appBytes.
QByteArray jpegStart(uchar frameCode, quint16 width, quint16 height, int scanComponents, int appBytes = 14,
                     uchar sampling = 0x22);
// The JPEG's frame header made to say another size.
QByteArray withJpegFrameSize(QByteArray jpeg, quint16 width, quint16 height);
// Where the JPEG's marker of that code (0xFF and the code) starts, the
// `occurrence`th one counted from 0; -1 when there is none.
qsizetype jpegMarkerAt(const QByteArray &jpeg, uchar code, int occurrence = 0);
// The JPEG with a scan (its header and data, counted from 0) repeated that
// many times more after itself.
QByteArray withJpegScanRepeated(const QByteArray &jpeg, int scan, int times);
// The JPEG's data from `from` on for `count` bytes changed, as damage on a
// disk would: every byte flipped in some bits, none made a marker.
QByteArray withJpegDataChanged(QByteArray jpeg, qsizetype from, qsizetype count);

// ---- Windows bitmap ----

// A bitmap with a BITMAPINFOHEADER: its headers say what is asked,
// whatever palette and pixel bytes follow.
QByteArray bitmap(qint32 width, qint32 height, quint16 bits, quint32 compression = 0,
                  const QByteArray &palette = QByteArray(), const QByteArray &pixels = QByteArray());
QByteArray bmpHeaderOnly(qint32 width, qint32 height);
QByteArray greyPalette(int entries = 256);

// ---- GIF and icon ----

// A GIF of a logical screen and one frame, whose image data is `data`
// (the code size byte and the sub-blocks); a global table of two colours.
QByteArray gif(quint16 screenWidth, quint16 screenHeight, quint16 frameWidth, quint16 frameHeight,
               const QByteArray &data);
// A frame's image data giving `pixels` pixels of colour 1, then its end
// code: the code size byte, the LZW codes in sub-blocks, the closing one.
QByteArray gifCodes(int pixels);
// The GIF (as gif() makes it) with that many comment blocks before its frame.
QByteArray withGifComments(const QByteArray &gif, int count);
// An icon file of one entry holding `picture` (a PNG, or a bitmap's info
// header and rows), its directory saying dirSide x dirSide.
QByteArray iconHolding(const QByteArray &picture, int dirSide = 256);

} // namespace pictures
