#pragma once
// What the upload hands to a test-file writer, and what the writer gives back.

#include <QString>
#include <QStringList>

struct UploadFileJob
{
    // Parent data folder of the family (settings "UserFileTransfert", key
    // "KOB" or "ZEV"); the file goes to <DataFolder>/KOB/Files/<FolderStamp>/
    // or <DataFolder>/ZEV/Files/<FolderStamp>/.
    QString DataFolder;
    // Start time stamp of the upload run, e.g. "2024-03-07 09H05M42".
    QString FolderStamp;
    // Number of the file in the run, from 1 (the index already advanced).
    int FileIndex = 1;
    // The instrument's serial text ("KOB S/N:" line of a KOB report file).
    QString DeviceSerialNumber;
};

// The step of writing a test file that failed, so the upload can tell the
// user in their language what went wrong.
enum class UploadWriteFailure {
    None,
    NoRunFolder,    // no data folder set, or the run's folder stamp is not a folder name
    BadFileName,    // the file name (partly from the instrument) is not a plain name
    CreateFolder,   // the run folder could not be created
    OpenFile,       // the file could not be created
    WriteLines,     // writing the lines failed (disk full, device error)
    CompleteFile,   // the finished file could not be put in place
};

// What the user is told a failed write came from. The common causes are
// told in the user's language; any other by the system's own reason.
enum class UploadWriteCause {
    None,           // no file error: written, or told by the step that failed
    ReadOnly,       // EROFS: the disk (or the share) is read-only
    NoPermission,   // EACCES, EPERM
    DiskFull,       // ENOSPC, EDQUOT
    FolderMissing,  // ENOENT, ENOTDIR: the folder (or one above it) is not there
    Other,          // any other error number
};

// The cause of a failure with the system's error number (errno; 0: none).
UploadWriteCause WriteCauseOf(int systemError);

struct UploadFileResult
{
    // True only when the whole file was written and renamed into place.
    bool Ok = false;
    // Folder of the run, ending in "/" (the upload's UploadFilePath).
    QString FolderPath;
    // Full path of the file (the upload's UploadFileName).
    QString FilePath;
    // CFile error number of the failure (0 when Ok, or when the failure is
    // not a file error, such as an empty data folder).
    qint16 ErrorNumber = 0;
    // Which step failed (None when Ok).
    UploadWriteFailure Failure = UploadWriteFailure::None;
    // Short English description of the failure, for the log.
    QString ErrorText;
    // The system's reason of a file failure ("Permission denied", "No space
    // left on device"); empty when the system gave none.
    QString SystemReason;
    // The system's error number (errno) of the step that failed; 0 when the
    // failure came with none.
    int SystemError = 0;
    // Test rows (KOB) or tap lines (ZEV) written.
    int RowCount = 0;
};

// Instrument texts written into a test file: every control character (codes
// below 32: NUL, CR, LF, ...) becomes a blank, so no line ends early.
QString BlankControlCharacters(const QString &text);

// Pieces of the test files' header lines, shared by both writers.
QString RuleLine(int length);                  // a run of "-"
QString LabelledLine(const char *label, int valueColumn, const QString &value);  // value starts at valueColumn + 1
QString TwoDigits(int value);                  // 7 -> "07"
// The date of a test: day, blank, the month text of the file's format, the
// four-digit year ("7 Mar. 2024").
QString TestDateText(int day, const QString &monthText, int year2000);
QString TestTimeText(int hour, int minute, int second);  // "09:05:42"

// The run folder "<DataFolder>/<family>/Files/<FolderStamp>/" (family "KOB"
// or "ZEV"), ending in "/". Empty, with errorText set, when the job cannot
// name one: an empty data folder, or a stamp that is empty, "." or "..", or
// holds a separator or a control character.
QString RunFolderPath(const UploadFileJob &job, const QString &family, QString *errorText = nullptr);

// Writes the lines (each ended by CR LF, in the program's code page,
// text/CodePage.h) as folder + fileName: creates the folder when missing,
// writes a temporary file beside the target and renames it into place only
// when every line was written. The result
// tells the folder and path, and why it failed.
UploadFileResult WriteUploadFile(const QString &folderPath, const QString &fileName, const QStringList &lines);

// Writes the lines as fileName into the job's run folder of the family
// (RunFolderPath, WriteUploadFile); the result carries rowCount.
UploadFileResult WriteRunFile(const UploadFileJob &job, const QString &family, const QString &fileName,
                              const QStringList &lines, int rowCount);
