/*
 * Turns a set of run timings into a median, quartiles and extremes, formats that spread as one
 * line of text, and prints a figure row with a met or not-met verdict against its goal.
 */
#include "Figures.h"

#include <algorithm>
#include <cstdio>

namespace bench {

namespace {
// Interpolates between the two sorted values around q·(n−1): for {10, 20, 30, 40} and q = 0.25 the
// position is 0.75, giving 10 + 10·0.75 = 17.5. Needs a non-empty vector, which spreadOf checks
// first.
double quantile(const std::vector<double> &sorted, double q)
{
    const double position = q * double(sorted.size() - 1);
    const std::size_t below = std::size_t(position);
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (position - double(below));
}
} // namespace

Spread spreadOf(std::vector<double> values)
{
    Spread s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    s.count = int(values.size());
    s.median = quantile(values, 0.5);
    s.lowQuartile = quantile(values, 0.25);
    s.highQuartile = quantile(values, 0.75);
    s.least = values.front();
    s.most = values.back();
    return s;
}

std::string describe(const Spread &s, const char *unit, int decimals)
{
    char text[200];
    std::snprintf(text, sizeof text, "%.*f %s (IQR %.*f-%.*f, range %.*f-%.*f, %d runs)", decimals, s.median, unit,
                  decimals, s.lowQuartile, decimals, s.highQuartile, decimals, s.least, decimals, s.most, s.count);
    return text;
}

void printFigure(const std::string &name, const std::string &value, double judged, const std::string &judgedText,
                 double goal, const std::string &goalText)
{
    // Lower is better: the verdict is met when judged is at most goal.
    std::printf("FIGURE %s | %s | %s | %s | %s\n", name.c_str(), value.c_str(), judgedText.c_str(), goalText.c_str(),
                judged <= goal ? "met" : "NOT met");
    std::fflush(stdout);
}

} // namespace bench
