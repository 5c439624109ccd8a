#pragma once
// Arithmetic behind the graph control, free of widgets so that report logic
// can build point arrays and tests can check the scaling with plain numbers.

#include <array>
#include <vector>

namespace platform {

// A two-column point array: column 0 on the X axis, column 1 on the Y axis,
// drawn as a line through the rows in order.
using GraphPoint = std::array<double, 2>;
using GraphPoints = std::vector<GraphPoint>;

struct AxisSpan {
    double min = 0;
    double max = 1;
    bool operator==(const AxisSpan &) const = default;
};

// The span a logarithmic axis shows for a requested minimum and maximum: the
// minimum down and the maximum up to whole decades, so that both ends carry a
// label. A reversed request is put in order; a span inside one decade or a
// single value gets that decade (a value on a decade gets the decade above).
// A non-positive maximum, or a value that is not a number, gives 1 to 10; a
// non-positive minimum starts three decades below the maximum. The span stays
// within the decades a double holds, 10^-323 to 10^308: values beyond lie
// off the axis.
AxisSpan SnapLogSpanToDecades(double min, double max);

// The span a linear axis shows: in order, and never empty (equal ends are
// widened by 1 either way, or by a tenth of the value when that is larger).
// A value that is not a finite number gives 0 to 1.
AxisSpan UsableLinearSpan(double min, double max);

// Step between labelled ticks of a linear axis: 1, 2 or 5 times a power of
// ten, the smallest that puts at most maxTicks steps into the span. A span
// that is not positive and finite gives 1.
double NiceTickStep(double span, int maxTicks);

// Step between labelled ticks of an axis that counts whole things (tap
// numbers): NiceTickStep, but never below 1, so that every label is a whole
// number (a span of 2 gives 1, not 0.5).
double WholeNumberTickStep(double span, int maxTicks);

// The labelled values of a linear axis: the multiples of step that lie in
// the span, lowest first (a hair of tolerance keeps the ends). Nothing for a
// step that is not positive and finite.
std::vector<double> LinearTickValues(AxisSpan span, double step);

// Decimals a label needs to show values on a grid of that step: 0 for steps
// of 1 and above, 1 for 0.5 or 0.1, 2 for 0.05 and so on.
int TickDecimals(double step);

// The points a plot can draw: rows with a value that is not finite, or not
// above 0 on a logarithmic axis, are left out.
GraphPoints DrawablePoints(const GraphPoints &points, bool logX, bool logY);

// Index of the point nearest to (x, y) by straight-line distance, the first
// one on a tie; -1 for an empty array. Callers pass screen positions so that
// both axes weigh alike.
int NearestPointIndex(const GraphPoints &points, double x, double y);

} // namespace platform
