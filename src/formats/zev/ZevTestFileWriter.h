#pragma once
// The ZEV test file: its file name, the texts of its lines, and the writer
// of one uploaded test.

#include "formats/UploadFileJob.h"
#include "formats/zev/ZevReplyDecoder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Month text of the ZEV date line: "Jan.", ..., "May" (no dot), ..., "Dec.";
// any other month gives "".
QString GetZEVMonthAbbrev(int month);

// Name of the ZEV test file: "<fileIndex>-<testNumber>.zev".
QString ZevTestFileName(int fileIndex, int testNumber);

// Resistance item of a tap line: "OFF" and "OVER" as they are, the
// instrument's value and unit followed by "hm" ("12.345 mO" gives
// "12.345 mOhm"), and an empty (or blank) text "---".
QString ZevResistanceItem(const QString &instrumentText);
// Total-time item of a tap line: "00:00:00" (see the writer).
QString ZevTotalTimeText();
// Tap line of one record: ten items in 14-column print zones.
QString ZevTapLine(const ZevRecord &record);
// Every line of the ZEV test file for this header and data reply. rowCount
// (when given) receives the number of tap lines.
QStringList ZevTestFileLines(const ZevTestHeader &header, const QByteArray &dataFrame, int *rowCount = nullptr);

// Writes the ZEV test file of one uploaded test into
// <DataFolder>/ZEV/Files/<FolderStamp>/, through a temporary file renamed
// into place. Reports failure through the result; the upload counts the file
// as written only when Ok is true.
UploadFileResult WriteZEVTestFile(const UploadFileJob &job, const ZevTestHeader &header,
                                  const QByteArray &dataFrame);
