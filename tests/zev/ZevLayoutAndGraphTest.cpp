// Table geometry of the report and the page, and the V-graph's points,
// gaps, axis limits and read-outs.

#include "platform/GraphScale.h"
#include "zev/ZevTableLayout.h"
#include "zev/ZevVGraphData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

// Both constant sets are traced through ArrangeZEVTable. Columns abut, so each left is the
// previous left plus its width: on screen 1000 + 585 = 1585, 1585 + 1025 = 2610, and the right
// edge is 9080 + 765 = 9845. On the page it is 8670 + 770 = 9440.
TEST(ZevTableLayout, ScreenAndPageGeometry)
{
    // Columns 0 to 3 belong to group A and 4 to 7 to group B. Column 8 is the total-time column
    // whose caption the case gives. A group's width is its four column widths summed, e.g. 585 +
    // 1025 + 975 + 1455 = 4040 on screen.
    struct Case {
        ZevTableConstants constants;
        TwipsRect groupA, groupB;
        int lefts[9];
        int widths[9];
        // row0Top is where the headers end and the first data row begins: on screen 4380 + 495 =
        // 4875.
        int row0Top, rowHeight, right;
        TwipsRect totalCaption;
    };
    const Case cases[] = {
        {ZevTableConstants::Screen(), {1000, 4080, 4040, 315}, {5040, 4080, 4040, 315},
         {1000, 1585, 2610, 3585, 5040, 5625, 6650, 7625, 9080}, {585, 1025, 975, 1455, 585, 1025, 975, 1455, 765},
         4875, 315, 9845, {9080, 4395, 765, 165}},
        {ZevTableConstants::Page(), {570, 0, 4050, 315}, {4620, 0, 4050, 315},
         {570, 1160, 2190, 3160, 4620, 5210, 6240, 7210, 8670}, {590, 1030, 970, 1460, 590, 1030, 970, 1460, 770},
         735, 225, 9440, {8670, 285, 770, 165}},
    };
    for (const Case &c : cases) {
        const ZevTableLayout t = ArrangeZEVTable(c.constants);
        EXPECT_EQ(t.GroupA, c.groupA);
        EXPECT_EQ(t.GroupB, c.groupB);
        for (int k = 0; k < 9; ++k) {
            EXPECT_EQ(t.ColumnLeft[k], c.lefts[k]) << k;
            EXPECT_EQ(t.ColumnWidth[k], c.widths[k]) << k;
            // Row 0 of every column starts where its header ends.
            EXPECT_EQ(t.cell(k, 0).Top, c.row0Top) << k;
        }
        // Only eight headers exist; column 8 has the total-time border instead, checked next.
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(t.Headers[k].bottom(), c.row0Top) << k;
        EXPECT_EQ(t.TotalTimeBorder.bottom(), c.row0Top);
        EXPECT_EQ(t.TotalTimeCaption, c.totalCaption);
        EXPECT_EQ(t.cell(8, 0).right(), c.right);
        EXPECT_EQ(t.cell(0, 1).Top, c.row0Top + c.rowHeight);
    }
    const ZevTableLayout screen = ArrangeZEVTable(ZevTableConstants::Screen());
    // Rows step by exactly one row height even far down: 4875 + 121 × 315 = 42990, with no drift.
    EXPECT_EQ(screen.cell(0, 121).Top, 4875 + 121 * 315);
    const ZevTableLayout page = ArrangeZEVTable(ZevTableConstants::Page());
    // Row 32 on the page starts at 735 + 32 × 225 = 7935 and ends one row height later at 8160.
    EXPECT_EQ(page.cell(0, 32).Top, 7935);
    EXPECT_EQ(page.cell(0, 32).bottom(), 8160);
}

