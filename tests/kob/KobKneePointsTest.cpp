// Knee points: unit multipliers, the snap onto the measured curve, the
// texts it records; and the tap table rows.

#include "kob/KobKneePoints.h"
#include "kob/KobTapTable.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace {

// Points (V, mA): 0.25/1, 0.57/2, 0.9/3, 2/4, 1500/5, 2000/12.345; the later
// entries repeat the last point, as the reader leaves them.
KobTapCurve sampleCurve()
{
    // Entries 0 to 5 take the six points in order; every later entry clamps its index to 5, so the
    // last point (2000 V, 12.345 mA) fills the rest of the curve.
    const double v[] = {0.25, 0.57, 0.9, 2.0, 1500, 2000};
    const double i[] = {1, 2, 3, 4, 5, 12.345};
    KobTapCurve c;
    for (int n = 0; n < KobCurveEntries; ++n) {
        c.TabV[n] = v[std::min(n, 5)];
        c.TabI[n] = i[std::min(n, 5)];
    }
    return c;
}

} // namespace

// Only a lowercase "k" or "m" scales, by 1000 or 0.001; any other text scales by 1, and only an
// empty text has no multiplier. KneeVoltageOfText applies it, so "1.5k" gives 1.5 × 1000 = 1500,
// and gives 0 for an empty text.
TEST(KobKneePoints, UnitMultiplier)
{
    EXPECT_EQ(GetUnitMultiplier(QStringLiteral("1.5k")), 1000.0);
    EXPECT_EQ(GetUnitMultiplier(QStringLiteral("850m")), 0.001);
    EXPECT_EQ(GetUnitMultiplier(QStringLiteral("600")), 1.0);
    EXPECT_EQ(GetUnitMultiplier(QStringLiteral("NA")), 1.0);
    EXPECT_EQ(GetUnitMultiplier(QStringLiteral("2K")), 1.0);  // case-sensitive
    EXPECT_EQ(GetUnitMultiplier(QStringLiteral("2M")), 1.0);
    EXPECT_FALSE(GetUnitMultiplier(QString()).has_value());

    EXPECT_EQ(KneeVoltageOfText(QStringLiteral("1.5k")), 1500.0);
    EXPECT_EQ(KneeVoltageOfText(QStringLiteral("850m")), 0.85);
    EXPECT_EQ(KneeVoltageOfText(QStringLiteral("570m")), 0.57);
    EXPECT_EQ(KneeVoltageOfText(QStringLiteral("600")), 600.0);
    EXPECT_EQ(KneeVoltageOfText(QString()), 0.0);
}

// Each case expects the knee to land on the first curve point at or above the standard's voltage.
// For example, "0.4" lies between 0.25 and 0.57, so it takes 0.57 V and 2 mA, and "1.6k" (1600)
// lies between 1500 and 2000, so it takes 2000 V and 12.345 mA. A voltage above every point keeps
// its own value with current 0, and the cursor is hidden.
TEST(KobKneePoints, SnapTable)
{
    struct Case {
        const char *what;
        const char *text;  // knee voltage of the standard
        double v, i;       // expected knee point
        bool visible;
        const char *currentText;
    };
    const Case cases[] = {
        {"between two points", "0.4", 0.57, 2, true, "2"},
        {"equal to a point, in mV", "570m", 0.57, 2, true, "2"},
        {"equal to a point", "0.57", 0.57, 2, true, "2"},
        {"850 mV", "850m", 0.9, 3, true, "3"},
        {"in kV", "1.5k", 1500, 5, true, "5"},
        {"last point", "1.6k", 2000, 12.345, true, "12.345"},
        {"above all points", "2500", 2500, 0, false, ""},
        {"empty", "", 0, 0, false, ""},
        {"zero reaches the first point", "0", 0.25, 1, true, "1"},
    };
    // The same cases run for each of the three standards, so a snap cannot depend on which field
    // the voltage was written to.
    for (const KneeStandard standard : {KneeStandard::Ieee30, KneeStandard::Ieee45, KneeStandard::AnsiIec1050}) {
        for (const Case &c : cases) {
            KobReportFile d;
            d.KOBRefTestCurves[3] = sampleCurve();
            d.KobTapNames[3] = KobTapOrder[3];
            // The conditional below has branches that are all lvalues of one type, so it is itself
            // an lvalue, and the assignment writes into the field of the current standard only.
            KobTapResult &tap = d.KobTapResults[3];
            (standard == KneeStandard::Ieee30   ? tap.IEEE30V
             : standard == KneeStandard::Ieee45 ? tap.IEEE45V
                                                : tap.AnsiV) =
                QString::fromLatin1(c.text);
            // FindKneepoint goes over every tap; the loop below checks that taps with no voltage
            // text get no visible cursor.
            FindKneepoint(d, standard);
            EXPECT_DOUBLE_EQ(d.KneePoint[3].V, c.v) << c.what;
            EXPECT_DOUBLE_EQ(d.KneePoint[3].I, c.i) << c.what;
            EXPECT_EQ(KneeCursorVisible(d.KneePoint[3]), c.visible) << c.what;
            EXPECT_EQ(KneeCurrentText(tap, standard), QString::fromLatin1(c.currentText)) << c.what;
            // Taps without a knee voltage have no knee point.
            for (int k = 0; k < KobTapCount; ++k) {
                if (k != 3) {
                    EXPECT_FALSE(KneeCursorVisible(d.KneePoint[k])) << k;
                }
            }
        }
    }
}

