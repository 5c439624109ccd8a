#include "text/MyStr.h"

#include "text/ExactDecimal.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

QString padToWidth(std::string s, int width)
{
    if (static_cast<long>(s.size()) < width) {
        // A bare point gets its zero back when there is room for it.
        const std::size_t point = s.find('.');
        const bool signedBare = s.size() >= 2 && s[0] == '-' && s[1] == '.';
        if (point != std::string::npos && (point == 0 || (signedBare && point == 1)))
            s.insert(point, 1, '0');
        if (static_cast<long>(s.size()) < width)
            s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    }
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

template <typename T>
QString myStr(T value, int width, int decimals, int significantDigits)
{
    if (std::isnan(value))
        return padToWidth("NaN", width);
    if (std::isinf(value))
        return padToWidth(value < 0 ? "-Inf" : "Inf", width);

    // 1. Round the stored value, half to even, and keep it in its own precision.
    ExactDecimal exact = ExactDecimal::fromDouble(static_cast<double>(value));
    exact.roundToDecimals(decimals, ExactDecimal::Rounding::HalfEven);
    T rounded;
    if constexpr (std::is_same_v<T, float>)
        rounded = exact.toFloat();
    else
        rounded = exact.toDouble();

    // 2. Plain text of that value with the type's significant digits.
    const ExactDecimal stored = ExactDecimal::fromDouble(static_cast<double>(rounded));
    ExactDecimal shown = stored;
    shown.roundToSignificant(significantDigits, ExactDecimal::Rounding::HalfEven);
    // Near the type's largest value, rounding up would write a number that
    // reads back as an infinity: those digits are cut instead.
    const bool pastLargest = std::is_same_v<T, float> ? std::isinf(shown.toFloat()) : std::isinf(shown.toDouble());
    if (pastLargest) {
        shown = stored;
        shown.roundToSignificant(significantDigits, ExactDecimal::Rounding::TowardZero);
    }
    std::string s = shown.plainText(false);

    // 3.-5. Exactly `decimals` digits after the point, or no point.
    const std::size_t point = s.find('.');
    if (decimals >= 1) {
        const std::size_t want = static_cast<std::size_t>(decimals);
        if (point == std::string::npos) {
            s += '.';
            s += std::string(want, '0');
        } else {
            const std::size_t have = s.size() - point - 1;
            if (have < want) {
                s += std::string(want - have, '0');
            } else if (have > want) {
                // The float nearest the rounded number can show more decimals
                // than asked (9.62e-7 is the float 9.619999e-7): cutting them
                // would write 1 too little in the last place, so the rounded
                // number itself is written.
                s = exact.plainText(false);
                const std::size_t exactPoint = s.find('.');
                const std::size_t exactHave = exactPoint == std::string::npos ? 0 : s.size() - exactPoint - 1;
                if (exactPoint == std::string::npos)
                    s += '.';
                s += std::string(want - std::min(exactHave, want), '0');
            }
        }
    } else if (point != std::string::npos) {
        s.resize(point);
    }

    // 6.-7. Minimum width, never cut.
    return padToWidth(s, width);
}

} // namespace

QString MyStr(float value, int width, int decimals)
{
    return myStr(value, width, decimals, 7);
}

QString MyStr(double value, int width, int decimals)
{
    return myStr(value, width, decimals, 15);
}
