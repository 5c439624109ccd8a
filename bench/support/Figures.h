#pragma once
// The figures the benchmarks print: median and spread of a set of runs, and
// one table row of a figure against its goal.

#include <string>
#include <vector>

namespace bench {

struct Spread {
    int count = 0;
    double median = 0, lowQuartile = 0, highQuartile = 0, least = 0, most = 0;
};

// Quartiles by linear interpolation between the sorted values.
Spread spreadOf(std::vector<double> values);

// "103.2 ms (IQR 98.1-110.0, 95.0-130.2, 20 runs)"
std::string describe(const Spread &s, const char *unit, int decimals = 1);

// One line that bench/run gathers into its table:
//   FIGURE <name> | <value text> | <ratio or figure to judge> | <goal> | <met: yes/no>
void printFigure(const std::string &name, const std::string &value, double judged, const std::string &judgedText,
                 double goal, const std::string &goalText);

} // namespace bench
