#include "kob/KobKneePoints.h"

#include "text/StringUtils.h"

std::optional<double> GetUnitMultiplier(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    if (text.endsWith(QLatin1Char('k')))
        return 1000.0;
    if (text.endsWith(QLatin1Char('m')))
        return 0.001;
    return 1.0;
}

double KneeVoltageOfText(const QString &text)
{
    if (text.isEmpty())
        return 0;
    const double number = TextToNumber(text);
    // Division by 1000 rather than multiplication by 0.001, which is not
    // exact: 570 * 0.001 misses the table entry 0.57.
    if (text.endsWith(QLatin1Char('m')))
        return number / 1000.0;
    if (text.endsWith(QLatin1Char('k')))
        return number * 1000.0;
    return number;
}

const QString &KneeVoltageText(const KobTapResult &tap, const QString &kneeType)
{
    if (kneeType == KneeIEEE30)
        return tap.IEEE30V;
    if (kneeType == KneeIEEE45)
        return tap.IEEE45V;
    return tap.AnsiV;
}

QString &KneeCurrentText(KobTapResult &tap, const QString &kneeType)
{
    if (kneeType == KneeIEEE30)
        return tap.IEEE30I;
    if (kneeType == KneeIEEE45)
        return tap.IEEE45I;
    return tap.AnsiI;
}

std::optional<int> SnapKneeVoltage(const KobTapCurve &curve, double volts)
{
    for (int n = 0; n < KobCurveEntries; ++n)
        if (curve.TabV[n] >= volts)
            return n;
    return std::nullopt;
}

void FindKneepoint(KobReportData &report, const QString &kneeType)
{
    for (int k = 0; k < KobTapCount; ++k) {
        KobTapResult &tap = report.KobTapResults[k];
        KobKneePointRecord &knee = report.KneePoint[k];
        const QString &voltage = KneeVoltageText(tap, kneeType);
        knee.V = KneeVoltageOfText(voltage);
        knee.I = 0;
        if (voltage.isEmpty())
            continue;
        const KobTapCurve &curve = report.KOBRefTestCurves[k];
        const std::optional<int> n = SnapKneeVoltage(curve, knee.V);
        if (!n)
            continue;
        knee.V = curve.TabV[*n];
        KneeCurrentText(tap, kneeType) = NumberToText(curve.TabI[*n]);
        knee.I = curve.TabI[*n];
    }
}

bool KneeCursorVisible(const KobKneePointRecord &knee)
{
    return knee.I != 0;
}

std::vector<QPointF> TapCurvePoints(const KobTapCurve &curve)
{
    std::vector<QPointF> points;
    points.reserve(KobCurvePointCount);
    for (int i = 0; i < KobCurvePointCount; ++i)
        points.emplace_back(curve.TabI[i], curve.TabV[i]);
    return points;
}

bool TapHasPoints(const KobTapCurve &curve)
{
    return !(curve.TabV[0] == KobCurveFiller && curve.TabI[0] == KobCurveFiller);
}

std::vector<int> PlottedTaps(const KobReportData &report)
{
    std::vector<int> taps;
    for (int k = 0; k < KobTapCount; ++k)
        if (!report.KobTapNames[k].isEmpty() && TapHasPoints(report.KOBRefTestCurves[k]))
            taps.push_back(k);
    return taps;
}
