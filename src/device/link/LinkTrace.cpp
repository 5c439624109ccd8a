/*
 * Turns text and raw bytes into one-line trace texts for the link log. Each character is mapped
 * through the program's code page to a byte code, and codes 0 to 31 and 127 become "\x" escapes.
 * The line builders then put "sent: ", "received: " or a port label in front. Received bytes are
 * decoded with the same code page, so a byte and its escape always agree.
 */
#include "device/link/LinkTrace.h"

#include "text/CodePage.h"

// Debug lines (frames, the steps of opening a port) are off unless switched
// on; information lines are on.
Q_LOGGING_CATEGORY(lcLink, "parvane.link", QtInfoMsg)

namespace {

unsigned char ansiCode(QChar ch)
{
    // A character with no byte in the code page is read as '?', code 63, so it counts as printable
    // and is kept as it is.
    return static_cast<unsigned char>(codepage::byteOf(ch, codepage::System()).value_or('?'));
}

bool isPrintableCode(unsigned char code)
{
    return code >= 32 && code != 127;
}

} // namespace

bool isPrintable(const QString &s)
{
    return !s.isEmpty() && isPrintableCode(ansiCode(s.front()));
}

QString formatHex(const QString &s)
{
    if (s.size() >= 2)
        return s;
    return QString(2 - s.size(), QLatin1Char('0')) + s;
}

QString toPrintable(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar ch : s) {
        const unsigned char code = ansiCode(ch);
        if (isPrintableCode(code))
            out.append(ch);
        else
            out += QStringLiteral("\\x") + formatHex(QString::number(code, 16).toUpper());
    }
    return out;
}

QString bytearraytostring(const QByteArray &ba)
{
    return codepage::decode(ba);
}

QString toPrintableB(const QByteArray &ba)
{
    return toPrintable(bytearraytostring(ba));
}

QString PortLine(const QString &text, const QString &portName, const QString &tail)
{
    return text + QLatin1Char(' ') + toPrintable(portName) + tail;
}

QString SentTraceLine(const QByteArray &bytes, bool written)
{
    return (written ? QStringLiteral("sent: ") : QStringLiteral("not sent: ")) + toPrintableB(bytes);
}

QString ReceivedTraceLine(const QByteArray &bytes, qsizetype notKept)
{
    QString line = QStringLiteral("received: ") + toPrintableB(bytes);
    // For five bytes, notKept of 5 or more gives " [not kept]", notKept 2 gives " [first 2 bytes
    // not kept]", and 0 adds nothing.
    if (notKept >= bytes.size() && !bytes.isEmpty())
        line += QStringLiteral(" [not kept]");
    else if (notKept > 0)
        line += QStringLiteral(" [first %1 bytes not kept]").arg(notKept);
    return line;
}
