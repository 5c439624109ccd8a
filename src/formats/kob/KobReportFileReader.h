#pragma once
// Reading a KOB report file (uploaded, or written by the instrument onto a
// USB key) into a KobReportFile.
//
// The file is text in the program's code page (text/CodePage.h); lines may
// end in CR LF, LF or CR. In order: a preamble, the sixteen header lines
// from the first line that contains "Serial" (labels ignored, values cut at
// fixed positions), notes continuation lines up to an empty line or a rule, a
// rule, the column headings and a rule (each rule ends in "--"), the test
// rows up to the first empty line, then the "Ref Test #nn" excitation
// sections, each a rule, a heading, a rule and point lines "number volts
// current" up to an empty line.
// A current ending in "m" is in milliamperes, any other in amperes.
//
// A test row is cut into 14 columns at fixed positions only to learn which
// columns hold a value; the values are its blank-separated tokens, handed to
// those columns in order. A row whose token count does not match (a value
// that ran into the next column, such as an insulation value "4.37836E+08---")
// has its tokens placed by where each starts. "---" and "NA" read as empty.
//
// What is ignored is told in Warnings: rows after the tenth, sections not
// numbered 1 to 10, point numbers outside 1 to 120.

#include "formats/TestFileRead.h"
#include "formats/kob/KobReportFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

enum class KobReadError {
    None,
    EmptyFile,     // no byte, or nothing but blank lines
    NoSerialLine,  // no line contains "Serial": not a KOB report file
    EndsInHeader,  // the file ends before the sixteen header lines and the notes are complete
};

struct KobReadResult {
    KobReadError Error = KobReadError::None;
    bool ok() const { return Error == KobReadError::None; }
    // The report as read: header lines and values (KneeType empty), rows,
    // results, tables (corrected, every entry above 0), knee currents and
    // knee points empty.
    KobReportFile Report;
    QStringList Warnings;
};

// Reads the whole file's bytes. fileName (without folder) becomes the header's
// FileName.
KobReadResult ReadKobReportFile(const QByteArray &bytes, const QString &fileName);

// Reads the KOB report file at path: whole and closed again, refused unread
// when it is larger than any report file (TestFileRead.h). The report's Path
// is path.
struct KobFileRead {
    TestFileBytes::Status File = TestFileBytes::Ok;  // CannotOpen, TooLarge: nothing read
    QString FileError;                               // CannotOpen: the system's reason
    KobReadResult Read;
    bool ok() const { return File == TestFileBytes::Ok && Read.ok(); }
};
KobFileRead ReadKobReportFileAt(const QString &path);

// Header values from the raw header lines; KneeType is left empty.
KobReportHeaderRecord ExtractKOBReportHeader(const KobHeaderLinesRecord &lines, const QString &fileName);

// Every run of eight blanks, from the left, becomes three blanks.
QString ShrinkDateTimeSpaces(const QString &text);

// The 14 column texts of a test row (test number, tap, nameplate ratio,
// calculated ratio, measured ratio, error, phase, polarity, knee voltages of
// IEEE 45, IEEE 30 and IEC 10-50, winding resistance, insulation resistance,
// insulation test voltage); "---" and "NA" give empty texts.
std::array<QString, 14> SplitKOBTestLine(const QString &row);
