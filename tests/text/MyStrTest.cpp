#include "LocaleGuard.h"
#include "QStringPrint.h"

#include "text/MyStr.h"
#include "text/StringUtils.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct FloatCase {
    float value;
    int width;
    int decimals;
    const char *expected;
};

struct DoubleCase {
    double value;
    int width;
    int decimals;
    const char *expected;
};

const FloatCase kFloatCases[] = {
    // Widths and decimals the KOB report file uses.
    {12.3456f, 5, 3, "12.346"},
    {12.3456f, 7, 5, "12.34560"},
    {12.3456f, 1, 0, "12"},
    {123.456f, 4, 2, "123.46"},
    {1000.0f, 5, 3, "1000.000"},  // longer than the width, not cut
    {0.5f, 5, 3, "0.500"},
    {0.5f, 3, 1, "0.5"},
    {0.04f, 4, 2, "0.04"},
    {0.0f, 5, 3, "0.000"},
    {0.0004f, 5, 3, "0.000"},
    {0.9996f, 5, 3, "1.000"},
    {-0.3f, 3, 1, "-.3"},  // the sign fills the width: no zero inserted
    {-0.3f, 5, 1, " -0.3"},
    {-0.0004f, 5, 3, "0.000"},  // rounds to zero: no sign
    {5.0f, 4, 2, "5.00"},
    {5.0f, 6, 2, "  5.00"},
    {12345.678f, 7, 5, "12345.68000"},  // only 7 significant digits exist
    // Half to even on the stored value.
    {2.5f, 1, 0, "2"},
    {3.5f, 1, 0, "4"},
    {-12.25f, 5, 1, "-12.2"},
    {0.125f, 4, 2, "0.12"},
    {0.375f, 4, 2, "0.38"},
    {0.1f, 1, 10, ".1000000000"},  // 0.100000001490116... shows 7 digits
    // Never an exponent.
    {1e7f, 5, 3, "10000000.000"},
    {1.2345678e9f, 1, 0, "1234568000"},
    {1e-7f, 7, 5, "0.00000"},
    {1e-7f, 1, 9, ".000000100"},
    {std::numeric_limits<float>::max(), 1, 0, "340282300000000000000000000000000000000"},
    {std::numeric_limits<float>::denorm_min(), 5, 3, "0.000"},
    // Decimals below 0 count as 0.
    {7.6f, 1, -1, "8"},
};

const DoubleCase kDoubleCases[] = {
    {0.1 + 0.2, 1, 17, ".30000000000000000"},  // 15 significant digits
    {2.5, 1, 0, "2"},
    {0.125, 4, 2, "0.12"},
    {123456789.123456789, 1, 6, "123456789.123457"},
    {1e15, 1, 0, "1000000000000000"},
    {1e20, 1, 1, "100000000000000000000.0"},
    {1e-7, 1, 10, ".0000001000"},
    {1e-300, 5, 3, "0.000"},
    {-1e-300, 5, 3, "0.000"},
    {-0.25, 5, 2, "-0.25"},
};

} // namespace

TEST(MyStr, FloatTableIsTheSameUnderEveryLocale)
{
    inBothLocales([](const char *locale) {
        for (const FloatCase &c : kFloatCases)
            EXPECT_EQ(MyStr(c.value, c.width, c.decimals), QString::fromLatin1(c.expected))
                << locale << " value " << c.value << " width " << c.width << " decimals " << c.decimals;
    });
}

TEST(MyStr, DoubleTableIsTheSameUnderEveryLocale)
{
    inBothLocales([](const char *locale) {
        for (const DoubleCase &c : kDoubleCases)
            EXPECT_EQ(MyStr(c.value, c.width, c.decimals), QString::fromLatin1(c.expected))
                << locale << " value " << c.value << " width " << c.width << " decimals " << c.decimals;
    });
}

TEST(MyStr, WholeNumbersAndNonFiniteValues)
{
    EXPECT_EQ(MyStr(5, 4, 2), "5.00");
    EXPECT_EQ(MyStr(1000, 5, 3), "1000.000");
    EXPECT_EQ(MyStr(-7LL, 1, 0), "-7");
    EXPECT_EQ(MyStr(std::numeric_limits<float>::quiet_NaN(), 5, 3), "  NaN");
    EXPECT_EQ(MyStr(-std::numeric_limits<double>::infinity(), 1, 0), "-Inf");
}

// Near the largest double a table number keeps its 15 digits cut rather than
// rounded past the largest value, so it reads back finite.
TEST(MyStr, LargestValuesReadBackFinite)
{
    for (double value : {std::numeric_limits<double>::max(), -1.7976931348623151e308}) {
        const QString text = MyStr(value, 0, 2);
        EXPECT_TRUE(text.startsWith(value < 0 ? QLatin1String("-179769313486231") : QLatin1String("179769313486231")))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(QLatin1String("000.00"))) << text.toStdString();
        EXPECT_TRUE(std::isfinite(TextToNumber(text))) << text.toStdString();
    }
    EXPECT_EQ(MyStr(std::numeric_limits<float>::max(), 0, 0), "340282300000000000000000000000000000000");
}

// A float nearest its rounded value can show more decimals than asked
// (9.62e-7 is the float 9.619999e-7): the rounded value is written, not
// those digits cut one short.
TEST(MyStr, FloatWithMoreDecimalsThanItsDigitsIsRoundedNotCut)
{
    EXPECT_EQ(MyStr(0.000000962f, 0, 9), ".000000962");
    EXPECT_EQ(MyStr(0.00000095514f, 12, 10), "0.0000009551");
    EXPECT_EQ(MyStr(-9.436887e-16f, 0, 19), "-.0000000000000009437");
    EXPECT_EQ(MyStr(0.5f, 5, 3), "0.500");  // unchanged where the digits suffice
}
