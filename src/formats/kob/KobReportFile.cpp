/*
 * Holds the fixed order of the ten taps, finds a tap name's index in that order, and resets a
 * report's header values, result texts and excitation tables before they are filled again.
 */
#include "formats/kob/KobReportFile.h"

const std::array<QString, KobTapCount> KobTapOrder = {
    QStringLiteral("X1-X2"), QStringLiteral("X1-X3"), QStringLiteral("X1-X4"), QStringLiteral("X1-X5"),
    QStringLiteral("X2-X3"), QStringLiteral("X2-X4"), QStringLiteral("X2-X5"), QStringLiteral("X3-X4"),
    QStringLiteral("X3-X5"), QStringLiteral("X4-X5"),
};

int KobTapIndex(const QString &tapName)
{
    // A linear search with exact comparison; the first match gives the index.
    for (int k = 0; k < KobTapCount; ++k)
        if (KobTapOrder[k] == tapName)
            return k;
    return -1;
}

void FlushKOBReportData(KobReportFile &report)
{
    report.KobReportHeader = KobReportHeaderRecord{};
    for (KobTapResult &r : report.KobTapResults) {
        r.NPRatio.clear();
        r.MeasuredRatio.clear();
        r.ErrorPercent.clear();
        r.PhaseAngle.clear();
        r.Polarity.clear();
        r.IEEE45V.clear();
        r.IEEE30V.clear();
        r.AnsiV.clear();
        r.WindingResistance.clear();
        r.InsulationResistance.clear();
    }
}

void FlushKOBRefTestArrays(KobReportFile &report)
{
    for (KobTapCurve &c : report.KOBRefTestCurves) {
        // The tables are set to 0, not to KobCurveFiller.
        c.TabV.fill(0);
        c.TabI.fill(0);
    }
}