// WidenZevColumns gives a column the larger of its constant width and the needed width. A column
// and its twin in the other group (k and k + 4) take the same width, so both groups stay equal.
// Column 8 widens alone, as in the last case where 1000 > 765.
TEST(ZevTableLayout, ColumnsWidenWhereTheirTextsNeedMoreRoom)
{
    const ZevTableLayout screen = ArrangeZEVTable(ZevTableConstants::Screen());
    struct Case {
        const char *edge;
        std::array<int, 9> needed;
        std::array<int, 9> widths;
    } cases[] = {
        {"nothing more needed: the layout as it is", {}, {585, 1025, 975, 1455, 585, 1025, 975, 1455, 765}},
        {"less than the constants: unchanged", {300, 500, 900, 1400, 300, 500, 900, 1400, 700},
         {585, 1025, 975, 1455, 585, 1025, 975, 1455, 765}},
        {"A's resistance wider: B's twin follows", {0, 0, 1200, 0, 0, 0, 0, 0, 0},
         {585, 1025, 1200, 1455, 585, 1025, 1200, 1455, 765}},
        {"B's tap heading wider: A's tap follows", {0, 0, 0, 0, 700, 0, 0, 0, 0},
         {700, 1025, 975, 1455, 700, 1025, 975, 1455, 765}},
        {"the larger of the twins wins; total time alone", {0, 1100, 0, 0, 0, 1300, 0, 0, 1000},
         {585, 1300, 975, 1455, 585, 1300, 975, 1455, 1000}},
    };
    for (const Case &c : cases) {
        const ZevTableLayout t = WidenZevColumns(screen, c.needed);
        // Widened columns must still abut, starting at the screen table's left edge of 1000 twips.
        int left = 1000;
        for (int k = 0; k < 9; ++k) {
            EXPECT_EQ(t.ColumnWidth[k], c.widths[k]) << c.edge << " column " << k;
            EXPECT_EQ(t.ColumnLeft[k], left) << c.edge << " column " << k;  // abutting from the left edge
            left += c.widths[k];
        }
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(t.Headers[k], (TwipsRect{t.ColumnLeft[k], 4380, t.ColumnWidth[k], 495})) << c.edge << " " << k;
        // Group A runs from the left edge to column 4, and group B from column 4 to column 8, so
        // the groups follow the widened columns.
        EXPECT_EQ(t.GroupA, (TwipsRect{1000, 4080, t.ColumnLeft[4] - 1000, 315})) << c.edge;
        EXPECT_EQ(t.GroupB, (TwipsRect{t.ColumnLeft[4], 4080, t.ColumnLeft[8] - t.ColumnLeft[4], 315})) << c.edge;
        EXPECT_EQ(t.GroupA.Width, t.GroupB.Width) << c.edge;
        // The border's height 795 = 4875 − 4080 makes it end exactly where row 0 begins.
        EXPECT_EQ(t.TotalTimeBorder, (TwipsRect{t.ColumnLeft[8], 4080, t.ColumnWidth[8], 795})) << c.edge;
        EXPECT_EQ(t.TotalTimeCaption, (TwipsRect{t.ColumnLeft[8], 4395, t.ColumnWidth[8], 165})) << c.edge;
        EXPECT_EQ(t.cell(3, 121).Top, 4875 + 121 * 315) << c.edge;
    }
}

// Each cell is converted to pixels on its own. Neighbours must still share an edge at every dpi,
// so rounding opens no gap and makes no overlap between columns or rows.
TEST(ZevTableLayout, PixelsKeepCellsAbutting)
{
    const ZevTableLayout t = ArrangeZEVTable(ZevTableConstants::Screen());
    for (int dpi : {96, 120, 144}) {
        for (int k = 0; k + 1 < 9; ++k) {
            const QRect a = TwipsToPixelRect(t.cell(k, 7), dpi);
            const QRect b = TwipsToPixelRect(t.cell(k + 1, 7), dpi);
            EXPECT_EQ(a.x() + a.width(), b.x()) << dpi << " " << k;
        }
        const QRect r0 = TwipsToPixelRect(t.cell(3, 10), dpi);
        const QRect r1 = TwipsToPixelRect(t.cell(3, 11), dpi);
        EXPECT_EQ(r0.y() + r0.height(), r1.y()) << dpi;
    }
    // At 96 dpi a pixel is 15 twips: x 1000/15 ≈ 66.7 → 67, right edge 1585/15 ≈ 105.7 → 106, so
    // width 39; y 4875/15 = 325, height 315/15 = 21.
    EXPECT_EQ(TwipsToPixelRect(t.cell(0, 0), 96), QRect(67, 325, 39, 21));
}