TEST(KobKneePoints, StandardsOfTheBoxesAndTheirTexts)
{
    // The box (or main-menu entry) index: 0, 1, and anything else the last.
    const struct {
        int box;
        KneeStandard standard;
        const char *text;
    } cases[] = {
        {0, KneeStandard::Ieee30, "IEEE 30"},
        {1, KneeStandard::Ieee45, "IEEE 45"},
        {2, KneeStandard::AnsiIec1050, "AINSI/IEC10/50"},
        {7, KneeStandard::AnsiIec1050, "AINSI/IEC10/50"},
        {-1, KneeStandard::AnsiIec1050, "AINSI/IEC10/50"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(KneeStandardOfBox(c.box), c.standard) << c.box;
        EXPECT_EQ(KneeStandardText(KneeStandardOfBox(c.box)), QLatin1String(c.text)) << c.box;
    }
}

// "0.8" snaps to 0.9 V, which records IEEE30I "3". Then "1.9" snaps to 2.0 V and 4 mA, which
// records IEEE45I "4". The second run leaves the IEEE 30 current as it was, and the ANSI current
// stays empty because no run used that standard.
TEST(KobKneePoints, ChangingTheStandardKeepsTheOtherCurrents)
{
    KobReportFile d;
    d.KOBRefTestCurves[0] = sampleCurve();
    d.KobTapResults[0].IEEE30V = QStringLiteral("0.8");
    d.KobTapResults[0].IEEE45V = QStringLiteral("1.9");
    FindKneepoint(d, KneeStandard::Ieee30);
    EXPECT_EQ(d.KneePoint[0].V, 0.9);
    FindKneepoint(d, KneeStandard::Ieee45);
    EXPECT_EQ(d.KneePoint[0].V, 2.0);
    EXPECT_EQ(d.KneePoint[0].I, 4.0);
    EXPECT_EQ(d.KobTapResults[0].IEEE30I, QStringLiteral("3"));
    EXPECT_EQ(d.KobTapResults[0].IEEE45I, QStringLiteral("4"));
    EXPECT_EQ(d.KobTapResults[0].AnsiI, QString());
}

// Under a French C and Qt locale the comma is the decimal sign. "1999,5" still reads as 1999,
// which snaps to the 2000 V point, and the current text keeps a decimal point. Both locales are
// restored at the end, so later tests in the same process do not run in French.
TEST(KobKneePoints, CurrentTextIgnoresTheLocale)
{
    // The result of setlocale is copied into a std::string because a later setlocale call may
    // overwrite the text it points to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "fr_FR.UTF-8");
    const QLocale previousQt;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    KobReportFile d;
    d.KOBRefTestCurves[0] = sampleCurve();
    d.KobTapResults[0].AnsiV = QStringLiteral("1999,5");  // reads 1999: the comma ends the number
    FindKneepoint(d, KneeStandard::AnsiIec1050);
    EXPECT_EQ(d.KobTapResults[0].AnsiI, QStringLiteral("12.345"));
    EXPECT_EQ(d.KneePoint[0].I, 12.345);
    QLocale::setDefault(previousQt);
    std::setlocale(LC_ALL, previous.c_str());
}

// Points run with current on X and voltage on Y. Point 100 lies past the six distinct entries, so
// it is the repeated last point. A tap is plotted only when it has both a name and points that are
// not the filler: taps 1 and 5 qualify, tap 6 holds only the filler, and tap 2 has no name.
TEST(KobKneePoints, CurvePointsAndPlottedTaps)
{
    KobReportFile d;
    d.KOBRefTestCurves[1] = sampleCurve();
    const std::vector<QPointF> points = TapCurvePoints(d.KOBRefTestCurves[1]);
    ASSERT_EQ(points.size(), std::size_t(KobCurvePointCount));
    EXPECT_EQ(points[0], QPointF(1, 0.25));  // X current, Y voltage
    EXPECT_EQ(points[100], QPointF(12.345, 2000));

    d.KobTapNames[1] = QStringLiteral("X1-X3");
    d.KobTapNames[5] = QStringLiteral("X2-X4");
    d.KobTapNames[6] = QStringLiteral("X2-X5");  // a row without points: no curve
    d.KOBRefTestCurves[5] = sampleCurve();
    d.KOBRefTestCurves[6].TabV.fill(KobCurveFiller);
    d.KOBRefTestCurves[6].TabI.fill(KobCurveFiller);
    d.KOBRefTestCurves[2] = sampleCurve();  // points without a row: no curve
    EXPECT_EQ(PlottedTaps(d), (std::vector<int>{1, 5}));
    EXPECT_TRUE(PlottedTaps(KobReportFile{}).empty());
}

// The graph's full scale: the extremes of the drawn curves' points; an
// axis without a point keeps 1 to 2000.
TEST(KobKneePoints, FullScaleOfTheDrawnCurves)
{
    // An empty report has no drawn point, so both axes keep the range 1 to 2000.
    KobReportFile d;
    const KobFullScale none = FullScaleOf(d);
    EXPECT_EQ((std::vector<double>{none.minX, none.maxX, none.minY, none.maxY}),
              (std::vector<double>{1, 2000, 1, 2000}));

    // Only tap 1 is drawn. The extremes come from its remaining points: currents 1 to 12.345 and
    // voltages 0.25 to 2000. Tap 2's 0.001 V does not lower the Y minimum, and the infinite
    // voltage does not raise the Y maximum.
    d.KobTapNames[1] = QStringLiteral("X1-X3");
    d.KOBRefTestCurves[1] = sampleCurve();
    d.KOBRefTestCurves[2] = sampleCurve();  // points without a row: not drawn
    d.KOBRefTestCurves[2].TabV[0] = 0.001;
    // A point of 0, the filler, an infinity and a NaN are no points.
    d.KOBRefTestCurves[1].TabV[6] = 0;
    d.KOBRefTestCurves[1].TabI[7] = KobCurveFiller;
    d.KOBRefTestCurves[1].TabV[8] = HUGE_VAL;
    d.KOBRefTestCurves[1].TabI[9] = std::nan("");
    const KobFullScale scale = FullScaleOf(d);
    EXPECT_EQ((std::vector<double>{scale.minX, scale.maxX, scale.minY, scale.maxY}),
              (std::vector<double>{1, 12.345, 0.25, 2000}));

    // Voltages near the largest double stay what they are: the graph's
    // decades are bounded where they are snapped.
    d.KOBRefTestCurves[1].TabV[10] = 1.5e308;
    // 1.5e308 is finite, so it counts as a point and becomes the Y maximum unchanged.
    EXPECT_EQ(FullScaleOf(d).maxY, 1.5e308);
}

// Rows follow tap index order, not the order the names were set, and are numbered from "1": tap 1
// comes before tap 5. A tap whose name differs from its own KobTapOrder entry, like tap 7 here,
// gets no row.
TEST(KobTapTable, RowsInTapOrder)
{
    KobReportFile d;
    d.KobTapNames[5] = QStringLiteral("X2-X4");
    d.KobTapNames[1] = QStringLiteral("X1-X3");
    d.KobTapNames[7] = QStringLiteral("X9-X9");  // not its own name: no row
    d.KobTapResults[1].NPRatio = QStringLiteral("200:5");
    d.KobTapResults[1].IEEE30V = QStringLiteral("10.00");
    d.KobTapResults[1].IEEE30I = QStringLiteral("3");  // currents are not shown
    d.KobTapResults[1].InsulationResistance = QStringLiteral("5000000ohm ");
    d.KobTapResults[5].WindingResistance = QStringLiteral("0.41230");
    d.KobTapResults[5].AnsiV = QStringLiteral("1.5k");
    const std::vector<KobTapTableRow> rows = KobTapTableRows(d);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].TestNumber, QStringLiteral("1"));
    EXPECT_EQ(rows[0].TapName, QStringLiteral("X1-X3"));
    EXPECT_EQ(rows[0].NPRatio, QStringLiteral("200:5"));
    EXPECT_EQ(rows[0].IEEE30, QStringLiteral("10.00"));
    EXPECT_FALSE(rows[0].HasInsulation);  // only X1-X2 shows its insulation
    EXPECT_EQ(rows[0].InsulationResistance, QString());
    EXPECT_EQ(rows[1].TestNumber, QStringLiteral("2"));
    EXPECT_EQ(rows[1].TapName, QStringLiteral("X2-X4"));
    EXPECT_EQ(rows[1].WindingResistance, QStringLiteral("0.41230"));
    EXPECT_EQ(rows[1].Ansi, QStringLiteral("1.5k"));

    // Naming tap 0 puts a row first, so every later row's number moves up by one: tap 5 becomes
    // "3".
    d.KobTapNames[0] = QStringLiteral("X1-X2");
    d.KobTapResults[0].InsulationResistance = QStringLiteral(">1Gohm ");
    const std::vector<KobTapTableRow> withX1X2 = KobTapTableRows(d);
    ASSERT_EQ(withX1X2.size(), 3u);
    EXPECT_TRUE(withX1X2[0].HasInsulation);
    EXPECT_EQ(withX1X2[0].InsulationResistance, QStringLiteral(">1Gohm "));
    EXPECT_EQ(withX1X2[2].TestNumber, QStringLiteral("3"));

    // KobRowsInUse clamps KobTestCount to the range 0 to 10, so -3 gives 0 and 11 gives 10.
    for (const auto &[count, inUse] : {std::pair{-3, 0}, {0, 0}, {4, 4}, {10, 10}, {11, 10}}) {
        d.KobTestCount = count;
        EXPECT_EQ(KobRowsInUse(d), inUse) << count;
    }
}

