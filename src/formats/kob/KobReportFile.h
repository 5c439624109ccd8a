#pragma once
// A KOB report file as read: the header lines and values, the test rows, the
// results per tap, the excitation tables, and the knee points of the chosen
// standard once the report is shown. The reader returns it
// (KobReportFileReader.h); the condensed report window keeps its own copy of
// the report it shows.
//
// Every per-tap item exists ten times, indexed 0 to 9 in the fixed tap order
// of KobTapOrder ("X1-X2" ... "X4-X5"); the reader, the tap table, the curves
// and the workbook all use that order.

#include <QString>

#include <array>

inline constexpr int KobTapCount = 10;        // taps of the fixed order, rows of the tap table
inline constexpr int KobCurveEntries = 120;   // entries of an excitation table (point numbers 1 to 120)
inline constexpr double KobCurveFiller = 0.0001;  // value of an excitation table without points

// "X1-X2", "X1-X3", "X1-X4", "X1-X5", "X2-X3", "X2-X4", "X2-X5", "X3-X4",
// "X3-X5", "X4-X5".
extern const std::array<QString, KobTapCount> KobTapOrder;
// Index of a tap name in KobTapOrder (exact, case-sensitive); -1 for any
// other text.
int KobTapIndex(const QString &tapName);

// The sixteen raw header lines of the file, each with its label and value.
struct KobHeaderLinesRecord {
    QString Company;
    QString Designation;
    QString Serial;
    QString Temperature;
    QString Ratio;
    QString Phase;
    QString Class;
    QString Notes;  // the "Notes:" line with its continuation lines appended
    QString Date;
    QString Time;
    QString Station;
    QString Manufacturer;
    QString Operator;
    QString InstrumentSN;
    QString VoltageRating;
    QString Position;
};

// Header values of the loaded report.
struct KobReportHeaderRecord {
    QString FileName;        // the file's name without its folder
    QString Company;
    QString Designation;
    QString CTSerialNumber;  // "Serial:" line: the tested transformer
    QString Temperature;
    QString Ratio;
    QString Phase;
    QString Class;
    QString Notes;
    QString DateTime;        // date and time values joined by three blanks
    QString Station;
    QString Manufacturer;
    QString Operator;
    QString InstrumentSerialNumber;  // "KOB S/N:" line: the instrument
    QString VoltageRating;
    QString Position;
    QString KneeType;        // the chosen knee standard's text, set when the report is shown
};

// Results of one tap, as texts of its test row: trimmed, and empty where the
// file has "---", "NA" or nothing. The six knee fields are the tap's knee
// texts: the voltages come from the row (a number, optionally followed by
// "k" or "m"); the currents (mA, "." as decimal sign) are written by the knee
// snap of the standard (KobKneePoints.h) and stay empty until it finds the
// knee on the tap's curve.
struct KobTapResult {
    QString NPRatio;                // nameplate ratio "primary:secondary"
    QString MeasuredRatio;
    QString ErrorPercent;
    QString PhaseAngle;
    QString Polarity;               // "POS" or "NEG"
    QString IEEE45V;
    QString IEEE45I;
    QString IEEE30V;
    QString IEEE30I;
    QString AnsiV;
    QString AnsiI;
    QString WindingResistance;      // ohms
    QString InsulationResistance;   // the value followed by "ohm ", or empty
};

// Excitation tables of one tap: entry n (1 to 120) of the n-th point is at
// index n - 1. Volts and milliamperes. After a read every entry is above 0:
// the entries after the last point repeat it, and a tap without points holds
// KobCurveFiller everywhere.
struct KobTapCurve {
    std::array<double, KobCurveEntries> TabV{};
    std::array<double, KobCurveEntries> TabI{};
};

// The knee point of the chosen standard on one tap's curve.
struct KobKneePointRecord {
    double V = 0;  // volts
    double I = 0;  // milliamperes; 0 when the tap has no knee point to show
};

struct KobReportFile {
    // Full path of the file it was read from; empty when none.
    QString Path;
    KobHeaderLinesRecord KobHeaderLines;
    KobReportHeaderRecord KobReportHeader;
    // Rows 1 to 10 of the file's test table, in file order (index 0 is row 1).
    std::array<QString, KobTapCount> KobTestLines;
    // Number of the file's test rows in use: the non-empty rows read, at most 10.
    int KobTestCount = 0;
    // Per tap: the tap name of the row found for it, empty when not measured.
    std::array<QString, KobTapCount> KobTapNames;
    std::array<KobTapResult, KobTapCount> KobTapResults;
    std::array<KobTapCurve, KobTapCount> KOBRefTestCurves;
    std::array<KobKneePointRecord, KobTapCount> KneePoint;
    // Insulation test voltage of the "X1-X2" row when it is "500" or "1000",
    // else empty; HasX1X2Row tells whether that row was read at all (the
    // insulation heading changes only then).
    QString InsulationTestVoltage;
    bool HasX1X2Row = false;
};

// Empties every header value and every result text that the reader fills
// from the file (the knee currents stay).
void FlushKOBReportData(KobReportFile &report);
// Sets every entry of the twenty excitation tables to 0.
void FlushKOBRefTestArrays(KobReportFile &report);
