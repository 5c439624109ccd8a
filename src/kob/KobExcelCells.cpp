/*
 * Turns a KOB report read from its file into the plain cell values of the export workbook.
 * KobExcelExportInputFor copies the header, the tap-table rows and the curve tables into a
 * KobExcelExportInput. AddShownCompensation can then add what the report window shows of the
 * compensation. KobExcelCells flattens the input into cell writes in header, tap-row, curve order.
 * FindKobExcelTemplate picks the template file that those writes go into.
 */
#include "kob/KobExcelCells.h"

#include "formats/kob/KobReportFile.h"
#include "kob/KobTapTable.h"
#include "platform/FileExists.h"
#include "platform/workbook/CellNames.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace kob {

namespace {

KobExcelCell textCell(const QString &cell, const QString &text)
{
    return KobExcelCell{cell, false, text, 0};
}

// Handles single-letter columns only, which is enough because the tap rows end at column M: 'C'
// and 15 give "C15".
QString cellName(char column, int row)
{
    return QLatin1Char(column) + QString::number(row);
}

// Writes one worksheet row of a curve table, one cell per point. Each of the 120 entries yields a
// cell, so the row always spans P to EE.
void appendCurveRow(std::vector<KobExcelCell> &cells, int row,
                    const std::array<double, KobCurvePoints> &values)
{
    for (int i = 0; i < KobCurvePoints; ++i) {
        // Point i goes to column 16 + i, so point 1 lands in P and point 120 in column 135, EE.
        const QString cell = platform::workbook::cellName(row, 16 + i);  // P = 16
        // A NaN or infinite entry becomes an empty text cell, so the workbook never receives a
        // non-finite number.
        if (std::isfinite(values[size_t(i)]))
            cells.push_back(KobExcelCell{cell, true, QString(), values[size_t(i)]});
        else
            cells.push_back(textCell(cell, QString()));
    }
}

} // namespace

KobExcelExportInput KobExcelExportInputFor(const ::KobReportFile &report, const QString &insulationCaption)
{
    // The std::copy calls below rely on the report's curve length matching the export's 120
    // points; this check stops the build if the two ever differ.
    static_assert(::KobCurveEntries == KobCurvePoints);
    KobExcelExportInput input;
    const KobReportHeaderRecord &from = report.KobReportHeader;
    KobExcelHeader &h = input.Header;
    h.FileName = from.FileName;
    h.Company = from.Company;
    h.Designation = from.Designation;
    h.CTSerialNumber = from.CTSerialNumber;
    h.Temperature = from.Temperature;
    h.Ratio = from.Ratio;
    h.Phase = from.Phase;
    h.Class = from.Class;
    h.Notes = from.Notes;
    h.DateTime = from.DateTime;
    h.Station = from.Station;
    h.Manufacturer = from.Manufacturer;
    h.Operator = from.Operator;
    h.InstrumentSerialNumber = from.InstrumentSerialNumber;
    h.VoltageRating = from.VoltageRating;
    h.Position = from.Position;
    h.KneeType = from.KneeType;

    // As the report window fills its table for this file: the rows in use are
    // shown, filled with the measured taps in tap order.
    const std::vector<KobTapTableRow> rows = KobTapTableRows(report);
    // Visibility follows the test count, not the number of filled table rows. With a test count of
    // 3 but only two taps named, window row 3 is still visible but holds no texts.
    const int inUse = KobRowsInUse(report);
    for (int i = 0; i < inUse; ++i) {
        KobExcelTapRow &out = input.TapRows[size_t(i)];
        out.visible = true;
        // Visible rows past the filled table rows keep their empty texts.
        if (size_t(i) >= rows.size())
            continue;
        const KobTapTableRow &row = rows[size_t(i)];
        out.Tap = row.TapName;
        out.KneeIeee30 = row.IEEE30;
        out.KneeIeee45 = row.IEEE45;
        out.KneeAnsiIec1050 = row.Ansi;
        out.NameplateRatio = row.NPRatio;
        out.MeasuredRatio = row.MeasuredRatio;
        out.ErrorPercent = row.ErrorPercent;
        out.PhaseAngle = row.PhaseAngle;
        out.WindingResistance = row.WindingResistance;
        out.InsulationResistance = row.InsulationResistance;
    }
    // Only the heading's text depends on the file; it is written to M14 only when window row 1 is
    // visible.
    input.InsulationHeading = KobInsulationHeading(report, insulationCaption);

    // Every tap's curve is copied whether or not its table row is visible, so all ten curve row
    // pairs are written.
    for (int t = 0; t < KobTapCount; ++t) {
        const KobTapCurve &curve = report.KOBRefTestCurves[size_t(t)];
        std::copy(curve.TabI.begin(), curve.TabI.end(), input.Curves[size_t(t)].CurrentMilliamps.begin());
        std::copy(curve.TabV.begin(), curve.TabV.end(), input.Curves[size_t(t)].Volts.begin());
    }
    return input;
}

