// A KOB report file opened as the condensed report opens it, without the
// window: the whole input is the file. The report computes its tap table and
// its compensated column (copper, Ts 75, Tm 25); each of the three knee
// standards is chosen in turn, as the knee menus choose them, and the knee
// points computed; the workbook is made as the export makes it, under one
// standard. Expectations:
//  - a knee cursor is shown only for a tap with a knee voltage; it then sits
//    on a point of the tap's table, the first whose voltage reaches the knee
//    voltage, and the standard's current text is that point's current;
//  - choosing another standard and then the first again gives the same
//    cursors;
//  - the tap table holds each tap with a row once, in tap order, numbered
//    from 1, the insulation on the X1-X2 row only; the curves drawn are
//    those of taps with a row, and the graph's full scale is whole decades
//    a double holds;
//  - a compensated value is three decimals, a blank and the unit read with
//    the winding resistance's number, or empty where that is no measurement
//    or 0;
//  - the workbook cells lie only where the template has cells (D3:D10, C12,
//    K3:K11, M14, C15:M24, P4:EE23), each once: the header, the rows in use
//    without gaps with the compensated values shown, and every curve point, a
//    number only when it is a finite one.

#include "FuzzTargets.h"

#include "formats/kob/KobReportFileReader.h"
#include "kob/KobExcelCells.h"
#include "kob/KobKneePoints.h"
#include "kob/KobTapTable.h"
#include "platform/GraphScale.h"
#include "platform/workbook/CellNames.h"
#include "shell/CompensedResistance.h"
#include "text/StringUtils.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace fuzz {

namespace {

const KneeStandard kStandards[] = {KneeStandard::Ieee30, KneeStandard::Ieee45, KneeStandard::AnsiIec1050};
const CompensationSettings kCopper{TkCopper, 75, 25};

void checkKneePoints(const KobReportFile &report, KneeStandard standard)
{
    for (int k = 0; k < KobTapCount; ++k) {
        const KobKneePointRecord &knee = report.KneePoint[k];
        const KobTapResult &tap = report.KobTapResults[k];
        const QString &voltage = KneeVoltageText(tap, standard);
        if (voltage.isEmpty()) {
            FUZZ_EXPECT(knee.V == 0 && knee.I == 0, "no knee point without a knee voltage");
            continue;
        }
        if (!KneeCursorVisible(knee))
            continue;
        const KobTapCurve &curve = report.KOBRefTestCurves[k];
        const double wanted = KneeVoltageOfText(voltage);
        int n = 0;
        while (n < KobCurveEntries && !(curve.TabV[n] == knee.V && curve.TabI[n] == knee.I))
            ++n;
        FUZZ_EXPECT(n < KobCurveEntries, "a shown knee cursor sits on a point of the tap's table");
        if (n == KobCurveEntries)
            continue;
        FUZZ_EXPECT(knee.V >= wanted, "the knee point's voltage reaches the knee voltage");
        for (int m = 0; m < n; ++m)
            FUZZ_EXPECT(!(curve.TabV[m] >= wanted), "the knee point is the first point that reaches it");
        KobTapResult texts = tap;
        FUZZ_EXPECT(KneeCurrentText(texts, standard) == NumberToText(knee.I),
                    "the standard's current text is the knee point's current");
    }
}

bool sameKneePoints(const KobReportFile &a, const KobReportFile &b)
{
    for (int k = 0; k < KobTapCount; ++k) {
        // Bit for bit: the table entries are never NaN (the reader keeps
        // every entry above 0).
        if (!(a.KneePoint[k].V == b.KneePoint[k].V && a.KneePoint[k].I == b.KneePoint[k].I))
            return false;
    }
    return true;
}

void checkTapTable(const KobReportFile &report, const std::vector<KobTapTableRow> &rows)
{
    int withRow = 0;
    for (int k = 0; k < KobTapCount; ++k)
        withRow += report.KobTapNames[k].isEmpty() ? 0 : 1;
    FUZZ_EXPECT(int(rows.size()) == withRow, "one table row per tap with a row");
    int lastTap = -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const KobTapTableRow &row = rows[i];
        FUZZ_EXPECT(row.Tap > lastTap && row.Tap < KobTapCount, "the rows in tap order, each tap once");
        lastTap = row.Tap;
        FUZZ_EXPECT(row.TestNumber == QString::number(i + 1), "rows numbered from 1");
        FUZZ_EXPECT(row.TapName == KobTapOrder[row.Tap], "a row shows its own tap");
        FUZZ_EXPECT(row.HasInsulation == (row.Tap == 0), "the insulation on the X1-X2 row only");
        FUZZ_EXPECT(row.HasInsulation || row.InsulationResistance.isEmpty(), "no insulation on other rows");
        FUZZ_EXPECT(row.WindingResistance == report.KobTapResults[row.Tap].WindingResistance,
                    "the winding resistance as read");
    }
    const int inUse = KobRowsInUse(report);
    FUZZ_EXPECT(inUse >= 0 && inUse <= KobTapCount, "0 to 10 rows in use");
    for (int tap : PlottedTaps(report))
        FUZZ_EXPECT(!report.KobTapNames[tap].isEmpty(), "a curve only for a tap with a row");
}

