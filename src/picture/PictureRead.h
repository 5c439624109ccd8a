#pragma once
// The outcome of reading a picture within the bound (PictureReadPlan.h).

#include <QImage>
#include <QSize>

enum class PictureReadStatus {
    Read,      // image holds the picture, reduced when it was larger than asked
    NotRead,   // missing, not a picture, or damaged (cut or corrupt data)
    TooLarge,  // a picture, but its read would pass the bound of memory
    Unusable,  // a picture of a shape the request refuses: not decoded
    TookTooLong,  // its read passed its time (the reader's processor time or the clock): stopped
};

struct PictureRead {
    QImage image;
    PictureReadStatus status = PictureReadStatus::NotRead;
    QSize fullSize;  // the picture's own size, when it could be found
    // The most memory the picture reader held (its peak resident size), as
    // it told it at its end; 0 when the picture was read in the program's
    // own process or the reader was stopped first.
    qint64 readerPeakBytes = 0;
    // The signal that ended the picture reader when nothing of the read's own
    // ended it (its limits of time, or too much output): a decoder that
    // crashed, or something outside that killed it. 0 otherwise.
    int readerCrashSignal = 0;
};
