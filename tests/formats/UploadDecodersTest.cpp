// Decoding of the KOB and ZEV header and data replies.

#include "UploadFrameFixtures.h"
#include "UploadGoldenFrames.h"

#include "formats/kob/KobReportFileWriter.h"
#include "formats/zev/ZevTestFileWriter.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Pages holding `bytes` at `offset` of page 0.
KobTapPages pageWith(int offset, std::initializer_list<int> bytes)
{
    // One zeroed page of payload; the given bytes are placed from offset on, so the rest of page 0
    // reads 0.
    QByteArray payload(KobTapPageSize, '\0');
    int i = offset;
    for (int b : bytes)
        payload[i++] = char(b);
    // Wrapped as a data reply and split into pages the way a received reply is.
    return CopyKOBDataToPages(fixtures::MakeLongReply(fixtures::DataReplyCode, payload));
}

} // namespace

TEST(KobDecoding, BigEndianSingles)
{
    struct Case {
        int b0, b1, b2, b3;
        float value;
    };
    // Bytes are most significant first: 0x3F 0x80 0x00 0x00 is the IEEE single 1.0 and 0x42 0xF7
    // 0x00 0x00 is 123.5; subnormals and the largest finite single come through exactly.
    for (const Case c : {Case{0x3F, 0x80, 0x00, 0x00, 1.0f}, Case{0xC1, 0x20, 0x00, 0x00, -10.0f},
                         Case{0x00, 0x00, 0x00, 0x00, 0.0f}, Case{0x42, 0xF7, 0x00, 0x00, 123.5f},
                         Case{0x3C, 0x80, 0x00, 0x00, 0.015625f},
                         Case{0x00, 0x00, 0x00, 0x01, std::ldexp(1.0f, -149)},     // smallest subnormal
                         Case{0x80, 0x40, 0x00, 0x00, -std::ldexp(1.0f, -127)},    // negative subnormal
                         Case{0x7F, 0x7F, 0xFF, 0xFF, 3.4028234663852886e38f}}) {
        const KobTapPages pages = pageWith(14, {c.b0, c.b1, c.b2, c.b3});
        // Page 0, offset 14.
        EXPECT_EQ(ReadPageSingle(pages, 0, 14), c.value) << std::hex << c.b0 << ' ' << c.b1;
    }
    // Exponent field 255 reads as 254: finite, never infinity or NaN.
    const float big = ConvertWordsToSingle(0x7F80, 0x0000);
    EXPECT_TRUE(std::isfinite(big));
    // The bits of +infinity, 0x7F800000, read with exponent 254 and a zero mantissa give 2^127.
    EXPECT_EQ(big, std::ldexp(1.0f, 127));
    // A NaN pattern with the sign bit set becomes a finite negative number.
    const float nanBits = ConvertWordsToSingle(0xFFC0, 0x0001);
    EXPECT_TRUE(std::isfinite(nanBits));
    EXPECT_LT(nanBits, 0.0f);
}