// The graph's full scale as the window takes it, shown on logarithmic axes
// in whole decades.
void checkFullScale(const KobReportFile &report)
{
    const KobFullScale scale = FullScaleOf(report);
    for (const auto &[low, high] : {std::pair{scale.minX, scale.maxX}, std::pair{scale.minY, scale.maxY}}) {
        FUZZ_EXPECT(low > 0 && low <= high && std::isfinite(high), "a full scale of the curves' points");
        const platform::AxisSpan span = platform::SnapLogSpanToDecades(low, high);
        FUZZ_EXPECT(std::isfinite(span.min) && std::isfinite(span.max) && span.min > 0 && span.min < span.max,
                    "a full scale of whole decades a double holds");
    }
}

// What the window's compensated column shows for a winding resistance.
QString compensated(const QString &winding)
{
    const QString text = CompensateResistance(winding, QStringLiteral("KOB"), kCopper, QLocale::c()).Text;
    const MeasuredValue m = ReadMeasurement(winding);
    const double ratio = (kCopper.Tk + kCopper.Ts) / (kCopper.Tk + kCopper.Tm);
    const bool shown = m.Number && *m.Number != 0 && std::isfinite(*m.Number * ratio);
    FUZZ_EXPECT(text.isEmpty() != shown, "a compensated value exactly for a measurement other than 0: "
                                             + winding.toStdString());
    if (!shown || text.isEmpty())
        return text;
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    FUZZ_EXPECT(blank > 0 && text.mid(blank + 1) == m.Unit, "the unit read with the number: " + text.toStdString());
    const QString number = text.left(blank);
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    FUZZ_EXPECT(point >= 1 && number.size() - point - 1 == 3, "three decimals: " + text.toStdString());
    const double rs = *m.Number * ratio;
    FUZZ_EXPECT(std::abs(TextToNumber(number) - rs) <= 0.0005 + std::abs(rs) * 1e-15,
                "the compensated value as computed: " + text.toStdString());
    return text;
}

bool inTemplate(int row, int column)
{
    const int C = 3, D = 4, K = 11, M = 13, P = 16, EE = 135;
    return (column == D && row >= 3 && row <= 10) || (column == C && row == 12)
        || (column == K && row >= 3 && row <= 11) || (column == M && row == 14)
        || (column >= C && column <= M && row >= 15 && row <= 24)
        || (column >= P && column <= EE && row >= 4 && row <= 23);
}

