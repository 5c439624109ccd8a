// Host frames, reply checks and decoders, the probe filter and the link's receive path.

#include "ByteLists.h"
#include "TestEnvironment.h"
#include "UploadFrameFixtures.h"

#include "device/link/CSerialCom.h"
#include "device/link/InstrumentLink.h"
#include "device/protocol/LinkFrames.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using fixtures::MakeShortReply;

} // namespace

TEST(HostFrames, BytesOfEachCommand)
{
    // The checksum is the command byte plus the argument, modulo 256 (for example D4 + 2C = 256
    // becomes 00); without an argument it equals the command byte.
    struct Case { QByteArray frame; const char *expected; } cases[] = {
        {HostFrame(CmdIdentify), "4850c9c9"},
        {HostFrame(CmdSerialNumber), "4850cccc"},
        {HostFrame(CmdFileCount), "4850d2d2"},
        {HostFrame(CmdFileHeader, 0), "4850d300d3"},
        {HostFrame(CmdFileHeader, 50), "4850d33205"},     // 211 + 50 = 261 -> 05
        {HostFrame(CmdFileData, 255), "4850d4ffd3"},      // 212 + 255 = 467 -> D3
        {HostFrame(CmdFileData, 43), "4850d42bff"},       // 212 + 43 = 255 stays FF
        {HostFrame(CmdFileData, 44), "4850d42c00"},       // 256 -> 00
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.frame.toHex(), QByteArray(c.expected));
}

TEST(ReplyChecks, ShortReplies)
{
    // A short reply is "GP", a code, a value and a checksum of code plus value modulo 256: 6A + FF
    // = 169 gives 69.
    struct Case { const char *name; QByteArray reply; std::optional<qint16> value; } cases[] = {
        {"file count 5", hex("47506a056f"), 5},
        {"file count 0 with right checksum", hex("47506a006a"), 0},
        {"file count 255", hex("47506aff69"), 255},
        {"bad checksum", hex("47506a0570"), std::nullopt},
        {"too short", hex("47506a"), std::nullopt},
        {"empty", QByteArray(), std::nullopt},
        {"not a reply", hex("48506a056f"), std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GetReplyValue(c.reply), c.value) << c.name;
        // ValidateShortReply is true exactly when GetReplyValue yields a value.
        EXPECT_EQ(ValidateShortReply(c.reply), c.value.has_value()) << c.name;
    }
}