TEST(KobDecoding, IntegerReadersAtTheirLimits)
{
    struct Case {
        int b0, b1;
        qint16 int16;
        qint32 uint16;
    };
    // ReadPageInt16 gives 0 for any value with the top bit set, 0x8000 and 0xFFFF alike, while
    // ReadPageUInt16 reads the same bytes as 32768 and 65535.
    for (const Case c : {Case{0x12, 0x34, 4660, 4660}, Case{0x7F, 0xFF, 32767, 32767}, Case{0x80, 0x00, 0, 32768},
                         Case{0xFF, 0xFF, 0, 65535}, Case{0x00, 0x00, 0, 0}}) {
        const KobTapPages pages = pageWith(10, {c.b0, c.b1});
        EXPECT_EQ(ReadPageInt16(pages, 0, 10), c.int16);
        EXPECT_EQ(ReadPageUInt16(pages, 0, 10), c.uint16);
    }
    struct Case32 {
        int b0, b1, b2, b3;
        qint32 value;
    };
    // ReadPageInt32 clears the top bit: 0x81000001 reads as 0x01000001, which is 16777217;
    // 0xFFFFFFFF reads as 2147483647 and 0x80000000 as 0.
    for (const Case32 c : {Case32{0x81, 0x00, 0x00, 0x01, 16777217}, Case32{0x7F, 0xFF, 0xFF, 0xFF, 2147483647},
                           Case32{0xFF, 0xFF, 0xFF, 0xFF, 2147483647}, Case32{0x80, 0x00, 0x00, 0x00, 0}}) {
        const KobTapPages pages = pageWith(6, {c.b0, c.b1, c.b2, c.b3});
        EXPECT_EQ(ReadPageInt32(pages, 0, 6), c.value);
        // The record's field at page offset 6 is read by the same rule.
        EXPECT_EQ(ReadKOBTapRecord(pages, 0).PageLong6, c.value);
    }
    // Flag bytes 1, 2, 0, 1, 255 at offsets 882 to 886.
    const KobTapPages flags = pageWith(882, {1, 2, 0, 1, 255});
    EXPECT_TRUE(ReadPageBoolean(flags, 0, 882));
    EXPECT_FALSE(ReadPageBoolean(flags, 0, 883));  // only 1 is true
    // The 255 at offset 886 is false as well.
    EXPECT_FALSE(ReadPageBoolean(flags, 0, 886));
    // Outside the pages: zero, no crash.
    EXPECT_EQ(ReadPageInt16(flags, 11, 0), 0);
    // Four bytes at offset 940 would run past the 942-byte page end.
    EXPECT_EQ(ReadPageInt32(flags, 0, 940), 0);
    EXPECT_EQ(ReadPageUInt16(flags, -1, 0), 0);
}

TEST(KobDecoding, MonthTextsAndFileNameCleaning)
{
    // January to June carry a trailing blank, July to December none; months 0 and 13 give no text.
    const char *expected[] = {"", "Jan. ", "Feb. ", "Mar. ", "Apr. ", "May. ", "Jun. ", "Jul.",
                              "Aug.", "Sep.", "Oct.", "Nov.", "Dec.", ""};
    for (int month = 0; month <= 13; ++month)
        EXPECT_EQ(GetKOBMonthAbbrev(month), QString::fromLatin1(expected[month])) << month;
    EXPECT_EQ(GetKOBMonthAbbrev(-1), QString());

    // '<', '>' and ':' each become '_'.
    EXPECT_EQ(ReplaceInvalidFileNameChars(QStringLiteral("A<B>C:D")), QStringLiteral("A_B_C_D"));
    EXPECT_EQ(ReplaceInvalidFileNameChars(QStringLiteral("*?|/\\$&%\" x")), QStringLiteral("________\" x"));
}

TEST(KobDecoding, FileNameFromTheSerialText)
{
    struct Case {
        QString serial;
        QString name;
    };
    // The name is "<index>-<cleaned serial>.txt"; unlike ReplaceInvalidFileNameChars, the double
    // quote and tab, newline, carriage return and NUL also become '_', while dots, blanks, '-' and
    // letters outside ASCII stay. ".." gives "3-...txt", which the index prefix keeps from being a
    // dot name.
    const Case cases[] = {
        {QStringLiteral("SN1234/A"), QStringLiteral("3-SN1234_A.txt")},
        {QStringLiteral("AB/12"), QStringLiteral("3-AB_12.txt")},
        {QString(), QStringLiteral("3-.txt")},
        {QStringLiteral(".."), QStringLiteral("3-...txt")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("3-.._.._etc_passwd.txt")},
        {QStringLiteral("/"), QStringLiteral("3-_.txt")},
        {QStringLiteral("a\\b:c*d?e\"f<g>h|i"), QStringLiteral("3-a_b_c_d_e_f_g_h_i.txt")},
        {QStringLiteral("CT 12_b.v-2"), QStringLiteral("3-CT 12_b.v-2.txt")},
        {QStringLiteral("x$y&z%w"), QStringLiteral("3-x_y_z_w.txt")},
        {QStringLiteral("tab\there\nCR\r"), QStringLiteral("3-tab_here_CR_.txt")},
        {QString(QChar(0)) + QStringLiteral("nul"), QStringLiteral("3-_nul.txt")},
        {QStringLiteral("\u00c9t\u00e9-\u00b5"), QStringLiteral("3-\u00c9t\u00e9-\u00b5.txt")},  // letters kept
    };
    for (const Case &c : cases) {
        const QString name = KobReportFileName(3, c.serial);
        EXPECT_EQ(name, c.name) << c.serial.toStdString();
        EXPECT_FALSE(name.contains(QLatin1Char('/')));
        EXPECT_NE(name, QStringLiteral(".."));
    }
}

