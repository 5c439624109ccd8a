#pragma once
// Writing the ZEV report back as a ZEV test file, in the layout the upload
// writes, plus the two compensation lines the reader restores:
//   88 "-", "ZEV Report", the ten labelled header lines (the report keeps
//   no mode: its mode is empty),
//   rule, column heading, rule, one tap line per tap, an empty line,
//   "TEMP COMPENSATION FACTOR:" and "TEMP COMPENSED:" with their values.
// Tap lines use the upload's 14-column print zones; an empty item is written
// "---", line breaks in a cell as blanks, and blanks inside a tap or winding
// "_", so that every field stays one token (a current keeps its blank before
// the unit). A resistance is written so that the reader takes it back as that
// one field (ZevSavedTapLine).

#include "formats/zev/ZevTestFileReader.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct ZevSavedReport {
    ZevReportHeader Header;  // DateTime written after "Date/Time:" as it stands
    std::vector<ZevTapRow> Rows;
    QString CompensationMaterial;    // after "TEMP COMPENSATION FACTOR:"
    QString CompensatedTemperature;  // after "TEMP COMPENSED:"
};

// Every line of the saved file (without line ends).
QStringList ZevSavedFileLines(const ZevSavedReport &report);
// One tap line of the saved file, which the reader (SplitZEVTapLine) splits
// back into the same fields: the taps, windings and total time as written,
// the current and interval as the next save writes them again, and each
// resistance as the first of these forms that reads back as itself, written
// so that a save of the reopened row writes the same line:
//   - trimmed, its number normalised (FormatLeadingZeroValue), "---" when
//     empty: "12.345 mOhm", "OFF", "x kOhm", "--- mOhm", as in every file
//     the upload writes;
//   - as the reader reads that text when it takes it whole: "12.3mOhm" is
//     written "12.3 mOhm", "1E3ohm" "1000 ohm";
//   - its blanks written "_": "5 5 mOhm" is written "5_5_mOhm", "OFF mOhm"
//     "OFF_mOhm";
//   - that with a final "_", where a tap after it would still read as its
//     unit: "5" before a tap "mOhm" is written "5_", "x y" before "ohm"
//     "x_y_".
QString ZevSavedTapLine(const ZevTapRow &row);

// A resistance text with its number normalised: split at the first blank;
// when the part before it is a whole number ("." decimal sign), it is written
// as its shortest decimal text with a "0" before a leading point (.5 gives
// 0.5, 012.340 gives 12.34); anything else is returned unchanged.
QString FormatLeadingZeroValue(const QString &text);

// True when a file (not a folder) of that path exists.
bool FileExistsByDir(const QString &path);

// The copy name to save to when the chosen file is the current test file:
// current "12-3.zev" gives "12-3(1).zev", then (2) and on while the name is
// taken; a current copy "12-3(4).zev" gives "12-3(5).zev" or the first free
// number after it. A number of any length is increased whole. Any other name
// ending in ")" ("x(a).zev") gets "(1)" like any name.
QString MakeUniqueZEVFileName(const QString &currentPath, const QString &chosenPath,
                              const std::function<bool(const QString &)> &exists = FileExistsByDir);

// Writes the lines in the program's code page (text/CodePage.h; a character
// it cannot hold as "?", which the report asks about first) with CR LF
// through a temporary file that replaces path only once every write, the
// flush and the rename succeeded (platform::SafeFileWriter). False with the system's reason in errorText on
// failure; an earlier file of that name is then left as it was, and no new
// file is left behind.
bool WriteZEVTestFileLines(const QString &path, const QStringList &lines, QString *errorText = nullptr);
