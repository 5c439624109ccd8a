#pragma once
// Small text services: splitting a value with its unit ("100mA"), and the
// program's reading and writing of numbers in text boxes, always with "." as
// decimal sign whatever the user's locale.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// The lines of a text: CR LF, LF or CR end a line; a final line end adds no
// empty line.
QStringList SplitLines(const QString &text);

// The text without leading and trailing blanks (spaces only: tabs and other
// white space belong to the text).
QString TrimBlanks(const QString &text);

// What ParseValueUnit found; the empty record is "", 0, 0, "".
struct ValueUnit {
    QString Text;        // the digit run found, e.g. 100
    double Value = 0;    // Text read as a number
    qint16 IntValue = 0; // Text read as an integer; 32767 when the run is larger
    QString Unit;        // the ASCII letters after the digits (and any white space), e.g. mA
};

// The first run of digits 0-9 in `text`, then optional white space, then a run
// of ASCII letters (possibly empty). No sign, point or exponent belongs to the
// digit run: "12.5mA" gives 12 and no unit, "-5 mA" gives 5 and mA.
ValueUnit ParseValueUnit(const QString &text);

// The number a text begins with, "." as decimal sign: an optional sign,
// digits with an optional fraction (or a point and digits), then an optional
// exponent, which counts only with a digit after its "e" or "E" and sign. No
// blank is skipped. Length is the number of characters the number's text
// takes, 0 when the text begins with no number. Value is nothing when the
// number lies beyond what a double holds, too large or too close to zero to
// be told from it ("5e-999", "1e999"): its text is there, its value is not.
struct LeadingNumberText {
    qsizetype Length = 0;
    std::optional<double> Value;
};
LeadingNumberText ReadLeadingNumber(const QString &text);

// Whether a text can be the unit written after a number: not empty, and its
// first character is none of a number's characters (digit, sign, point,
// comma). "mOhm", "µOhm", "x10" are; "-5", ",5", ".3" are not.
bool IsUnitText(const QString &text);

// A measured value as the reports show it ("12.345 mOhm", "0.12345",
// "100mOhm", "OFF"), its number and its unit taken from one reading: the
// number the text begins with (ReadLeadingNumber), and the rest of the text
// without surrounding blanks as its unit, which is either empty or a unit text
// (IsUnitText). A text that begins with no number, whose number a double
// cannot hold ("5e-999 mOhm"), or whose number runs on into what no unit
// begins with ("1,5 mOhm", "1.2.3", "0----.9") holds no number: Number is
// then nothing and Unit empty. So "1e5 mOhm" is 100000 and "mOhm", "1E3ohm"
// 1000 and "ohm", "0x10" 0 and "x10"; "inf", "nan", " 12 ohm" hold no number.
struct MeasuredValue {
    std::optional<double> Number;
    QString Unit;
};
MeasuredValue ReadMeasuredValue(const QString &text);

// A measured value as a report's compensated column takes it: as
// ReadMeasuredValue, but a text that begins with neither a digit nor a point
// holds no measurement ("-1.5 ohm", "+3", " 12 ohm", ">20").
MeasuredValue ReadMeasurement(const QString &value);

// The unit part of a measured value, read with its number (ReadMeasurement):
// "12.345 mOhm" gives "mOhm", "1e5 mOhm" "mOhm", "100mOhm" "mOhm", "0.12345"
// "". A text that is no measurement gives itself without surrounding blanks,
// so a caller tells it by its unit being the whole text: a text that begins
// with no digit or point ("", "---", "OFF", ">20", "-1.5 ohm", " 12 ohm"), or
// holds no number a double can hold ("5e-999 mOhm", "1,5").
QString FindUnitInString(const QString &value);

// The number at the start of a text, "." as decimal sign: leading blanks and
// tabs are skipped, then an optional sign, digits, an optional fraction and an
// optional exponent; reading stops at the first character that cannot continue
// the number. A text with no number at its start reads as 0 (25C reads 25, an
// empty text 0). A number too large for a double reads as an infinity.
double TextToNumber(const QString &text);

// A number as the program writes it into a text box or a file for reading
// back: "." as decimal sign, up to 15 significant digits, no trailing zeros,
// no exponent, a "0" before the point below 1 (234.5, 225, 75, 0.5).
QString NumberToText(double value);
