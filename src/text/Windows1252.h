#pragma once
// Windows-1252 ("ANSI") text for the test files the upload writes.
//
// The instruments send 8-bit character codes and the report readers expect
// Windows-1252 bytes, so the conversion is done here with a fixed table and
// does not depend on the codecs available at run time. The five codes that
// Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1
// control characters of the same value and back, so any byte survives a
// round trip.

#include <QByteArray>
#include <QChar>
#include <QString>

namespace win1252 {

// The character that the byte stands for in Windows-1252.
QChar toChar(unsigned char byte);

// The Windows-1252 byte of a character; '?' when the code page has none.
char fromChar(QChar ch);

// Whole texts, character by character ('?' for characters outside the page).
QString decode(const QByteArray &bytes);
QByteArray encode(const QString &text);

} // namespace win1252