void checkCells(const std::vector<kob::KobExcelCell> &cells, const kob::KobExcelExportInput &input,
                KneeStandard standard)
{
    constexpr int kRows = 24;
    constexpr int kColumns = 135;  // EE
    std::vector<bool> seen(std::size_t((kRows + 1) * (kColumns + 1)), false);
    const auto wasSeen = [&](int row, int column) { return bool(seen[std::size_t(row * (kColumns + 1) + column)]); };
    int tapRowCells = 0;
    int curveCells = 0;
    for (const kob::KobExcelCell &c : cells) {
        int row = 0;
        int column = 0;
        FUZZ_EXPECT(platform::workbook::parseCellName(c.cell, &row, &column), "a cell name: " + c.cell.toStdString());
        FUZZ_EXPECT(inTemplate(row, column), "a cell the template has: " + c.cell.toStdString());
        if (!inTemplate(row, column))
            continue;
        FUZZ_EXPECT(!wasSeen(row, column), "each cell once: " + c.cell.toStdString());
        seen[std::size_t(row * (kColumns + 1) + column)] = true;
        if (row >= 15 && column <= 13)
            ++tapRowCells;
        if (column >= 16) {
            ++curveCells;
            FUZZ_EXPECT(!c.isNumber || std::isfinite(c.number), "a curve point is a finite number or empty");
            FUZZ_EXPECT(c.isNumber || c.text.isEmpty(), "a curve point that is no number is empty");
        } else {
            FUZZ_EXPECT(!c.isNumber, "header and table cells are texts");
        }
    }
    FUZZ_EXPECT(curveCells == 2 * KobTapCount * kob::KobCurvePoints, "every curve point written");
    int visible = 0;
    for (const kob::KobExcelTapRow &r : input.TapRows)
        visible += r.visible ? 1 : 0;
    FUZZ_EXPECT(tapRowCells == 11 * visible, "eleven cells per row in use");
    FUZZ_EXPECT(wasSeen(14, 13) == input.TapRows[0].visible, "the insulation heading with row 1");
    for (int i = 0; i < visible; ++i)
        FUZZ_EXPECT(wasSeen(15 + i, 3), "the rows in use without gaps");
    FUZZ_EXPECT(cells.size() > 16 && cells[16].cell == QLatin1String("K10")
                    && cells[16].text == KneeStandardText(standard),
                "the knee standard in K10");
}

} // namespace

int FuzzKobReport(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString name = QStringLiteral("1-SN1234_A.txt");
    const KobReadResult read = ReadKobReportFile(bytes, name);
    if (!read.ok())
        return 0;
    KobReportFile report = read.Report;

    // Tap table and compensated column, as the window fills them.
    const std::vector<KobTapTableRow> rows = KobTapTableRows(report);
    checkTapTable(report, rows);
    const int inUse = KobRowsInUse(report);
    kob::KobShownCompensation shown;
    shown.Compensation = QStringLiteral("Copper (TK=234.5)");
    for (int r = 0; r < KobTapCount && r < int(rows.size()); ++r) {
        shown.Rows[std::size_t(r)].Tap = rows[std::size_t(r)].TapName;
        shown.Rows[std::size_t(r)].WindingResistance = rows[std::size_t(r)].WindingResistance;
        if (r < inUse)
            shown.Rows[std::size_t(r)].CompensatedResistance = compensated(rows[std::size_t(r)].WindingResistance);
    }

    checkFullScale(report);
    for (KneeStandard standard : kStandards) {
        FindKneepoint(report, standard);
        checkKneePoints(report, standard);
        const KobReportFile chosen = report;
        for (KneeStandard other : kStandards)
            FindKneepoint(report, other);
        FindKneepoint(report, standard);
        FUZZ_EXPECT(sameKneePoints(chosen, report), "another standard and back: the same cursors");
    }

    // The workbook as the export makes it: the file read again, under one of
    // the standards (it shows only in K10; the input's size chooses it, so
    // that each input writes one workbook).
    const KneeStandard standard = kStandards[size % 3];
    KobReadResult again = ReadKobReportFile(bytes, name);
    FUZZ_EXPECT(again.ok(), "the file reads again for the export");
    again.Report.KobReportHeader.KneeType = KneeStandardText(standard);
    kob::KobExcelExportInput input = kob::KobExcelExportInputFor(again.Report, QStringLiteral("Insulation"));
    kob::AddShownCompensation(input, shown);
    const std::vector<kob::KobExcelCell> cells = kob::KobExcelCells(input);
    checkCells(cells, input, standard);
    for (int r = 0; r < KobTapCount; ++r)
        if (input.TapRows[std::size_t(r)].visible && r < int(rows.size()))
            FUZZ_EXPECT(input.TapRows[std::size_t(r)].CompensatedResistance
                            == shown.Rows[std::size_t(r)].CompensatedResistance,
                        "the compensated value shown goes to its row");
    return 0;
}

} // namespace fuzz
