#pragma once
// Reading a ZEV test file, as the upload and the report's save write it.
//
// The reader works on the file's bytes (text in the program's code page,
// text/CodePage.h; lines ended by CR LF, LF or CR); the file itself is read
// whole and closed before any of this runs. From the top:
//   - lines before the first line that contains "Date" are skipped;
//   - that line and the nine after it are the header lines; a value is the
//     line from its 15th character on, without surrounding blanks;
//   - the three lines after them (rule, column heading, rule) are skipped;
//   - the lines after those are the raw tap lines: the tap lines themselves
//     and what follows them (the closing rule of an uploaded file, or the
//     empty line and the two compensation lines of a saved one);
//   - "TEMP COMPENSATION FACTOR:" and "TEMP COMPENSED:" lines, anywhere from
//     the second line on, give the two compensation values ("NAV" when the
//     file has no such line).
// Comparisons are exact and case-sensitive.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// Marker stored after the last raw tap line when the file ends first.
inline const QString ZevEndOfFileMarker = QStringLiteral("Fin de Fichier");
// Value of a compensation key the file does not hold.
inline const QString ZevKeyNotAvailable = QStringLiteral("NAV");

// The ten header values, in the order of the header lines.
struct ZevReportHeader {
    QString DateTime;
    QString Mode;
    QString Serial;
    QString Company;
    QString Station;
    QString Designation;
    QString Manufacturer;
    QString Operator;
    QString Temperature;
    QString Notes;
};

// One tap line split into its fields (the reader's forms: a resistance is a
// number, a blank and a unit, or "OFF", "OVER", "---"; a current is digits, a
// blank and a unit). Interval is empty when the line holds no number there.
struct ZevTapRow {
    QString TapA;
    QString WindingA;
    QString ResistanceA;
    QString TapB;
    QString WindingB;
    QString ResistanceB;
    QString Current;
    std::optional<double> Interval;
    QString Total;
};

// Raw tap lines kept of a file: up to 122 taps and the line that closes the
// table after them.
constexpr int ZevMaxTapLines = 123;

struct ZevTestFileContent {
    enum Status {
        Ok,
        NoDateLine,   // no line contains "Date": not a ZEV test file
        EndsEarly,    // the file ends inside the header or the column heading
    };
    Status status = Ok;
    std::array<QString, 10> HeaderLines;
    ZevReportHeader Header;
    // The lines after the column heading, at most ZevMaxTapLines; when the
    // file ends first the last entry is ZevEndOfFileMarker.
    QStringList TapLines;
    QString TempCompensationFactor = ZevKeyNotAvailable;
    QString CompensatedTemperature = ZevKeyNotAvailable;
};

// Reads a whole ZEV test file from its bytes.
ZevTestFileContent ReadZEVTestFile(const QByteArray &bytes);

// Reads the file at path whole (it is closed again before parsing). False with
// errorText set when the file cannot be read or is larger than any test file
// (TestFileRead.h).
bool ReadZEVTestFileAt(const QString &path, ZevTestFileContent &content, QString *errorText = nullptr);

// The value of the first key line for key among lines 1 and on ("TEMP
// COMPENSATION FACTOR:" or "TEMP COMPENSED:"): the trimmed line after the
// key, without one "," directly after it, trimmed. Nothing when absent.
std::optional<QString> FindKeyValue(const QStringList &lines, const QString &key);

// The tap count's rule for one raw line: counted when it is not empty, not
// "-" and not the end marker. A line beginning with "TEMP COMPENSATION" is
// counted and ends the count.
bool IsCountedZevLine(const QString &line);
bool EndsZevLineCount(const QString &line);

// Header value of a header line: from its 15th character on, control
// characters read as blanks, trimmed.
QString ZevHeaderValue(const QString &line);

// One raw tap line split into fields. Tokens are separated by blanks (tabs
// do not separate): lead item, tap A, winding A, resistance A, tap B,
// winding B, resistance B, current, interval (its leading number), total
// time. Fields the line does not reach stay empty.
// A resistance (ReadZevResistance) is one or two tokens.
// A current is one token such as "10A" or "---", or digits and a unit token
// as the save writes it, "0 A" included; a bare number of milliamperes reads
// as "<n> mA".
ZevTapRow SplitZEVTapLine(const QString &line);

// The resistance field of a split tap line from token p on; p moves past the
// tokens it takes.
//   - "OFF" and "OVER" are one token.
//   - "---" takes an ohm unit after it ("--- mOhm"), else stands alone.
//   - A token that ends in "_", or a number joined to the rest of its token
//     by "_" ("5_5_mOhm"), is one field as it stands: the save's form of a
//     resistance with blanks inside, or of one a neighbour would otherwise
//     read as its unit.
//   - A number with its unit attached ("12.3mOhm") is one token; else a
//     number takes the next token as its unit, unless that begins with a
//     digit, a sign, a point or a comma, as a unit never does. The number is
//     written as NumberToText writes it, unless a double cannot hold it
//     ("5e-999") or it runs on into such a character ("1,5"): it is then kept
//     as it stands, with its unit all the same.
//   - A text that begins with no number (",5", "inf", "Error", "x") is kept
//     as it stands, with the next token as its unit when that is an ohm unit,
//     else alone.
// An ohm unit is "ohm" in any letter case, with one letter of a prefix
// before it and an "s" after it allowed: "mOhm", "µOhm", "kOhm", "Ohms",
// "OHM".
QString ReadZevResistance(const QStringList &tokens, qsizetype &p);

// The text a resistance cell is measured from (its number and unit): "_"
// read as the blank it stands for in the save's forms, so that "5_5_mOhm",
// saved for a typed "5 5 mOhm", is no more a measurement than the typed text
// was, and "5_" is the number 5 as "5" is.
QString ZevResistanceAsMeasured(const QString &cell);