// X is the 1-based tap number, and Y limits sit 5% beyond the data: min / 1.05 and max × 1.05.
TEST(ZevVGraphData, PointsGapsAndLimits)
{
    using V = std::vector<std::optional<double>>;
    {
        const ZevVGraphData g = MakeZevVGraphData(V{1.0, 1.2, 0.9});
        ASSERT_EQ(g.Runs.size(), 1u);
        EXPECT_EQ(g.Runs[0], (std::vector<QPointF>{{1, 1.0}, {2, 1.2}, {3, 0.9}}));
        EXPECT_DOUBLE_EQ(g.XMin, 1);
        EXPECT_DOUBLE_EQ(g.XMax, 3);
        // 0.9 / 1.05 ≈ 0.857 and 1.2 × 1.05 = 1.26.
        EXPECT_DOUBLE_EQ(g.YMin, 0.9 / 1.05);
        EXPECT_DOUBLE_EQ(g.YMax, 1.2 * 1.05);
    }
    {
        // An OFF tap in the middle leaves a gap; the taps after it are drawn.
        const ZevVGraphData g = MakeZevVGraphData(V{1.0, 1.1, std::nullopt, 1.3, 1.4});
        // A missing value splits the points into runs, but X keeps counting through the gap, so
        // the second run starts at tap 4.
        ASSERT_EQ(g.Runs.size(), 2u);
        EXPECT_EQ(g.Runs[1].front(), QPointF(4, 1.3));
        EXPECT_DOUBLE_EQ(g.XMax, 5);
    }
    {
        // The first tap without a value: X starts at the first value.
        const ZevVGraphData g = MakeZevVGraphData(V{std::nullopt, 2.0, 3.0});
        EXPECT_DOUBLE_EQ(g.XMin, 2);
        EXPECT_DOUBLE_EQ(g.YMin, 2.0 / 1.05);  // not the old fixed start at 100 ohm
        EXPECT_DOUBLE_EQ(g.YMax, 3.0 * 1.05);
    }
    {
        // Above 100 ohm: limits still from the data.
        const ZevVGraphData g = MakeZevVGraphData(V{150.0, 200.0});
        EXPECT_DOUBLE_EQ(g.YMin, 150.0 / 1.05);
    }
    {
        // One point, and all values zero: the axes get a range.
        const ZevVGraphData one = MakeZevVGraphData(V{2.0});
        // A single point or an all-zero series would give an empty range, so the limits are pushed
        // apart.
        EXPECT_LT(one.XMin, one.XMax);
        EXPECT_LT(one.YMin, one.YMax);
        const ZevVGraphData zero = MakeZevVGraphData(V{0.0, 0.0});
        EXPECT_LT(zero.YMin, zero.YMax);
        EXPECT_LE(zero.YMin, 0.0);
        EXPECT_GE(zero.YMax, 0.0);
    }
    // No value at all, with or without taps, yields an empty graph.
    EXPECT_TRUE(MakeZevVGraphData(V{std::nullopt, std::nullopt}).isEmpty());
    EXPECT_TRUE(MakeZevVGraphData(V{}).isEmpty());
}

