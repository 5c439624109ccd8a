/*
 * Builds the instrument's reply frames for a stored KOB or ZEV test from the decoders' header and
 * record structs. Each builder fills a zero-filled array at fixed offsets with big-endian words,
 * big-endian IEEE singles and fixed-width texts, so any byte it does not set stays zero. Header
 * builders index a whole frame and keep only its payload with mid(5). Record builders index their
 * payload directly. The "G", "P", code, length and checksum framing comes from the simulator's
 * shortReply and longReply, so the fixtures frame replies exactly as the simulator does.
 */
#include "UploadFrameFixtures.h"

#include "sim/InstrumentSimulator.h"
#include "text/CodePage.h"

#include <bit>
#include <cstdint>

namespace fixtures {

namespace {

// Only the low 8 bits are kept, so 300 is stored as 44. The index must already lie inside the
// array, and every builder sizes its array before writing.
void putByte(QByteArray &bytes, qsizetype index, int value)
{
    bytes[index] = char(quint8(value));
}

// Writes the high byte first: 0x1234 puts 0x12 at index and 0x34 at index + 1.
void putWord(QByteArray &bytes, qsizetype index, int value)
{
    putByte(bytes, index, (value >> 8) & 0xFF);
    putByte(bytes, index + 1, value & 0xFF);
}

// One character every second byte from `first`, at most `count`.
void putSlotText(QByteArray &bytes, qsizetype first, int count, const QString &text)
{
    // The text is cut to count characters before encoding. The bytes between characters, and slot
    // positions the text does not reach, keep what the array held, which is zero in these
    // builders.
    const QByteArray ansi = codepage::encode(text.left(count));
    for (qsizetype k = 0; k < ansi.size(); ++k)
        bytes[first + 2 * k] = ansi[k];
}

// Two-byte characters from `first`: low byte = the 8-bit code, high byte 0.
void putLowByteText(QByteArray &bytes, qsizetype first, int count, const QString &text)
{
    // The zero goes in the first (high) byte of each big-endian pair and the 8-bit code in the
    // second, so a 5-character field spans 10 bytes.
    const QByteArray ansi = codepage::encode(text.left(count));
    for (qsizetype c = 0; c < ansi.size(); ++c) {
        putByte(bytes, first + 2 * c, 0);
        bytes[first + 2 * c + 1] = ansi[c];
    }
}

// Each UTF-16 code unit becomes one big-endian word, so U+03A9 is stored as 0x03 then 0xA9. The
// count limits code units, not bytes.
void putUnicodeText(QByteArray &bytes, qsizetype first, int count, const QString &text)
{
    const QString cut = text.left(count);
    for (qsizetype c = 0; c < cut.size(); ++c)
        putWord(bytes, first + 2 * c, cut[c].unicode());
}

} // namespace

QByteArray MakeShortReply(quint8 code, const QByteArray &data)
{
    return sim::InstrumentSimulator::shortReply(code, data);
}

QByteArray MakeLongReply(quint8 code, const QByteArray &payload)
{
    return sim::InstrumentSimulator::longReply(code, payload);
}

// The float's bits are reinterpreted unchanged and the high half is written first: 1.0f has the
// bits 0x3F800000 and becomes 3F 80 00 00.
void PutSingle(QByteArray &bytes, qsizetype offset, float value)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    putWord(bytes, offset, int(bits >> 16));
    putWord(bytes, offset + 2, int(bits & 0xFFFF));
}

// Offsets here are frame positions, so frame byte 8 lands at payload byte 3 after mid(5). A
// 26-character slot spans 52 bytes (24 to 75, with the next slot at 76). Notes' 151 characters run
// from 658 to 658 + 300 = 958, the array's last byte.
QByteArray MakeKobHeaderReply(const KobTestHeader &h)
{
    // Frame bytes 5 to 958 are the payload: 954 bytes, 960 in all.
    QByteArray frame(960 - 1, '\0');
    putByte(frame, 8, h.FrameByte8);
    putWord(frame, 9, h.FrameWord9);
    putByte(frame, 11, h.FrameFlag11 ? 1 : 0);
    putByte(frame, 12, h.TapCount);
    putByte(frame, 13, h.FrameByte13);
    putByte(frame, 14, h.FrameByte14);
    putByte(frame, 15, h.Day);
    putByte(frame, 16, h.Month);
    putByte(frame, 17, h.Year2000);
    putByte(frame, 18, h.Hour);
    putByte(frame, 19, h.Minute);
    putByte(frame, 20, h.Second);
    putSlotText(frame, 24, 26, h.Company);
    putSlotText(frame, 76, 26, h.Serial);
    putSlotText(frame, 128, 26, h.Station);
    putSlotText(frame, 180, 26, h.Designation);
    putSlotText(frame, 232, 26, h.Manufacturer);
    putSlotText(frame, 284, 26, h.Operator);
    putSlotText(frame, 336, 26, h.Temperature);
    putSlotText(frame, 388, 31, h.Ratio);
    putSlotText(frame, 450, 26, h.VoltageRating);
    putSlotText(frame, 502, 26, h.Class);
    putSlotText(frame, 554, 26, h.Position);
    putSlotText(frame, 606, 26, h.Phase);
    putSlotText(frame, 658, 151, h.Notes);
    return MakeLongReply(HeaderReplyCode, frame.mid(5));
}

