/*
 * Implements CFile: a write goes to a platform::SafeFileWriter (Atomic) or a QFile (Direct), while
 * a read loads the whole file into memory and parses items from a byte position. Open and write
 * failures are turned into the error numbers by openErrorNumber and writeErrorNumber, and
 * failedWith records the system's reason and errno beside them. The first failed line write is
 * remembered and returned again by CommitFile. OpenFile first drops whatever the instance had
 * open, so one instance holds at most one file.
 */
#include "text/CFile.h"

#include "platform/SafeFileWriter.h"
#include "text/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>

namespace {

// Width in columns of one print zone of PlaceInPrintZones.
constexpr int kZoneWidth = 14;

// May the user open `info` this way: read it, or write it (when it does not
// exist yet, create it in its folder)? An atomic write also creates its
// temporary file in the folder.
bool accessAllowed(const QFileInfo &info, bool forWrite, bool atomic)
{
    if (!forWrite)
        return info.isReadable();
    if (info.exists() && !info.isWritable())
        return false;
    // An existing writable file opened Direct needs nothing from its folder.
    if (info.exists() && !atomic)
        return true;
    // A new file, or any Atomic write, needs a folder that can be written and entered.
    const QFileInfo folder(info.absolutePath());
    return folder.isWritable() && folder.isExecutable();
}

// Checks run from the coarsest cause down: writing "/nosuch/x.txt" gives PathNotFound (76) before
// any permission is asked; reading a name that is a folder gives PathFileAccessError (75).
qint16 openErrorNumber(QFileDevice::FileError error, const QString &filename, bool forWrite, bool atomic = false)
{
    const QFileInfo info(filename);
    if (forWrite) {
        const QFileInfo folder(info.absolutePath());
        if (!folder.exists() || !folder.isDir())
            return CFile::PathNotFound;
    } else if (!info.exists()) {
        return CFile::FileNotFound;
    }
    if (info.isDir())
        return CFile::PathFileAccessError;
    // Qt reports every failed open as an OpenError: a file, or a folder to
    // create it in, that the user may not use is told apart by asking.
    if (error == QFileDevice::PermissionsError || !accessAllowed(info, forWrite, atomic))
        return CFile::PermissionDenied;
    switch (error) {
    case QFileDevice::ResourceError:
        return CFile::DiskFull;
    default:
        return CFile::PathFileAccessError;
    }
}

qint16 writeErrorNumber(QFileDevice::FileError error)
{
    switch (error) {
    case QFileDevice::ResourceError:
        return CFile::DiskFull;
    case QFileDevice::PermissionsError:
        return CFile::PermissionDenied;
    // A rename error can only come from committing an Atomic file.
    case QFileDevice::RenameError:
        return CFile::PathFileAccessError;
    default:
        return CFile::DeviceIoError;
    }
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

} // namespace

CFile::CFile() = default;
CFile::~CFile()
{
    // An Atomic file that was never committed is dropped, as DiscardFile does.
    DiscardFile();
}

void CFile::MakeDirectory(const QString &folderPath)
{
    // Only the part up to the last "/" is created; a name without "/" creates nothing.
    const qsizetype last = folderPath.lastIndexOf(QLatin1Char('/'));
    if (last < 0)
        return;
    const QString prefix = folderPath.left(last + 1);
    if (prefix == QLatin1String("/") || FolderExists(prefix))
        return;
    // Cleared first so a failure the system gave no number for records nothing, leaving
    // ErrorString and SystemError as they were.
    errno = 0;
    if (!QDir().mkpath(prefix)) {  // failure shows as a non-zero OpenFile
        if (errno != 0)
            failedWith(errno);
    } else if (!FolderExists(prefix)) {
        // There already, but it may not be entered: the system refuses.
        failedWith(EACCES);
    }
}

bool CFile::FolderExists(const QString &folderPath) const
{
    if (folderPath.isEmpty())
        return false;
    const QFileInfo info(folderPath);
    // A folder that cannot be entered counts as absent, which is how MakeDirectory notices the
    // EACCES case.
    return info.isDir() && info.isExecutable();
}

qint16 CFile::OpenFile(const QString &filename, bool isForWrite, WriteMode mode)
{
    DiscardFile();  // closes whatever this instance still had open
    ++mFileNumber;
    // Set before any check, so after a failed write open PrintLineToFile returns BadFileNumber
    // (52) and not NotOpenOrEnd (1).
    mWriteMode = isForWrite;
    mWriteFailed = false;
    mWriteError = NoError;
    mErrorString.clear();
    mSystemError = 0;

    // An empty name fails without touching the file system: PathNotFound (76) for writing,
    // FileNotFound (53) for reading.
    if (filename.isEmpty())
        return isForWrite ? PathNotFound : FileNotFound;

    if (isForWrite) {
        if (mode == WriteMode::Atomic) {
            auto out = std::make_unique<platform::SafeFileWriter>(filename);
            if (!out->open()) {
                failedWith(*out);
                return openErrorNumber(out->error(), filename, true, true);
            }
            mAtomic = std::move(out);
        } else {
            auto out = std::make_unique<QFile>(filename);
            if (!out->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                // errno is taken as the argument right after the failed open, before
                // openErrorNumber's file queries run.
                failedWith(*out, errno);
                return openErrorNumber(out->error(), filename, true);
            }
            mDirect = std::move(out);
        }
        return NoError;
    }

    QFile in(filename);
    if (!in.open(QIODevice::ReadOnly)) {
        failedWith(in, errno);
        return openErrorNumber(in.error(), filename, false);
    }
    // The whole file is held in memory; the QFile closes on return and every read method works on
    // mReadData only.
    mReadData = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        failedWith(in, errno);
        mReadData.clear();
        // A failed read leaves the instance with nothing open for reading.
        return DeviceIoError;
    }
    mReadPos = 0;
    mReadOpen = true;
    return NoError;
}

