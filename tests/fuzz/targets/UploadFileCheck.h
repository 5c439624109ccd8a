#pragma once
// Shared checks of the decode -> write targets: the file the writer reports
// is in the run folder, alone (no temporary file left), holds exactly the
// expected lines as Windows-1252 with CR LF, and no line breaks early.

#include <QString>
#include <QStringList>

struct UploadFileResult;

namespace fuzz {

// The run folder the targets write into (cleared before each write).
QString UploadDataFolder();
// Empties <data folder>/<family>/Files/run/ before a write.
void ClearRunFolder(const QString &family);
void CheckWrittenFile(const UploadFileResult &result, const QString &family, const QStringList &expectedLines);

} // namespace fuzz
