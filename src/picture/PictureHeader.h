#pragma once
// What the start of a picture file tells before anything is decoded, and the
// damage a walk through its structure finds.
//
// The size a header gives is the size its decoder would decode: a GIF's
// logical screen (or its first frame where that reaches further), the
// picture an icon file holds (not its directory's size), a JPEG's frame.
//
// Every walk reads the file a large block at a time (never a read or a seek
// of the device for each segment, chunk or block), so that a file of
// hundreds of thousands of small pieces is walked in milliseconds.

#include <QIODevice>
#include <QSize>
#include <QtGlobal>

#include <vector>

enum class PictureFormat {
    Unknown,  // none of the formats below: the decoder finds out
    Png,
    Bitmap,
    Jpeg,
    Gif,
    Icon,     // an icon or cursor file
    Xbm,      // an X bitmap: C text of its bits (its size as its decoder reads it, else unknown)
};

struct PictureHeader {
    PictureFormat format = PictureFormat::Unknown;
    QSize size;               // invalid when not found
    int bitsPerPixel = 0;     // of the image its decoder decodes it into, at most; 0 when not known
    bool interlaced = false;  // PNG stored interlaced: read reduced pass by pass
    qint64 decoderBytes = 0;  // JPEG in several scans (progressive): its coefficients, held whole;
                              // interlaced PNG read reduced: the reduced picture's sums
    bool truncated = false;   // uncompressed bitmap whose file ends before its last row, counted
                              // from where its decoder reads its rows (never back inside its headers)
    bool plainBitmap = false; // uncompressed bitmap of a common depth whose file holds every row
};

// Reads from the start of the device, which must allow seeking; leaves it at
// the start. Reads a few hundred bytes, or walks a JPEG's segments up to its
// frame and a GIF's blocks up to its first frame, within the first 16 MB.
PictureHeader ReadPictureHeader(QIODevice &device);

// True when a walk through the file's structure shows it damaged: a PNG
// chunk that runs past the end of the file (or no end chunk), a JPEG of more
// scans than JpegMaxScans, a run-length bitmap whose codes end before its
// last row, a GIF whose first frame's data runs past the end of the file or
// whose codes give fewer pixels than the frame holds, an X bitmap whose bits
// are not closed or fewer than its rows take. Reads the whole file for a
// JPEG, a run-length bitmap and an X bitmap, up to the end of the first frame
// of a GIF; leaves the device at the start.
bool FindPictureDamage(QIODevice &device, const PictureHeader &header);

// Scans a JPEG holds at most: encoders write a dozen or fewer (libjpeg's own
// progressive script ten for a colour picture, six for a grey one; photo
// programs three to five; a sequential picture one, or one a component).
// Every scan passes over the coefficients of the whole picture, so a file of
// many more scans, each of a few bytes, would cost seconds of processor time
// for nothing: it is damaged (FindPictureDamage counts its scans before
// anything is decoded, and the JPEG decoder stops at the scan past them).
inline constexpr int JpegMaxScans = 40;

// Coefficient memory libjpeg keeps for a picture read in several scans: the
// whole picture's blocks of 64 two-byte coefficients, per component, each
// rounded up to whole units of its sampling.
struct JpegSampling {
    int h = 1;
    int v = 1;
};
qint64 JpegCoefficientBytes(qint64 width, qint64 height, const std::vector<JpegSampling> &components);