TEST(KobDecoding, HeaderReply)
{
    KobTestHeader h;
    h.FrameByte8 = 8;
    h.FrameWord9 = 0x1234;
    h.FrameFlag11 = true;
    h.TapCount = 3;
    h.Day = 5;
    h.Month = 7;
    h.Year2000 = 23;
    h.Hour = 14;
    h.Minute = 32;
    h.Second = 10;
    h.Company = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");  // all 26 slots
    h.Serial = QStringLiteral("SN1");
    h.Ratio = QString(31, QLatin1Char('r'));
    h.Notes = QString(151, QLatin1Char('n'));
    h.Phase = QStringLiteral("\u00b5A");
    const QByteArray frame = fixtures::MakeKobHeaderReply(h);
    // A header reply is 960 bytes.
    ASSERT_EQ(frame.size(), 960);
    const KobTestHeader d = ReadKOBTestHeader(frame);
    EXPECT_EQ(d.FrameByte8, 8);
    EXPECT_EQ(d.FrameWord9, 0x1234);
    EXPECT_TRUE(d.FrameFlag11);
    EXPECT_EQ(d.TapCount, 3);
    EXPECT_EQ(d.Day, 5);
    EXPECT_EQ(d.Month, 7);
    EXPECT_EQ(d.Year2000, 23);
    EXPECT_EQ(d.Hour, 14);
    EXPECT_EQ(d.Minute, 32);
    EXPECT_EQ(d.Second, 10);
    EXPECT_EQ(d.Company, h.Company);  // the first slot of Serial is not part of it
    EXPECT_EQ(d.Serial, QStringLiteral("SN1"));
    // Station is not set, so its first character slot is 0 and the text is empty.
    EXPECT_EQ(d.Station, QString());  // first slot 0: empty
    EXPECT_EQ(d.Ratio, h.Ratio);
    EXPECT_EQ(d.Notes, h.Notes);
    EXPECT_EQ(d.Phase, QStringLiteral("\u00b5A"));

    // The byte between two character slots is never read.
    QByteArray noisy = frame;
    // Every odd byte from 25 to 957 is overwritten, yet Serial still reads "SN1".
    for (int i = 25; i < 958; i += 2)
        noisy[i] = 'Z';
    EXPECT_EQ(ReadKOBTestHeader(noisy).Serial, QStringLiteral("SN1"));

    // A short reply reads the missing bytes as 0: no crash, empty texts.
    const KobTestHeader shortHeader = ReadKOBTestHeader(frame.left(76));
    EXPECT_EQ(shortHeader.Company, h.Company);
    EXPECT_EQ(shortHeader.Serial, QString());
    // An empty reply reads every field as 0.
    EXPECT_EQ(ReadKOBTestHeader(QByteArray()).TapCount, 0);
    // A FrameWord9 of 0x8000 or more wraps into the signed field.
    QByteArray wide = frame;
    // FrameWord9 is bytes 9 and 10, high byte first.
    wide[9] = char(0x80);
    wide[10] = 0;
    EXPECT_EQ(ReadKOBTestHeader(wide).FrameWord9, qint16(-32768));
}

