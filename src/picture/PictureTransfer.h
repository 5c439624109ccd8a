#pragma once
// What the reading process hands back through its output: the picture's
// size as soon as it is known, its own peak memory, then the outcome with
// the picture itself,
// never larger than the request allows. The program checks every field; an
// output cut short (a process that ended early) keeps what came whole.

#include "picture/PictureRead.h"
#include "picture/PictureReadPlan.h"

#include <QByteArray>
#include <QSize>

// Exit codes of the picture reader.
inline constexpr int PictureReaderDone = 0;        // its output holds the outcome
inline constexpr int PictureReaderBadCall = 2;     // wrong arguments
inline constexpr int PictureReaderNoOutput = 3;    // the outcome could not be written

// The record of the picture's own size.
QByteArray PictureSizeRecord(QSize size);
// The record of the reader's peak memory, written just before the outcome.
QByteArray PicturePeakRecord(qint64 bytes);
// The peak resident size of the calling process since it started (since
// its program started: not the one it was started from); 0 when unknown.
qint64 PeakOfThisProcess();
// The outcome record up to the picture's pixels, which follow it: the
// image's bytes (bytesPerLine x height) as QImage holds them.
QByteArray PictureOutcomeHead(const PictureRead &read);

// Most bytes the output of a read under this request may have.
qint64 MaxPictureTransferBytes(const PictureReadRequest &request);

struct PictureTransfer {
    bool complete = false;  // the outcome came whole, and nothing after it
    QSize sizeSeen;         // the last size record
    PictureRead read;       // when complete
};
PictureTransfer ParsePictureTransfer(const QByteArray &output, const PictureReadRequest &request);
