/*
 * Holds the editable texts of a ZEV report and turns them into ohm values, compensated texts and a
 * report to save. Fill copies a newly read report's header and tap rows into the fixed
 * RowCount-row cell table and resets the compensated columns. Edits then go through setCell.
 * FillCompensated, ChannelOhms and SavedReport all read the cells as they stand, so they see those
 * edits. SavedReport takes current, interval and total time from the report it is passed, matched
 * to the table by row index.
 */
#include "zev/ZevWorkingCopy.h"

#include "text/StringUtils.h"

#include <algorithm>

// Scales by the unit from the same reading as the number. For example, "250 mOhm" gives 250 / 1000
// = 0.25 ohm and "40 µOhm" gives 40 / 1000000 = 0.00004 ohm.
std::optional<double> ZevResistanceOhm(const QString &text)
{
    const MeasuredValue read = ReadMeasuredValue(ZevResistanceAsMeasured(text));
    // A text without a number gives nothing, whatever its unit.
    if (!read.Number)
        return std::nullopt;
    if (read.Unit == QStringLiteral("\u00B5Ohm"))
        return *read.Number / 1000000.0;
    if (read.Unit == QLatin1String("mOhm"))
        return *read.Number / 1000.0;
    return *read.Number;
}

// InstrumentSN is never assigned here, so it keeps its earlier text. All RowCount rows are
// written, not only TapCount of them.
void ZevWorkingCopy::Fill(const ZevReportData &report)
{
    const ZevReportHeader &h = report.File.Header;
    header.CompensedTemp.clear();
    header.FileName = report.ReportFileName;
    header.Date = h.DateTime;
    header.XFRSerialNumber = h.Serial;
    header.Company = h.Company;
    header.Station = h.Station;
    header.Designator = h.Designation;
    header.Manufacturer = h.Manufacturer;
    header.Operator = h.Operator;
    header.Temperature = h.Temperature;
    header.Notes = h.Notes;
    // Taken as the report gives it; ChannelOhms and SavedReport clamp it to 0..RowCount.
    TapCount = report.TapCount;
    for (int i = 0; i < RowCount; ++i) {
        auto &row = m_cells[i];
        if (i < int(report.TapColumns.size())) {
            const ZevTapRow &t = report.TapColumns[i];
            // The brace list follows the Column order. Both compensated cells start empty, and the
            // report's total time lands in TotalTime.
            row = {t.TapA, t.WindingA, t.ResistanceA, QString(), t.TapB, t.WindingB, t.ResistanceB, QString(),
                   t.Total};
        } else {
            // Clears rows past the report's columns, so a longer earlier report leaves no stale
            // rows behind.
            row = {};
        }
    }
    // Must run after the row fill, which left the compensated cells empty rather than "---".
    FlushCombinedResistance();
}

void ZevWorkingCopy::FlushCombinedResistance()
{
    for (auto &row : m_cells) {
        row[CompensatedA] = QStringLiteral("---");
        row[CompensatedB] = QStringLiteral("---");
    }
}

// Walks all RowCount rows, hidden ones included. Each result text overwrites its compensated cell
// even when it is not a measurement.
bool ZevWorkingCopy::FillCompensated(const CompensationSettings &settings, const QLocale &locale)
{
    const QString zev = QStringLiteral("ZEV");
    bool measured = false;
    for (auto &row : m_cells) {
        // Each pair maps a resistance column to the compensated column it feeds; B comes before A.
        for (const auto &[from, to] : {std::pair{ResistanceB, CompensatedB}, std::pair{ResistanceA, CompensatedA}}) {
            const CompensatedResistance c =
                CompensateResistance(ZevResistanceAsMeasured(row[from]), zev, settings, locale);
            row[to] = c.Text;
            measured = measured || c.IsMeasurement;
        }
    }
    // Without any measurement, both header temperatures keep their previous text.
    if (measured) {
        header.CompensedTemp = NumberToText(settings.Ts) + QLatin1Char('C');
        header.Temperature = NumberToText(settings.Tm) + QLatin1Char('C');
    }
    return measured;
}

// row must lie in 0..RowCount-1, since m_cells is indexed without a check.
std::optional<double> ZevWorkingCopy::ResistanceOhm(int row, Channel channel) const
{
    return ZevResistanceOhm(m_cells[row][channel == Channel::A ? ResistanceA : ResistanceB]);
}

std::vector<std::optional<double>> ZevWorkingCopy::ChannelOhms(Channel channel) const
{
    std::vector<std::optional<double>> values;
    // Clamping makes a negative TapCount give an empty vector and stops a too-large one at the
    // last row. Entry i is row i.
    for (int i = 0; i < std::clamp(TapCount, 0, RowCount); ++i)
        values.push_back(ResistanceOhm(i, channel));
    return values;
}

ZevSavedReport ZevWorkingCopy::SavedReport(const ZevReportData &report) const
{
    ZevSavedReport s;
    s.Header.DateTime = header.Date;  // the report keeps no mode: it stays empty
    s.Header.Serial = header.XFRSerialNumber;
    s.Header.Company = header.Company;
    s.Header.Station = header.Station;
    s.Header.Designation = header.Designator;
    s.Header.Manufacturer = header.Manufacturer;
    s.Header.Operator = header.Operator;
    s.Header.Temperature = header.Temperature;
    s.Header.Notes = header.Notes;
    // Same clamped range as ChannelOhms. Compensated cells are not saved per row: only the
    // material and the compensated temperature go into the file.
    for (int i = 0; i < std::clamp(TapCount, 0, RowCount); ++i) {
        const auto &cells = m_cells[i];
        ZevTapRow row;
        row.TapA = cells[TapA];
        row.WindingA = cells[WindingA];
        row.ResistanceA = cells[ResistanceA];
        row.TapB = cells[TapB];
        row.WindingB = cells[WindingB];
        row.ResistanceB = cells[ResistanceB];
        // The total time comes from the report, not from the TotalTime cell. Rows past the
        // report's columns keep ZevTapRow's defaults for these three fields.
        if (i < int(report.TapColumns.size())) {
            const ZevTapRow &read = report.TapColumns[i];
            row.Current = read.Current;
            row.Interval = read.Interval;
            row.Total = read.Total;
        }
        s.Rows.push_back(row);
    }
    s.CompensationMaterial = Compensation;
    s.CompensatedTemperature = header.CompensedTemp;
    return s;
}
