// The canned instruments of parvane-instrument-sim send replies that the
// upload accepts and turns into complete test files.

#include "device/link/InstrumentLink.h"
#include "device/protocol/LinkFrames.h"
#include "device/upload/TestFileSink.h"
#include "formats/kob/KobReplyDecoder.h"
#include "formats/zev/ZevReplyDecoder.h"
#include "sim/InstrumentSimulator.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using sim::InstrumentSimulator;

namespace {

// Builds an upload job with a fixed folder stamp, the given 1-based file index and the decoded
// serial, then passes the simulator's header and data replies to TestFileSink unchanged, just as
// they came off the link.
UploadFileResult writeFile(DeviceFamily family, const QString &folder, int index, const sim::SimFile &file,
                           const QString &serial)
{
    UploadFileJob job;
    job.DataFolder = folder;
    job.FolderStamp = QStringLiteral("2024-03-07 09H05M42");
    job.FileIndex = index;
    job.DeviceSerialNumber = serial;
    return TestFileSink().WriteTestFile(family, job, file.HeaderReply, file.DataReply);
}

} // namespace

// Each canned KOB file must pass every stage: the frame checks, the header decode, the usable tap
// count from the data pages, and the written file, whose row count must equal the tap count.
TEST(CannedInstruments, KobTestsDecodeAndWrite)
{
    const sim::InstrumentData kob = sim::CannedKob();
    EXPECT_EQ(kob.IdentifyCode, sim::KobCode);
    // The serial reply is built the same way the simulator sends it, so this tests the decoder on
    // the simulator's own framing.
    const auto serial = DecodeSerialNumber(InstrumentSimulator::shortReply(ReplySerialNumber, kob.SerialData),
                                           DeviceFamily::Kob);
    ASSERT_TRUE(serial);
    EXPECT_EQ(*serial, QStringLiteral("KOB1234"));
    ASSERT_EQ(kob.Files.size(), 2);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Tap counts the two canned KOB files are expected to carry, in file order.
    const int taps[] = {2, 3};
    for (int i = 0; i < kob.Files.size(); ++i) {
        const sim::SimFile &file = kob.Files.at(i);
        EXPECT_EQ(file.HeaderReply.size(), 960);
        EXPECT_TRUE(ValidateDataFrame(file.HeaderReply));
        EXPECT_TRUE(ValidateDataFrame(file.DataReply));
        const KobTestHeader header = ReadKOBTestHeader(file.HeaderReply);
        EXPECT_EQ(header.TapCount, taps[i]);
        EXPECT_EQ(header.Company, QStringLiteral("Parvane Test Bench"));
        // The usable count comes from the header together with the pages copied out of the data
        // reply, so it matches only if the data reply really holds that many taps.
        EXPECT_EQ(UsableKobTapCount(header, CopyKOBDataToPages(file.DataReply)), taps[i]);
        // The file index passed to the writer is i + 1, so the first file is numbered 1.
        const UploadFileResult result = writeFile(DeviceFamily::Kob, folder.path(), i + 1, file, *serial);
        EXPECT_TRUE(result.Ok) << qPrintable(result.ErrorText);
        EXPECT_EQ(result.RowCount, taps[i]);
    }
}

// Same chain for the ZEV family, where record counts take the place of tap counts.
TEST(CannedInstruments, ZevTestsDecodeAndWrite)
{
    const sim::InstrumentData zev = sim::CannedZev();
    EXPECT_EQ(zev.IdentifyCode, sim::ZevCode);
    const QByteArray serialReply = InstrumentSimulator::shortReply(ReplySerialNumber, zev.SerialData);
    EXPECT_GE(serialReply.size(), 10);   // the upload wants at least 10 bytes
    const auto serial = DecodeSerialNumber(serialReply, DeviceFamily::Zev);
    ASSERT_TRUE(serial);
    EXPECT_EQ(*serial, QStringLiteral("#202407"));
    ASSERT_EQ(zev.Files.size(), 2);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Expected record counts of the two canned ZEV files, in order.
    const int records[] = {3, 5};
    for (int i = 0; i < zev.Files.size(); ++i) {
        const sim::SimFile &file = zev.Files.at(i);
        EXPECT_TRUE(ValidateDataFrame(file.HeaderReply));
        EXPECT_TRUE(ValidateDataFrame(file.DataReply));
        const ZevTestHeader header = ReadZEVTestHeader(file.HeaderReply);
        EXPECT_EQ(header.RecordCount, records[i]);
        // Test numbers in the headers follow the file order, starting at 1.
        EXPECT_EQ(header.TestNumber, i + 1);
        EXPECT_EQ(header.Serial, QStringLiteral("TR-0815"));
        // The usable record count reads the data reply directly, without copying it into pages as
        // KOB does.
        EXPECT_EQ(UsableZevRecordCount(header, file.DataReply), records[i]);
        const UploadFileResult result = writeFile(DeviceFamily::Zev, folder.path(), i + 1, file, *serial);
        EXPECT_TRUE(result.Ok) << qPrintable(result.ErrorText);
        EXPECT_EQ(result.RowCount, records[i]);
    }
}