// FlushKOBReportData empties the header and the tap texts but leaves the knee currents (IEEE45I
// stays "7") and the curves. The curves are zeroed only by FlushKOBRefTestArrays. KobTapIndex
// matches names case-sensitively: "X4-X5" is index 9, while the lowercase name gives -1.
TEST(KobReportFileRecord, Flushes)
{
    KobReportFile d;
    d.KobReportHeader.Company = QStringLiteral("c");
    d.KobReportHeader.KneeType = QStringLiteral("IEEE 45");
    d.KobTapResults[2].NPRatio = QStringLiteral("1:1");
    d.KobTapResults[2].IEEE45V = QStringLiteral("5");
    d.KobTapResults[2].IEEE45I = QStringLiteral("7");
    d.KOBRefTestCurves[9].TabV[119] = 3;
    FlushKOBReportData(d);
    EXPECT_EQ(d.KobReportHeader.Company, QString());
    EXPECT_EQ(d.KobReportHeader.KneeType, QString());
    EXPECT_EQ(d.KobTapResults[2].NPRatio, QString());
    EXPECT_EQ(d.KobTapResults[2].IEEE45V, QString());
    EXPECT_EQ(d.KobTapResults[2].IEEE45I, QStringLiteral("7"));
    EXPECT_EQ(d.KOBRefTestCurves[9].TabV[119], 3);
    FlushKOBRefTestArrays(d);
    EXPECT_EQ(d.KOBRefTestCurves[9].TabV[119], 0);
    EXPECT_EQ(KobTapIndex(QStringLiteral("X4-X5")), 9);
    EXPECT_EQ(KobTapIndex(QStringLiteral("x4-x5")), -1);
}
