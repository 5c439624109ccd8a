#pragma once
// Small text services: splitting a value with its unit ("100mA"), and the
// program's reading and writing of numbers in text boxes, always with "." as
// decimal sign whatever the user's locale.

#include <QString>
#include <QStringList>
#include <QtGlobal>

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

// The unit part of a measured value: from the first character that is no
// digit, "." or "," to the end, without surrounding blanks; empty when every
// character is one of those. "12.345 mOhm" gives "mOhm", "1,5" gives "",
// "-1.5 ohm" the whole text (the sign starts the unit), " 12 ohm" "12 ohm".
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
