#include "zev/ZevVGraphData.h"

#include "text/ExactDecimal.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The graph draws its axes by stepping from tick to tick, and goes wrong
// near the end of the doubles (a step past the largest one never ends): its
// limits stay within an eighth of the largest double either way.
constexpr double kFarthest = std::numeric_limits<double>::max() / 8;
// Below this a width or a middle counts as none: a tick step of an eighth of
// it is still an ordinary double.
constexpr double kTiny = 1e-290;

// Limits the graph can label: within kFarthest either way and far enough
// apart for a tick step to move a value at either end. Equal or nearly equal
// limits are spread around their middle: 5 % of it each way, or 1 around a
// middle at or near 0.
void makeLabelable(double &low, double &high)
{
    low = std::clamp(low, -kFarthest, kFarthest);
    high = std::clamp(high, -kFarthest, kFarthest);
    const double width = high - low;
    if (width >= kTiny && width >= std::max(std::abs(low), std::abs(high)) * 1e-9)
        return;
    const double middle = low / 2 + high / 2;
    const double pad = std::abs(middle) >= kTiny ? std::abs(middle) * 0.05 : 1.0;
    low = std::max(middle - pad, -kFarthest);
    high = std::min(middle + pad, kFarthest);
}

} // namespace

ZevVGraphData MakeZevVGraphData(const std::vector<std::optional<double>> &ohms)
{
    ZevVGraphData g;
    std::vector<QPointF> run;
    double low = 0;
    double high = 0;
    double firstX = 0;
    double lastX = 0;
    for (std::size_t i = 0; i < ohms.size(); ++i) {
        const auto &v = ohms[i];
        if (!v || !std::isfinite(*v)) {
            if (!run.empty())
                g.Runs.push_back(std::move(run));
            run.clear();
            continue;
        }
        const double x = double(i + 1);
        if (g.Runs.empty() && run.empty()) {
            low = high = *v;
            firstX = x;
        }
        low = std::min(low, *v);
        high = std::max(high, *v);
        lastX = x;
        run.emplace_back(x, *v);
    }
    if (!run.empty())
        g.Runs.push_back(std::move(run));
    if (g.Runs.empty())
        return g;

    g.XMin = firstX;
    g.XMax = lastX;
    makeLabelable(g.XMin, g.XMax);
    const double span = high - low;
    g.YMax = high > 0 ? high * 1.05 : high + 0.05 * span;
    g.YMin = low > 0 ? low / 1.05 : low - 0.05 * span;
    makeLabelable(g.YMin, g.YMax);
    return g;
}

QString ZevCursorResistanceText(double ohm, const QLocale &locale)
{
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    const double milliohm = ohm * 1000.0;
    if (std::isfinite(milliohm) || !std::isfinite(ohm))
        return l.toString(milliohm, 'f', 3) + QStringLiteral("mohm");
    // Beyond the largest double once in milliohm: so large a double is a
    // whole number, whose digits the point moves past.
    QString digits = QString::fromStdString(ExactDecimal::fromDouble(ohm).plainText(true));
    if (digits.startsWith(QLatin1Char('-')))
        digits.replace(0, 1, l.negativeSign());
    return digits + QStringLiteral("000") + l.decimalPoint() + QStringLiteral("000mohm");
}

QString ZevCursorTapText(const QString &tapLabel, double x, const QLocale &locale)
{
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return tapLabel + QLatin1Char(' ') + l.toString(x, 'f', 0);
}
