// Numbers written as text and read back: any double through NumberToText
// and MyStr, and any float through MyStr, then through TextToNumber. What is
// written must read back finite and as the digits shown, and writing that
// again must give the same text. Input: 8 bytes of a double, 4 bytes of a
// float, decimals.

#include "FuzzInput.h"
#include "FuzzTargets.h"

#include "text/MyStr.h"
#include "text/StringUtils.h"

#include <cmath>
#include <cstring>

namespace fuzz {

namespace {

int significantDigits(const QString &text)
{
    QString digits;
    for (QChar c : text)
        if (c.isDigit())
            digits += c;
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    return static_cast<int>(digits.size());
}

} // namespace

int FuzzNumberTextRoundTrip(const std::uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = bits << 8 | in.byte();
    std::uint32_t singleBits = 0;
    for (int i = 0; i < 4; ++i)
        singleBits = singleBits << 8 | in.byte();
    const int decimals = in.byte() % 20;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    float single;
    std::memcpy(&single, &singleBits, sizeof single);

    if (std::isfinite(value)) {
        const QString text = NumberToText(value);
        FUZZ_EXPECT(!text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('E')), "no exponent");
        FUZZ_EXPECT(significantDigits(text) <= 15, "at most 15 significant digits: " + text.toStdString());
        const double back = TextToNumber(text);
        FUZZ_EXPECT(std::isfinite(back), "a number written reads back finite: " + text.toStdString());
        FUZZ_EXPECT(NumberToText(back) == text, "written again, the same text: " + text.toStdString());
        FUZZ_EXPECT(std::fabs(back - value) <= std::fabs(value) * 1e-14 || back == value || std::fabs(value) < 1e-300,
                    "read back as the value shown: " + text.toStdString());

        const QString fixed = MyStr(value, 0, decimals);
        const double fixedBack = TextToNumber(fixed);
        FUZZ_EXPECT(std::isfinite(fixedBack), "a table number reads back finite: " + fixed.toStdString());
        FUZZ_EXPECT(MyStr(fixedBack, 0, decimals) == fixed, "written again, the same table number: "
                                                                 + fixed.toStdString());
    }
    if (std::isfinite(single)) {
        const QString fixed = MyStr(single, 0, decimals);
        const double back = TextToNumber(fixed);
        FUZZ_EXPECT(std::isfinite(static_cast<float>(back)),
                    "a single written reads back finite: " + fixed.toStdString());
    }
    return 0;
}

} // namespace fuzz
