/*
 * Builds the command frames sent to the instrument, and checks and decodes the replies it sends
 * back. Each reply is first checked for its "G" "P" lead and its modulo-256 checksum. A short
 * reply then yields a byte value, a serial number or a device family. A long reply's total size
 * comes from its length field, and the whole frame is then validated.
 */
#include "device/protocol/LinkFrames.h"

#include "text/FrameByte.h"
#include "text/CodePage.h"

namespace {

// Sum of bytes first..last (inclusive) modulo 256.
quint8 sum8(const QByteArray &bytes, qsizetype first, qsizetype last, unsigned start = 0)
{
    unsigned sum = start;
    // The mask on every step keeps the running sum within one byte; start lets a caller fold in a
    // byte outside the range, for example 0xC8 then 0x50 gives 0x18.
    for (qsizetype i = first; i <= last; ++i)
        sum = (sum + FrameByte(bytes, i)) & 0xFFu;
    return static_cast<quint8>(sum & 0xFFu);
}

bool startsWithGP(const QByteArray &reply)
{
    return reply.size() >= 2 && reply.at(0) == 'G' && reply.at(1) == 'P';
}

} // namespace

QString FamilyName(DeviceFamily family)
{
    switch (family) {
    case DeviceFamily::Kob:
        return QStringLiteral("KOB");
    case DeviceFamily::Zev:
        return QStringLiteral("ZEV");
    case DeviceFamily::None:
        break;
    }
    return QString();
}

QByteArray HostFrame(quint8 cmd)
{
    const char frame[4] = {0x48, 0x50, static_cast<char>(cmd), static_cast<char>(cmd)};
    return QByteArray(frame, 4);
}

QByteArray HostFrame(quint8 cmd, quint8 fileNumber)
{
    // Example: command 211 with file 50 sums to 261, giving a checksum of 5.
    const auto checksum = static_cast<quint8>((cmd + fileNumber) & 0xFF);
    const char frame[5] = {0x48, 0x50, static_cast<char>(cmd), static_cast<char>(fileNumber),
                           static_cast<char>(checksum)};
    return QByteArray(frame, 5);
}

bool StartsReply(const QByteArray &bytes, quint8 code)
{
    return bytes.size() >= 3 && startsWithGP(bytes) && FrameByte(bytes, 2) == code;
}

qint32 LongReplyLength(const QByteArray &firstBytes)
{
    // Example: length bytes 0x01 0x02 give 258 payload bytes plus 6, so the frame is 264 bytes
    // long.
    return 256 * FrameByte(firstBytes, 3) + FrameByte(firstBytes, 4) + 6;
}

bool ValidateShortReply(const QByteArray &reply)
{
    if (reply.size() < 4 || !startsWithGP(reply))
        return false;
    const qsizetype n = reply.size() - 1;
    // The checksum covers the code and data bytes only; in a 4-byte reply it must equal the code
    // byte alone.
    return FrameByte(reply, n) == sum8(reply, 2, n - 1);
}

std::optional<qint16> GetReplyValue(const QByteArray &reply)
{
    if (!ValidateShortReply(reply))
        return std::nullopt;
    return static_cast<qint16>(FrameByte(reply, 3));
}

std::optional<QString> DecodeSerialNumber(const QByteArray &reply, DeviceFamily family)
{
    if (!ValidateShortReply(reply))
        return std::nullopt;
    const qsizetype n = reply.size() - 1;
    QString text;
    if (family == DeviceFamily::Kob) {
        QByteArray characters;
        for (qsizetype i = 3; i < n; ++i) {
            if (reply.at(i) != '\0')
                characters.append(reply.at(i));
        }
        text = codepage::decode(characters);
        if (!text.startsWith(QLatin1String("KOB")))
            text.prepend(QLatin1Char('#'));
        return text;
    }
    // Digits are joined without separators, so bytes 1,23 and 12,3 both give "123"; family None
    // gets no "#".
    for (qsizetype i = 3; i < n; ++i)
        text += QString::number(FrameByte(reply, i));
    if (family == DeviceFamily::Zev)
        text.prepend(QLatin1Char('#'));
    return text;
}

DeviceFamily DecodeIdentifyReply(const QByteArray &reply)
{
    if (reply.size() < 3 || !startsWithGP(reply))
        return DeviceFamily::None;
    switch (FrameByte(reply, 2)) {
    case ReplyIdentifyKob:
        return DeviceFamily::Kob;
    case ReplyIdentifyZev:
        return DeviceFamily::Zev;
    default:
        return DeviceFamily::None;
    }
}

bool ValidateDataFrame(const QByteArray &frame)
{
    if (frame.size() < 6)
        return false;
    const qsizetype n = frame.size() - 1;
    // The sum starts from the code byte at index 2 and continues from index 5, so the two length
    // bytes are left out.
    const bool checksumRight = FrameByte(frame, n) == sum8(frame, 5, n - 1, FrameByte(frame, 2));
    const qsizetype length = qsizetype(FrameByte(frame, 3)) * 256 + FrameByte(frame, 4);
    // n is the last index, so a payload of L bytes needs n = L + 5; for example, 3 payload bytes
    // means 9 bytes and n = 8.
    return checksumRight && length + 5 == n;
}
