/*
 * Builds the pieces of the test files' header lines and the run folder path, and writes a file's
 * lines through CFile. WriteRunFile resolves the folder with RunFolderPath and, only when that
 * gives a path, passes it with the name and lines to WriteUploadFile, then stores the row count on
 * the result. WriteUploadFile checks the name, creates the folder when missing, opens an atomic
 * write, prints each line and commits. The first step that fails fills Failure, ErrorNumber and
 * the writer's system reason and errno, which WriteCauseOf maps to a cause for the user.
 */
#include "formats/UploadFileJob.h"

#include "text/CFile.h"

#include <QDir>

#include <cerrno>

QString BlankControlCharacters(const QString &text)
{
    QString result = text;
    // Iterates by reference over a copy, so the caller's text is unchanged; only codes 0 to 31 are
    // replaced, and DEL or any higher code passes through.
    for (QChar &ch : result) {
        if (ch.unicode() < 0x20)
            ch = QLatin1Char(' ');
    }
    return result;
}

QString RuleLine(int length)
{
    return QString(length, QLatin1Char('-'));
}

QString LabelledLine(const char *label, int valueColumn, const QString &value)
{
    // Labels longer than valueColumn are not cut, so the value then follows the label directly
    // instead of starting at valueColumn + 1.
    return QString::fromLatin1(label).leftJustified(valueColumn, QLatin1Char(' ')) + BlankControlCharacters(value);
}

QString TwoDigits(int value)
{
    // Width 2 with zero padding turns 7 into "07"; a value of 100 or more keeps all its digits.
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString TestDateText(int day, const QString &monthText, int year2000)
{
    // No blank is inserted before the year, so any blank there must be part of monthText; Year2000
    // 24 becomes 2024, padded to four digits.
    return QString::number(day) + QLatin1Char(' ') + monthText
           + QStringLiteral("%1").arg(year2000 + 2000, 4, 10, QLatin1Char('0'));
}

QString TestTimeText(int hour, int minute, int second)
{
    return TwoDigits(hour) + QLatin1Char(':') + TwoDigits(minute) + QLatin1Char(':') + TwoDigits(second);
}

QString RunFolderPath(const UploadFileJob &job, const QString &family, QString *errorText)
{
    // The empty string returned here is the failure signal that callers test for; errorText may be
    // null.
    const auto fail = [&](const char *why) {
        if (errorText)
            *errorText = QString::fromLatin1(why);
        return QString();
    };
    if (job.DataFolder.trimmed().isEmpty())
        return fail("no data folder is set");
    const QString &stamp = job.FolderStamp;
    // Refusing separators, "." and ".." keeps the stamp one folder level under Files; a control
    // character is detected by comparing the stamp with its blanked copy.
    if (stamp.isEmpty() || stamp == QLatin1String(".") || stamp == QLatin1String("..")
        || stamp.contains(QLatin1Char('/')) || stamp.contains(QLatin1Char('\\'))
        || BlankControlCharacters(stamp) != stamp)
        return fail("the run's folder stamp is not a folder name");
    // Data folder "D:/Data", family "KOB" and stamp "run1" give "D:/Data/KOB/Files/run1", and the
    // step below adds the final "/".
    QString folder = QDir(job.DataFolder).filePath(family + QStringLiteral("/Files/") + stamp);
    if (!folder.endsWith(QLatin1Char('/')))
        folder.append(QLatin1Char('/'));
    // Cleared on success so that an earlier message held by the caller does not survive.
    if (errorText)
        errorText->clear();
    return folder;
}

UploadWriteCause WriteCauseOf(int systemError)
{
    switch (systemError) {
    case 0:
        return UploadWriteCause::None;
    case EROFS:
        return UploadWriteCause::ReadOnly;
    case EACCES:
    case EPERM:
        return UploadWriteCause::NoPermission;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return UploadWriteCause::DiskFull;
    case ENOENT:
    case ENOTDIR:
        return UploadWriteCause::FolderMissing;
    default:
        return UploadWriteCause::Other;
    }
}

UploadFileResult WriteUploadFile(const QString &folderPath, const QString &fileName, const QStringList &lines)
{
    UploadFileResult result;
    result.FolderPath = folderPath;
    // FilePath is filled even when the name is refused, so the log can show the path that was
    // attempted.
    result.FilePath = folderPath + fileName;

    // The name comes partly from the instrument: it must stay inside the folder.
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")
        || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))) {
        result.Failure = UploadWriteFailure::BadFileName;
        result.ErrorText = QStringLiteral("not a file name: ") + fileName;
        return result;
    }
    CFile writer;
    // The step that failed, with the system's reason and error number.
    const auto failed = [&](UploadWriteFailure failure, qint16 errorNumber, const QString &what) {
        result.Failure = failure;
        result.ErrorNumber = errorNumber;
        result.ErrorText = what;
        result.SystemReason = writer.ErrorString();
        result.SystemError = writer.SystemError();
        return result;
    };
    // The result of MakeDirectory is not checked; the second FolderExists decides whether the
    // folder is there.
    if (!writer.FolderExists(folderPath))
        writer.MakeDirectory(folderPath);
    if (!writer.FolderExists(folderPath))
        return failed(UploadWriteFailure::CreateFolder, CFile::PathNotFound,
                      QStringLiteral("cannot create the folder ") + folderPath);
    const qint16 openError = writer.OpenFile(result.FilePath, true, CFile::WriteMode::Atomic);
    if (openError != 0)
        return failed(UploadWriteFailure::OpenFile, openError, QStringLiteral("cannot open ") + result.FilePath);
    for (const QString &line : lines) {
        const qint16 error = writer.PrintLineToFile(line);
        if (error != 0) {
            // The lambda already fills result through its reference capture, so its returned copy
            // is dropped; the writer's reason and errno are taken before DiscardFile runs.
            failed(UploadWriteFailure::WriteLines, error, QStringLiteral("cannot write ") + result.FilePath);
            writer.DiscardFile();
            return result;
        }
    }
    const qint16 commitError = writer.CommitFile();
    if (commitError != 0) {
        // Lines held in memory until the end meet a full disk here: a
        // write failure, told apart from the rename into place.
        return failed(commitError == CFile::PathFileAccessError ? UploadWriteFailure::CompleteFile
                                                                : UploadWriteFailure::WriteLines,
                      commitError, QStringLiteral("cannot complete ") + result.FilePath);
    }
    // Ok becomes true only after every line was printed and the commit returned 0.
    result.Ok = true;
    return result;
}

UploadFileResult WriteRunFile(const UploadFileJob &job, const QString &family, const QString &fileName,
                              const QStringList &lines, int rowCount)
{
    UploadFileResult result;
    // RunFolderPath writes its reason straight into the result's ErrorText.
    const QString folder = RunFolderPath(job, family, &result.ErrorText);
    if (folder.isEmpty()) {
        result.Failure = UploadWriteFailure::NoRunFolder;
        return result;
    }
    // The whole result is replaced by the write's result; RowCount is set afterwards because
    // WriteUploadFile leaves it at 0.
    result = WriteUploadFile(folder, fileName, lines);
    result.RowCount = rowCount;
    return result;
}
