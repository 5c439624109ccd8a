/*
 * Checks the axis helpers a graph draws with: log spans widened to whole decades, linear spans
 * ordered and given width, 1-2-5 tick steps with their label decimals, and tick values at
 * multiples of a step. It also checks which points each kind of axis can draw and which screen
 * point lies nearest a click. Each test runs a table of edge cases, including NaN, infinity, zero
 * and reversed ends.
 */
#include "platform/GraphScale.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace platform;

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
} // namespace

// Ends already on a decade stay, and others move out to the decades around them. A lone positive
// value takes its decade, and a minimum of 0 or below puts the span three decades under the top,
// so 0..2000 gives 10..10000. Nothing positive, or nothing finite, gives 1..10, and spans stay
// within 1e-323 and 1e308.
TEST(GraphScale, LogSpansWidenToWholeDecades)
{
    struct Case {
        double min, max;
        AxisSpan expected;
        const char *edge;
    } cases[] = {
        {1, 2000, {1, 10000}, "full scale of the excitation graph"},
        {1, 1000, {1, 1000}, "ends on decades stay"},
        {0.001, 0.1, {0.001, 0.1}, "decades below 1 stay"},
        {0.15, 850, {0.1, 1000}, "both ends move out"},
        {20, 30, {10, 100}, "inside one decade: that decade"},
        {1000, 1000, {1000, 10000}, "one value on a decade: the decade above"},
        {5, 5, {1, 10}, "one value inside a decade"},
        {2000, 1, {1, 10000}, "reversed request is put in order"},
        {0, 2000, {10, 10000}, "minimum 0: three decades below the top"},
        {-5, 0.5, {0.001, 1}, "negative minimum"},
        {-5, 0, {1, 10}, "nothing positive"},
        {kNaN, 10, {1, 10}, "not a number"},
        {1, kInf, {1, 10}, "infinite"},
        // Within the decades a double holds: 10^309 would be an infinity.
        {1, 1.5e308, {1, 1e308}, "above the highest decade"},
        {1.2e308, 1.7e308, {1e307, 1e308}, "inside the highest decade"},
        {1e-320, 1, {1e-320, 1}, "a tiny minimum on its decade"},
        {4e-324, 1, {1e-323, 1}, "below the lowest decade"},
    };
    for (const Case &c : cases) {
        const AxisSpan got = SnapLogSpanToDecades(c.min, c.max);
        EXPECT_DOUBLE_EQ(got.min, c.expected.min) << c.edge;
        EXPECT_DOUBLE_EQ(got.max, c.expected.max) << c.edge;
    }
}

// Equal ends widen by the larger of 1 and a tenth of the value: 1 gives 0..2, and 95.238 widens by
// 9.5238 to 85.7142..104.7618.
TEST(GraphScale, LinearSpansAreOrderedAndNeverEmpty)
{
    struct Case {
        double min, max;
        AxisSpan expected;
        const char *edge;
    } cases[] = {
        {0.857, 1.26, {0.857, 1.26}, "ordinary span unchanged"},
        {1, 1, {0, 2}, "one tap: X from 1 to 1"},
        {0, 0, {-1, 1}, "zero span at 0"},
        {95.238, 95.238, {85.7142, 104.7618}, "large equal values widen by a tenth"},
        {3, 1, {1, 3}, "reversed (minimum set before maximum)"},
        {kNaN, 1, {0, 1}, "not a number"},
    };
    for (const Case &c : cases) {
        const AxisSpan got = UsableLinearSpan(c.min, c.max);
        EXPECT_NEAR(got.min, c.expected.min, 1e-9) << c.edge;
        EXPECT_NEAR(got.max, c.expected.max, 1e-9) << c.edge;
    }
}