std::vector<KobExcelCell> KobExcelCells(const KobExcelExportInput &input)
{
    const KobExcelHeader &h = input.Header;
    std::vector<KobExcelCell> cells = {
        textCell("D3", h.FileName),      textCell("D4", h.Company),
        textCell("D5", h.Designation),   textCell("D6", h.CTSerialNumber),
        textCell("D7", h.Temperature),   textCell("D8", h.Ratio),
        textCell("D9", h.Phase),         textCell("D10", h.Class),
        textCell("C12", h.Notes),        textCell("K3", h.DateTime),
        textCell("K4", h.Station),       textCell("K5", h.Manufacturer),
        textCell("K6", h.Operator),      textCell("K7", h.InstrumentSerialNumber),
        textCell("K8", h.VoltageRating), textCell("K9", h.Position),
        textCell("K10", h.KneeType),     textCell("K11", input.Compensation),
    };

    // Visible window rows go to worksheet rows 15 on, hidden ones leave no gap.
    int row = 15;
    // Visible rows are packed from row 15. If window rows 1 and 3 are visible and row 2 is not,
    // they go to worksheet rows 15 and 16.
    for (int i = 0; i < KobTapCount; ++i) {
        const KobExcelTapRow &r = input.TapRows[size_t(i)];
        if (!r.visible)
            continue;
        // The ten label texts fill consecutive columns C to L. The insulation text goes separately
        // to M, after the heading.
        const QString *columns[] = {&r.Tap,           &r.KneeIeee30,     &r.KneeIeee45,   &r.KneeAnsiIec1050,
                                    &r.NameplateRatio, &r.MeasuredRatio, &r.ErrorPercent, &r.PhaseAngle,
                                    &r.WindingResistance, &r.CompensatedResistance};
        char column = 'C';
        for (const QString *text : columns)
            cells.push_back(textCell(cellName(column++, row), *text));
        // The heading goes out only with the first window row, so it is skipped when that row is
        // hidden.
        if (i == 0)
            cells.push_back(textCell("M14", input.InsulationHeading));
        cells.push_back(textCell(cellName('M', row), r.InsulationResistance));
        ++row;
    }

    // Tap t takes rows 4 + 2t (current) and 5 + 2t (voltage). Tap 9 gets rows 22 and 23, the
    // bottom of P4:EE23.
    for (int t = 0; t < KobTapCount; ++t) {
        appendCurveRow(cells, 4 + 2 * t, input.Curves[size_t(t)].CurrentMilliamps);
        appendCurveRow(cells, 5 + 2 * t, input.Curves[size_t(t)].Volts);
    }
    return cells;
}

QString FindKobExcelTemplate(const QString &folder, const QString &languageBase)
{
    const QDir dir(folder);
    // With an empty language base, the language-specific name is not tried and only TMP2.xlsx is
    // looked for.
    if (!languageBase.isEmpty()) {
        const QString own = dir.filePath(QStringLiteral("TMP2-") + languageBase + QStringLiteral(".xlsx"));
        if (FileExists(own))
            return own;
    }
    const QString plain = dir.filePath(QStringLiteral("TMP2.xlsx"));
    return FileExists(plain) ? plain : QString();
}

void AddShownCompensation(KobExcelExportInput &input, const KobShownCompensation &shown)
{
    input.Compensation = shown.Compensation;
    for (int i = 0; i < KobTapCount; ++i) {
        KobExcelTapRow &row = input.TapRows[size_t(i)];
        const KobShownRow &on = shown.Rows[size_t(i)];
        // A compensated value is taken only for a visible row with a tap name whose tap and
        // winding texts both equal the shown row's. Otherwise the row keeps its
        // CompensatedResistance, which is empty when the input comes from KobExcelExportInputFor.
        if (row.visible && !row.Tap.isEmpty() && on.Tap == row.Tap && on.WindingResistance == row.WindingResistance)
            row.CompensatedResistance = on.CompensatedResistance;
    }
}

} // namespace kob
