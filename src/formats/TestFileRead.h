#pragma once
// Reading a test file whole, with a bound on its size, for the two report
// readers (KOB report files and ZEV test files).
//
// The largest file an instrument or the program itself writes is far below
// the bound: a KOB report file of eleven taps, 100 excitation points each and
// header values of their full length is under 80 KB; a ZEV test file of 122
// taps under 25 KB. A file larger than TestFileMaxBytes (1 MiB, more than ten
// times the largest KOB report file) is no test file, e.g. a picture or a log
// chosen by mistake: it is refused from its size alone, before any of it is
// read, and a file that grows while it is read is cut off at the bound and
// refused the same way.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

inline constexpr qint64 TestFileMaxBytes = qint64(1) << 20;

struct TestFileBytes {
    enum Status {
        Ok,
        CannotOpen,  // cannot be opened or read; error holds the system's reason
        TooLarge,    // larger than the bound: not read
    };
    Status status = Ok;
    QByteArray bytes;  // the whole file when Ok
    QString error;
    bool ok() const { return status == Ok; }
};

// Whether the file system gives the file a size above maxBytes (a file that
// cannot be found is not too large: its reading will say what is wrong).
bool TestFileTooLarge(const QString &path, qint64 maxBytes = TestFileMaxBytes);

// The file's bytes, read whole and closed again, when it is no larger than
// maxBytes.
TestFileBytes ReadTestFileBytes(const QString &path, qint64 maxBytes = TestFileMaxBytes);