// The step is the smallest 1, 2 or 5 times a power of ten that is at least span / maxTicks: 2000 /
// 8 = 250 gives 500, and 0.403 / 8 = 0.0504 gives 0.1. A span of zero, below zero or NaN falls
// back to 1.
TEST(GraphScale, TickStepsAreOneTwoFiveAndLabelsShowTheirDecimals)
{
    struct Case {
        double span;
        int maxTicks;
        double step;
        int decimals;
    } cases[] = {
        {10, 5, 2, 0},     {10, 10, 1, 0},   {2000, 8, 500, 0}, {0.403, 8, 0.1, 1},
        {0.05, 8, 0.01, 2}, {1, 8, 0.2, 1},  {7, 8, 1, 0},      {0.3, 8, 0.05, 2},
        {0, 8, 1, 0},      {-3, 8, 1, 0},   {kNaN, 8, 1, 0},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(NiceTickStep(c.span, c.maxTicks), c.step) << c.span;
        EXPECT_EQ(TickDecimals(NiceTickStep(c.span, c.maxTicks)), c.decimals) << c.span;
    }
}

TEST(GraphScale, AxesOfWholeNumbersAreLabelledAtWholeNumbersOnly)
{
    struct Case {
        const char *edge;
        AxisSpan span;
        bool wholeNumbers;
        std::vector<double> labels;
    } cases[] = {
        {"three taps, plain axis: halves", {1, 3}, false, {1, 1.5, 2, 2.5, 3}},
        {"three taps, tap axis", {1, 3}, true, {1, 2, 3}},
        {"one tap, spread around it", {0, 2}, true, {0, 1, 2}},
        {"zoomed between taps 1 and 3", {1.2, 2.9}, true, {2}},
        {"zoomed inside one tap", {1.2, 1.8}, true, {}},
        {"122 taps: steps of 20", {1, 122}, true, {20, 40, 60, 80, 100, 120}},
        {"ends on a multiple despite rounding", {0.1 * 3, 0.9}, false, {0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}},
    };
    // Labels are the multiples of the step inside the span, ends included. 1..122 has 121 / 8 =
    // 15.1, which gives a step of 20 and labels 20 to 120, while a span inside one tap gives none.
    for (const Case &c : cases) {
        const double span = c.span.max - c.span.min;
        const double step = c.wholeNumbers ? WholeNumberTickStep(span, 8) : NiceTickStep(span, 8);
        const std::vector<double> got = LinearTickValues(c.span, step);
        ASSERT_EQ(got.size(), c.labels.size()) << c.edge;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.labels[i], 1e-9) << c.edge;
        if (c.wholeNumbers) {
            EXPECT_EQ(TickDecimals(step), 0) << c.edge;
        }
    }
    EXPECT_TRUE(LinearTickValues({0, 1}, 0).empty());
    EXPECT_TRUE(LinearTickValues({0, 1}, kNaN).empty());
}

TEST(GraphScale, DrawablePointsDropWhatAnAxisCannotShow)
{
    const GraphPoints points{{0, 0}, {0.0001, 0.0001}, {12.5, 3}, {-1, 4}, {kNaN, 1}, {2, kInf}};
    // The flags follow x then y, and a log axis also drops points at or below zero on it. So (0,
    // 0) goes with either flag and (-1, 4) only with the x flag, while NaN and infinity always go.
    EXPECT_EQ(DrawablePoints(points, false, false), (GraphPoints{{0, 0}, {0.0001, 0.0001}, {12.5, 3}, {-1, 4}}));
    EXPECT_EQ(DrawablePoints(points, true, true), (GraphPoints{{0.0001, 0.0001}, {12.5, 3}}));
    EXPECT_EQ(DrawablePoints(points, false, true), (GraphPoints{{0.0001, 0.0001}, {12.5, 3}, {-1, 4}}));
}

TEST(GraphScale, NearestPointIsTheClosestOnScreenAndTheFirstOnATie)
{
    const GraphPoints screen{{10, 10}, {20, 10}, {30, 40}, {20, 10}};
    EXPECT_EQ(NearestPointIndex(screen, 11, 12), 0);
    // Worked: from (19, 18) the squared distance to (20, 10) is 1 + 64 and to (10, 10) is 81 + 64.
    // The duplicate at index 3 loses the tie to index 1.
    EXPECT_EQ(NearestPointIndex(screen, 19, 18), 1);  // first of the two equal points
    EXPECT_EQ(NearestPointIndex(screen, 28, 30), 2);
    EXPECT_EQ(NearestPointIndex(screen, 15, 10), 0);  // tie between 0 and 1
    EXPECT_EQ(NearestPointIndex({}, 0, 0), -1);
}
