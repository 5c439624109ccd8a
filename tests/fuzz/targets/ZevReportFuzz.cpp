// A ZEV test file opened as the report window opens it, without the window:
// the whole input is the file. What the window computes from it runs in the
// window's order: the working copy filled, the compensation preset of the
// file (a file without one gets what a user would choose: copper, Ts 75,
// Tm 20), the compensated column, and the V-graph of each channel with the
// spans and labelled ticks its axes show (the graph control's arithmetic,
// platform/GraphScale.h). Expectations:
//  - a compensated cell is the compensated resistance with three decimals, a
//    blank and the unit read together with the resistance's number ("_" read
//    as a blank); it is empty exactly where the resistance is no measurement
//    or the ratio gives no finite value;
//  - the V-graph takes a tap exactly where its resistance holds a number, at
//    X = row + 1: every row with a compensated value has a point;
//  - axis limits are finite, in order and far from the largest double (the
//    graph steps from tick to tick, past them too), every point lies inside
//    them unless it lies too far out for the graph, the graph shows them as
//    they are, each axis has at least one labelled tick and no more than a
//    graph can label, and a tick step moves a value at either end;
//  - the cursor read-outs at the first point are numbers;
//  - the whole run gives the same result twice.

#include "FuzzTargets.h"

#include "formats/zev/ZevTestFileReader.h"
#include "platform/GraphScale.h"
#include "shell/CompensedResistance.h"
#include "text/StringUtils.h"
#include "zev/ZevCompensationPreset.h"
#include "zev/ZevReportData.h"
#include "zev/ZevVGraphData.h"
#include "zev/ZevWorkingCopy.h"

#include <QLocale>

#include <cmath>
#include <limits>
#include <memory>

