/*
 * Table-driven checks of the helpers that read numbers and units from text and write numbers back.
 * Most tables run under both locales through inBothLocales, so the point must be read and written
 * the same whatever the C library's locale uses. ParseValueUnit takes the first run of ASCII
 * digits and the letters after it; TextToNumber and NumberToText convert in both directions with
 * 15 significant digits; ReadLeadingNumber, ReadMeasuredValue and FindUnitInString must agree on
 * where a number ends and its unit begins. SplitLines and TrimBlanks are checked for their line
 * breaks and for the characters they treat as blanks.
 */
#include "LocaleGuard.h"
#include "QStringPrint.h"

#include "text/StringUtils.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <gtest/gtest.h>

namespace {

// One row: the input, the digit run it should yield, its value, the value as an int, and the unit
// letters.
struct ParseCase {
    QString text;
    QString digits;
    double value;
    int intValue;
    QString unit;
};

} // namespace

TEST(ParseValueUnit, SplitsLeadingDigitRunAndLetters)
{
    // Leading non-digits and any sign are skipped, and blanks or tabs between digits and letters
    // are passed over; a point after the digits ends the reading, so "12.5mA" gives 12 and no
    // unit.
    const ParseCase cases[] = {
        {"100mA", "100", 100, 100, "mA"},
        {"10 A", "10", 10, 10, "A"},
        {"12.5mA", "12", 12, 12, ""},  // the point ends the digits; no letters follow
        {"-5 mA", "5", 5, 5, "mA"},    // no sign
        {"abc 7 V", "7", 7, 7, "V"},
        {"7\tmV rest", "7", 7, 7, "mV"},
        {"00042x", "00042", 42, 42, "x"},
        {QString::fromUtf8("5 µA"), "5", 5, 5, ""},  // µ is no ASCII letter
        {"32767 A", "32767", 32767, 32767, "A"},
        // Above the 16-bit range IntValue saturates; Text and Value stay right.
        {"32768mA", "32768", 32768, 32767, "mA"},
        {"99999999999999999999 V", "99999999999999999999", 1e20, 32767, "V"},
        {"0000000000032767", "0000000000032767", 32767, 32767, ""},
    };
    // The lambda runs once for each locale and gets its name, which is added to every failure
    // message.
    inBothLocales([&](const char *locale) {
        for (const ParseCase &c : cases) {
            const ValueUnit r = ParseValueUnit(c.text);
            EXPECT_EQ(r.Text, c.digits) << locale << " " << c.text.toStdString();
            EXPECT_EQ(r.Value, c.value) << locale << " " << c.text.toStdString();
            EXPECT_EQ(r.IntValue, c.intValue) << locale << " " << c.text.toStdString();
            EXPECT_EQ(r.Unit, c.unit) << locale << " " << c.text.toStdString();
        }
    });
}

TEST(ParseValueUnit, TextWithoutDigitsGivesTheEmptyRecord)
{
    // A text with no ASCII digit gives an all-empty record, even with a unit or a digit from
    // another script in it.
    for (const QString &text : {QString("---"), QString(), QString("mA"), QString::fromUtf8("\u0663 A")}) {
        const ValueUnit r = ParseValueUnit(text);
        EXPECT_EQ(r.Text, QString()) << text.toStdString();
        EXPECT_EQ(r.Value, 0);
        EXPECT_EQ(r.IntValue, 0);
        EXPECT_EQ(r.Unit, QString());
    }
}

// Leading blanks and a sign are accepted; a comma ends the number, an exponent counts only when
// digits follow it, text with no number gives 0, and an underflow such as 1e-999 gives 0.
TEST(TextToNumber, ReadsTheNumberAtTheStartWithAPoint)
{
    const struct {
        const char *text;
        double value;
    } cases[] = {
        {"25C", 25},        {"", 0},          {"   12.5", 12.5}, {"-1.5 ohm", -1.5}, {".5", 0.5},
        {"-.25", -0.25},    {"1,5", 1},       {"+3", 3},         {"abc", 0},        {"-", 0},
        {"1e3", 1000},      {"2e", 2},        {"2e+", 2},        {"2E-2x", 0.02},   {"234.5", 234.5},
        {"1e-999", 0},      {"25 C", 25},     {"0.1", 0.1},
    };
    inBothLocales([&](const char *locale) {
        for (const auto &c : cases)
            EXPECT_EQ(TextToNumber(QString::fromLatin1(c.text)), c.value) << locale << " " << c.text;
        // An overflow gives infinity rather than 0 or the largest double; 400 nines is a value
        // near 1e400.
        EXPECT_TRUE(std::isinf(TextToNumber("1e999")));
        EXPECT_TRUE(std::isinf(TextToNumber(QString(400, QLatin1Char('9')))));
        // The only nonzero digit sits 401 places after the point, far past the smallest double, so
        // the result is 0.
        EXPECT_EQ(TextToNumber("0." + QString(400, QLatin1Char('0')) + "1"), 0);
    });
}

