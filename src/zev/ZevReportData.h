#pragma once
// The loaded ZEV report: what the reader took from a ZEV test file, its tap
// lines split into the columns of the tap table, and the number of taps.
//
// The raw tap lines end with one line that closes the table (the closing
// rule of an uploaded file, or the "TEMP COMPENSATION FACTOR:" line of a
// saved one). The tap count is the number of counted lines less that closing
// line: an empty line, "-" and the end marker are not counted, and the count
// stops at the "TEMP COMPENSATION" line.

#include "formats/zev/ZevTestFileReader.h"

#include <QString>
#include <QStringList>

#include <vector>

// Rows of the report window's tap table.
constexpr int ZevReportRows = 122;

struct ZevReportData {
    ZevTestFileContent File;
    QString ReportFileName;            // file name of the test file, without its folder
    std::vector<ZevTapRow> TapColumns; // one entry per raw tap line
    int TapCount = 0;                  // taps shown, 0 to ZevReportRows
    bool MoreTapsThanRows = false;     // the file holds taps beyond ZevReportRows
};

// Counted raw tap lines among the first 123: not empty, not "-", not the end
// marker, up to and including the first "TEMP COMPENSATION" line. Taps plus
// the closing line for a file written by either writer.
int CheckNumberOfTAPInFiles(const QStringList &tapLines);

// Taps among the raw tap lines: the count less the closing line (a rule of
// dashes or the "TEMP COMPENSATION" line); a table that ends without one
// keeps its last tap. Not limited to the rows of the window.
int ZevTapLineCount(const QStringList &tapLines);

// The report of a read file.
ZevReportData MakeZevReport(const ZevTestFileContent &file, const QString &path);
