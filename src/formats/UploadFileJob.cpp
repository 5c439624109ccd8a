#include "formats/UploadFileJob.h"

#include "text/CFile.h"

#include <QDir>

QString BlankControlCharacters(const QString &text)
{
    QString result = text;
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
    return QString::fromLatin1(label).leftJustified(valueColumn, QLatin1Char(' ')) + BlankControlCharacters(value);
}

QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString TestDateText(int day, const QString &monthText, int year2000)
{
    return QString::number(day) + QLatin1Char(' ') + monthText
           + QStringLiteral("%1").arg(year2000 + 2000, 4, 10, QLatin1Char('0'));
}

QString TestTimeText(int hour, int minute, int second)
{
    return TwoDigits(hour) + QLatin1Char(':') + TwoDigits(minute) + QLatin1Char(':') + TwoDigits(second);
}

QString RunFolderPath(const UploadFileJob &job, const QString &family, QString *errorText)
{
    const auto fail = [&](const char *why) {
        if (errorText)
            *errorText = QString::fromLatin1(why);
        return QString();
    };
    if (job.DataFolder.trimmed().isEmpty())
        return fail("no data folder is set");
    const QString &stamp = job.FolderStamp;
    if (stamp.isEmpty() || stamp == QLatin1String(".") || stamp == QLatin1String("..")
        || stamp.contains(QLatin1Char('/')) || stamp.contains(QLatin1Char('\\'))
        || BlankControlCharacters(stamp) != stamp)
        return fail("the run's folder stamp is not a folder name");
    QString folder = QDir(job.DataFolder).filePath(family + QStringLiteral("/Files/") + stamp);
    if (!folder.endsWith(QLatin1Char('/')))
        folder.append(QLatin1Char('/'));
    if (errorText)
        errorText->clear();
    return folder;
}

UploadFileResult WriteUploadFile(const QString &folderPath, const QString &fileName, const QStringList &lines)
{
    UploadFileResult result;
    result.FolderPath = folderPath;
    result.FilePath = folderPath + fileName;

    // The name comes partly from the instrument: it must stay inside the folder.
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")
        || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))) {
        result.Failure = UploadWriteFailure::BadFileName;
        result.ErrorText = QStringLiteral("not a file name: ") + fileName;
        return result;
    }
    CFile writer;
    if (!writer.FolderExists(folderPath))
        writer.MakeDirectory(folderPath);
    if (!writer.FolderExists(folderPath)) {
        result.ErrorNumber = CFile::PathNotFound;
        result.Failure = UploadWriteFailure::CreateFolder;
        result.ErrorText = QStringLiteral("cannot create the folder ") + folderPath;
        result.SystemReason = writer.ErrorString();
        return result;
    }
    const qint16 openError = writer.OpenFile(result.FilePath, true, CFile::WriteMode::Atomic);
    if (openError != 0) {
        result.ErrorNumber = openError;
        result.Failure = UploadWriteFailure::OpenFile;
        result.ErrorText = QStringLiteral("cannot open ") + result.FilePath;
        result.SystemReason = writer.ErrorString();
        return result;
    }
    for (const QString &line : lines) {
        const qint16 error = writer.PrintLineToFile(line);
        if (error != 0) {
            result.SystemReason = writer.ErrorString();
            writer.DiscardFile();
            result.ErrorNumber = error;
            result.Failure = UploadWriteFailure::WriteLines;
            result.ErrorText = QStringLiteral("cannot write ") + result.FilePath;
            return result;
        }
    }
    const qint16 commitError = writer.CommitFile();
    if (commitError != 0) {
        result.ErrorNumber = commitError;
        // Lines held in memory until the end meet a full disk here: a
        // write failure, told apart from the rename into place.
        result.Failure = commitError == CFile::PathFileAccessError ? UploadWriteFailure::CompleteFile
                                                                   : UploadWriteFailure::WriteLines;
        result.ErrorText = QStringLiteral("cannot complete ") + result.FilePath;
        result.SystemReason = writer.ErrorString();
        return result;
    }
    result.Ok = true;
    return result;
}

UploadFileResult WriteRunFile(const UploadFileJob &job, const QString &family, const QString &fileName,
                              const QStringList &lines, int rowCount)
{
    UploadFileResult result;
    const QString folder = RunFolderPath(job, family, &result.ErrorText);
    if (folder.isEmpty()) {
        result.Failure = UploadWriteFailure::NoRunFolder;
        return result;
    }
    result = WriteUploadFile(folder, fileName, lines);
    result.RowCount = rowCount;
    return result;
}
