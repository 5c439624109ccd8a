#pragma once
// CFile: the small text-file class through which the upload writes its test
// files (KOB report files and ZEV test files).
//
// It creates the folders of a path, opens one file for writing or reading,
// writes whole lines as bytes of the program's code page (text/CodePage.h)
// ended by CR LF, writes the ZEV data line in 14-column print zones, and
// reads comma- or line-delimited items back. File operations return an error number: 0 for success, 1 when
// the file is not open for writing or the end of the file is reached, and
// otherwise one of the file-error numbers below.
//
// A file opened for writing in Atomic mode is written to a temporary file
// beside it and only renamed into place by CommitFile (or CloseFile), once
// every write and the flush to the disk succeeded (platform::SafeFileWriter),
// so a reader never sees a half-written file and a failed write leaves an
// earlier file of that name untouched.
//
// CFile never changes the program's current directory and never changes the
// texts its callers pass in.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QFile;
class QFileDevice;
namespace platform {
class SafeFileWriter;
}

class CFile
{
public:
    // Error numbers of the file operations (the platform's file-error numbers).
    enum ErrorNumber : qint16 {
        NoError = 0,
        NotOpenOrEnd = 1,        // not open for writing, or end of file reached
        BadFileNumber = 52,      // no file open (open failed, or already closed)
        FileNotFound = 53,       // file to read does not exist
        BadFileMode = 54,        // read from a file open for writing, or the reverse
        DeviceIoError = 57,      // the write itself failed
        DiskFull = 61,           // no room left on the device
        PermissionDenied = 70,   // no permission for the file or its folder
        PathFileAccessError = 75, // other open or rename failure (a folder of that name...)
        PathNotFound = 76,       // the file's folder does not exist
    };

    enum class WriteMode {
        Direct,  // write into the named file (an existing file is emptied)
        Atomic,  // write a temporary file, rename it into place on commit
    };

    CFile();
    ~CFile();
    CFile(const CFile &) = delete;
    CFile &operator=(const CFile &) = delete;

    // Creates every missing folder of folderPath up to its last "/": "a/b/"
    // creates a and a/b, "a/b" creates only a. Failures show at OpenFile (the
    // system's reason and number in ErrorString and SystemError; a folder
    // that is there but may not be entered is refused as EACCES).
    void MakeDirectory(const QString &folderPath);
    // True when folderPath is a folder that can be entered.
    bool FolderExists(const QString &folderPath) const;

    // Opens filename for writing (created, or emptied when it exists) or for
    // reading. Any file this instance still had open is closed first (an
    // uncommitted Atomic file is discarded).
    qint16 OpenFile(const QString &filename, bool isForWrite, WriteMode mode = WriteMode::Direct);
    // Closes the file; an Atomic file is committed. Errors are ignored.
    void CloseFile();
    // Closes the file and returns the error number of the whole write: non-zero
    // when a line write failed, the data could not be flushed or the Atomic
    // file could not be renamed into place (it is then discarded).
    qint16 CommitFile();
    // Closes the file without committing: an Atomic file is thrown away and
    // the target keeps its earlier contents (or stays absent).
    void DiscardFile();

    bool isOpenForWrite() const;
    bool isOpenForRead() const;
    // The system's reason of the last failed folder creation, open, write
    // or commit ("No space left on device"); empty after a success.
    QString ErrorString() const;
    // The system's error number (errno) of that failure (EROFS, EACCES,
    // ENOSPC...); 0 after a success, or when the failure came with none.
    int SystemError() const;

    // Reading: an item is the next comma- or line-delimited field; blanks
    // around it are dropped and double quotes around it removed.
    qint16 GetLineQtyFromFile(qint16 &qtyLine);
    qint16 GetNextLine(QString &strLine);
    qint16 GetLineNo(qint16 noLine, QString &strLine);

    // Writes strLine followed by CR LF.
    qint16 PrintLineToFile(const QString &strLine);
    // Writes one ZEV data line (see ZevDataLine).
    qint16 PrintLineToFileZEV(const QString &tapA, const QString &windingA, const QString &resistanceA,
                              const QString &tapB, const QString &windingB, const QString &resistanceB,
                              const QString &current, const QString &interval, const QString &totalTime);

    // The ZEV data line without its line end: the marker "-" and the nine
    // items, an empty item written "---", the current labelled by
    // ZevCurrentLabel, blanks in the taps and windings written "_", laid out
    // by PlaceInPrintZones.
    static QString ZevDataLine(const QString &tapA, const QString &windingA, const QString &resistanceA,
                               const QString &tapB, const QString &windingB, const QString &resistanceB,
                               const QString &current, const QString &interval, const QString &totalTime);
    // Current label of the ZEV data line: a number of milliamperes 10000,
    // 1000, 100 or 10 gives "10A", "1A", "100mA" or "10mA"; any other number
    // keeps its digits and gets "mA" ("5000mA") so the line always carries a
    // unit; a text that is not a number is returned as it is.
    static QString ZevCurrentLabel(const QString &current);
    // Print zones of 14 columns (zones start at columns 1, 15, 29, ...): the
    // first item at column 1, every further item at the first zone start
    // after the column that follows the previous item, blanks in between.
    static QString PlaceInPrintZones(const QStringList &items);

private:
    // The reason and error number of a failure: the system's error number,
    // a call of file that failed (errno read right after it), or writer's.
    void failedWith(int systemError);
    void failedWith(const QFileDevice &file, int systemError);
    void failedWith(const platform::SafeFileWriter &writer);
    bool readItem(QString &item);
    qint16 readError() const;
    void resetRead();

    std::unique_ptr<platform::SafeFileWriter> mAtomic;  // open for writing in Atomic mode
    std::unique_ptr<QFile> mDirect;                     // open for writing in Direct mode
    bool mWriteFailed = false;
    qint16 mWriteError = NoError;
    QString mErrorString;
    int mSystemError = 0;

    bool mReadOpen = false;
    QByteArray mReadData;
    qsizetype mReadPos = 0;

    qint16 mFileNumber = 0;   // counts the opens of this instance
    bool mWriteMode = false;  // isForWrite of the last OpenFile, even when it failed
};