TEST(KobDecoding, TapPagesAndRecords)
{
    // Tap X1-X2, ratio 1200:5, every measurement but insulation.
    KobTapRecord r = uploadgolden::KobWorkedExampleTap();
    r.RefTestNumber = 1;
    r.PointCount = 3;
    r.VxCurve[0] = 1.5f;
    r.VxCurve[99] = 400;
    r.CurrentCurve[0] = 0.015625f;
    r.CurrentCurve[99] = 1.5f;
    r.HasInsulation = false;
    KobTapRecord second = r;
    second.TapName = QStringLiteral("X1-X3");

    // Two taps, one page each.
    const QByteArray frame = fixtures::MakeKobDataReply({r, second});
    const KobTapPages pages = CopyKOBDataToPages(frame);
    // The payload holds exactly two page sizes.
    EXPECT_EQ(pages.PayloadLength, 2 * KobTapPageSize);
    EXPECT_EQ(pages.CompletePages, 2);
    // Payload byte 942 is page 1, offset 0.
    EXPECT_EQ(pages.Page[1][0], frame[5 + 942]);

    const KobTapRecord d = ReadKOBTapRecord(pages, 0);
    EXPECT_EQ(d.RefTestNumber, 1);
    EXPECT_EQ(d.PointCount, 3);
    EXPECT_EQ(d.RatioPrimary, 1200);
    EXPECT_EQ(d.RatioSecondary, 5);
    EXPECT_EQ(d.PhaseAngle, 2.5f);
    EXPECT_EQ(d.CalculatedRatio, 240.0f);
    EXPECT_EQ(d.MeasuredRatio, 239.5f);
    EXPECT_EQ(d.RatioErrorPercent, 1.5f);
    EXPECT_EQ(d.VsIeee30, 110.0f);
    EXPECT_EQ(d.VsIeee45, 123.5f);
    EXPECT_EQ(d.VsIec1050, 95.5f);
    EXPECT_EQ(d.InsulationResistance, 5e6f);
    EXPECT_EQ(d.WindingResistance, 1.25f);
    EXPECT_EQ(d.VxCurve[0], 1.5f);
    EXPECT_EQ(d.VxCurve[99], 400.0f);
    // Entry 100 was never set and reads 0.
    EXPECT_EQ(d.VxCurve[100], 0.0f);
    EXPECT_EQ(d.CurrentCurve[0], 0.015625f);
    EXPECT_EQ(d.CurrentCurve[99], 1.5f);
    EXPECT_TRUE(d.PolarityPositive);
    EXPECT_TRUE(d.HasExcitation);
    EXPECT_TRUE(d.HasRatio);
    EXPECT_FALSE(d.HasInsulation);
    EXPECT_TRUE(d.HasWindingResistance);
    EXPECT_EQ(d.TapName, QStringLiteral("X1-X2"));
    EXPECT_EQ(ReadKOBTapRecord(pages, 1).TapName, QStringLiteral("X1-X3"));
    // Tap 11 has no page and reads an empty name.
    EXPECT_EQ(ReadKOBTapRecord(pages, 11).TapName, QString());

    // A tap name keeps five characters, a 0 byte included.
    QByteArray withNul = frame;
    // Page 0 offset 889 + 4 lies in the tap name's third character; zeroing it puts a NUL at name
    // index 2.
    withNul[5 + 889 + 4] = 0;
    const QString name = ReadKOBTapRecord(CopyKOBDataToPages(withNul), 0).TapName;
    // The name keeps all five characters instead of ending at the NUL.
    EXPECT_EQ(name.size(), 5);
    EXPECT_EQ(name[2], QChar(0));
}

TEST(KobDecoding, TapCountIsBoundedByElevenAndByThePagesThatArrived)
{
    KobTestHeader h;
    KobTapRecord r;
    r.TapName = QStringLiteral("X1-X2");
    const KobTapPages one = CopyKOBDataToPages(fixtures::MakeKobDataReply({r}));
    h.TapCount = 10;
    // TapCount is 10 but one page arrived, so the usable count is 1.
    EXPECT_EQ(UsableKobTapCount(h, one), 1);
    h.TapCount = 0;
    // TapCount 0 gives 0 whatever arrived.
    EXPECT_EQ(UsableKobTapCount(h, one), 0);

    const KobTapPages twelve = CopyKOBDataToPages(fixtures::MakeKobDataReply(std::vector<KobTapRecord>(12, r)));
    EXPECT_EQ(twelve.CompletePages, 11);  // payload beyond 11 pages is not kept
    h.TapCount = 255;
    // TapCount 255 is limited to the 11 kept pages.
    EXPECT_EQ(UsableKobTapCount(h, twelve), 11);

    // A page counts once its record bytes (offsets 0 to 898) arrived.
    QByteArray payload(KobTapPageSize + KobTapRecordBytes - 1, '\0');
    // One page plus KobTapRecordBytes - 1 bytes leaves the second record one byte short.
    EXPECT_EQ(CopyKOBDataToPages(fixtures::MakeLongReply(108, payload)).CompletePages, 1);
    payload.append('\0');
    // The added byte completes the second record.
    EXPECT_EQ(CopyKOBDataToPages(fixtures::MakeLongReply(108, payload)).CompletePages, 2);
    // A two-byte reply has no payload and no complete page.
    EXPECT_EQ(CopyKOBDataToPages(QByteArray("GP")).CompletePages, 0);

    // Pages are built fresh for each file: an earlier, longer file leaves nothing behind.
    KobTapRecord other = r;
    other.TapName = QStringLiteral("X4-X5");
    const KobTapPages earlier = CopyKOBDataToPages(fixtures::MakeKobDataReply({other, other}));
    EXPECT_EQ(ReadKOBTapRecord(earlier, 1).TapName, QStringLiteral("X4-X5"));
    const KobTapPages later = CopyKOBDataToPages(fixtures::MakeKobDataReply({r}));
    // The later reply's page 1 is all zeros: its name is five NULs, not the earlier "X4-X5".
    EXPECT_EQ(ReadKOBTapRecord(later, 1).TapName, QString(5, QChar(0)));
}

