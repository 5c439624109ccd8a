/*
 * Reads numbers and value-unit pairs out of text and writes doubles back as text, always with "."
 * as the decimal sign. Only ASCII characters count as digits, letters or blanks. ReadLeadingNumber
 * is the core reader: it copies a number's characters into a plain string for std::from_chars and
 * reports how much text they took and, when a double can hold it, their value. TextToNumber,
 * ReadMeasuredValue, ReadMeasurement and FindUnitInString build on it. ParseValueUnit scans its
 * own unsigned digit run. When a number's text is valid but lies beyond a double, outOfRange
 * decides from the text alone whether it reads as an infinity or a zero.
 */
#include "text/StringUtils.h"

#include "text/ExactDecimal.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Only '0' to '9' count, so every character ReadLeadingNumber copies with char(unicode()) stays
// within ASCII.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// White space: blank, tab, line feed, carriage return, form feed, vertical tab.
bool isRegexSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
        || c == QLatin1Char('\f') || c == QLatin1Char('\v');
}

// Called only with a non-empty run of '0' to '9', so from_chars can fail only by range. A run too
// long for a double, such as 400 digits, gives the largest finite double.
double digitsToDouble(const std::string &digits)
{
    double value = 0;
    const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (res.ec == std::errc::result_out_of_range)
        return std::numeric_limits<double>::max();
    return value;
}

// The value from_chars rejected as out of range: an infinity when it is too
// large, a zero when it is too small. The decimal magnitude of the text tells.
double outOfRange(const std::string &number)
{
    // Expects lowercase text with at most a leading '-', as TextToNumber prepares it. The mantissa
    // is the text between the sign and the 'e'.
    const bool negative = number[0] == '-';
    const std::size_t e = number.find('e');
    const std::string mantissa = number.substr(negative ? 1 : 0, e == std::string::npos ? std::string::npos
                                                                                    : e - (negative ? 1 : 0));
    long long exponent = 0;
    if (e != std::string::npos) {
        std::size_t k = e + 1;
        const bool negativeExponent = k < number.size() && number[k] == '-';
        if (k < number.size() && (number[k] == '-' || number[k] == '+'))
            ++k;
        // Digits are added only while the exponent is below 10^9, so a long exponent cannot
        // overflow long long; the digits after that are skipped.
        for (; k < number.size() && exponent < 1000000000LL; ++k)
            exponent = exponent * 10 + (number[k] - '0');
        if (negativeExponent)
            exponent = -exponent;
    }
    // Position of the first non-zero digit relative to the point.
    const std::size_t point = mantissa.find('.');
    const std::string integerPart = mantissa.substr(0, point);
    long long magnitude = 0;
    const std::size_t firstNonZero = integerPart.find_first_not_of('0');
    if (firstNonZero != std::string::npos) {
        // The magnitude is the count of integer digits from the first non-zero one: '00123.4'
        // gives 3.
        magnitude = static_cast<long long>(integerPart.size() - firstNonZero);
    } else if (point != std::string::npos) {
        // With no non-zero integer digit, the leading zeros of the fraction count negatively:
        // '0.004' gives -2. An all-zero mantissa gets -10^9.
        const std::string fraction = mantissa.substr(point + 1);
        const std::size_t nz = fraction.find_first_not_of('0');
        magnitude = nz == std::string::npos ? -1000000000LL : -static_cast<long long>(nz);
    }
    // '1e999' gives 1 + 999 > 0, an infinity; '5e-999' gives 1 - 999, a zero. Either way the
    // result carries the sign of the text.
    if (magnitude + exponent > 0)
        return negative ? -HUGE_VAL : HUGE_VAL;
    return negative ? -0.0 : 0.0;
}

} // namespace

ValueUnit ParseValueUnit(const QString &text)
{
    ValueUnit out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && !isAsciiDigit(text[i]))
        ++i;
    // A text with no ASCII digit returns the empty record.
    if (i == n)
        return out;

    const qsizetype digitStart = i;
    while (i < n && isAsciiDigit(text[i]))
        ++i;
    out.Text = text.mid(digitStart, i - digitStart);
    while (i < n && isRegexSpace(text[i]))
        ++i;
    const qsizetype unitStart = i;
    while (i < n && isAsciiLetter(text[i]))
        ++i;
    out.Unit = text.mid(unitStart, i - unitStart);

    const std::string digits = out.Text.toStdString();
    out.Value = digitsToDouble(digits);
    // A 16-bit integer cannot hold a larger run: it saturates rather than fail.
    std::size_t lead = 0;
    // Leading zeros are dropped, but one digit is always kept: '000' is checked as '0' and '00042'
    // as '42'.
    while (lead + 1 < digits.size() && digits[lead] == '0')
        ++lead;
    const std::string significant = digits.substr(lead);
    // The length test runs first, so std::stoi never sees a run that could overflow an int.
    // '40000' passes on length but exceeds 32767 and saturates; '123456' saturates on length
    // alone.
    if (significant.size() > 5 || std::stoi(significant) > std::numeric_limits<qint16>::max())
        out.IntValue = std::numeric_limits<qint16>::max();
    else
        out.IntValue = static_cast<qint16>(std::stoi(significant));
    return out;
}