// Whatever numbers a damaged file holds, the V-graph's axes get limits the
// graph can label: finite, in order, far enough from the largest double that
// the graph's steps from tick to tick end, and far enough apart that a tick
// step moves a value at either end. The points stay inside them unless they
// lie that far out.
TEST(ZevVGraphData, LimitsAGraphCanLabelWhateverTheValues)
{
    using V = std::vector<std::optional<double>>;
    const double largest = std::numeric_limits<double>::max();
    const double tiniest = std::numeric_limits<double>::denorm_min();
    // pointsInside is false where a value lies beyond the usable bound of largest / 8 ≈ 2.25e307.
    // So 2e307 can stay inside its limits, but 1e308 cannot.
    const struct {
        const char *what;
        V ohms;
        bool pointsInside;
    } cases[] = {
        {"large values", {1e307, 2e307}, true},
        {"both signs, wide apart", {2e307, -2e307}, true},
        {"near the largest double", {1e308, 1.7e308}, false},
        {"the largest double", {largest}, false},
        {"the lowest double and one near it", {-largest, -1.7e308}, false},
        {"both signs, further apart than a double holds", {-1e308, 1e308}, false},
        {"the smallest double, twice", {tiniest, tiniest}, true},
        {"two neighbouring tiny doubles", {tiniest, 2 * tiniest}, true},
        {"two neighbouring large doubles", {-1e20, std::nextafter(-1e20, 0.0)}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ZevVGraphData g = MakeZevVGraphData(c.ohms);
        for (const auto &[low, high, wholeNumbers] :
             {std::tuple{g.XMin, g.XMax, true}, std::tuple{g.YMin, g.YMax, false}}) {
            // The same bound and ordering are demanded of both axes before a tick step is
            // computed.
            const bool usable = std::abs(low) <= largest / 8 && std::abs(high) <= largest / 8 && low < high;
            EXPECT_TRUE(usable) << low << " " << high;
            if (!usable)
                continue;
            // Tap numbers take whole-number steps and ohms take nice steps. Both get the limits'
            // span and 8.
            const double step = wholeNumbers ? platform::WholeNumberTickStep(high - low, 8)
                                             : platform::NiceTickStep(high - low, 8);
            // Near −1e20 neighbouring doubles are about 16384 apart, so a step much smaller than
            // that would leave the end value unchanged.
            EXPECT_NE(low + step, low) << low << " " << high;
            EXPECT_NE(high - step, high) << low << " " << high;
        }
        if (c.pointsInside) {
            for (const auto &run : g.Runs)
                for (const QPointF &p : run) {
                    EXPECT_GE(p.y(), g.YMin);
                    EXPECT_LE(p.y(), g.YMax);
                }
        }
    }
}

// Resistance is shown in milliohm with three decimals and the locale's decimal sign: 0.0123456 Ω →
// 12.3456 → "12.346mohm". The tap read-out rounds 3.2 to a whole "3" after the prefix and a space.
TEST(ZevVGraphData, CursorReadOuts)
{
    EXPECT_EQ(ZevCursorResistanceText(0.0123456, QLocale::c()), QStringLiteral("12.346mohm"));
    EXPECT_EQ(ZevCursorResistanceText(0.0123456, QLocale(QLocale::French)), QStringLiteral("12,346mohm"));
    EXPECT_EQ(ZevCursorResistanceText(1.5, QLocale(QLocale::French)), QStringLiteral("1500,000mohm"));
    EXPECT_EQ(ZevCursorTapText(QStringLiteral("Tap#"), 3.2, QLocale::c()), QStringLiteral("Tap# 3"));
    // Beyond the largest double once in milliohm: still its number, not "inf".
    for (const double ohm : {1e306, -std::numeric_limits<double>::max()}) {
        const QString text = ZevCursorResistanceText(ohm, QLocale(QLocale::French));
        EXPECT_TRUE(text.endsWith(QStringLiteral("000,000mohm"))) << text.toStdString();
        // For 1e306 Ω the milliohm value exceeds the largest double. The text still needs 307
        // digits of whole ohms plus 3 more, then ",000" and "mohm", giving 318 characters; a minus
        // sign adds one.
        const int digits = int(std::floor(std::log10(std::abs(ohm)))) + 1;  // of the whole ohms
        EXPECT_EQ(text.size(), (ohm < 0 ? 1 : 0) + digits + 3 + 4 + 4) << text.toStdString();
    }
    // The C locale inserts no group separators, so the digits run on unbroken.
    EXPECT_TRUE(ZevCursorResistanceText(1e306, QLocale::c()).startsWith(QStringLiteral("1000000000000000")));
}
