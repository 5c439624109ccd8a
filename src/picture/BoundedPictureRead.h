#pragma once
// The read of a picture file within the bound of PictureReadPlan.h, whatever
// the file holds and whichever decoder its format takes.
//
// The picture is decoded in a process of its own, the picture reader
// (`parvane-picture-reader`, beside the executable), which the system holds
// to PictureReadBoundBytes of data memory and to the processor time that the
// picture's size gives (PictureReadTimesFor); it hands back only the picture
// reduced to the size asked for. A read that passes the memory is refused as
// too large; one that passes its processor time, or the clock's time of a
// read, as taking too long; a decoder that crashes takes only that process
// down (not read), as does anything else that ends the reader. Nothing of
// the program's own process changes for a read.
//
// Before any process starts, the picture's header is the quick first
// refusal (too large, unusable, an uncompressed bitmap cut short). An
// uncompressed bitmap within the size asked for, of which the header tells
// exactly what decoding it takes (the logo as the program writes it), is
// read in the program's own process.

#include "picture/PictureRead.h"
#include "picture/PictureReadPlan.h"

#include <QString>

#include <functional>

enum class PictureWait {
    Block,        // the calling thread waits for the reader; nothing else runs meanwhile
    DrawWindows,  // while the reader runs, the program's windows are drawn and their timers run
                  // (the busy window's dots), but no input of the user is taken
};

// `readerStarts`, when given, is run just before the picture reader starts
// (not for a picture refused by its header or read in the program's own
// process): where the caller shows that it is busy.
PictureRead ReadPictureWithinBound(const QString &path, const PictureReadRequest &request, PictureWait wait,
                                   const std::function<void()> &readerStarts = {});

// Where the picture reader is: beside this executable.
QString PictureReaderPath();

// For tests: another program in place of the picture reader (the same
// arguments, the same limits) while it lives.
class ScopedPictureReader
{
public:
    explicit ScopedPictureReader(const QString &program);
    ~ScopedPictureReader();
    ScopedPictureReader(const ScopedPictureReader &) = delete;
    ScopedPictureReader &operator=(const ScopedPictureReader &) = delete;

private:
    QString m_previous;
};

// For tests: the processor time and the clock's time of every read (ms; 0
// keeps the read's own) while it lives.
class ScopedPictureReadTimes
{
public:
    ScopedPictureReadTimes(int cpuMs, int wallMs);
    ~ScopedPictureReadTimes();
    ScopedPictureReadTimes(const ScopedPictureReadTimes &) = delete;
    ScopedPictureReadTimes &operator=(const ScopedPictureReadTimes &) = delete;

private:
    PictureReadTimes m_previous;
};
