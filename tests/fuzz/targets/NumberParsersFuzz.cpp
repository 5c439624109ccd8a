// The number and unit parsers on texts read from files and text boxes:
// ParseValueUnit, TextToNumber, the compensated resistance of a measured
// value, and MyStr of any value, width and decimals. Input: flags (bit 0:
// the text is UTF-8, else Latin-1), then MyStr's parameters (decimals,
// width, 8 bytes of a double), then the text to the end.

#include "FuzzInput.h"
#include "FuzzTargets.h"

#include "shell/CompensedResistance.h"
#include "text/MyStr.h"
#include "text/StringUtils.h"

#include <QLocale>

#include <cmath>
#include <cstring>
#include <limits>

namespace fuzz {

namespace {

// Only '0' to '9' count; QChar::isDigit would also take digits of other scripts.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

void checkValueUnit(const QString &text)
{
    const ValueUnit vu = ParseValueUnit(text);
    for (QChar c : vu.Text)
        FUZZ_EXPECT(isAsciiDigit(c), "the value is a run of digits");
    for (QChar c : vu.Unit)
        FUZZ_EXPECT(c.unicode() < 128 && c.isLetter(), "the unit is a run of ASCII letters");
    FUZZ_EXPECT(vu.Value >= 0 && std::isfinite(vu.Value), "the value is finite and not negative");
    FUZZ_EXPECT(vu.IntValue >= 0, "the integer value is not negative");
    // With no digits the whole record must be zero and empty, so a unit is never reported without
    // a number.
    if (vu.Text.isEmpty())
        FUZZ_EXPECT(vu.Value == 0 && vu.IntValue == 0 && vu.Unit.isEmpty(), "no digits: the empty record");
    else
        FUZZ_EXPECT(text.contains(vu.Text), "the digits come from the text");
    // Value 12.9 must give IntValue 12, as the cast truncates; Value 40000 is past 32767, so
    // IntValue must be 32767.
    if (vu.Value <= 32767)
        FUZZ_EXPECT(vu.IntValue == static_cast<qint16>(vu.Value), "a small value is its integer");
    else
        FUZZ_EXPECT(vu.IntValue == 32767, "a large value saturates");
}

void checkTextToNumber(const QString &text)
{
    const double value = TextToNumber(text);
    // NaN is refused for any text, however malformed.
    FUZZ_EXPECT(!std::isnan(value), "a text never reads as not-a-number");
    // A sign in front mirrors the value.
    QString body = text;
    // Leading spaces and tabs are dropped first, so ' 5' becomes '-5' with the minus right before
    // the digit.
    while (body.startsWith(QLatin1Char(' ')) || body.startsWith(QLatin1Char('\t')))
        body.remove(0, 1);
    // A text that already has a sign is left out, since a minus before '-5' or '+5' would give a
    // double sign.
    if (!body.startsWith(QLatin1Char('-')) && !body.startsWith(QLatin1Char('+'))) {
        const double negative = TextToNumber(QLatin1Char('-') + body);
        // An exact mirror is asked: a text reading 2.5 must read -2.5 once a minus is put in
        // front.
        FUZZ_EXPECT(negative == -value || (value == 0 && negative == 0), "a minus sign negates the value");
    }
}

void checkMyStr(double value, int width, int decimals)
{
    const float single = static_cast<float>(value);
    // The same value is written once as a double and once as a float, each held to its own
    // precision below.
    const QString texts[] = {MyStr(value, width, decimals), MyStr(single, width, decimals)};
    const double stored[] = {value, static_cast<double>(single)};
    // The relative slack follows each type's precision, about 15 significant digits for a double
    // and 7 for a float.
    const double relative[] = {1e-14, 1e-6};
    for (int k = 0; k < 2; ++k) {
        const QString &text = texts[k];
        FUZZ_EXPECT(text.size() >= width, "a text fills its width");
        // An infinite or NaN value is held only to the width; its characters, decimals and
        // read-back are not checked.
        if (!std::isfinite(stored[k]))
            continue;
        const QString trimmed = text.trimmed();
        for (QChar c : trimmed)
            FUZZ_EXPECT(isAsciiDigit(c) || c == QLatin1Char('.') || c == QLatin1Char('-'), "plain digits");
        const qsizetype point = trimmed.indexOf(QLatin1Char('.'));
        if (decimals >= 1)
            FUZZ_EXPECT(point >= 0 && trimmed.size() - point - 1 == decimals, "exactly the decimals asked for");
        else
            FUZZ_EXPECT(point < 0, "no point without decimals");
        const double back = TextToNumber(text);
        FUZZ_EXPECT(std::isfinite(back), "a written number reads back finite: " + text.toStdString());
        // With 3 decimals and the double 2.0, the tolerance is 0.0005000001 + 2e-14; with zero or
        // negative decimals max clamps the exponent, giving 0.5000001 plus the slack.
        const double tolerance = 0.5000001 * std::pow(10.0, -std::max(decimals, 0))
                                 + std::fabs(stored[k]) * relative[k];
        FUZZ_EXPECT(std::fabs(back - stored[k]) <= tolerance,
                    "a written number reads back close to its value: " + text.toStdString());
    }
}

} // namespace

int FuzzNumberParsers(const std::uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    const std::uint8_t flags = in.byte();
    // Decimals run from -2 to 21, so negative counts reach MyStr too; the width runs from 0 to 39.
    const int decimals = static_cast<int>(in.byte() % 24) - 2;
    const int width = in.byte() % 40;
    std::uint64_t bits = 0;
    // The eight bytes form the double's bits, most significant first, so any bit pattern, NaN and
    // infinities included, reaches MyStr.
    for (int i = 0; i < 8; ++i)
        bits = bits << 8 | in.byte();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    const QByteArray bytes = in.rest();
    const QString text = flags & 1 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);

    checkValueUnit(text);
    checkTextToNumber(text);
    checkMyStr(value, width, decimals);

    // Bit 1 of the flags picks the aluminium coefficient, else copper; the measured temperature is
    // the fuzzed double, or 0 when it is not finite.
    CompensationSettings settings;
    settings.Tk = flags & 2 ? TkAluminium : TkCopper;
    settings.Ts = 20;
    settings.Tm = std::isfinite(value) ? value : 0;
    // The same text is compensated for both device names; a result with an empty Text is skipped
    // without further checks.
    for (const QString &device : {QStringLiteral("ZEV"), QStringLiteral("KOB")}) {
        const CompensatedResistance rs = CompensateResistance(text, device, settings, QLocale::c());
        if (rs.Text.isEmpty())
            continue;
        FUZZ_EXPECT(rs.IsMeasurement, "a compensated value only for a measurement");
        // "<number with three decimals> <unit>"
        const QString number = rs.Text.left(rs.Text.indexOf(QLatin1Char(' ')));
        const qsizetype point = number.indexOf(QLatin1Char('.'));
        // At least one character must come before the point: '1.234' passes, while '.234' and
        // '1.23' fail.
        FUZZ_EXPECT(point >= 1 && number.size() - point - 1 == 3, "three decimals: " + rs.Text.toStdString());
        for (QChar c : number)
            FUZZ_EXPECT(isAsciiDigit(c) || c == QLatin1Char('.') || c == QLatin1Char('-'),
                        "a compensated value is a number: " + rs.Text.toStdString());
    }
    return 0;
}

} // namespace fuzz