void CFile::CloseFile()
{
    CommitFile();
}

qint16 CFile::CommitFile()
{
    // A file open for reading is closed too, but then the result is BadFileNumber (52), as it is
    // when nothing was open.
    resetRead();
    if (mAtomic) {
        // Every write, the flush and the rename checked; nothing left on failure.
        qint16 result = mWriteFailed ? mWriteError : static_cast<qint16>(NoError);
        if (result != NoError) {
            mAtomic->discard();
        } else if (!mAtomic->commit()) {
            result = writeErrorNumber(mAtomic->error());
            failedWith(*mAtomic);
        }
        mAtomic.reset();
        return result;
    }
    if (mDirect) {
        qint16 result = mWriteFailed ? mWriteError : static_cast<qint16>(NoError);
        // A flush failure is reported only when no line write failed before, so the earlier cause
        // wins; the file is closed either way.
        if (!mDirect->flush() && result == NoError) {
            failedWith(*mDirect, errno);
            result = writeErrorNumber(mDirect->error());
        }
        mDirect->close();
        mDirect.reset();
        return result;
    }
    return BadFileNumber;
}

void CFile::DiscardFile()
{
    // With nothing open this only clears the read state.
    resetRead();
    if (mAtomic)
        mAtomic->discard();
    mAtomic.reset();
    if (mDirect)
        mDirect->close();
    mDirect.reset();
}

bool CFile::isOpenForWrite() const
{
    return mAtomic || mDirect;
}

QString CFile::ErrorString() const
{
    return mErrorString;
}

int CFile::SystemError() const
{
    return mSystemError;
}

void CFile::failedWith(int systemError)
{
    mSystemError = systemError;
    mErrorString = qt_error_string(systemError);
}

void CFile::failedWith(const QFileDevice &file, int systemError)
{
    mErrorString = file.errorString();
    mSystemError = platform::SystemErrorBehind(systemError, mErrorString);
}

void CFile::failedWith(const platform::SafeFileWriter &writer)
{
    mErrorString = writer.errorString();
    mSystemError = writer.systemError();
}

bool CFile::isOpenForRead() const
{
    return mReadOpen;
}

