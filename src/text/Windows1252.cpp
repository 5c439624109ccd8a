/*
 * Converts between Windows-1252 bytes and QString one character per byte. Bytes 0x80 to 0x9F go
 * through a 32-entry table; every other byte stands for the code point of the same value.
 */
#include "text/Windows1252.h"


namespace {

// Characters of the bytes 0x80 to 0x9F; the undefined codes keep their value.
constexpr char16_t kHighTable[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

} // namespace

namespace win1252 {

QChar toChar(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(kHighTable[byte - 0x80]);
    return QChar(char16_t(byte));
}

char fromChar(QChar ch)
{
    const char16_t u = ch.unicode();
    // Codes below 0x80 and from 0xA0 to 0xFF map straight back. Any other code is searched for in
    // the table, so only a character the table holds gets a byte from 0x80 to 0x9F.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    for (int i = 0; i < 32; ++i) {
        if (kHighTable[i] == u)
            return char(0x80 + i);
    }
    return '?';
}

QString decode(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    // One character per byte, so the text has as many characters as the input has bytes.
    for (char b : bytes)
        text.append(toChar(static_cast<unsigned char>(b)));
    return text;
}

QByteArray encode(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar ch : text)
        bytes.append(fromChar(ch));
    return bytes;
}

} // namespace win1252