TEST(ReplyChecks, LongReplies)
{
    // A long reply is "GP", a code, a two-byte length, the payload and a checksum: here 6C + AA +
    // BB = 1D1, which becomes D1.
    struct Case { const char *name; QByteArray frame; bool valid; } cases[] = {
        {"good", hex("47506c0002aabbd1"), true},
        {"bad checksum", hex("47506c0002aabbd2"), false},
        {"length field too long", hex("47506c0003aabbd1"), false},
        {"one byte missing", hex("47506c0002aad1"), false},
        {"empty payload", hex("47506b00006b"), true},
        {"fewer than 6 bytes", hex("47506c00"), false},
        {"empty", QByteArray(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ValidateDataFrame(c.frame), c.valid) << c.name;

    // A long payload: the length field is big-endian and the length bytes are not summed.
    QByteArray payload(300, '\x01');
    QByteArray frame("GP");
    frame.append(char(ReplyFileData));
    frame.append(char(0x01));
    frame.append(char(0x2C));
    frame.append(payload);
    // The 300 payload bytes of 1 add 300 to the code; the length bytes 01 2C are left out of the
    // sum.
    frame.append(char((ReplyFileData + 300) & 0xFF));
    EXPECT_TRUE(ValidateDataFrame(frame));
}

TEST(ReplyChecks, SerialNumbers)
{
    // KOB serials are text with zero bytes dropped, given a "#" unless they start with "KOB"
    // (case-sensitive); ZEV bytes are written in decimal, so 01 17 04 gives 1, 23, 4, that is
    // "#1234".
    struct Case { const char *name; QByteArray reply; DeviceFamily family; std::optional<QString> serial; } cases[] = {
        {"KOB text", MakeShortReply(ReplySerialNumber, "KOB1234"), DeviceFamily::Kob, QStringLiteral("KOB1234")},
        {"KOB without prefix", MakeShortReply(ReplySerialNumber, "1234"), DeviceFamily::Kob, QStringLiteral("#1234")},
        {"KOB zero bytes skipped", MakeShortReply(ReplySerialNumber, QByteArray("KO\0B12\0" "34", 9)), DeviceFamily::Kob,
         QStringLiteral("KOB1234")},
        {"KOB prefix case-sensitive", MakeShortReply(ReplySerialNumber, "kob77"), DeviceFamily::Kob, QStringLiteral("#kob77")},
        {"ZEV bytes in decimal", MakeShortReply(ReplySerialNumber, hex("011704")), DeviceFamily::Zev, QStringLiteral("#1234")},
        {"ZEV zero byte kept", MakeShortReply(ReplySerialNumber, hex("0a00ff")), DeviceFamily::Zev, QStringLiteral("#100255")},
        {"other type: no #", MakeShortReply(ReplySerialNumber, hex("0102")), DeviceFamily::None, QStringLiteral("12")},
        {"KOB bad checksum", MakeShortReply(ReplySerialNumber, "KOB1234").chopped(1) + char(0), DeviceFamily::Kob, std::nullopt},
        {"ZEV bad checksum", hex("475066011704ff"), DeviceFamily::Zev, std::nullopt},
        {"too short", hex("475066"), DeviceFamily::Zev, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecodeSerialNumber(c.reply, c.family), c.serial) << c.name;
}

TEST(ReplyChecks, IdentifyReplies)
{
    EXPECT_EQ(DecodeIdentifyReply(hex("47506363")), DeviceFamily::Kob);
    EXPECT_EQ(DecodeIdentifyReply(hex("47506464")), DeviceFamily::Zev);
    // A 64 code is enough for ZEV even without the trailing checksum byte.
    EXPECT_EQ(DecodeIdentifyReply(hex("475064")), DeviceFamily::Zev);
    EXPECT_EQ(DecodeIdentifyReply(hex("47506565")), DeviceFamily::None);   // another code: not an instrument
    EXPECT_EQ(DecodeIdentifyReply(hex("4750")), DeviceFamily::None);
    // A first byte other than 47 is not a reply at all.
    EXPECT_EQ(DecodeIdentifyReply(hex("ff506363")), DeviceFamily::None);
}

TEST(ProbeFilterTest, KeepsTheStreamFromGP)
{
    // Bytes are dropped until "GP" has been seen, even across chunk boundaries; from then on every
    // byte is passed through, noise included.
    struct Case { const char *name; QList<QByteArray> chunks; QByteArray kept; } cases[] = {
        {"whole reply", {"GPc"}, "GPc"},
        {"split after G", {"G", "Pc"}, "GPc"},
        {"noise, then split", {QByteArray("\xff\x00zG", 4), "Pcc"}, "GPcc"},
        {"one byte at a time", {"G", "P", "c", "c"}, "GPcc"},
        {"noise only", {QByteArray("\xff\xff", 2), "x"}, ""},
        {"G then noise then GP", {"G", "x", "GP"}, "GP"},
        {"GG then P", {"G", "GP"}, "GP"},
        {"after GP everything", {"GP", QByteArray("\xff", 1), "x"}, QByteArray("GP\xffx", 4)},
    };
    for (const auto &c : cases) {
        ProbeFilter filter;
        QByteArray kept;
        for (const QByteArray &chunk : c.chunks)
            kept += filter.feed(chunk);
        EXPECT_EQ(kept, c.kept) << c.name;
    }
}

TEST(ReceiveEvent, FlagsDecideWhatIsStored)
{
    KobZevLink link;

    // Neither connected nor probing: everything dropped. A probe of a port
    // that cannot be opened leaves the probing flag down.
    qputenv("PARVANE_SERIAL_PORTS", testenv::missingSerialPortPath().toLocal8Bit());
    // A port path that does not exist makes the probe fail before probing starts.
    EXPECT_FALSE(link.ConnectNextComPort().Opened);
    qunsetenv("PARVANE_SERIAL_PORTS");
    ASSERT_FALSE(link.GetPortProbing());
    // With neither flag up, the chunk is not stored and the data flag stays down.
    link.ReceiveChunk("GPc");
    EXPECT_EQ(link.GetNumberOfNewBytes(), 0);
    EXPECT_FALSE(link.IsDeviceDataReceived());

    // Connected: every chunk, a single byte or one starting with 255 included.
    link.SetDeviceConnected(true);
    // Once connected, nothing is filtered: a single 255 byte is stored too.
    link.ReceiveChunk(QByteArray("\xff", 1));
    link.ReceiveChunk("x");
    EXPECT_EQ(link.GetReceivedBytes(2), QByteArray("\xffx", 2));
    EXPECT_TRUE(link.IsDeviceDataReceived());
    link.ClearDataReceivedFlag();
    EXPECT_FALSE(link.IsDeviceDataReceived());
}

TEST(ReceiveEvent, GetAndPeekWithCountBelowOne)
{
    KobZevLink link;
    link.SetDeviceConnected(true);
    link.ReceiveChunk("GP");
    // A count below one returns a single zero byte and consumes nothing, as the count of 2
    // afterwards shows.
    EXPECT_EQ(link.GetReceivedBytes(0), QByteArray(1, '\0'));
    EXPECT_EQ(link.PeekReceivedBytes(-3), QByteArray(1, '\0'));
    EXPECT_EQ(link.GetNumberOfNewBytes(), 2);
    // Peek leaves the bytes in place; Get removes them.
    EXPECT_EQ(link.PeekReceivedBytes(2), QByteArray("GP"));
    EXPECT_EQ(link.GetReceivedBytes(2), QByteArray("GP"));
    EXPECT_EQ(link.GetNumberOfNewBytes(), 0);
}

TEST(ReceiveEvent, TwoLinksKeepTheirOwnBytes)
{
    // Each link has its own receive buffer and data flag.
    KobZevLink first, second;
    first.SetDeviceConnected(true);
    second.SetDeviceConnected(true);
    first.ReceiveChunk("GPc");
    EXPECT_EQ(first.GetNumberOfNewBytes(), 3);
    EXPECT_EQ(second.GetNumberOfNewBytes(), 0);
    EXPECT_FALSE(second.IsDeviceDataReceived());
}

TEST(PortErrors, Classification)
{
    // A PermissionError is split by the access flag: without access it is PermissionDenied, with
    // access it is Busy.
    struct Case { QSerialPort::SerialPortError error; bool access; PortOpenFailure expected; } cases[] = {
        {QSerialPort::DeviceNotFoundError, true, PortOpenFailure::NotFound},
        {QSerialPort::PermissionError, false, PortOpenFailure::PermissionDenied},  // not in dialout
        {QSerialPort::PermissionError, true, PortOpenFailure::Busy},              // locked by another program
        {QSerialPort::OpenError, true, PortOpenFailure::Busy},
        {QSerialPort::UnknownError, true, PortOpenFailure::Other},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClassifyOpenError(c.error, c.access), c.expected) << int(c.error);
}
