/*
 * Axis arithmetic for the graph: a span is snapped or widened first, a tick step is chosen for it,
 * and the tick values and label decimals follow from that step.
 */
#include "platform/GraphScale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

AxisSpan SnapLogSpanToDecades(double min, double max)
{
    if (!std::isfinite(min) || !std::isfinite(max))
        return {1, 10};
    if (min > max)
        std::swap(min, max);
    if (max <= 0)
        return {1, 10};
    // log10 of an exact power of ten is exact in practice, but guard the
    // rounding so that 1000 stays on its decade.
    auto decadeBelow = [](double v) {
        double e = std::floor(std::log10(v));
        // When log10 rounds to just below a whole decade, pow(10, e + 1) <= v moves e up: 2.9999
        // for 1000 becomes 3.
        if (std::pow(10.0, e + 1) <= v)
            e += 1;
        return e;
    };
    // The decades a double holds: 10^308 is the highest (10^309 would be
    // an infinity, which the graph cannot draw), 10^-323 the lowest above 0.
    constexpr double highest = 308;
    constexpr double lowest = -323;
    const double topBelow = decadeBelow(max);
    // Rounds the maximum up: 250 gives topBelow 2, and 100 < 250, so top is 3 (1000); exactly 100
    // stays at 2.
    double top = std::min(std::pow(10.0, topBelow) < max ? topBelow + 1 : topBelow, highest);
    // Example: min 0.5 and max 250 give bottom -1 and top 3, a span of 0.1 to 1000; a min of 0
    // gives 10^0 to 10^3.
    double bottom = std::max(min > 0 ? decadeBelow(min) : top - 3, lowest);
    // Equal ends widen to the decade above: min = max = 100 gives top 2 and bottom 2, which become
    // 100 to 1000.
    if (top <= bottom)
        top = bottom + 1;
    if (top > highest) {
        top = highest;
        bottom = highest - 1;
    }
    return {std::pow(10.0, bottom), std::pow(10.0, top)};
}

AxisSpan UsableLinearSpan(double min, double max)
{
    if (!std::isfinite(min) || !std::isfinite(max))
        return {0, 1};
    if (min > max)
        std::swap(min, max);
    if (min == max) {
        // Example: 0 to 0 widens by 1 to -1..1; 50 to 50 widens by 5 to 45..55.
        const double widen = std::max(1.0, std::abs(min) / 10);
        return {min - widen, max + widen};
    }
    return {min, max};
}

double NiceTickStep(double span, int maxTicks)
{
    if (!std::isfinite(span) || span <= 0 || maxTicks < 1)
        return 1;
    const double rough = span / maxTicks;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        // A hair of tolerance so that 10 / 5 picks 2, not 5.
        if (factor * power >= rough * (1 - 1e-9))
            return factor * power;
    }
    return 10 * power;
}

double WholeNumberTickStep(double span, int maxTicks)
{
    return std::max(1.0, NiceTickStep(span, maxTicks));
}

std::vector<double> LinearTickValues(AxisSpan span, double step)
{
    std::vector<double> values;
    if (!std::isfinite(step) || step <= 0 || !std::isfinite(span.min) || !std::isfinite(span.max))
        return values;
    // Indices of the first and last multiples inside the span; -0.05..1 with step 0.5 gives k from
    // 0 to 2, so 0, 0.5 and 1 (at most 1000 values).
    const double first = std::ceil(span.min / step - 1e-9);
    const double last = std::floor(span.max / step + 1e-9);
    for (double k = first; k <= last && values.size() < 1000; k += 1)
        values.push_back(k * step == 0 ? 0.0 : k * step);  // no "-0"
    return values;
}

int TickDecimals(double step)
{
    if (!std::isfinite(step) || step <= 0 || step >= 1)
        return 0;
    // Example: step 0.05 gives -log10 of about 1.30, whose ceiling is 2; step 0.1 gives exactly 1
    // thanks to the tolerance.
    return std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 12);
}

GraphPoints DrawablePoints(const GraphPoints &points, bool logX, bool logY)
{
    GraphPoints out;
    out.reserve(points.size());
    for (const GraphPoint &p : points) {
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]))
            continue;
        if ((logX && p[0] <= 0) || (logY && p[1] <= 0))
            continue;
        out.push_back(p);
    }
    return out;
}

int NearestPointIndex(const GraphPoints &points, double x, double y)
{
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double d = std::hypot(points[i][0] - x, points[i][1] - y);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

} // namespace platform