double TextToNumber(const QString &text)
{
    qsizetype start = 0;
    // Only blanks and tabs are skipped here, not other white space; ReadLeadingNumber itself skips
    // nothing.
    while (start < text.size() && (text[start] == QLatin1Char(' ') || text[start] == QLatin1Char('\t')))
        ++start;
    const QString rest = text.mid(start);
    const LeadingNumberText number = ReadLeadingNumber(rest);
    if (number.Length == 0)
        return 0;
    if (number.Value)
        return *number.Value;
    // Beyond a double: its text tells which way.
    std::string digits = rest.left(number.Length).toLower().toStdString();
    if (digits[0] == '+')
        digits.erase(0, 1);
    return outOfRange(digits);
}

QString NumberToText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    const ExactDecimal exact = ExactDecimal::fromDouble(value);
    ExactDecimal shown = exact;
    // The double is taken as an ExactDecimal and rounded half to even to 15 significant digits.
    shown.roundToSignificant(15, ExactDecimal::Rounding::HalfEven);
    // The largest doubles would round up past the largest double, and their
    // text would read back as an infinity: their digits are cut instead.
    if (std::isinf(shown.toDouble())) {
        shown = exact;
        shown.roundToSignificant(15, ExactDecimal::Rounding::TowardZero);
    }
    return QString::fromStdString(shown.plainText(true));
}

QStringList SplitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        // A CR directly followed by LF ends one line, not two: 'a\r\nb' gives 'a' and 'b', while
        // 'a\n\r' gives 'a' and an empty line.
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // After a final line end, start equals n and nothing is added; an empty text gives an empty
    // list.
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QString TrimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == QLatin1Char(' '))
        ++start;
    while (end > start && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

LeadingNumberText ReadLeadingNumber(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    // number collects an ASCII copy of the matched characters for std::from_chars, while i counts
    // the characters of text they take. A '+' is counted but not copied, because from_chars
    // accepts no plus sign.
    std::string number;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        if (text[i] == QLatin1Char('-'))
            number += '-';
        ++i;
    }
    int digits = 0;
    while (i < n && isAsciiDigit(text[i])) {
        number += char(text[i].unicode());
        ++i;
        ++digits;
    }
    // A point belongs to the number only with a digit on at least one side: '5.x' and '.5x' each
    // take two characters, and '.x' takes none.
    if (i < n && text[i] == QLatin1Char('.')) {
        qsizetype j = i + 1;
        std::string fraction;
        while (j < n && isAsciiDigit(text[j]))
            fraction += char(text[j++].unicode());
        if (digits > 0 || !fraction.empty()) {
            number += '.';
            number += fraction;
            digits += int(fraction.size());
            i = j;
        }
    }
    LeadingNumberText out;
    // A sign without digits is no number: '-x' gives Length 0.
    if (digits == 0)
        return out;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < n && (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+')))
            exponent += char(text[j++].unicode());
        const qsizetype firstDigit = j;
        while (j < n && isAsciiDigit(text[j]))
            exponent += char(text[j++].unicode());
        // An exponent counts only with at least one digit, so for '2e' or '2e+x' Length stays 1
        // and the 'e' is left for the caller.
        if (j > firstDigit) {
            number += exponent;
            i = j;
        }
    }
    out.Length = i;
    // The copy gets a 0 before a bare point, so '.5' becomes '0.5' and '-.5' becomes '-0.5'.
    // number cannot be empty here because digits > 0.
    if (number.size() > 1 && number[0] == '-' && number[1] == '.')
        number.insert(1, "0");
    else if (number[0] == '.')
        number.insert(0, "0");
    double value = 0;
    const auto res = std::from_chars(number.data(), number.data() + number.size(), value);
    // A value beyond a double makes from_chars report result_out_of_range, which leaves Value
    // empty while Length still covers the number's text.
    if (res.ec == std::errc() && res.ptr == number.data() + number.size())
        out.Value = value;
    return out;
}

bool IsUnitText(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar c = text[0];
    // A leading comma is rejected so that '1,5' does not read as 1 with the unit ',5'.
    return !isAsciiDigit(c) && c != QLatin1Char('-') && c != QLatin1Char('+') && c != QLatin1Char('.')
        && c != QLatin1Char(',');
}

MeasuredValue ReadMeasuredValue(const QString &text)
{
    MeasuredValue out;
    const LeadingNumberText number = ReadLeadingNumber(text);
    if (!number.Value)
        return out;  // no number, or one a double cannot hold
    // ReadLeadingNumber skips nothing, so a text with a leading blank has already failed at the
    // call above.
    const QString unit = TrimBlanks(text.mid(number.Length));
    if (!unit.isEmpty() && !IsUnitText(unit))
        return out;  // the number runs on: "1,5", "1.2.3"
    out.Number = number.Value;
    out.Unit = unit;
    return out;
}

MeasuredValue ReadMeasurement(const QString &value)
{
    // An empty text yields a null QChar, which is neither a digit nor a point, so the same test
    // rejects it.
    const QChar first = value.isEmpty() ? QChar() : value[0];
    if (!isAsciiDigit(first) && first != QLatin1Char('.'))
        return MeasuredValue{};
    return ReadMeasuredValue(value);
}

QString FindUnitInString(const QString &value)
{
    const MeasuredValue read = ReadMeasurement(value);
    return read.Number ? read.Unit : TrimBlanks(value);
}