TEST(NumberToText, FifteenSignificantDigitsWithAPointAndNoExponent)
{
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {234.5, "234.5"}, {225, "225"},   {75, "75"},     {0.5, "0.5"},
        {-0.25, "-0.25"}, {0.1 + 0.2, "0.3"}, {0, "0"},  {1e20, "100000000000000000000"},
        {1e-7, "0.0000001"}, {2.0 / 3.0, "0.666666666666667"},
    };
    inBothLocales([&](const char *locale) {
        for (const auto &c : cases)
            EXPECT_EQ(NumberToText(c.value), QString::fromLatin1(c.text)) << locale << " " << c.value;
    });
}

// The largest doubles would round up past the largest double at 15 digits;
// their text keeps 15 digits cut toward zero and reads back finite and the same.
TEST(NumberToText, LargestDoublesReadBackFinite)
{
    const double largest = std::numeric_limits<double>::max();
    const struct {
        double value;
        const char *digits;  // the 15 digits shown, before the zeros
    } cases[] = {
        {largest, "179769313486231"},
        {1.7976931348623151e308, "179769313486231"},
        {-largest, "-179769313486231"},
        {1.7976931348623149e308, "179769313486231"},  // rounds down anyway
        {1.7976931348623141e308, "179769313486231"},
    };
    for (const auto &c : cases) {
        const QString text = NumberToText(c.value);
        EXPECT_TRUE(text.startsWith(QLatin1String(c.digits))) << text.toStdString();
        // Each value has 309 digits before the point: 15 are shown and 308 - 14 = 294 zeros
        // follow. The '-' of the negative case is counted in strlen, so that text is one longer.
        EXPECT_EQ(text.size(), qsizetype(std::strlen(c.digits)) + 308 - 14) << text.toStdString();
        const double back = TextToNumber(text);
        EXPECT_TRUE(std::isfinite(back)) << text.toStdString();
        // Writing the value read back must give the same text, so the cut digits are stable.
        EXPECT_EQ(NumberToText(back), text);
    }
    // Just below the danger zone rounding stays half to even.
    EXPECT_TRUE(NumberToText(1.79769313486225e308).startsWith(QLatin1String("179769313486225")));
    EXPECT_TRUE(NumberToText(1.7976931348622e308).startsWith(QLatin1String("17976931348622")));
}

