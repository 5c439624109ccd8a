// Decoding of the KOB instrument's header and data replies.

#include "formats/kob/KobReplyDecoder.h"

#include "text/FrameByte.h"
#include "text/CodePage.h"

#include <algorithm>
#include <cmath>

namespace {

// A header text: one character every second byte from `first`, at most
// `count` characters, ended by a 0 byte. Nothing is trimmed.
QString headerText(const QByteArray &frame, int first, int count)
{
    const codepage::CodePage page = codepage::System();
    QString text;
    for (int k = 0; k < count; ++k) {
        // Reads bytes first, first + 2, first + 4 and so on: Company from 24 reads 24, 26, ..., 74
        // for 26 characters. A byte past the frame reads 0 and ends the text.
        const quint8 b = FrameByte(frame, first + 2 * k);
        if (b == 0)
            break;
        text.append(codepage::toChar(b, page));
    }
    return text;
}

quint8 pageByte(const KobTapPages &pages, int page, int offset)
{
    // Pages outside 0 to 10 read as 0, so no reader indexes outside Page.
    if (page < 0 || page >= KobTapPageCount)
        return 0;
    return FrameByte(pages.Page[page], offset);
}

} // namespace

KobTestHeader ReadKOBTestHeader(const QByteArray &frame)
{
    KobTestHeader h;
    h.FrameByte8 = FrameByte(frame, 8);
    // Bytes 0x80 and 0x00 give 32768, which the cast through quint16 turns into -32768.
    h.FrameWord9 = static_cast<qint16>(static_cast<quint16>(FrameByte(frame, 9) * 256 + FrameByte(frame, 10)));
    h.FrameFlag11 = FrameByte(frame, 11) != 0;
    h.TapCount = FrameByte(frame, 12);
    h.FrameByte13 = FrameByte(frame, 13);
    h.FrameByte14 = FrameByte(frame, 14);
    h.Day = FrameByte(frame, 15);
    h.Month = FrameByte(frame, 16);
    h.Year2000 = FrameByte(frame, 17);
    h.Hour = FrameByte(frame, 18);
    h.Minute = FrameByte(frame, 19);
    h.Second = FrameByte(frame, 20);
    h.Company = headerText(frame, 24, 26);
    h.Serial = headerText(frame, 76, 26);
    h.Station = headerText(frame, 128, 26);
    h.Designation = headerText(frame, 180, 26);
    h.Manufacturer = headerText(frame, 232, 26);
    h.Operator = headerText(frame, 284, 26);
    h.Temperature = headerText(frame, 336, 26);
    h.Ratio = headerText(frame, 388, 31);
    h.VoltageRating = headerText(frame, 450, 26);
    h.Class = headerText(frame, 502, 26);
    h.Position = headerText(frame, 554, 26);
    h.Phase = headerText(frame, 606, 26);
    h.Notes = headerText(frame, 658, 151);
    return h;
}

KobTapPages CopyKOBDataToPages(const QByteArray &frame)
{
    KobTapPages pages;
    // Every page starts zeroed, so bytes that did not arrive read 0.
    for (QByteArray &page : pages.Page)
        page = QByteArray(KobTapPageSize, '\0');
    // The payload runs from byte 5 up to the byte before the checksum.
    const qsizetype length = std::max<qsizetype>(0, frame.size() - 6);
    // Subtracting 6 removes the five leading bytes and the checksum; a frame of 6 bytes or fewer
    // gives a length of 0.
    pages.PayloadLength = static_cast<int>(length);
    // At most 11 * 942 = 10362 bytes are copied, while PayloadLength keeps the full length.
    const qsizetype kept = std::min<qsizetype>(length, qsizetype(KobTapPageSize) * KobTapPageCount);
    for (qsizetype k = 0; k < kept; ++k)
        pages.Page[k / KobTapPageSize][k % KobTapPageSize] = frame[5 + k];
    for (int p = 0; p < KobTapPageCount; ++p) {
        // Page p is complete when kept >= p * 942 + 899; page 1 needs 1841 bytes. The bound grows
        // with p, so the last page that passes sets CompletePages.
        if (kept >= qsizetype(p) * KobTapPageSize + KobTapRecordBytes)
            pages.CompletePages = p + 1;
    }
    return pages;
}

int UsableKobTapCount(const KobTestHeader &header, const KobTapPages &pages)
{
    // TapCount is clamped to 0 to 11 and then to the pages that arrived complete.
    int count = std::max<int>(0, header.TapCount);
    count = std::min(count, KobTapPageCount);
    return std::min(count, pages.CompletePages);
}

