#pragma once
// MyStr: a number as text with a fixed count of decimals, "." as decimal sign
// whatever the user's locale, right-aligned in a minimum width. Every number
// in the tables of a KOB report file is written through it, so its output is
// part of that file format.
//
//   1. the stored value is rounded to `decimals` places, half to even, and
//      kept in its own precision (a float stays a float);
//   2. that value is written with 7 significant digits (float) or 15 (double),
//      never with an exponent, without trailing zeros and with no digit before
//      the point below 1 (.5, -.25);
//   3. the fraction is then padded with zeros or cut to exactly `decimals`
//      digits (no point at all for 0 decimals);
//   4. when shorter than `width`, a "0" goes before a bare point and blanks
//      in front fill up to `width`. A longer text is never cut.
//
// Decimals below 0 count as 0. Not-a-number and infinities give NaN, Inf and
// -Inf, right-aligned like any other text.

#include <QString>

#include <concepts>

QString MyStr(float value, int width, int decimals);
QString MyStr(double value, int width, int decimals);

// Whole numbers go through the double path (exact up to 2^53).
template <std::integral T>
QString MyStr(T value, int width, int decimals)
{
    return MyStr(static_cast<double>(value), width, decimals);
}
