// The upload's sink writes the test file of the instrument's family and
// finds the family's data folder in the settings.

#include "TestEnvironment.h"
#include "UploadFrameFixtures.h"
#include "UploadGoldenFrames.h"
#include "WriterTestSupport.h"

#include "device/upload/TestFileSink.h"
#include "platform/SettingsStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using uploadgolden::StoredTest;

namespace {

// Builds a job whose fixed stamp names the run folder, so the expected paths below can spell it
// out; the serial is left for each test to set.
UploadFileJob job(const QString &dataFolder, int fileIndex)
{
    UploadFileJob j;
    j.DataFolder = dataFolder;
    j.FolderStamp = QStringLiteral("2024-03-07 09H05M42");
    j.FileIndex = fileIndex;
    return j;
}

} // namespace

TEST(TestFileSink, WritesTheFileOfTheFamily)
{
    QTemporaryDir data;
    UploadFileJob j = job(data.path(), 4);
    j.DeviceSerialNumber = QStringLiteral("KOB9");
    const StoredTest zev = uploadgolden::ZevMode0();
    const UploadFileResult z = TestFileSink().WriteTestFile(DeviceFamily::Zev, j, zev.headerReply, zev.dataReply);
    ASSERT_TRUE(z.Ok);
    // The job's index 4 leads the file name, inside <data>/ZEV/Files/<stamp>.
    EXPECT_TRUE(z.FilePath.endsWith(QStringLiteral("/ZEV/Files/2024-03-07 09H05M42/4-17.zev")));

    KobTestHeader h;
    // The slash in this serial shows up as an underscore in the KOB file name ("4-CT_9.txt").
    h.Serial = QStringLiteral("CT/9");
    h.TapCount = 1;
    KobTapRecord r;
    r.TapName = QStringLiteral("X1-X2");
    const UploadFileResult k = TestFileSink().WriteTestFile(DeviceFamily::Kob, j, fixtures::MakeKobHeaderReply(h),
                                                           fixtures::MakeKobDataReply({r}));
    ASSERT_TRUE(k.Ok);
    EXPECT_TRUE(k.FilePath.endsWith(QStringLiteral("/KOB/Files/2024-03-07 09H05M42/4-CT_9.txt")));
    EXPECT_EQ(k.RowCount, 1);
    // The KOB S/N line carries the job's DeviceSerialNumber ("KOB9"), not the header's Serial.
    EXPECT_TRUE(writertest::readFile(k.FilePath).contains("KOB S/N:         KOB9\r\n"));
}

TEST(TestFileSink, DataFolderOfEachFamilyFromTheSettings)
{
    testenv::resetSettings();
    // The spaces around this folder are trimmed: DataFolder answers "/data/kob".
    platform::SaveSetting("Parvane", "UserFileTransfert", "KOB", " /data/kob ");
    platform::SaveSetting("Parvane", "UserFileTransfert", "ZEV", "/data/zev");
    TestFileSink sink;
    EXPECT_EQ(sink.DataFolder(DeviceFamily::Kob), "/data/kob");
    EXPECT_EQ(sink.DataFolder(DeviceFamily::Zev), "/data/zev");
    // The same sink then answers empty, so DataFolder reads the settings on each call rather than
    // keeping them.
    testenv::resetSettings();
    EXPECT_EQ(sink.DataFolder(DeviceFamily::Kob), "");
}