namespace fuzz {

namespace {

using Channel = ZevWorkingCopy::Channel;

// The graph control's tick budget (platform/ui/GraphControl.cpp).
constexpr int kMaxTicks = 8;
// The V-graph's limits stay within this either way; values beyond lie off
// the axes (zev/ZevVGraphData.h).
constexpr double kFarthest = std::numeric_limits<double>::max() / 8;

struct Outcome {
    ZevWorkingCopy copy;
    CompensationSettings settings;
    bool measured = false;
    ZevVGraphData graph[2];
};

// A number as the compensation dialog's box holds it and gives it back.
double throughBox(double value)
{
    return TextToNumber(NumberToText(value));
}

void run(const ZevTestFileContent &content, Outcome &o)
{
    const ZevReportData report = MakeZevReport(content, QStringLiteral("1-17.zev"));
    o.copy.Fill(report);
    const ZevCompensationPreset preset = MakeZevCompensationPreset(
        content.TempCompensationFactor, content.CompensatedTemperature, o.copy.header.Temperature);
    if (preset.ShowCompensedTemp)
        o.copy.header.CompensedTemp = preset.CompensedTempCaption;
    if (preset.Apply) {
        o.copy.Compensation = preset.ComboText;
        o.settings = {throughBox(preset.Tk.value_or(TkCopper)), throughBox(preset.Ts), throughBox(preset.Tm)};
    } else {
        o.copy.Compensation = QStringLiteral("Copper (TK=234.5)");
        o.settings = {TkCopper, 75, 20};
    }
    o.measured = o.copy.FillCompensated(o.settings, QLocale::c());
    o.graph[0] = MakeZevVGraphData(o.copy.ChannelOhms(Channel::A));
    o.graph[1] = MakeZevVGraphData(o.copy.ChannelOhms(Channel::B));
}

// "<digits>.<three digits> <unit>", the number within half a unit of the
// last decimal of rs.
void checkCompensatedText(const QString &text, double rs, const QString &unit)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    FUZZ_EXPECT(blank > 0, "a blank after the number: " + text.toStdString());
    const QString number = text.left(blank);
    FUZZ_EXPECT(text.mid(blank + 1) == unit, "the unit read with the number: " + text.toStdString());
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    FUZZ_EXPECT(point >= 1 && number.size() - point - 1 == 3, "three decimals: " + text.toStdString());
    const double shown = TextToNumber(number);
    FUZZ_EXPECT(std::abs(shown - rs) <= 0.0005 + std::abs(rs) * 1e-15,
                "the compensated value as computed: " + text.toStdString());
}

void checkCompensatedColumn(const Outcome &o)
{
    const double ratio = (o.settings.Tk + o.settings.Ts) / (o.settings.Tk + o.settings.Tm);
    bool anyMeasurement = false;
    for (int i = 0; i < ZevWorkingCopy::RowCount; ++i) {
        for (const auto &[from, to] : {std::pair{ZevWorkingCopy::ResistanceA, ZevWorkingCopy::CompensatedA},
                                       std::pair{ZevWorkingCopy::ResistanceB, ZevWorkingCopy::CompensatedB}}) {
            const QString &compensated = o.copy.cell(i, to);
            // "_" stands for a blank in the save's forms of a resistance.
            const MeasuredValue m = ReadMeasurement(ZevResistanceAsMeasured(o.copy.cell(i, from)));
            anyMeasurement = anyMeasurement || m.Number.has_value();
            if (!m.Number) {
                FUZZ_EXPECT(compensated.isEmpty(), "no compensated value without a measurement: "
                                                       + o.copy.cell(i, from).toStdString());
                continue;
            }
            const double rs = *m.Number * ratio;
            const bool shown = o.settings.Tk + o.settings.Tm != 0 && std::isfinite(rs);
            FUZZ_EXPECT(compensated.isEmpty() != shown, "a compensated value for every measurement with a value: "
                                                            + o.copy.cell(i, from).toStdString());
            if (shown)
                checkCompensatedText(compensated, rs, m.Unit);
            // The V-graph reads the same number from the same cell.
            if (i < o.copy.TapCount)
                FUZZ_EXPECT(o.copy.ResistanceOhm(i, from == ZevWorkingCopy::ResistanceA ? Channel::A : Channel::B),
                            "a measurement is a point of the V-graph");
        }
    }
    FUZZ_EXPECT(o.measured == anyMeasurement, "the temperatures are rewritten when a row holds a measurement");
    if (o.measured)
        FUZZ_EXPECT(o.copy.header.CompensedTemp == NumberToText(o.settings.Ts) + QLatin1Char('C'),
                    "the compensated temperature is Ts");
}

void checkAxis(double min, double max, bool wholeNumbers, const char *axis)
{
    const std::string name(axis);
    FUZZ_EXPECT(std::isfinite(min) && std::isfinite(max) && min < max, name + " axis: finite limits in order");
    const platform::AxisSpan span = platform::UsableLinearSpan(min, max);
    FUZZ_EXPECT(span.min == min && span.max == max, name + " axis shown as the data asks");
    const double width = span.max - span.min;
    // The graph steps from tick to tick, and past the limits: two widths
    // beyond either limit are still numbers.
    FUZZ_EXPECT(std::isfinite(span.max + 2 * width) && std::isfinite(span.min - 2 * width),
                name + " axis: limits far enough from the largest double");
    const double step = wholeNumbers ? platform::WholeNumberTickStep(width, kMaxTicks)
                                     : platform::NiceTickStep(width, kMaxTicks);
    FUZZ_EXPECT(span.min + step != span.min && span.max - step != span.max,
                name + " axis: a tick step that moves a value at either end");
    const std::vector<double> ticks = platform::LinearTickValues(span, step);
    FUZZ_EXPECT(!ticks.empty() && ticks.size() <= std::size_t(kMaxTicks) + 2,
                name + " axis: 1 to 10 labelled ticks, not " + std::to_string(ticks.size()));
}

void checkGraph(const Outcome &o, Channel channel)
{
    const ZevVGraphData &g = o.graph[channel == Channel::A ? 0 : 1];
    const std::vector<std::optional<double>> ohms = o.copy.ChannelOhms(channel);
    FUZZ_EXPECT(int(ohms.size()) == std::max(o.copy.TapCount, 0), "one value per tap");
    std::size_t numbers = 0;
    for (const auto &v : ohms)
        numbers += v && std::isfinite(*v) ? 1 : 0;
    std::size_t points = 0;
    double lastX = 0;
    for (const std::vector<QPointF> &run : g.Runs) {
        FUZZ_EXPECT(!run.empty(), "no empty run");
        FUZZ_EXPECT(points == 0 || run.front().x() > lastX + 1, "a gap between two runs");
        for (std::size_t k = 0; k < run.size(); ++k) {
            const QPointF &p = run[k];
            FUZZ_EXPECT(k == 0 || p.x() == run[k - 1].x() + 1, "a run takes consecutive taps");
            const int row = int(p.x()) - 1;
            FUZZ_EXPECT(p.x() == row + 1 && row >= 0 && row < int(ohms.size()), "X is a tap of the report");
            FUZZ_EXPECT(ohms[std::size_t(row)] && *ohms[std::size_t(row)] == p.y(), "Y is the tap's ohms");
            FUZZ_EXPECT(p.x() >= g.XMin && p.x() <= g.XMax, "every tap inside the X axis");
            FUZZ_EXPECT((p.y() >= g.YMin && p.y() <= g.YMax) || std::abs(p.y()) > kFarthest / 1.05,
                        "every point inside the Y axis, unless too far out for the graph");
            lastX = p.x();
            ++points;
        }
    }
    FUZZ_EXPECT(points == numbers, "a point for every tap with a number");
    if (g.isEmpty())
        return;
    checkAxis(g.XMin, g.XMax, true, "X");
    checkAxis(g.YMin, g.YMax, false, "Y");

    // The cursor starts on the first point.
    const QPointF first = g.Runs.front().front();
    const QString volts = ZevCursorResistanceText(first.y(), QLocale::c());
    FUZZ_EXPECT(volts.endsWith(QLatin1String("mohm")), "the resistance read-out in mohm");
    const QString number = volts.chopped(4);
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    bool digits = point >= 1 && number.size() - point - 1 == 3;
    for (qsizetype k = 0; k < number.size() && digits; ++k)
        digits = k == point || (number[k] >= QLatin1Char('0') && number[k] <= QLatin1Char('9'))
              || (k == 0 && number[k] == QLatin1Char('-'));
    FUZZ_EXPECT(digits, "the resistance read-out is a number with three decimals: " + volts.toStdString());
    FUZZ_EXPECT(ZevCursorTapText(QStringLiteral("Tap#"), first.x(), QLocale::c())
                    == QStringLiteral("Tap# ") + QString::number(int(first.x())),
                "the tap read-out is the tap number");
}

bool sameGraph(const ZevVGraphData &a, const ZevVGraphData &b)
{
    return a.Runs == b.Runs && a.XMin == b.XMin && a.XMax == b.XMax && a.YMin == b.YMin && a.YMax == b.YMax;
}

void expectSameOutcome(const Outcome &a, const Outcome &b)
{
    for (int i = 0; i < ZevWorkingCopy::RowCount; ++i)
        for (int c = 0; c < ZevWorkingCopy::ColumnCount; ++c)
            FUZZ_EXPECT(a.copy.cell(i, ZevWorkingCopy::Column(c)) == b.copy.cell(i, ZevWorkingCopy::Column(c)),
                        "the same cells twice");
    FUZZ_EXPECT(a.copy.header.CompensedTemp == b.copy.header.CompensedTemp
                    && a.copy.header.Temperature == b.copy.header.Temperature,
                "the same temperatures twice");
    FUZZ_EXPECT(sameGraph(a.graph[0], b.graph[0]) && sameGraph(a.graph[1], b.graph[1]), "the same V-graphs twice");
}

} // namespace

int FuzzZevReport(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const ZevTestFileContent content = ReadZEVTestFile(bytes);
    if (content.status != ZevTestFileContent::Ok)
        return 0;
    auto first = std::make_unique<Outcome>();
    run(content, *first);
    checkCompensatedColumn(*first);
    checkGraph(*first, Channel::A);
    checkGraph(*first, Channel::B);
    auto second = std::make_unique<Outcome>();
    run(content, *second);
    expectSameOutcome(*first, *second);
    return 0;
}

} // namespace fuzz
