// The link's reply checks and decoders on any reply: identify, serial
// number, file count, and the long header and data replies. The input is
// the reply as it came off the line, from its "G" on.

#include "FuzzInput.h"
#include "FuzzTargets.h"

#include "device/protocol/LinkFrames.h"

namespace fuzz {

namespace {

// True only when the reply begins with the two bytes G and P; the size check comes first, so a
// reply of zero or one byte gives false without being indexed.
bool startsWithGP(const QByteArray &bytes)
{
    return bytes.size() >= 2 && bytes[0] == 'G' && bytes[1] == 'P';
}

// Holds a decoded serial number to its family's shape; when the decoder gave none there is nothing
// to check.
void checkSerialText(const std::optional<QString> &serial, const QByteArray &reply, DeviceFamily family)
{
    if (!serial)
        return;
    // A 10-byte reply gives 10 - 4 = 6 data bytes, so a KOB serial may have up to 8 characters and
    // a digit serial up to 21 digits.
    const qsizetype dataBytes = reply.size() - 4;  // "G" "P" code ... checksum
    if (family == DeviceFamily::Kob) {
        FUZZ_EXPECT(serial->startsWith(QLatin1String("KOB")) || serial->startsWith(QLatin1Char('#')),
                    "a KOB serial number starts with KOB or #");
        FUZZ_EXPECT(!serial->contains(QChar(0)), "no NUL in a KOB serial number");
        FUZZ_EXPECT(serial->size() <= dataBytes + 2, "a KOB serial number holds no more than the reply's bytes");
        return;
    }
    // KOB has returned above, so this covers ZEV, which must lead with '#' before its digits, and
    // None, which must be digits alone.
    QString digits = *serial;
    if (family == DeviceFamily::Zev) {
        FUZZ_EXPECT(digits.startsWith(QLatin1Char('#')), "a ZEV serial number starts with #");
        digits.remove(0, 1);
    }
    for (QChar c : digits)
        FUZZ_EXPECT(c.isDigit(), "serial number in decimal digits");
    FUZZ_EXPECT(digits.size() <= 3 * (dataBytes + 1), "at most three digits per data byte");
}

} // namespace

int FuzzLinkReplies(const std::uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    // The whole input is the reply; no flags or lengths are taken from it first.
    const QByteArray reply = in.rest();

    // This validity is the yardstick for the decoders below: the file count and every family's
    // serial number must appear exactly when it holds.
    const bool valid = ValidateShortReply(reply);
    if (valid)
        FUZZ_EXPECT(reply.size() >= 4 && startsWithGP(reply), "a valid short reply has G P code and checksum");

    const std::optional<qint16> value = GetReplyValue(reply);
    FUZZ_EXPECT(value.has_value() == valid, "a file count exactly when the reply is valid");
    if (value)
        FUZZ_EXPECT(*value == static_cast<quint8>(reply[3]), "the file count is byte 3");

    // None is tried too, so a decoder asked for no family must still answer exactly for valid
    // replies and give plain digits.
    for (DeviceFamily family : {DeviceFamily::Kob, DeviceFamily::Zev, DeviceFamily::None}) {
        const std::optional<QString> serial = DecodeSerialNumber(reply, family);
        FUZZ_EXPECT(serial.has_value() == valid, "a serial number exactly when the reply is valid");
        checkSerialText(serial, reply, family);
    }

    // Identify is not tied to validity; it is checked only when it names a family, which must then
    // match the third byte, the code after G P.
    const DeviceFamily identity = DecodeIdentifyReply(reply);
    if (identity != DeviceFamily::None) {
        FUZZ_EXPECT(startsWithGP(reply) && reply.size() >= 3, "an identity only from G P code");
        const quint8 code = static_cast<quint8>(reply[2]);
        FUZZ_EXPECT((identity == DeviceFamily::Kob && code == ReplyIdentifyKob)
                        || (identity == DeviceFamily::Zev && code == ReplyIdentifyZev),
                    "identity named by its code");
    }
    // The long reply's length field is 16 bits and the frame adds six bytes, so any length must
    // lie from 6 to 65541.
    if (ValidateShortReply(reply) || reply.size() >= 5) {
        // The upload takes a long reply by the length its first five bytes give.
        const qint32 length = LongReplyLength(reply.left(5));
        FUZZ_EXPECT(length >= 6 && length <= 65535 + 6, "a long reply's length within its field");
    }

    if (ValidateDataFrame(reply)) {
        // The length is bytes 3 and 4, big-endian: 0x01 0x02 gives 258, so a valid frame of it is
        // 264 bytes long.
        const qsizetype length = qsizetype(static_cast<quint8>(reply[3])) * 256 + static_cast<quint8>(reply[4]);
        FUZZ_EXPECT(reply.size() == length + 6, "a valid long reply holds exactly its length and six bytes");
        // One byte more or less breaks it.
        FUZZ_EXPECT(!ValidateDataFrame(reply.left(reply.size() - 1)), "a long reply cut short is refused");
        FUZZ_EXPECT(!ValidateDataFrame(reply + reply.right(1)), "a long reply with a byte too many is refused");
    }
    return 0;
}

} // namespace fuzz