// The page is indexed from 0 with no framing offset, and PageLong6 spans bytes 6 to 9, high word
// first. The current curve starts 400 bytes after the Vx curve, so with 100 points it ends at 881,
// just before the flag bytes at 882.
QByteArray MakeKobTapPage(const KobTapRecord &r)
{
    QByteArray page(KobTapPageSize, '\0');
    putByte(page, 0, r.RefTestNumber);
    putWord(page, 4, r.PointCount);
    putWord(page, 6, (r.PageLong6 >> 16) & 0xFFFF);
    putWord(page, 8, r.PageLong6 & 0xFFFF);
    putWord(page, 10, r.RatioPrimary);
    putWord(page, 12, r.RatioSecondary);
    PutSingle(page, 14, r.PhaseAngle);
    PutSingle(page, 18, r.CalculatedRatio);
    PutSingle(page, 22, r.MeasuredRatio);
    PutSingle(page, 26, r.RatioErrorPercent);
    PutSingle(page, 30, r.VsIeee30);
    PutSingle(page, 34, r.VsIeee45);
    PutSingle(page, 38, r.VsIec1050);
    PutSingle(page, 42, r.InsulationResistance);
    PutSingle(page, 46, r.WindingResistance);
    PutSingle(page, 50, r.PageSingle50);
    for (int j = 0; j < KobCurvePoints; ++j) {
        PutSingle(page, 82 + 4 * j, r.VxCurve[j]);
        PutSingle(page, 482 + 4 * j, r.CurrentCurve[j]);
    }
    putByte(page, 882, r.PolarityPositive ? 1 : 0);
    putByte(page, 883, r.HasExcitation ? 1 : 0);
    putByte(page, 884, r.HasRatio ? 1 : 0);
    putByte(page, 885, r.HasInsulation ? 1 : 0);
    putByte(page, 886, r.HasWindingResistance ? 1 : 0);
    // Five characters, placed one every second byte, occupy bytes 889 to 897.
    putSlotText(page, 889, 5, r.TapName);
    return page;
}

// Pages are appended back to back in the given order. An empty vector gives a data reply with an
// empty payload.
QByteArray MakeKobDataReply(const std::vector<KobTapRecord> &records)
{
    QByteArray payload;
    for (const KobTapRecord &r : records)
        payload.append(MakeKobTapPage(r));
    return MakeLongReply(DataReplyCode, payload);
}

QByteArray MakeZevHeaderReply(const ZevTestHeader &h)
{
    QByteArray frame(355, '\0');  // frame bytes 0 to 354; the payload is 5 to 354
    putByte(frame, 6, h.FrameByte6);
    putWord(frame, 7, h.FrameWord7);
    putByte(frame, 9, h.FrameFlag9 ? 1 : 0);
    putByte(frame, 10, h.RecordCount);
    putByte(frame, 11, h.TestNumber);
    putByte(frame, 12, h.Mode);
    putByte(frame, 13, h.Day);
    putByte(frame, 14, h.Month);
    putByte(frame, 15, h.Year2000);
    putByte(frame, 16, h.Hour);
    putByte(frame, 17, h.Minute);
    putByte(frame, 18, h.Second);
    // Slot k starts at 20 + 42k and holds 21 characters over 42 bytes. The last slot, Notes at
    // 314, therefore ends at byte 354, the array's last.
    const QString *slotTexts[8] = {&h.Company,      &h.Serial,   &h.Station,     &h.Designation,
                               &h.Manufacturer, &h.Operator, &h.Temperature, &h.Notes};
    for (int k = 0; k < 8; ++k)
        putSlotText(frame, 20 + 42 * k, 21, *slotTexts[k]);
    return MakeLongReply(HeaderReplyCode, frame.mid(5));
}

// Offsets are record-relative. Each 5-character 8-bit field takes 10 bytes and each 12-unit
// resistance takes 24, so channel B starts at 56, 54 bytes after channel A's start at 2. Bytes 116
// and 117 stay zero.
QByteArray MakeZevRecord(const ZevRecord &r)
{
    QByteArray rec(ZevRecordBytes, '\0');
    putByte(rec, 0, r.RecordNumber);
    putLowByteText(rec, 2, 5, r.TapA);
    putLowByteText(rec, 12, 5, r.WindingA1);
    putLowByteText(rec, 22, 5, r.WindingA2);
    putUnicodeText(rec, 32, 12, r.ResistanceA);
    putLowByteText(rec, 56, 5, r.TapB);
    putLowByteText(rec, 66, 5, r.WindingB1);
    putLowByteText(rec, 76, 5, r.WindingB2);
    putUnicodeText(rec, 86, 12, r.ResistanceB);
    putWord(rec, 110, r.TestCurrent);
    putByte(rec, 112, r.RecordByte112);
    putByte(rec, 113, r.RecordByte113);
    putWord(rec, 114, r.IntervalSeconds);
    putWord(rec, 118, r.TotalTime);
    return rec;
}

QByteArray MakeZevDataReply(const std::vector<ZevRecord> &records)
{
    QByteArray payload;
    for (const ZevRecord &r : records)
        payload.append(MakeZevRecord(r));
    return MakeLongReply(DataReplyCode, payload);
}

} // namespace fixtures
