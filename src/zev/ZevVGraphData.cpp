#include "zev/ZevVGraphData.h"

#include <algorithm>
#include <cmath>

namespace {

// Spreads equal limits: 5 % of the value each way, or 1 around 0.
void spread(double &low, double &high)
{
    if (high > low)
        return;
    const double pad = low != 0 ? std::abs(low) * 0.05 : 1.0;
    low -= pad;
    high += pad;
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
    spread(g.XMin, g.XMax);
    const double span = high - low;
    g.YMax = high > 0 ? high * 1.05 : high + 0.05 * span;
    g.YMin = low > 0 ? low / 1.05 : low - 0.05 * span;
    spread(g.YMin, g.YMax);
    return g;
}

QString ZevCursorResistanceText(double ohm, const QLocale &locale)
{
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(ohm * 1000.0, 'f', 3) + QStringLiteral("mohm");
}

QString ZevCursorTapText(const QString &tapLabel, double x, const QLocale &locale)
{
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return tapLabel + QLatin1Char(' ') + l.toString(x, 'f', 0);
}
