// Two canned instruments for trying an upload by hand. The replies follow the
// layouts the instruments use: 2-byte character slots, big-endian numbers,
// IEEE single-precision values as two big-endian words.

#include "sim/InstrumentSimulator.h"

#include <QString>
#include <QtEndian>

#include <cstring>

namespace sim {

namespace {

// Character k goes to byte first + k*step + lowByteOffset. With step 2 and offset 0, "AB" at 24
// lands in bytes 24 and 26; with offset 1 it lands in 25 and 27. At most count characters are
// written, no terminator is added, and the bytes in between keep their preset zeros.
void putText(QByteArray &reply, int first, int count, const char *text, int step, int lowByteOffset)
{
    const int length = int(std::strlen(text));
    for (int k = 0; k < count && k < length; ++k)
        reply[first + k * step + lowByteOffset] = text[k];
}

// 16-bit characters, high byte first (the ZEV resistances, whose unit the
// instrument shows with a capital omega).
void putUtf16(QByteArray &bytes, int first, int count, const QString &text)
{
    // Each UTF-16 code unit takes two bytes, high byte first: the omega U+03A9 becomes 0x03 0xA9.
    // Characters past count are dropped.
    for (int k = 0; k < count && k < text.size(); ++k)
        qToBigEndian(text.at(k).unicode(), bytes.data() + first + 2 * k);
}

void putSingle(QByteArray &bytes, int offset, float value)
{
    quint32 raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    qToBigEndian(raw, bytes.data() + offset);
}

void putWord(QByteArray &bytes, int offset, quint16 value)
{
    qToBigEndian(value, bytes.data() + offset);
}

// KOB header reply: 960 bytes (the last field reaches byte 958), text fields
// in 2-byte slots from byte 24.
QByteArray kobHeader(int tapCount, int day, const char *serial)
{
    // The image uses the offsets of the finished reply.
    QByteArray reply(960, '\0');
    reply[12] = char(tapCount);
    reply[15] = char(day);
    reply[16] = char(3);     // March
    reply[17] = char(24);    // 2024
    reply[18] = char(9);
    reply[19] = char(5);
    reply[20] = char(42);
    // Each 26-character field takes 52 bytes, so fields follow each other: 24 + 52 = 76, the next
    // start.
    putText(reply, 24, 26, "Parvane Test Bench", 2, 0);
    putText(reply, 76, 26, serial, 2, 0);
    putText(reply, 128, 26, "North Substation", 2, 0);
    putText(reply, 180, 26, "Feeder 4 CT", 2, 0);
    putText(reply, 232, 26, "Maker", 2, 0);
    putText(reply, 284, 26, "Operator", 2, 0);
    putText(reply, 336, 26, "21.5", 2, 0);
    // This field is 31 characters wide, so it takes 62 bytes: 388 + 62 = 450, where the next field
    // begins.
    putText(reply, 388, 31, "1200/5", 2, 0);
    putText(reply, 450, 26, "15kV", 2, 0);
    putText(reply, 502, 26, "C400", 2, 0);
    putText(reply, 554, 26, "1", 2, 0);
    putText(reply, 606, 26, "A", 2, 0);
    putText(reply, 658, 151, "Simulated test", 2, 0);
    // mid(5, 954) keeps bytes 5 to 958. longReply then adds 5 bytes in front ("GP", code, two
    // length bytes) and a checksum after, so the reply is 960 bytes again and every offset above
    // is the byte's final position.
    return InstrumentSimulator::longReply(107, reply.mid(5, reply.size() - 6));
}

// KOB data reply: one 942-byte page per tap.
QByteArray kobData(int tapCount)
{
    static const char *const tapNames[] = {"X1-X2", "X1-X3", "X1-X4", "X1-X5", "X2-X3"};
    // Pages follow one another at multiples of 942. With more than five taps, tap % 5 repeats the
    // names.
    QByteArray payload(942 * tapCount, '\0');
    for (int tap = 0; tap < tapCount; ++tap) {
        QByteArray page(942, '\0');
        page[0] = char(tap + 1);
        const int points = 20;
        // The loop below fills exactly this many values in each of the two arrays.
        putWord(page, 4, points);
        // For tap 1 the words at 10 and 12 are 480 and 5. The singles at 18 and 22 are 96.0 and
        // 96.096, the second 0.1% higher.
        putWord(page, 10, quint16(240 * (tap + 1)));
        putWord(page, 12, 5);
        putSingle(page, 14, 0.12f);
        putSingle(page, 18, 240.0f * (tap + 1) / 5.0f);
        putSingle(page, 22, 240.0f * (tap + 1) / 5.0f * 1.001f);
        putSingle(page, 26, 0.1f);
        putSingle(page, 30, 180.0f + tap * 20);
        putSingle(page, 34, 190.0f + tap * 20);
        putSingle(page, 38, 200.0f + tap * 20);
        putSingle(page, 42, 2.5e9f);
        putSingle(page, 46, 0.215f + 0.1f * tap);
        for (int p = 0; p < points; ++p) {
            // Point p = 19 gives a current of 0.4 and, for tap 0, a value of 240 at offset 82 + 76
            // = 158. Twenty points fill bytes 82 to 161 and 482 to 561.
            const float current = 0.001f * float((p + 1) * (p + 1));
            putSingle(page, 82 + 4 * p, 12.0f * float(p + 1) + float(tap) * 5.0f);
            putSingle(page, 482 + 4 * p, current);
        }
        for (int flag = 882; flag <= 886; ++flag)
            page[flag] = 1;
        // The 5 name characters take bytes 889 to 897, inside the 942-byte page.
        putText(page, 889, 5, tapNames[tap % 5], 2, 0);
        payload.replace(942 * tap, 942, page);
    }
    // Three taps give 2826 bytes, which longReply sends as the length bytes 0x0B 0x0A.
    return InstrumentSimulator::longReply(108, payload);
}

// ZEV header reply: text fields of 21 two-byte characters from byte 19, the
// character in the second byte.
QByteArray zevHeader(int testNumber, int recordCount)
{
    // This uses the same scheme as kobHeader: the 350 bytes kept here plus longReply's 6 make 356.
    // The last character of the eighth field sits at 19 + 294 + 40 + 1 = 354, just before the
    // checksum byte.
    QByteArray reply(356, '\0');
    reply[10] = char(recordCount);
    reply[11] = char(testNumber);
    reply[12] = char(0);      // manual
    reply[13] = char(7);
    reply[14] = char(3);
    reply[15] = char(24);
    reply[16] = char(14);
    reply[17] = char(30);
    reply[18] = char(0);
    const char *const texts[] = {"Parvane Test Bench", "TR-0815", "North Substation", "Transformer 2",
                                 "Maker", "Operator", "22.0", "Simulated test"};
    for (int k = 0; k < 8; ++k)
        putText(reply, 19 + 42 * k, 21, texts[k], 2, 1);
    return InstrumentSimulator::longReply(107, reply.mid(5, reply.size() - 6));
}

QByteArray zevData(int recordCount)
{
    // Each record fills one 120-byte slot of the payload, at offset 120*i.
    QByteArray payload(120 * recordCount, '\0');
    for (int i = 0; i < recordCount; ++i) {
        QByteArray record(120, '\0');
        record[0] = char(i + 1);
        const QByteArray tap = QByteArray::number(i + 1);
        putText(record, 2, 5, tap.constData(), 2, 1);
        putText(record, 12, 5, "H1", 2, 1);
        putText(record, 22, 5, "H2", 2, 1);
        // For i = 0 this gives "120.5 mΩ", 8 units in a 12-unit slot (bytes 32 to 55), so the next
        // field can start at 56.
        const QString resistanceA = QString::number(120.5 + i, 'f', 1) + QStringLiteral(" m\u03A9");
        const QString resistanceB = QString::number(98.25 + i, 'f', 2) + QStringLiteral(" m\u03A9");
        putUtf16(record, 32, 12, resistanceA);
        putText(record, 56, 5, tap.constData(), 2, 1);
        putText(record, 66, 5, "X1", 2, 1);
        putText(record, 76, 5, "X2", 2, 1);
        putUtf16(record, 86, 12, resistanceB);
        putWord(record, 110, 10000);
        putWord(record, 114, 30);
        // Only the lowest of the four bytes is set. For the canned maximum of 5 records the
        // largest total is 150, which fits in it.
        record[119] = char(30 * (i + 1));   // total time (bytes 116 to 119)
        payload.replace(120 * i, 120, record);
    }
    return InstrumentSimulator::longReply(108, payload);
}

} // namespace

// Two tests with 2 and 3 taps. Each header's tap count equals the number of pages in its data
// reply.
InstrumentData CannedKob()
{
    InstrumentData data;
    data.IdentifyCode = KobCode;
    data.SerialData = "KOB1234";
    data.Files = {{kobHeader(2, 7, "CT-0001"), kobData(2)}, {kobHeader(3, 8, "CT/0002"), kobData(3)}};
    return data;
}

// Two tests, numbered 1 and 2. Each header's record count (3, then 5) equals the number of records
// in its data reply.
InstrumentData CannedZev()
{
    InstrumentData data;
    data.IdentifyCode = ZevCode;
    data.SerialData = QByteArray::fromHex("020002040007");
    data.Files = {{zevHeader(1, 3), zevData(3)}, {zevHeader(2, 5), zevData(5)}};
    return data;
}

} // namespace sim
