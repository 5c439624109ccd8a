#pragma once
// What the read of a picture may take, and how a picture of a known shape is
// read within it.
//
// A picture read runs in a process of its own (BoundedPictureRead.h) that the
// system holds to PictureReadBoundBytes of memory and the processor time of
// PictureReadTimesFor, whatever the decoder does. The plan below is the quick
// first refusal, from what a picture's header tells, before any process is
// started; the reading process plans again from what its decoder reports.

#include <QSize>
#include <QtGlobal>

// Memory the reading process may hold, all of it together: the decoding
// with the decoder's own working memory, the reduced picture, and the
// process's own data (the libraries' writable memory, a few megabytes). Held
// by the system (the process's data limit), not by any decoder.
inline constexpr qint64 PictureReadBoundBytes = qint64(192) << 20;
inline constexpr int PictureReadBoundMb = int(PictureReadBoundBytes >> 20);
// The most a picture reader may hold resident: the bound, and its code and
// stack (Qt's libraries mapped, about 15 MB).
inline constexpr qint64 PictureReaderPeakBytes = PictureReadBoundBytes + (qint64(32) << 20);
// The process's own data before it decodes anything, within the bound: what
// a plan leaves for the decoding.
inline constexpr qint64 PictureReaderOwnBytes = qint64(16) << 20;

// Most pixels a picture read may have, as many as Qt's own bitmap reader
// takes (16384 x 16384): a reduced read holds little memory, but its time
// grows with every pixel. A picture of more is refused as too large.
inline constexpr qint64 PictureMaxPixels = qint64(16384) * 16384;

// Time a read may take. Its processor time (all of the reading process's
// threads) follows the picture's pixels, which the header tells: a part for
// the process's start and the picture's structure, and a part for each pixel.
// The heaviest read a pixel (an interlaced PNG of 16 bits a channel with
// alpha, a photograph's noise in every pixel) takes about 55 ns a pixel at
// low load and up to 90 ns while every core is busy with other work; each
// pixel gets more than three times the low-load figure, so that a machine
// twice as slow, or a busy one, still reads any picture within the pixel
// limit and the memory bound. A picture whose size no header tells takes the
// limit of PictureMaxPixels: the reader plans again, and refuses a larger
// one, once its decoder tells the size.
inline constexpr int PictureReadBaseCpuMs = 2000;
inline constexpr qint64 PictureReadCpuNsPerPixel = 200;
// A read that takes no processor time but does not end (a file on a network
// folder that stopped answering) is given up after PictureReadBaseWallMs, and
// twice the processor limit more: a read that other work leaves a share of a
// core still ends within it.
inline constexpr int PictureReadBaseWallMs = 30000;
struct PictureReadTimes {
    int cpuMs = 0;   // processor time, held by the system
    int wallMs = 0;  // time on the clock, held by the program
};
// The times of a read of a picture of that size (invalid: unknown).
PictureReadTimes PictureReadTimesFor(QSize size);

// What the reader is asked for.
struct PictureReadRequest {
    // A picture with a longer side than this comes reduced to it, its aspect
    // kept.
    int maxSide = 2048;
    // A picture whose longer side is more than this many times its shorter
    // side is refused as unusable.
    int maxSideRatio = 72;
};

// How a picture reader decodes.
enum class PictureDecoder {
    Whole,     // the whole picture, reduced afterwards (bitmap, GIF and most formats)
    RowByRow,  // reduces row by row while decoding, holding a few rows (PNG; interlaced: the
               // sums of the whole reduced picture, in decoderBytes)
    Eighths,   // decodes straight at n/8 of the size, n from 1 to 8, reducing row by row (JPEG)
};

// What is known of a picture before it is decoded.
struct PictureShape {
    QSize size;              // invalid: unknown
    int bitsPerPixel = 32;   // of the image it decodes into
    PictureDecoder decoder = PictureDecoder::Whole;
    qint64 decoderBytes = 0; // the decoder's own working memory beyond a few rows
};

enum class PictureReadVerdict {
    Read,      // within the bound: read, reduced to scaledSize when that is valid
    TooLarge,  // the read would pass the bound, or the picture PictureMaxPixels
    Unusable,  // a shape the request refuses (maxSideRatio)
};
struct PictureReadPlan {
    PictureReadVerdict verdict = PictureReadVerdict::Read;
    QSize scaledSize;  // invalid: read at its own size
    int eighths = 8;   // Eighths: the decoder's n/8
    qint64 bytes = 0;  // memory the read takes at most; saturates, never overflows
};
// How a picture of that shape is read. A shape of unknown size is read as it
// comes (the reading process's limits hold it) and planned again from what
// the decoder tells.
PictureReadPlan PlanPictureRead(const PictureShape &shape, const PictureReadRequest &request = {});

// The size a picture of that size is reduced to under the request, its
// aspect kept; the size itself when it is not larger.
QSize ReducedPictureSize(QSize size, const PictureReadRequest &request = {});

// Bytes of an image of that size, rows padded to 32 bits as QImage keeps
// them; saturates at the largest qint64.
qint64 PictureImageBytes(qint64 width, qint64 height, int bitsPerPixel);
