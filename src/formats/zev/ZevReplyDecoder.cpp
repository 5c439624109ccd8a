// Decoding of the ZEV instrument's header and data replies.

#include "formats/zev/ZevReplyDecoder.h"

#include "text/FrameByte.h"
#include "text/CodePage.h"

#include <algorithm>

namespace {

// Header slot k: 21 two-byte characters from byte 19 + 42k; only the second
// byte of each is read, a 0 ends the text.
QString headerSlot(const QByteArray &frame, int slot)
{
    const codepage::CodePage page = codepage::System();
    QString text;
    for (int j = 0; j < 21; ++j) {
        // Each slot spans 42 bytes: slot 1 (Serial) reads its first character from byte 62 and its
        // 21st from byte 102, stopping earlier at the first 0.
        const quint8 b = FrameByte(frame, 20 + 42 * slot + 2 * j);
        if (b == 0)
            break;
        text.append(codepage::toChar(b, page));
    }
    return text;
}

// Selects how recordChar turns a record's two-byte character into a QChar.
enum class CharKind {
    Code8Bit,  // high * 256 + low as an 8-bit character
    LowByte,   // the low byte alone as an 8-bit character
    Unicode,   // the 16-bit code as Unicode, capital omega read as "O"
};

// Examples: Unicode with high 0x03 and low 0xA9 gives "O", with high 0x00 and low 0x41 gives "A";
// Code8Bit with any nonzero high byte gives "?". The return after the switch is reached only for a
// value outside the three kinds.
QChar recordChar(quint8 high, quint8 low, CharKind kind, codepage::CodePage page)
{
    switch (kind) {
    case CharKind::Code8Bit:
        // Codes above 255 have no 8-bit character.
        return high == 0 ? codepage::toChar(low, page) : QLatin1Char('?');
    case CharKind::LowByte:
        return codepage::toChar(low, page);
    case CharKind::Unicode: {
        const char16_t code = char16_t(high * 256 + low);
        return code == 0x03A9 ? QLatin1Char('O') : QChar(code);
    }
    }
    return QLatin1Char('?');
}

// Reads up to count two-byte characters, high byte first, from base + first. A zero low byte ends
// the text whatever the high byte is, so a Unicode code such as 0x0100 also ends it.
QString recordText(const QByteArray &frame, qsizetype base, int first, int count, CharKind kind)
{
    const codepage::CodePage page = codepage::System();
    QString text;
    for (int c = 0; c < count; ++c) {
        const quint8 high = FrameByte(frame, base + first + 2 * c);
        const quint8 low = FrameByte(frame, base + first + 2 * c + 1);
        if (low == 0)
            break;
        text.append(recordChar(high, low, kind, page));
    }
    return text;
}

} // namespace

ZevTestHeader ReadZEVTestHeader(const QByteArray &frame)
{
    ZevTestHeader h;
    h.FrameByte6 = FrameByte(frame, 6);
    // Bytes 7 and 8 are taken high byte first and then reinterpreted as signed: 0xFF, 0xFE gives
    // -2.
    h.FrameWord7 = static_cast<qint16>(static_cast<quint16>(FrameByte(frame, 7) * 256 + FrameByte(frame, 8)));
    h.FrameFlag9 = FrameByte(frame, 9) != 0;
    // RecordCount is only the header's claim; UsableZevRecordCount limits it to the records the
    // data frame holds.
    h.RecordCount = FrameByte(frame, 10);
    h.TestNumber = FrameByte(frame, 11);
    h.Mode = FrameByte(frame, 12);
    h.Day = FrameByte(frame, 13);
    h.Month = FrameByte(frame, 14);
    h.Year2000 = FrameByte(frame, 15);
    h.Hour = FrameByte(frame, 16);
    h.Minute = FrameByte(frame, 17);
    h.Second = FrameByte(frame, 18);
    h.Company = headerSlot(frame, 0);
    h.Serial = headerSlot(frame, 1);
    h.Station = headerSlot(frame, 2);
    h.Designation = headerSlot(frame, 3);
    h.Manufacturer = headerSlot(frame, 4);
    h.Operator = headerSlot(frame, 5);
    h.Temperature = headerSlot(frame, 6);
    h.Notes = headerSlot(frame, 7);
    return h;
}

ZevRecord ReadZEVRecord(const QByteArray &frame, int index)
{
    ZevRecord r;
    // Record index starts at byte 5 + ZevRecordBytes * index; every offset below is relative to
    // that base, so the 12-character resistance texts fill offsets 32 to 55 and 86 to 109.
    const qsizetype base = 5 + qsizetype(ZevRecordBytes) * index;
    r.RecordNumber = FrameByte(frame, base);
    r.TapA = recordText(frame, base, 2, 5, CharKind::Code8Bit);
    r.WindingA1 = recordText(frame, base, 12, 5, CharKind::LowByte);
    r.WindingA2 = recordText(frame, base, 22, 5, CharKind::LowByte);
    r.ResistanceA = recordText(frame, base, 32, 12, CharKind::Unicode);
    r.TapB = recordText(frame, base, 56, 5, CharKind::LowByte);
    r.WindingB1 = recordText(frame, base, 66, 5, CharKind::LowByte);
    r.WindingB2 = recordText(frame, base, 76, 5, CharKind::LowByte);
    r.ResistanceB = recordText(frame, base, 86, 12, CharKind::Unicode);
    // Two-byte numbers are high byte first: 0x01, 0x2C gives 300.
    r.TestCurrent = FrameByte(frame, base + 110) * 256 + FrameByte(frame, base + 111);
    r.RecordByte112 = FrameByte(frame, base + 112);
    r.RecordByte113 = FrameByte(frame, base + 113);
    r.IntervalSeconds = FrameByte(frame, base + 114) * 256 + FrameByte(frame, base + 115);
    // The instrument's weighting of the four bytes; a byte 118 of 255 counts as 0.
    const quint8 b118 = FrameByte(frame, base + 118);
    // Example: bytes 1, 2, 255, 4 give 1024 + 1024 + 0 + 4 = 2052.
    r.TotalTime = 1024 * FrameByte(frame, base + 116) + 512 * FrameByte(frame, base + 117)
                  + 256 * (b118 == 255 ? 0 : b118) + FrameByte(frame, base + 119);
    return r;
}

int ZevRecordsInFrame(const QByteArray &frame)
{
    // Frames of 6 bytes or fewer hold no record; otherwise the remainder is divided by the record
    // size, rounded down.
    const qsizetype payload = std::max<qsizetype>(0, frame.size() - 6);
    return static_cast<int>(payload / ZevRecordBytes);
}

int UsableZevRecordCount(const ZevTestHeader &header, const QByteArray &dataFrame)
{
    // Example: a header claiming 12 records with a frame holding 9 gives 9.
    return std::clamp<int>(header.RecordCount, 0, ZevRecordsInFrame(dataFrame));
}
