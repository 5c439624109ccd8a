/*
 * Builds the text rows of the condensed report's tap table and the insulation heading from a KOB
 * report. A tap gets a row only when its KobTapNames entry equals its own name in KobTapOrder.
 */
#include "kob/KobTapTable.h"

#include <algorithm>

std::vector<KobTapTableRow> KobTapTableRows(const KobReportFile &report)
{
    std::vector<KobTapTableRow> rows;
    for (int k = 0; k < KobTapCount; ++k) {
        if (report.KobTapNames[k] != KobTapOrder[k])
            continue;
        const KobTapResult &r = report.KobTapResults[k];
        KobTapTableRow row;
        row.Tap = k;
        // Numbers come from the row's place in the table, not its tap index. If taps 0 and 3 are
        // present, they get "1" and "2".
        row.TestNumber = QString::number(int(rows.size()) + 1);
        row.TapName = report.KobTapNames[k];
        row.IEEE30 = r.IEEE30V;
        row.IEEE45 = r.IEEE45V;
        row.Ansi = r.AnsiV;
        row.NPRatio = r.NPRatio;
        row.MeasuredRatio = r.MeasuredRatio;
        row.ErrorPercent = r.ErrorPercent;
        row.PhaseAngle = r.PhaseAngle;
        row.Polarity = r.Polarity;
        row.WindingResistance = r.WindingResistance;
        row.HasInsulation = k == 0;
        if (row.HasInsulation)
            row.InsulationResistance = r.InsulationResistance;
        rows.push_back(row);
    }
    return rows;
}

int KobRowsInUse(const KobReportFile &report)
{
    // A test count of 12 gives 10; a count of -1 gives 0.
    return std::clamp(report.KobTestCount, 0, KobTapCount);
}

QString KobInsulationHeading(const KobReportFile &report, const QString &caption)
{
    // The two leading spaces and the voltage are added only when the file has an X1-X2 row.
    if (!report.HasX1X2Row)
        return caption;
    QString heading = QStringLiteral("  ") + caption;
    if (!report.InsulationTestVoltage.isEmpty())
        heading += QStringLiteral("  ") + report.InsulationTestVoltage + QStringLiteral(" Vdc");
    return heading;
}
