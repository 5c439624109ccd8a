#pragma once
// Hex dumps of a byte array or a text, as readable lines or as one string of
// hexadecimal digits.
//
// A normal line: the offset as 6 uppercase hex digits, three blanks, the 16
// byte values as two uppercase digits and a blank each, three blanks and the
// bytes as characters (32 to 124 as themselves, every other byte as ".").
// Offsets from column 1, bytes from column 10, characters from column 61; a
// full line is 76 characters and a shorter last line keeps the columns. Lines
// are joined with CR LF. Compact: only the hex digits, no blank, no line break.
// An empty input gives an empty text.

#include <QByteArray>
#include <QString>

QString HexDump(const QByteArray &data, bool compact = false);
// A text is dumped as its bytes in the program's code page (text/CodePage.h).
QString HexDump(const QString &text, bool compact = false);
inline QString HexDump(const char *text, bool compact = false)
{
    return HexDump(QString::fromUtf8(text), compact);
}