TEST(ZevDecoding, HeaderSlotsAndFields)
{
    ZevTestHeader h;
    h.RecordCount = 4;
    h.TestNumber = 17;
    h.Mode = 1;
    h.Day = 12;
    h.Month = 5;
    h.Year2000 = 23;
    h.Hour = 9;
    h.Minute = 5;
    h.Second = 42;
    h.Company = QStringLiteral("ABCDEFGHIJKLMNOPQRSTU");  // 21 characters: the whole slot
    h.Serial = QStringLiteral("Z-77");
    h.Notes = QStringLiteral("last slot");
    const QByteArray frame = fixtures::MakeZevHeaderReply(h);
    const ZevTestHeader d = ReadZEVTestHeader(frame);
    EXPECT_EQ(d.RecordCount, 4);   // byte 10
    EXPECT_EQ(d.TestNumber, 17);   // byte 11
    // The record count and test number are single raw bytes.
    EXPECT_EQ(frame[10], char(4));
    EXPECT_EQ(frame[11], char(17));
    EXPECT_EQ(d.Mode, 1);
    EXPECT_EQ(d.Day, 12);
    EXPECT_EQ(d.Month, 5);
    EXPECT_EQ(d.Year2000, 23);
    EXPECT_EQ(d.Hour, 9);
    EXPECT_EQ(d.Minute, 5);
    EXPECT_EQ(d.Second, 42);
    EXPECT_EQ(d.Company, h.Company);
    EXPECT_EQ(d.Serial, QStringLiteral("Z-77"));
    EXPECT_EQ(d.Station, QString());
    EXPECT_EQ(d.Notes, QStringLiteral("last slot"));

    // Slot k starts at byte 19 + 42k; only the second byte of each character
    // is read: character j of slot k is byte 20 + 42k + 2j.
    QByteArray raw(355, '\0');
    for (int k = 0; k < 8; ++k) {
        // 'X' is the first byte of character 0; each slot still reads 'a' + k there.
        raw[19 + 42 * k] = 'X';              // first byte of character 0: never read
        raw[20 + 42 * k] = char('a' + k);
        // Character 20 is each slot's last, 21 characters in all.
        raw[20 + 42 * k + 2 * 20] = char('A' + k);  // would be character 20
    }
    // Station is slot 2: 'c' then 'z', then character 2 is 0 and ends it.
    raw[20 + 42 * 2 + 2] = 'z';  // Station gets a second character then stops at 0
    const ZevTestHeader slotTexts = ReadZEVTestHeader(raw);
    // Character 1 of every other slot is 0, so each text is its first letter; 'A' + k at character
    // 20 is never reached.
    EXPECT_EQ(slotTexts.Company, QStringLiteral("a"));
    EXPECT_EQ(slotTexts.Station, QStringLiteral("cz"));
    EXPECT_EQ(slotTexts.Notes, QStringLiteral("h"));
    raw[20 + 42 * 7 + 2] = 'x';
    // Characters 1 to 19 of slot 7 are filled, so nothing ends Notes early.
    for (int j = 2; j < 20; ++j)
        raw[20 + 42 * 7 + 2 * j] = 'y';
    // Notes now reads all 21 characters, the last being 'H' at byte 20 + 294 + 40 = 354, the last
    // of the 355.
    EXPECT_EQ(ReadZEVTestHeader(raw).Notes.size(), 21);
    EXPECT_EQ(ReadZEVTestHeader(raw).Notes.back(), QLatin1Char('H'));
    // A short reply: fields beyond it are empty.
    EXPECT_EQ(ReadZEVTestHeader(frame.left(30)).Serial, QString());
}

