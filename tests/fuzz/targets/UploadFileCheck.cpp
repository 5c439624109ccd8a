/*
 * Checks a file that a decode and write target has written into the scratch folder's
 * upload/<family>/Files/run/. The expected order is ClearRunFolder, then the write, then
 * CheckWrittenFile. Clearing first is what lets CheckWrittenFile require the written file to be
 * the folder's only entry. That file is then compared byte for byte with the expected lines and
 * removed.
 */
#include "UploadFileCheck.h"

#include "FuzzTargets.h"

#include "formats/UploadFileJob.h"
#include "text/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace fuzz {

QString UploadDataFolder()
{
    return QString::fromStdString(ScratchFolder()) + QStringLiteral("/upload");
}

void ClearRunFolder(const QString &family)
{
    QDir run(UploadDataFolder() + QLatin1Char('/') + family + QStringLiteral("/Files/run"));
    if (!run.exists())
        return;
    // Hidden and system files are removed too, because CheckWrittenFile lists those as well and
    // would count a leftover as a second file.
    for (const QString &name : run.entryList(QDir::Files | QDir::Hidden | QDir::System))
        run.remove(name);
}

void CheckWrittenFile(const UploadFileResult &result, const QString &family, const QStringList &expectedLines)
{
    FUZZ_EXPECT(result.Ok, "the file is written: " + result.ErrorText.toStdString());
    if (!result.Ok)
        return;
    const QString folder = UploadDataFolder() + QLatin1Char('/') + family + QStringLiteral("/Files/run/");
    FUZZ_EXPECT(result.FolderPath == folder, "the run folder is the one asked for");
    FUZZ_EXPECT(QFileInfo(result.FilePath).absolutePath() + QLatin1Char('/') == folder,
                "the file lies in the run folder: " + result.FilePath.toStdString());
    const QStringList present = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    FUZZ_EXPECT(present.size() == 1 && present[0] == QFileInfo(result.FilePath).fileName(),
                "the file alone in the run folder: " + present.join(QLatin1Char(' ')).toStdString());

    QFile file(result.FilePath);
    FUZZ_EXPECT(file.open(QIODevice::ReadOnly), "the file can be read back");
    const QByteArray bytes = file.readAll();
    QByteArray expected;
    for (const QString &line : expectedLines) {
        FUZZ_EXPECT(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')),
                    "no line breaks inside a line");
        // Every line, the last included, ends in CR LF. A file without a final line break
        // therefore fails, and an empty list expects an empty file.
        expected += codepage::encode(line) + "\r\n";
    }
    FUZZ_EXPECT(bytes == expected, "the file holds exactly its lines");
    file.close();
    QFile::remove(result.FilePath);
}

} // namespace fuzz
