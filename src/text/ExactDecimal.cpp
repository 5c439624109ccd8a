/*
 * Holds a double's exact value as a sign, a digit string and a decimal exponent, read from
 * fixed-notation to_chars output printed with enough digits to be exact. normalise strips leading
 * and trailing zeros after each change, so the digits start non-zero and zero has no digits. The
 * rounding calls turn a place into a count of kept digits for roundAt, and the text and number
 * conversions read the digits back.
 */
#include "text/ExactDecimal.h"


#include <algorithm>
#include <charconv>
#include <cmath>

ExactDecimal ExactDecimal::fromDouble(double value)
{
    ExactDecimal d;
    if (!std::isfinite(value) || value == 0)
        return d;
    // A double m * 2^e (0.5 <= m < 1) is a multiple of 2^(e - 53), whose decimal
    // expansion ends after 53 - e fraction digits (at most 1074 for the
    // smallest subnormal): with that precision the fixed text is exact.
    int exp2 = 0;
    std::frexp(value, &exp2);
    // 0.1 is 0.8 × 2^-3, so exp2 is -3 and 56 fraction digits are printed; from 2^52 up the
    // precision is 0. The buffer fits the longest case, 309 integer or 1074 fraction digits.
    const int precision = std::clamp(53 - exp2, 0, 1074);
    char buffer[1500];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    if (res.ec != std::errc())
        return d;
    std::string text(buffer, res.ptr);
    if (!text.empty() && text[0] == '-') {
        d.m_negative = true;
        text.erase(0, 1);
    }
    const std::size_t point = text.find('.');
    const std::string integerPart = point == std::string::npos ? text : text.substr(0, point);
    const std::string fractionPart = point == std::string::npos ? std::string() : text.substr(point + 1);
    // "12.50" gives digits "1250" and exponent 2, normalised to "125", i.e. 0.125 × 10^2; "0.0625"
    // gives "00625" and 1, normalised to "625" and -1.
    d.m_digits = integerPart + fractionPart;
    d.m_exponent = static_cast<long>(integerPart.size());
    d.normalise();
    return d;
}

void ExactDecimal::normalise()
{
    std::size_t lead = 0;
    while (lead < m_digits.size() && m_digits[lead] == '0')
        ++lead;
    m_digits.erase(0, lead);
    m_exponent -= static_cast<long>(lead);
    while (!m_digits.empty() && m_digits.back() == '0')
        m_digits.pop_back();
    if (m_digits.empty()) {
        // Zero is kept with no sign and exponent 0, so rounding never leaves a negative zero.
        m_negative = false;
        m_exponent = 0;
    }
}

void ExactDecimal::roundAt(long keep, Rounding rounding)
{
    const long length = static_cast<long>(m_digits.size());
    if (isZero() || keep >= length)
        return;
    if (keep < 0) {
        // Everything lies below half a unit of the last kept place.
        m_digits.clear();
        normalise();
        return;
    }
    const char first = m_digits[static_cast<std::size_t>(keep)];
    const bool restNonZero = length > keep + 1;  // no trailing zeros are stored
    bool up = false;
    if (rounding == Rounding::TowardZero) {
        up = false;
    } else if (first > '5' || (first == '5' && restNonZero)) {
        up = true;
    } else if (first == '5') {
        if (rounding == Rounding::HalfAwayFromZero) {
            up = true;
        } else {
            // With keep 0 the place above counts as an even 0: 0.5 (digits "5") to 0 decimals
            // rounds to zero half-even but to 1 half-away.
            const char last = keep > 0 ? m_digits[static_cast<std::size_t>(keep - 1)] : '0';
            up = (last - '0') % 2 == 1;
        }
    }
    m_digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        // 9.95 to one decimal: digits "995", keep 2, last kept digit 9 is odd so up; "99" carries
        // to "00", a '1' is prepended and the exponent rises, giving 10.
        long i = keep - 1;
        while (i >= 0 && m_digits[static_cast<std::size_t>(i)] == '9') {
            m_digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++m_digits[static_cast<std::size_t>(i)];
        } else {
            // Carry out of the first digit: one unit of the next place up.
            m_digits.insert(m_digits.begin(), '1');
            ++m_exponent;
        }
    }
    normalise();
}

void ExactDecimal::roundToDecimals(int decimals, Rounding rounding)
{
    // keep counts from the first significant digit: 12.345 (digits "12345", exponent 2) to 1
    // decimal keeps 3 digits, giving 12.3; negative decimals act as 0.
    roundAt(m_exponent + std::max(decimals, 0), rounding);
}

void ExactDecimal::roundToSignificant(int digits, Rounding rounding)
{
    roundAt(std::max(digits, 1), rounding);
}

std::string ExactDecimal::plainText(bool leadingZero) const
{
    if (isZero())
        return "0";
    std::string integerPart;
    std::string fractionPart;
    const long length = static_cast<long>(m_digits.size());
    if (m_exponent > 0) {
        // "125" with exponent 5 pads to "12500"; exponent 0 or below puts -exponent zeros after
        // the point, "625" with -1 giving ".0625".
        if (m_exponent >= length) {
            integerPart = m_digits + std::string(static_cast<std::size_t>(m_exponent - length), '0');
        } else {
            integerPart = m_digits.substr(0, static_cast<std::size_t>(m_exponent));
            fractionPart = m_digits.substr(static_cast<std::size_t>(m_exponent));
        }
    } else {
        fractionPart = std::string(static_cast<std::size_t>(-m_exponent), '0') + m_digits;
    }
    if (integerPart.empty() && leadingZero)
        integerPart = "0";
    std::string out = m_negative ? "-" : "";
    out += integerPart;
    if (!fractionPart.empty())
        out += "." + fractionPart;
    return out;
}

std::string ExactDecimal::fixedText(int decimals) const
{
    std::string text = plainText(true);
    const std::size_t point = text.find('.');
    std::size_t have = point == std::string::npos ? 0 : text.size() - point - 1;
    if (decimals <= 0) {
        if (point != std::string::npos)
            text.resize(point);
        return text;
    }
    if (point == std::string::npos)
        text += '.';
    // Extra digits are cut, not rounded, so the value must already be rounded; missing ones are
    // padded with zeros.
    if (have < static_cast<std::size_t>(decimals))
        text += std::string(static_cast<std::size_t>(decimals) - have, '0');
    else if (have > static_cast<std::size_t>(decimals))
        text.resize(text.size() - (have - static_cast<std::size_t>(decimals)));
    return text;
}

double ExactDecimal::toDouble() const
{
    const std::string text = plainText(true);
    double value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    // Only the sign and exponent decide here: a positive exponent means the value is too large,
    // else too small.
    if (res.ec == std::errc::result_out_of_range)  // overflow, or underflow to zero
        return m_exponent > 0 ? (m_negative ? -HUGE_VAL : HUGE_VAL) : (m_negative ? -0.0 : 0.0);
    return value;
}

float ExactDecimal::toFloat() const
{
    const std::string text = plainText(true);
    float value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec == std::errc::result_out_of_range)
        return m_exponent > 0 ? (m_negative ? -HUGE_VALF : HUGE_VALF) : (m_negative ? -0.0f : 0.0f);
    return value;
}
