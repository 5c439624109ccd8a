#pragma once
// A finite binary floating-point value written out as its exact decimal
// digits, rounded in decimal and turned back into text or a number. Every
// step works on digit strings, so nothing depends on the user's locale or on
// the C library's current rounding of printf.

#include <string>

class ExactDecimal {
public:
    // TowardZero drops the digits past the last kept place.
    enum class Rounding { HalfEven, HalfAwayFromZero, TowardZero };

    ExactDecimal() = default;
    // The exact decimal value of a finite double (a float converts exactly).
    static ExactDecimal fromDouble(double value);

    bool isZero() const { return m_digits.empty(); }
    bool isNegative() const { return m_negative; }

    // Rounds to the given count of digits after the point (0 or more).
    void roundToDecimals(int decimals, Rounding rounding);
    // Rounds to the given count of significant digits (1 or more).
    void roundToSignificant(int digits, Rounding rounding);

    // Plain text with "." as decimal sign, a leading "-" when negative, no
    // exponent and no trailing zeros in the fraction. With leadingZero false a
    // value below 1 has no digit before the point (.5); zero is always "0".
    std::string plainText(bool leadingZero) const;
    // Text with exactly `decimals` digits after the point (none and no point
    // when 0) and at least one digit before it; the value should already be
    // rounded to that many decimals.
    std::string fixedText(int decimals) const;

    // The nearest double / float to this decimal value.
    double toDouble() const;
    float toFloat() const;

private:
    void roundAt(long keep, Rounding rounding);
    void normalise();

    // value = (m_negative ? -1 : 1) * 0.d1d2d3... * 10^m_exponent, with d1 != 0
    // and no trailing zero digit; no digits means zero.
    bool m_negative = false;
    std::string m_digits;
    long m_exponent = 0;
};