TEST(ZevDecoding, RecordTextsInThreeConversions)
{
    // One record of ZevRecordBytes; put writes its bytes from offset on.
    QByteArray record(ZevRecordBytes, '\0');
    auto put = [&](int offset, std::initializer_list<int> bytes) {
        for (int b : bytes)
            record[offset++] = char(b);
    };
    // Characters are two bytes, high byte first; 0x0000 ends TapA, so the following '3' is not
    // read.
    put(2, {0x00, 0x31, 0x00, 0x32, 0x00, 0x00, 0x00, 0x33});    // TapA "12", then stop
    // 0x0141 reads as 'A'.
    put(12, {0x01, 0x41, 0x00, 0x42});                           // WindingA1: high byte ignored
    // 0x0100 ends the text: its low byte is 0 though its high byte is not.
    put(22, {0x00, 0x43, 0x01, 0x00, 0x00, 0x44});               // WindingA2: low byte 0 ends it
    // The resistance text turns 0x03A9 into 'O', and 0x0100 then ends it.
    put(32, {0x00, '1', 0x00, '2', 0x00, '.', 0x00, '3', 0x00, '4', 0x00, '5', 0x00, ' ', 0x00, 'm', 0x03, 0xA9,
             0x01, 0x00});                                       // ResistanceA "12.345 mΩ" then stop
    put(56, {0x00, 'B'});                                        // TapB
    // ResistanceB keeps 0x00B5 and 0x0391 as their own characters.
    put(86, {0x00, 0xB5, 0x00, 'O', 0x00, 'F', 0x03, 0x91});     // ResistanceB: µ, O, F, Greek alpha
    // Bytes 110-111 hold the test current 0x2710 = 10000, 112 and 113 are raw bytes, 114-115 the
    // interval 5 and 116-119 the total time.
    put(110, {0x27, 0x10, 7, 8, 0x00, 0x05, 0x00, 0x00, 0xFF, 0x10});
    const ZevRecord r = ReadZEVRecord(fixtures::MakeLongReply(108, record), 0);
    EXPECT_EQ(r.TapA, QStringLiteral("12"));
    EXPECT_EQ(r.WindingA1, QStringLiteral("AB"));
    EXPECT_EQ(r.WindingA2, QStringLiteral("C"));
    EXPECT_EQ(r.ResistanceA, QStringLiteral("12.345 mO"));
    EXPECT_EQ(r.TapB, QStringLiteral("B"));
    EXPECT_EQ(r.ResistanceB, QStringLiteral("\u00b5OF\u0391"));
    EXPECT_EQ(r.TestCurrent, 10000);
    EXPECT_EQ(r.RecordByte112, 7);
    EXPECT_EQ(r.RecordByte113, 8);
    EXPECT_EQ(r.IntervalSeconds, 5);
    // With 0xFF in byte 118 the total is byte 119 alone, 0x10 = 16.
    EXPECT_EQ(r.TotalTime, 16);

    // TapA takes the 16-bit code as an 8-bit character: above 255 there is none.
    put(2, {0x00, 0xE9, 0x01, 0x41});
    const ZevRecord wide = ReadZEVRecord(fixtures::MakeLongReply(108, record), 0);
    // 0x00E9 gives 'é', and 0x0141, above 255, gives '?'.
    EXPECT_EQ(wide.TapA, QStringLiteral("\u00e9?"));
}