void CFile::resetRead()
{
    mReadOpen = false;
    mReadData.clear();
    mReadPos = 0;
}

qint16 CFile::readError() const
{
    if (mReadOpen)
        return NoError;
    // Reading from a file open for writing gives BadFileMode (54); with nothing open,
    // BadFileNumber (52).
    return isOpenForWrite() ? BadFileMode : BadFileNumber;
}

// One comma- or line-delimited item from the read position. Returns false at
// the end of the file (nothing read).
bool CFile::readItem(QString &item)
{
    const qsizetype size = mReadData.size();
    qsizetype p = mReadPos;
    // A file ending "x\r\n" ends after "x": the line end is consumed with the item, so no empty
    // item follows it.
    if (p >= size)
        return false;
    while (p < size && (mReadData[p] == ' ' || mReadData[p] == '\t'))
        ++p;
    QByteArray raw;
    // A quoted item runs to the next quote and keeps its commas and blanks: '  "a, b" x,next'
    // gives "a, b" and leaves the position at "next".
    if (p < size && mReadData[p] == '"') {
        ++p;
        const qsizetype start = p;
        while (p < size && mReadData[p] != '"')
            ++p;
        raw = mReadData.mid(start, p - start);
        if (p < size)
            ++p;  // closing quote
        while (p < size && mReadData[p] != ',' && !isLineEnd(mReadData[p]))
            ++p;  // anything after the closing quote is dropped
    } else {
        const qsizetype start = p;
        while (p < size && mReadData[p] != ',' && !isLineEnd(mReadData[p]))
            ++p;
        raw = mReadData.mid(start, p - start);
        // Unquoted items lose their trailing blanks, the leading ones were skipped above.
        while (!raw.isEmpty() && (raw.back() == ' ' || raw.back() == '\t'))
            raw.chop(1);
    }
    // Exactly one delimiter is consumed: a comma, CR LF, a lone CR or a lone LF, so "a,\r\nb"
    // reads as "a", "" and "b".
    if (p < size) {
        if (mReadData[p] == ',') {
            ++p;
        } else if (mReadData[p] == '\r') {
            ++p;
            if (p < size && mReadData[p] == '\n')
                ++p;
        } else if (mReadData[p] == '\n') {
            ++p;
        }
    }
    mReadPos = p;
    // The bytes are decoded from the program's code page only here, after delimiting.
    item = codepage::decode(raw);
    return true;
}

qint16 CFile::GetLineQtyFromFile(qint16 &qtyLine)
{
    // Zeroed even when the count fails.
    qtyLine = 0;
    if (qint16 error = readError())
        return error;
    const qsizetype remembered = mReadPos;
    mReadPos = 0;
    QString item;
    while (readItem(item)) {
        // The count stops growing at 32767, the largest qint16.
        if (qtyLine < 32767)
            ++qtyLine;
    }
    // The read position is restored, so GetNextLine continues where it was before counting.
    mReadPos = remembered;
    return NoError;
}

qint16 CFile::GetNextLine(QString &strLine)
{
    if (qint16 error = readError())
        return error;
    QString item;
    // At the end NotOpenOrEnd (1) is returned and strLine is left unchanged.
    if (!readItem(item))
        return NotOpenOrEnd;
    strLine = item;
    return NoError;
}

qint16 CFile::GetLineNo(qint16 noLine, QString &strLine)
{
    if (qint16 error = readError())
        return error;
    // Items count from 1: noLine 3 leaves the third item in strLine and the position after it, so
    // GetNextLine goes on with the fourth. With fewer items strLine gets the last one; noLine 0 or
    // less leaves it unchanged; NoError comes back in every case.
    mReadPos = 0;
    QString item;
    for (qint16 n = 0; n < noLine && readItem(item); ++n)
        strLine = item;
    return NoError;
}

