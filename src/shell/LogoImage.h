#pragma once
// The company logo as files, pictures and numbers, without any widget:
// where the logo is kept and found, the import of a picture as the logo, the
// fit of the logo into the 1080-twip square and its place beside a report
// title (twips), and the bilinear resampler.
//
// The logo is the file "logo.bmp". It is written to the per-user data folder
// (the program folder is not writable) and looked up there first, then in
// the program folder, where it may also have been put by hand.

#include "picture/BoundedPictureRead.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <optional>

// Side of the square a logo is fitted into, and the gap between the logo's
// right edge and the report title, twips.
inline constexpr double LogoSquareTwips = 1080;
inline constexpr double LogoTitleGapTwips = 250;

// The logo's file name.
QString LogoFileName();
// Where an imported logo is written: "logo.bmp" in the per-user data folder;
// empty when that folder is unknown.
QString LogoWritePath();
// The logo to show: "logo.bmp" of the per-user data folder, else of the
// program folder; a file of zero bytes counts as no logo. Empty when there
// is none.
QString FindLogoFile();

// Largest side, in pixels, of a picture kept as the logo. A larger picture is
// read reduced to it, its aspect kept: still far more than a logo printed
// 1080 twips wide needs, and a camera-sized picture never fills memory.
inline constexpr int LogoMaxPixelSide = 2048;

// A picture whose longer side is more than this many times its shorter side
// makes no logo: fitted into the 1080-twip square (72 pixels at 96 dpi, 15
// twips a pixel), its shorter side would come out below one pixel.
inline constexpr int LogoMaxSideRatio = int(LogoSquareTwips) / 15;

// What the read of a picture as the logo asks for.
inline constexpr PictureReadRequest LogoPictureRequest{LogoMaxPixelSide, LogoMaxSideRatio};

// Reads the picture of the logo file (or any picture) within the bound of a
// picture read (BoundedPictureRead.h), reduced to LogoMaxPixelSide. The logo
// as the program writes it is read in place, at once; any other picture by
// the picture reader, the program's windows drawn meanwhile (the busy
// window's dots move) but taking no input. `readerStarts`, when given, runs
// just before the reader starts: where the caller shows that it is busy.
PictureRead ReadLogoPicture(const QString &path, const std::function<void()> &readerStarts = {});

// Writes the picture as a Windows bitmap at its own pixel size, through a
// temporary file (platform::SafeFileWriter): the earlier file stays as it
// was unless the new one is written, flushed and renamed whole (a full disk
// leaves no cut logo). Creates the folder when needed. False when nothing
// was written.
bool WriteLogoFile(const QImage &picture, const QString &logoPath);

// The picture as it shows on a report's paper: where it is transparent or
// partly so, laid on white. A picture without transparency comes back as it
// is; one of colour indexes keeps its indexes, its colours laid on white.
QImage LaidOnWhite(const QImage &picture);

// Import of a chosen picture as the logo.
enum class LogoImportStatus {
    Imported,        // the picture was written to the logo file
    PictureNotRead,  // the chosen file is missing or not a picture; nothing written
    PictureTooLarge, // a picture past the bound of a read; nothing written
    PictureTookTooLong, // a read stopped at its time (PictureReadTimesFor); nothing written
    PictureUnusable, // a picture of a shape that makes no logo; nothing written
    LogoNotWritten,  // the logo file could not be written; the earlier logo is kept
};
struct LogoImportResult {
    LogoImportStatus status = LogoImportStatus::PictureNotRead;
    QSize pixels;    // size of the logo written (the picture reduced when larger than the logo needs)
    QSize fullSize;  // the picture's own size, when its header could be read
    qint64 readerPeakBytes = 0;  // the picture reader's peak memory, when it told it (PictureRead)
    int readerCrashSignal = 0;   // the signal that ended the picture reader, when it crashed (PictureRead)
};
// Reads the picture as ReadLogoPicture does and writes it as the logo, laid
// on white (LaidOnWhite): the stored bitmap holds no transparency.
LogoImportResult ImportLogoPicture(const QString &picturePath, const QString &logoPath);

// The open dialog's filter for pictures of the given formats (file suffixes
// as Qt's image reader lists them): the caption, the formats' names in
// brackets (JPEG, PNG, BMP and GIF first, a suffix of the same format only
// once), then a pattern of every suffix in any letter case, as in
// "Image Files (JPEG, PNG, BMP) (*.[bB][mM][pP] *.[jJ][pP][eE][gG] ...)".
// A dialog that hides a filter's patterns shows only
// "Image Files (JPEG, PNG, BMP)".
QString PictureFilter(const QString &caption, const QList<QByteArray> &suffixes);

// ---- Fit and placement (twips) ---------------------------------------------

struct LogoSize {
    double width = 0;
    double height = 0;
};

// The logo's size with its longer side made 1080 twips, the aspect kept (a
// small logo is enlarged, a large one reduced). Nothing when either side is
// not positive: nothing measured, or an empty picture.
std::optional<LogoSize> FitLogoToSquare(double imageWidth, double imageHeight);

// Longer side over shorter side (never below 1); 0 when a side is not
// positive.
double LogoAspectRatio(double imageWidth, double imageHeight);

// Where a fitted logo goes on a report window: its right edge 250 twips left
// of the title, its horizontal centre line on the title's. The title's
// centre is summed in single precision and the sizes are handed over as a
// control holds them (single precision).
QRectF PlaceLogoBesideTitle(const LogoSize &fitted, double titleLeft, double titleTop, double titleHeight);

// The fitted logo centred in the 1080-twip square whose top-left corner is
// (x, y).
QRectF CentreLogoInSquare(const LogoSize &fitted, double x, double y);

// ---- Bilinear resampler ----------------------------------------------------

// A colour as the drawing surface reports it: red in the low byte, green in
// the second, blue in the third. -1 is the value of a point outside the
// picture.
qint32 ColorRefOf(QRgb rgb);
quint8 GetRed(qint32 colour);    // colour and 255
quint8 GetGreen(qint32 colour);  // (colour / 256, toward zero) and 255
quint8 GetBlue(qint32 colour);   // (colour / 65536, toward zero) and 255

// Largest source side the resampler takes, pixels.
inline constexpr int ResampleMaxSourceSide = 32768;

// Resamples `source` to dstWidth x dstHeight pixels. Each destination pixel
// (x, y) samples the source at ((w - 1) / dstWidth * x, (h - 1) / dstHeight * y)
// (single precision) and mixes its four neighbours per channel, first along
// y then along x, rounding each step to the nearest integer, ties to even.
// A null image when refused: null source, a target without pixels, or a
// source side beyond 32768 pixels.
QImage ResampleBilinear(const QImage &source, int dstWidth, int dstHeight);

// Inner size in pixels of the resampler's destination whose size is typed in
// twips: the number at the start of the text plus 2 twips, converted at the
// given DPI and rounded to the nearest pixel, ties to even; 0 when that is
// not positive ("abc" and "" give 0).
int ResampleTargetPixels(const QString &twipsText, int logicalDpi);
