#pragma once
// The cells of the KOB report's workbook: what the export writes into the
// first worksheet of the template, as plain values (no workbook, no window).
//
// The template lies in the program folder: "TMP2-<language file base
// name>.xlsx" (TMP2-en.xlsx, TMP2-fr.xlsx, TMP2-polish.xlsx) when it exists,
// else "TMP2.xlsx". Its first worksheet receives
//   D3:D10, C12, K3:K11  the report header and the compensation text;
//   C15:M24              the visible rows of the tap table, without gaps
//                        (M14: the insulation heading, when row 1 is shown);
//   P4:EE23              the excitation curves: per tap in tap order a
//                        current row (mA) then a voltage row (V), points 1
//                        to 120 in P to EE.
// Header and tap-table cells are written as the texts the report shows;
// curve points as numbers. Everything else of the template stays as it is.

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

#include "formats/kob/KobReportFile.h"

namespace kob {

using ::KobTapCount;
inline constexpr int KobCurvePoints = 120;

// The loaded report's header, field for field (all texts as shown).
struct KobExcelHeader {
    QString FileName;      // D3
    QString Company;       // D4
    QString Designation;   // D5
    QString CTSerialNumber;  // D6
    QString Temperature;   // D7
    QString Ratio;         // D8
    QString Phase;         // D9
    QString Class;         // D10
    QString Notes;         // C12
    QString DateTime;      // K3
    QString Station;       // K4
    QString Manufacturer;  // K5
    QString Operator;      // K6
    QString InstrumentSerialNumber;  // K7
    QString VoltageRating;  // K8
    QString Position;      // K9
    QString KneeType;      // K10
};

// One row of the report window's tap table: the captions of its labels.
struct KobExcelTapRow {
    bool visible = false;
    QString Tap;                    // C  lbTapTest
    QString KneeIeee30;             // D  lbIEE30Test
    QString KneeIeee45;             // E  lbIEE45Test
    QString KneeAnsiIec1050;        // F  lbAINSIIC1050Test
    QString NameplateRatio;         // G  lbNPRATIOTest
    QString MeasuredRatio;          // H  lbMSRATIOTest
    QString ErrorPercent;           // I  lbErrorTest
    QString PhaseAngle;             // J  lbPhaseTest
    QString WindingResistance;      // K  lbWindingResTest
    QString CompensatedResistance;  // L  lbWindingCompTest
    QString InsulationResistance;   // M  lbInsulationResistanceTest
};

// One tap's excitation curve: entry i is point i + 1.
struct KobExcelCurve {
    std::array<double, KobCurvePoints> CurrentMilliamps{};  // TabIxxxx
    std::array<double, KobCurvePoints> Volts{};             // TabVxxxx
};

struct KobExcelExportInput {
    KobExcelHeader Header;
    QString Compensation;  // K11: the text of the window's compensation box
    // Window rows 1 to 10 (index 0 is row 1).
    std::array<KobExcelTapRow, KobTapCount> TapRows;
    QString InsulationHeading;  // M14: caption of the insulation column's heading
    // In tap order X1-X2, X1-X3, X1-X4, X1-X5, X2-X3, X2-X4, X2-X5, X3-X4, X3-X5, X4-X5.
    std::array<KobExcelCurve, KobTapCount> Curves;
    // Folder the save dialog opens in (e.g. that of the report file); may be empty.
    QString SaveFolder;
};

// The input for a report as read from its file: its header (the knee type as
// the report holds it), the tap-table rows the report window shows for that
// file (rows in use visible, in tap order), the insulation heading made from
// insulationCaption, and the curves. Nothing of a compensation: Compensation
// and the compensated column stay empty; SaveFolder too.
KobExcelExportInput KobExcelExportInputFor(const ::KobReportFile &report, const QString &insulationCaption);

// A row of the tap table as the report window shows it (its label texts).
struct KobShownRow {
    QString Tap;
    QString WindingResistance;
    QString CompensatedResistance;
};

// What the report window shows of the compensation: the combo's text and
// window rows 1 to 10.
struct KobShownCompensation {
    QString Compensation;
    std::array<KobShownRow, KobTapCount> Rows;
};

// Adds it to the input made for the same file read again: the combo's text
// goes to K11, and a compensated value goes with the visible input row of the
// same tap and winding value only (a row that changed in the file since it
// was shown gets none).
void AddShownCompensation(KobExcelExportInput &input, const KobShownCompensation &shown);

// One value for one cell of the first worksheet.
struct KobExcelCell {
    QString cell;  // "D3"
    bool isNumber = false;
    QString text;
    double number = 0;
    bool operator==(const KobExcelCell &) const = default;
};

// The cells the export writes, in writing order: header (K11 last), tap
// rows, curves. Curve points that are not finite numbers are written empty.
std::vector<KobExcelCell> KobExcelCells(const KobExcelExportInput &input);

// The template to use in folder for the language file base name ("en"):
// TMP2-<base>.xlsx when it exists, else TMP2.xlsx when that exists, else empty.
QString FindKobExcelTemplate(const QString &folder, const QString &languageBase);

} // namespace kob
