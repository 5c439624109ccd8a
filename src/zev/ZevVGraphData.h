#pragma once
// What the V-graph draws for one channel: the resistance of every tap with a
// number, at X = tap row + 1, in runs separated by a gap where a cell holds
// no number ("OFF", "---", empty); the axis limits from the data, with 5 %
// margin on the resistance axis; the cursor read-outs.

#include <QLocale>
#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

struct ZevVGraphData {
    // Consecutive points without a gap between them; one run per stretch of
    // taps with numbers.
    std::vector<std::vector<QPointF>> Runs;
    double XMin = 0;
    double XMax = 1;
    double YMin = 0;
    double YMax = 1;
    bool isEmpty() const { return Runs.empty(); }
};

// ohms[i] is the resistance of tap row i in ohm, nothing for a cell without
// a number. X runs from the first to the last tap with a number; Y from the
// lowest value / 1.05 to the highest x 1.05 (for values above 0). Equal
// limits are spread around the value, so the axes always have a range.
// Whatever the values, the limits are ones the graph can label: finite,
// within an eighth of the largest double either way (values beyond lie off
// the axes), and far enough apart for a tick step to move a value at either
// end (values too close to tell apart are spread like equal ones).
ZevVGraphData MakeZevVGraphData(const std::vector<std::optional<double>> &ohms);

// Cursor read-outs: the resistance in milliohm with three decimals of the
// user's locale followed by "mohm", and the tap label, a blank and X as a
// whole number.
QString ZevCursorResistanceText(double ohm, const QLocale &locale = QLocale());
QString ZevCursorTapText(const QString &tapLabel, double x, const QLocale &locale = QLocale());
