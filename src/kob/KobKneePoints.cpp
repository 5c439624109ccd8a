/*
 * Snaps the knee voltages read from a KOB report onto each tap's measured excitation curve and
 * prepares the curves for the graph. FindKneepoint reads the chosen standard's voltage text
 * through KneeVoltageText and KneeVoltageOfText and finds the curve entry with SnapKneeVoltage. It
 * then writes the snapped values into KneePoint and into the standard's current text through
 * KneeCurrentText. PlottedTaps, TapCurvePoints and FullScaleOf choose the curves to draw and the
 * axis ranges, leaving out filler entries.
 */
#include "kob/KobKneePoints.h"

#include "text/StringUtils.h"

#include <algorithm>
#include <cmath>

QString KneeStandardText(KneeStandard standard)
{
    // Any value other than the two IEEE standards falls through to the ANSI/IEC text, an
    // out-of-range enum value included.
    switch (standard) {
    case KneeStandard::Ieee30:
        return QStringLiteral("IEEE 30");
    case KneeStandard::Ieee45:
        return QStringLiteral("IEEE 45");
    case KneeStandard::AnsiIec1050:
        break;
    }
    return QStringLiteral("AINSI/IEC10/50");
}

KneeStandard KneeStandardOfBox(int index)
{
    // Negative indices also give ANSI/IEC 10/50.
    return index == 0 ? KneeStandard::Ieee30 : index == 1 ? KneeStandard::Ieee45 : KneeStandard::AnsiIec1050;
}

std::optional<double> GetUnitMultiplier(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Only the last character is checked, so "5K" gives 1.0.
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

const QString &KneeVoltageText(const KobTapResult &tap, KneeStandard standard)
{
    switch (standard) {
    case KneeStandard::Ieee30:
        return tap.IEEE30V;
    case KneeStandard::Ieee45:
        return tap.IEEE45V;
    case KneeStandard::AnsiIec1050:
        break;
    }
    return tap.AnsiV;
}

QString &KneeCurrentText(KobTapResult &tap, KneeStandard standard)
{
    switch (standard) {
    case KneeStandard::Ieee30:
        return tap.IEEE30I;
    case KneeStandard::Ieee45:
        return tap.IEEE45I;
    case KneeStandard::AnsiIec1050:
        break;
    }
    return tap.AnsiI;
}

std::optional<int> SnapKneeVoltage(const KobTapCurve &curve, double volts)
{
    // The scan runs over all KobCurveEntries entries, not just the plotted ones. With TabV 0.1,
    // 0.3, 0.6 and 0.57 volts, it returns index 2.
    for (int n = 0; n < KobCurveEntries; ++n)
        if (curve.TabV[n] >= volts)
            return n;
    return std::nullopt;
}

void FindKneepoint(KobReportFile &report, KneeStandard standard)
{
    for (int k = 0; k < KobTapCount; ++k) {
        KobTapResult &tap = report.KobTapResults[k];
        KobKneePointRecord &knee = report.KneePoint[k];
        const QString &voltage = KneeVoltageText(tap, standard);
        // V is recomputed from the text on every call, so a snap made for an earlier standard does
        // not carry over.
        knee.V = KneeVoltageOfText(voltage);
        knee.I = 0;
        // With no voltage text, V is 0 and the current text is left untouched.
        if (voltage.isEmpty())
            continue;
        const KobTapCurve &curve = report.KOBRefTestCurves[k];
        const std::optional<int> n = SnapKneeVoltage(curve, knee.V);
        if (!n)
            continue;
        knee.V = curve.TabV[*n];
        KneeCurrentText(tap, standard) = NumberToText(curve.TabI[*n]);
        knee.I = curve.TabI[*n];
    }
}

bool KneeCursorVisible(const KobKneePointRecord &knee)
{
    // A snapped entry whose current is exactly 0 shows no cursor either.
    return knee.I != 0;
}

std::vector<QPointF> TapCurvePoints(const KobTapCurve &curve)
{
    std::vector<QPointF> points;
    // Only the first 101 entries are drawn, even though the tables hold 120.
    points.reserve(KobCurvePointCount);
    for (int i = 0; i < KobCurvePointCount; ++i)
        points.emplace_back(curve.TabI[i], curve.TabV[i]);
    return points;
}

bool TapHasPoints(const KobTapCurve &curve)
{
    // Only entry 1 is checked; a tap counts as empty only when both its current and voltage there
    // are the filler.
    return !(curve.TabV[0] == KobCurveFiller && curve.TabI[0] == KobCurveFiller);
}

std::vector<int> PlottedTaps(const KobReportFile &report)
{
    std::vector<int> taps;
    for (int k = 0; k < KobTapCount; ++k)
        if (!report.KobTapNames[k].isEmpty() && TapHasPoints(report.KOBRefTestCurves[k]))
            taps.push_back(k);
    return taps;
}

KobFullScale FullScaleOf(const KobReportFile &report)
{
    // Minima start at HUGE_VAL and maxima at 0, so a maximum above 0 means that at least one point
    // on that axis passed the filter.
    double minX = HUGE_VAL, maxX = 0, minY = HUGE_VAL, maxY = 0;
    for (int tap : PlottedTaps(report)) {
        for (const QPointF &p : TapCurvePoints(report.KOBRefTestCurves[tap])) {
            // The filler of entries without a value is no point of the curve.
            if (p.x() > 0 && p.x() != KobCurveFiller && std::isfinite(p.x())) {
                minX = std::min(minX, p.x());
                maxX = std::max(maxX, p.x());
            }
            if (p.y() > 0 && p.y() != KobCurveFiller && std::isfinite(p.y())) {
                minY = std::min(minY, p.y());
                maxY = std::max(maxY, p.y());
            }
        }
    }
    KobFullScale scale;
    // The two axes are handled separately. One axis can keep its 1 to 2000 default while the other
    // takes the data range.
    if (maxX > 0) {
        scale.minX = minX;
        scale.maxX = maxX;
    }
    if (maxY > 0) {
        scale.minY = minY;
        scale.maxY = maxY;
    }
    return scale;
}