qint16 CFile::PrintLineToFile(const QString &strLine)
{
    // Checked before the open state: the last OpenFile was for reading, or none was made.
    if (!mWriteMode)
        return NotOpenOrEnd;
    if (!isOpenForWrite())
        return BadFileNumber;
    QByteArray bytes = codepage::encode(strLine);
    bytes.append("\r\n", 2);
    bool written = false;
    QFileDevice::FileError error = QFileDevice::NoError;
    if (mAtomic) {
        written = mAtomic->write(bytes);
        error = mAtomic->error();
        if (!written)
            failedWith(*mAtomic);
    } else {
        // A short write counts as a failure as well.
        written = mDirect->write(bytes) == bytes.size();
        // errno is read right after the write, before error() is asked.
        const int systemError = errno;
        error = mDirect->error();
        if (!written)
            failedWith(*mDirect, systemError);
    }
    if (!written) {
        const qint16 number = writeErrorNumber(error);
        // Only the first failure is kept for CommitFile; each failed call still returns its own
        // number, and later lines are still tried.
        if (!mWriteFailed) {
            mWriteFailed = true;
            mWriteError = number;
        }
        return number;
    }
    return NoError;
}

qint16 CFile::PrintLineToFileZEV(const QString &tapA, const QString &windingA, const QString &resistanceA,
                                 const QString &tapB, const QString &windingB, const QString &resistanceB,
                                 const QString &current, const QString &interval, const QString &totalTime)
{
    // Returns before the line is built when the last open was not for writing.
    if (!mWriteMode)
        return NotOpenOrEnd;
    return PrintLineToFile(ZevDataLine(tapA, windingA, resistanceA, tapB, windingB, resistanceB, current,
                                       interval, totalTime));
}

QString CFile::ZevDataLine(const QString &tapA, const QString &windingA, const QString &resistanceA,
                           const QString &tapB, const QString &windingB, const QString &resistanceB,
                           const QString &current, const QString &interval, const QString &totalTime)
{
    // Dashes come before the underscores, so an empty tap or winding is written "---"; an empty
    // current also becomes "---", which ZevCurrentLabel returns as it is.
    const auto orDashes = [](const QString &text) {
        return text.isEmpty() ? QStringLiteral("---") : text;
    };
    const auto noBlanks = [&](const QString &text) {
        QString copy = orDashes(text);
        copy.replace(QLatin1Char(' '), QLatin1Char('_'));
        return copy;
    };
    return PlaceInPrintZones({QStringLiteral("-"), noBlanks(tapA), noBlanks(windingA), orDashes(resistanceA),
                              noBlanks(tapB), noBlanks(windingB), orDashes(resistanceB),
                              ZevCurrentLabel(orDashes(current)), orDashes(interval), orDashes(totalTime)});
}

QString CFile::ZevCurrentLabel(const QString &current)
{
    bool isNumber = false;
    // Parsed in the C locale, so "2.5" is a number whatever the user's locale and "2,5" is not;
    // "2.5" becomes "2.5mA".
    const double mA = QLocale::c().toDouble(current.trimmed(), &isNumber);
    if (!isNumber)
        return current;
    // The comparisons are exact, so "1000.0" also gives "1A"; " 100 " is trimmed and gives
    // "100mA".
    if (mA == 10000)
        return QStringLiteral("10A");
    if (mA == 1000)
        return QStringLiteral("1A");
    if (mA == 100)
        return QStringLiteral("100mA");
    if (mA == 10)
        return QStringLiteral("10mA");
    return current.trimmed() + QStringLiteral("mA");
}

QString CFile::PlaceInPrintZones(const QStringList &items)
{
    QString line;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0) {
            // Last character of the line so far at column L: the next item
            // goes to the first zone start 14k + 1 beyond column L + 1.
            const qsizetype used = line.size();
            // Example: after "-" (length 1) start = 14 * 1 + 1 = 15 and 13 blanks put the next
            // item at column 15; after 13 characters one blank is added; after exactly 14, start =
            // 29 and 14 blanks are added, so at least one blank always separates items.
            const qsizetype start = kZoneWidth * (used / kZoneWidth + 1) + 1;
            line.append(QString(start - 1 - used, QLatin1Char(' ')));
        }
        line.append(items[i]);
    }
    return line;
}
