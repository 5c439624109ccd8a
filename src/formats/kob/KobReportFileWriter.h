#pragma once
// The KOB report file: its file name, the texts of its lines, and the
// writer of one uploaded test.

#include "formats/kob/KobReplyDecoder.h"
#include "formats/UploadFileJob.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Each of < > * ? | / \ : $ & % replaced by "_" (same length).
QString ReplaceInvalidFileNameChars(const QString &text);

// Month text of the KOB date line: "Jan. " to "Jun. " end in a blank,
// "Jul." to "Dec." do not; any other month gives "".
QString GetKOBMonthAbbrev(int month);

// File-name part made from the current transformer's serial text: letters,
// digits, blank, "_", "." and "-" are kept, every other character (path
// separators, control characters, quotes, ...) becomes "_".
QString CleanKobFileNamePart(const QString &serial);

// Name of the KOB report file: "<fileIndex>-<cleaned serial>.txt".
QString KobReportFileName(int fileIndex, const QString &serial);

// Points written per excitation section: the instrument sends 100.
constexpr int KobMaxSectionPoints = KobCurvePoints;

// Insulation resistance text of a test row (at most 9 characters, so a blank
// always separates it from the test-voltage column): "---" when not
// measured, "Error" below 0, ">1G" above 10^9 ohms, "<2M" below 2*10^6,
// else the value to 7 significant digits as a plain integer ("5000000",
// "12345680"; only 10^9 itself is written "1E+09").
QString KobInsulationText(float ohms, bool measured);
// Test row of record `index` (from 0): 14 texts at the fixed positions 2, 8,
// 18, 30, 40, 52, 62, 73, 82, 93, 105, 116, 130 and 140.
QString KobTestRow(int index, const KobTapRecord &record);
// Excitation section of record `index`: two empty lines, "Ref Test #nn", a
// rule, the heading, a rule, and one line per point (PointCount, at most 100).
QStringList KobExcitationSection(int index, const KobTapRecord &record);
// Every line of the KOB report file for this header and data reply.
// rowCount (when given) receives the number of test rows.
QStringList KobReportFileLines(const KobTestHeader &header, const QString &deviceSerialNumber,
                               const QByteArray &dataFrame, int *rowCount = nullptr);

// Writes the KOB report file of one uploaded test into
// <DataFolder>/KOB/Files/<FolderStamp>/, through a temporary file renamed
// into place. Reports failure (folder not creatable, file not writable, bad
// stamp or data folder) through the result; the upload counts the file as
// written only when Ok is true.
UploadFileResult WriteKOBTestFile(const UploadFileJob &job, const KobTestHeader &header,
                                  const QByteArray &dataFrame);
