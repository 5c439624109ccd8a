/*
 * Formats bytes sixteen to a row, gathering hex pairs and printable characters and flushing a row
 * at each sixteenth byte and once more for a remainder; the text overload first encodes in the
 * System() code page.
 */
#include "text/HexDump.h"

#include "text/CodePage.h"

#include <QStringList>

QString HexDump(const QByteArray &data, bool compact)
{
    static const char digits[] = "0123456789ABCDEF";
    QStringList lines;
    QString hexPart;
    QString charPart = QStringLiteral("   ");
    int offset = 0;
    auto offsetText = [&offset]() { return QStringLiteral("%1").arg(offset, 6, 16, QLatin1Char('0')).toUpper(); };

    for (qsizetype i = 0; i < data.size(); ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        hexPart += QLatin1Char(digits[byte >> 4]);
        hexPart += QLatin1Char(digits[byte & 0x0F]);
        hexPart += QLatin1Char(' ');
        charPart += (byte >= 32 && byte < 125) ? QLatin1Char(static_cast<char>(byte)) : QLatin1Char('.');
        if ((i + 1) % 16 == 0) {
            lines << (compact ? hexPart : offsetText() + QStringLiteral("   ") + hexPart + charPart);
            offset += 16;
            hexPart.clear();
            charPart = QStringLiteral("   ");
        }
    }
    if (!hexPart.isEmpty()) {
        if (compact)
            lines << hexPart;
        else
            lines << (offsetText() + QStringLiteral("   ") + hexPart).leftJustified(57, QLatin1Char(' ')) + charPart;
    }

    QString text = lines.join(QStringLiteral("\r\n"));
    if (compact) {
        // Compact rows never include charPart; blanks and line breaks are then stripped from the
        // joined text.
        text.remove(QLatin1Char(' '));
        text.remove(QStringLiteral("\r\n"));
    }
    return text;
}

QString HexDump(const QString &text, bool compact)
{
    return HexDump(codepage::encode(text), compact);
}