// CR LF is one break, while a lone LF or CR is one break each, so "\n\r" gives an empty line
// between. A final break adds no empty last line, "\r\n" alone gives one empty line, and an empty
// text gives no lines.
TEST(StringUtils, SplitLinesEndsALineAtCrLfLfOrCr)
{
    const struct {
        const char *text;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\ntwo", {"one", "two"}},
        {"one\rtwo\r", {"one", "two"}},
        {"one\r\n\r\nthree", {"one", "", "three"}},
        {"one\n\rtwo", {"one", "", "two"}},
        {"\r\n", {""}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitLines(QString::fromLatin1(c.text)), c.lines) << c.text;
}

TEST(StringUtils, TrimBlanksRemovesSpacesOnly)
{
    EXPECT_EQ(TrimBlanks(QStringLiteral("  a b  ")), QStringLiteral("a b"));
    // Only spaces are stripped: tabs at both ends stop the trim, so this text comes back
    // unchanged.
    EXPECT_EQ(TrimBlanks(QStringLiteral("\t a \t")), QStringLiteral("\t a \t"));
    EXPECT_EQ(TrimBlanks(QStringLiteral("   ")), QString());
    EXPECT_EQ(TrimBlanks(QString()), QString());
}

// The readers' numbers: where a number's text ends, and its value.
TEST(ReadLeadingNumber, ValueAndLengthOfTheNumberATextBeginsWith)
{
    // found is whether a value was read, and length is how many characters the number's text
    // takes.
    struct Case {
        const char *text;
        bool found;
        double value;
        int length;
    };
    // No leading blank is allowed, a point after the digits counts toward the length ("5." is 2),
    // and an exponent with no digits after it is left out ("2e" is 1).
    const Case cases[] = {
        {"12.345", true, 12.345, 6},   {"012.340mOhm", true, 12.34, 7}, {".5", true, 0.5, 2},
        {"-.5 ohm", true, -0.5, 3},    {"+3", true, 3, 2},              {"25C", true, 25, 2},
        {"1e3x", true, 1000, 3},       {"2e", true, 2, 1},              {"5.", true, 5, 2},
        {"OFF", false, 0, 0},          {"---", false, 0, 0},            {"", false, 0, 0},
        {" 12", false, 0, 0},          {".", false, 0, 0},              {"-", false, 0, 0},
        {"1e999", false, 0, 0},  // out of range: no number
    };
    for (const Case &c : cases) {
        const LeadingNumberText n = ReadLeadingNumber(QString::fromLatin1(c.text));
        const std::optional<double> v = n.Value;
        EXPECT_EQ(bool(v), c.found) << c.text;
        // The length is compared only when a value was read; the next test covers texts without
        // one.
        if (v && c.found) {
            EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
            EXPECT_EQ(n.Length, c.length) << c.text;
        }
    }
}

TEST(ReadLeadingNumber, TheNumbersTextEvenWhenADoubleCannotHoldIt)
{
    const struct {
        const char *text;
        int length;
        std::optional<double> value;
    } cases[] = {
        {"12.345 mOhm", 6, 12.345}, {"1e5 mOhm", 3, 1e5},     {"1E3ohm", 3, 1000}, {"2e", 1, 2},
        {"-.5", 3, -0.5},           {"5e-999 mOhm", 6, {}},   {"5e+999", 6, {}},   {"1e-310", 6, 1e-310},
        {"OFF", 0, {}},             {" 12", 0, {}},           {".", 0, {}},        {"inf", 0, {}},
    };
    for (const auto &c : cases) {
        const LeadingNumberText n = ReadLeadingNumber(QString::fromLatin1(c.text));
        EXPECT_EQ(n.Length, c.length) << c.text;
        EXPECT_EQ(n.Value, c.value) << c.text;
    }
}

// The number and the unit of a measured value come from one reading, so an
// exponent belongs to the number, and a number that cannot be read gives no
// unit to go with a wrong value.
TEST(ReadMeasuredValue, NumberAndUnitFromOneReading)
{
    const struct {
        const char *value;
        std::optional<double> number;
        const char *unit;
    } cases[] = {
        {"12.345 mOhm", 12.345, "mOhm"}, {"0.12345", 0.12345, ""}, {"100mOhm  ", 100, "mOhm"},
        {"12   ", 12, ""},               {"012.340 mOhm", 12.34, "mOhm"},
        {"1e5 mOhm", 1e5, "mOhm"},       {"1E3ohm", 1000, "ohm"}, {"-1.5 ohm", -1.5, "ohm"},
        {"0x10", 0, "x10"},              {"2e mOhm", 2, "e mOhm"},
        // No number: nothing, and no unit.
        {"5e-999 mOhm", {}, ""},         {"5e+999 mOhm", {}, ""},  {"1,5", {}, ""},   {"1,5 mOhm", {}, ""},
        {"1.2.3 mOhm", {}, ""},          {"12 -5", {}, ""},        {"inf", {}, ""},   {"nan", {}, ""},
        {">20", {}, ""},                 {" 12 ohm", {}, ""},      {"", {}, ""},      {"OFF", {}, ""},
    };
    for (const auto &c : cases) {
        const MeasuredValue m = ReadMeasuredValue(QString::fromLatin1(c.value));
        EXPECT_EQ(m.Number, c.number) << '"' << c.value << '"';
        EXPECT_EQ(m.Unit, QString(c.unit)) << '"' << c.value << '"';
    }
}

// The unit comes from the same reading as the number; a text that is no
// measurement gives itself, which is how a caller tells it.
TEST(FindUnitInString, UnitOfTheNumberReadOrTheWholeTextWhenNoMeasurement)
{
    const struct {
        const char *value;
        const char *unit;
    } cases[] = {
        {"12.345 mOhm", "mOhm"}, {"0.12345", ""},         {"100mOhm  ", "mOhm"}, {"12   ", ""},
        {"1e5 mOhm", "mOhm"},    {"1E3ohm", "ohm"},       {".5 ohm", "ohm"},
        {"-1.5 ohm", "-1.5 ohm"}, {">20", ">20"},         {" 12 ohm", "12 ohm"}, {"", ""},
        {"OFF", "OFF"},          {"5e-999 mOhm", "5e-999 mOhm"}, {"1,5", "1,5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FindUnitInString(c.value), QString(c.unit)) << '"' << c.value << '"';
}