qint16 ReadPageInt16(const KobTapPages &pages, int page, int offset)
{
    const int v = pageByte(pages, page, offset) * 256 + pageByte(pages, page, offset + 1);
    // Values 32768 to 65535 give 0 instead of a negative number.
    return v >= 32768 ? 0 : static_cast<qint16>(v);
}

qint32 ReadPageUInt16(const KobTapPages &pages, int page, int offset)
{
    return pageByte(pages, page, offset) * 256 + pageByte(pages, page, offset + 1);
}

qint32 ReadPageInt32(const KobTapPages &pages, int page, int offset)
{
    // The top bit of the first byte is masked off, so the product never overflows qint32: bytes
    // 0x80 0x00 0x00 0x01 give 1.
    const qint32 b0 = pageByte(pages, page, offset) & 0x7F;
    return b0 * 16777216 + pageByte(pages, page, offset + 1) * 65536 + pageByte(pages, page, offset + 2) * 256
           + pageByte(pages, page, offset + 3);
}

bool ReadPageBoolean(const KobTapPages &pages, int page, int offset)
{
    // Only a byte of exactly 1 counts as true; 2 or 255 give false.
    return pageByte(pages, page, offset) == 1;
}

float ReadPageSingle(const KobTapPages &pages, int page, int offset)
{
    // The high word is at offset and the low word at offset + 2.
    return ConvertWordsToSingle(ReadPageUInt16(pages, page, offset), ReadPageUInt16(pages, page, offset + 2));
}

float ConvertWordsToSingle(qint32 high, qint32 low)
{
    high &= 0xFFFF;
    low &= 0xFFFF;
    const bool negative = (high & 0x8000) != 0;
    // Bit 15 of the high word is the sign, bits 7 to 14 the exponent, and its low 7 bits with the
    // low word form the 23-bit fraction, divided by 2^23.
    int exponent = (high >> 7) & 0xFF;
    const double fraction = double((high & 0x7F) * 65536 + low) / 8388608.0;
    if (exponent == 255)
        exponent = 254;  // never infinity or not-a-number
    double value;
    // An exponent of 0 has no implicit leading 1. High word 0x3F80 and low word 0 give exponent
    // 127 and fraction 0, so the value is 1.0.
    if (exponent == 0)
        value = std::ldexp(fraction, -126);
    else
        value = std::ldexp(1.0 + fraction, exponent - 127);
    return static_cast<float>(negative ? -value : value);
}

KobTapRecord ReadKOBTapRecord(const KobTapPages &pages, int page)
{
    KobTapRecord r;
    // An out-of-range page gives the default record, with every field 0 or empty.
    if (page < 0 || page >= KobTapPageCount)
        return r;
    r.RefTestNumber = pageByte(pages, page, 0);
    r.PointCount = ReadPageInt16(pages, page, 4);
    r.PageLong6 = ReadPageInt32(pages, page, 6);
    r.RatioPrimary = ReadPageInt16(pages, page, 10);
    r.RatioSecondary = ReadPageInt16(pages, page, 12);
    r.PhaseAngle = ReadPageSingle(pages, page, 14);
    r.CalculatedRatio = ReadPageSingle(pages, page, 18);
    r.MeasuredRatio = ReadPageSingle(pages, page, 22);
    r.RatioErrorPercent = ReadPageSingle(pages, page, 26);
    r.VsIeee30 = ReadPageSingle(pages, page, 30);
    r.VsIeee45 = ReadPageSingle(pages, page, 34);
    r.VsIec1050 = ReadPageSingle(pages, page, 38);
    r.InsulationResistance = ReadPageSingle(pages, page, 42);
    r.WindingResistance = ReadPageSingle(pages, page, 46);
    r.PageSingle50 = ReadPageSingle(pages, page, 50);
    for (int j = 0; j < KobCurvePoints; ++j)
        r.VxCurve[j] = ReadPageSingle(pages, page, 82 + 4 * j);
    for (int j = 0; j < KobCurvePoints; ++j)
        r.CurrentCurve[j] = ReadPageSingle(pages, page, 482 + 4 * j);
    r.PolarityPositive = ReadPageBoolean(pages, page, 882);
    r.HasExcitation = ReadPageBoolean(pages, page, 883);
    r.HasRatio = ReadPageBoolean(pages, page, 884);
    r.HasInsulation = ReadPageBoolean(pages, page, 885);
    r.HasWindingResistance = ReadPageBoolean(pages, page, 886);
    // Five slots, no terminator: a 0 byte stays a character.
    const codepage::CodePage codePage = codepage::System();
    // The characters come from bytes 889, 891, 893, 895 and 897 of the page.
    for (int k = 0; k < 5; ++k)
        r.TapName.append(codepage::toChar(pageByte(pages, page, 889 + 2 * k), codePage));
    return r;
}