TEST(ZevDecoding, NumbersAndTotalTimeBytes)
{
    struct Case {
        int b116, b117, b118, b119;
        qint32 total;
    };
    // 1, 1, 1, 1 gives 1024 + 512 + 256 + 1 = 1793 and 0x00 0x00 0xFE 0xFF gives 254 * 256 + 255 =
    // 65279, but 0xFF in byte 118 adds nothing: 0x00 0x00 0xFF 0x10 gives 16, and all 0xFF gives
    // 1024 * 255 + 512 * 255 + 255.
    for (const Case c : {Case{0x00, 0x00, 0xFF, 0x10, 16}, Case{0x01, 0x01, 0x01, 0x01, 1793},
                         Case{0x00, 0x00, 0x00, 0x00, 0}, Case{0x00, 0x00, 0xFE, 0xFF, 65279},
                         Case{0xFF, 0xFF, 0xFF, 0xFF, 1024 * 255 + 512 * 255 + 255},
                         Case{0x00, 0x00, 0x80, 0x00, 32768}}) {
        QByteArray record(ZevRecordBytes, '\0');
        record[116] = char(c.b116);
        record[117] = char(c.b117);
        record[118] = char(c.b118);
        record[119] = char(c.b119);
        // 0xFF 0xFF at bytes 110-111 read as 65535: the current is unsigned.
        record[110] = char(0xFF);
        record[111] = char(0xFF);
        const ZevRecord r = ReadZEVRecord(fixtures::MakeLongReply(108, record), 0);
        EXPECT_EQ(r.TotalTime, c.total) << c.b116 << ' ' << c.b117 << ' ' << c.b118 << ' ' << c.b119;
        EXPECT_EQ(r.TestCurrent, 65535);
    }
}

TEST(ZevDecoding, RecordsFollowEachOtherAndAreBoundedByTheBytesThatArrived)
{
    std::vector<ZevRecord> records(3);
    records[0].TapA = QStringLiteral("1");
    records[1].TapA = QStringLiteral("2");
    records[2].TapA = QStringLiteral("3");
    const QByteArray frame = fixtures::MakeZevDataReply(records);
    // 5 bytes before the records, 3 records of 120 bytes, and one byte after them.
    EXPECT_EQ(frame.size(), 5 + 360 + 1);
    // Frame byte 5 + 3 is the low byte of TapA's first character.
    EXPECT_EQ(frame[5 + 3], '1');    // record 0 at byte 5
    EXPECT_EQ(frame[125 + 3], '2');  // record 1 at byte 125
    EXPECT_EQ(frame[245 + 3], '3');  // record 2 at byte 245
    EXPECT_EQ(ReadZEVRecord(frame, 2).TapA, QStringLiteral("3"));
    // Record 3 lies beyond the reply.
    EXPECT_EQ(ReadZEVRecord(frame, 3).TapA, QString());  // beyond the reply: nothing

    ZevTestHeader h;
    h.RecordCount = 10;
    EXPECT_EQ(ZevRecordsInFrame(frame), 3);
    // RecordCount 10 is limited to the 3 records present.
    EXPECT_EQ(UsableZevRecordCount(h, frame), 3);
    // Dropping the last two bytes removes the final byte of record 2, leaving two complete
    // records.
    EXPECT_EQ(UsableZevRecordCount(h, frame.left(frame.size() - 2)), 2);  // record 2 cut short
    h.RecordCount = 2;
    // When fewer records are announced than arrived, the announced count wins.
    EXPECT_EQ(UsableZevRecordCount(h, frame), 2);
    EXPECT_EQ(UsableZevRecordCount(h, QByteArray()), 0);
}

TEST(ZevDecoding, MonthTextsAndFileName)
{
    // Unlike the KOB texts, no abbreviation carries a trailing blank and May has no dot.
    const char *expected[] = {"", "Jan.", "Feb.", "Mar.", "Apr.", "May", "Jun.", "Jul.",
                              "Aug.", "Sep.", "Oct.", "Nov.", "Dec.", ""};
    for (int month = 0; month <= 13; ++month)
        EXPECT_EQ(GetZEVMonthAbbrev(month), QString::fromLatin1(expected[month])) << month;
    // The name is "<index>-<test number>.zev".
    EXPECT_EQ(ZevTestFileName(3, 17), QStringLiteral("3-17.zev"));
}
