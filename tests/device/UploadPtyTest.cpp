// Uploads over a pseudo-terminal from the instrument simulator, through the
// upload window, the serial link and the writers. The test gives the window
// its ticks, each once the line has settled (SettledLine.h), so a run takes
// the same path on a loaded machine as on an idle one.

#include "ScriptedPrompts.h"
#include "SettledLine.h"
#include "TestEnvironment.h"
#include "UploadFakes.h"
#include "UploadGoldenFrames.h"
#include "WriterTestSupport.h"

#include "device/link/InstrumentLink.h"
#include "device/ui/frmUploadDevice.h"
#include "device/upload/TestFileSink.h"
#include "platform/SettingsStore.h"
#include "sim/InstrumentSimulator.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace upload;

namespace {

class UploadPtyTest : public ::testing::Test {
protected:
    platform::ScriptedPrompts prompts;
    uploadfakes::UploadTexts texts;
    settled::SettledLink link;
    TestFileSink sink;
    QTemporaryDir data;
    std::unique_ptr<sim::InstrumentSimulator> instrument;

    void SetUp() override
    {
        testenv::resetSettings();
        platform::SaveSetting("Parvane", "UserFileTransfert", "KOB", data.path());
        platform::SaveSetting("Parvane", "UserFileTransfert", "ZEV", data.path());
        SetUploadBackends(&link, &sink);  // a serial link of the test's own, the program's writers
        // The window's own clock stays silent: the test gives the ticks.
        frmUploadDevice::TickIntervalMs = 24 * 3600 * 1000;
    }
    void TearDown() override
    {
        UnloadFrmUploadDevice();
        SetUploadBackends(nullptr, nullptr);
        qunsetenv("PARVANE_SERIAL_PORTS");
        frmUploadDevice::TickIntervalMs = 100;
        link.watch(nullptr);
        instrument.reset();
    }
    bool start(const sim::InstrumentData &d, const sim::Faults &faults = {})
    {
        instrument = std::make_unique<sim::InstrumentSimulator>(d, faults);
        QString error;
        if (!instrument->start(&error))
            return false;
        link.watch(instrument.get());
        qputenv("PARVANE_SERIAL_PORTS", instrument->portPath().toLocal8Bit());
        return true;
    }
    // Opens the window, presses Get Files once the instrument is found, and
    // returns when the run has ended (window hidden): true, or false when the
    // run stopped moving (SettledTicks) and the window was closed.
    bool upload()
    {
        bool clicked = false;
        const auto tick = [&] {
            frmUploadDevice *w = platform::SingleWindow<frmUploadDevice>::ifLoaded();
            if (!w || !w->isVisible())
                return false;
            if (!clicked && w->cmdGetFiles->isVisible()) {
                clicked = true;
                w->cmdGetFiles->click();
            }
            w->tmrStateMachine_Timer();
            return true;
        };
        const auto stalled = [] {
            if (frmUploadDevice *w = platform::SingleWindow<frmUploadDevice>::ifLoaded())
                w->close();
        };
        const settled::SettledTicks ticks(link, tick, stalled);
        ShowUploadDeviceWindow(nullptr);
        return clicked && !ticks.hasStalled();
    }
    QString runFolder(const QString &family) const
    {
        const QDir files(QDir(data.path()).filePath(family + QStringLiteral("/Files")));
        const QStringList runs = files.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return runs.size() == 1 ? files.filePath(runs.front()) : QString();
    }
    QStringList filesIn(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    QString endMessage() const { return prompts.messages().isEmpty() ? QString() : prompts.messages().back(); }
    // The run the window showed (it stays loaded, hidden, after a run).
    static const UploadRun &run() { return platform::SingleWindow<frmUploadDevice>::ifLoaded()->machine().run(); }
};

sim::InstrumentData kobWith(int copies)
{
    sim::InstrumentData d;
    d.IdentifyCode = sim::KobCode;
    d.SerialData = QByteArray(uploadgolden::KobInstrumentSerial);
    const uploadgolden::StoredTest t = uploadgolden::Kob();
    for (int i = 0; i < copies; ++i)
        d.Files << sim::SimFile{t.headerReply, t.dataReply};
    return d;
}

} // namespace

TEST_F(UploadPtyTest, KobUploadGivesTheGoldenFile)
{
    if (!start(kobWith(1)))
        GTEST_SKIP() << "no pseudo-terminal";
    ASSERT_TRUE(upload());
    EXPECT_EQ(run().UploadSuccessCount, 1);
    const QString folder = runFolder("KOB");
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(filesIn(folder), QStringList{"1-SN1234_A.txt"});
    writertest::expectMatchesGolden(uploadgolden::Kob().goldenFile,
                                    writertest::readFile(QDir(folder).filePath("1-SN1234_A.txt")));
    EXPECT_EQ(prompts.messages().size(), 1);
}

TEST_F(UploadPtyTest, ZevUploadGivesTheGoldenFiles)
{
    sim::InstrumentData d;
    d.IdentifyCode = sim::ZevCode;
    d.SerialData = QByteArray("\x00\x2a\x01\x02\x03\x04", 6);
    for (const auto &t : {uploadgolden::ZevMode0(), uploadgolden::ZevMode1()})
        d.Files << sim::SimFile{t.headerReply, t.dataReply};
    if (!start(d))
        GTEST_SKIP() << "no pseudo-terminal";
    ASSERT_TRUE(upload());
    EXPECT_EQ(run().UploadSuccessCount, 2);
    const QString folder = runFolder("ZEV");
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(filesIn(folder), (QStringList{"1-17.zev", "2-18.zev"}));
    for (const auto &t : {uploadgolden::ZevMode0(), uploadgolden::ZevMode1()})
        writertest::expectMatchesGolden(t.goldenFile,
                                        writertest::readFile(QDir(folder).filePath(t.goldenFile.section('/', 1))));
}

TEST_F(UploadPtyTest, ABadChecksumOnOneDataReplyStillWritesEveryFile)
{
    sim::Faults faults;
    faults.BadChecksum = {sim::ReplyRef{sim::FileData, 2}};
    if (!start(kobWith(3), faults))
        GTEST_SKIP() << "no pseudo-terminal";
    ASSERT_TRUE(upload());
    EXPECT_EQ(run().UploadSuccessCount, 3);
    EXPECT_EQ(run().UploadRetryCount, 1);
    EXPECT_EQ(filesIn(runFolder("KOB")), (QStringList{"1-SN1234_A.txt", "2-SN1234_A.txt", "3-SN1234_A.txt"}));
    EXPECT_FALSE(endMessage().contains("frmUploadDevice.msgBox.ErrorCorruption"));
}

TEST_F(UploadPtyTest, ADroppedReplyEndsInABoundedSkipNamedInTheEndMessage)
{
    sim::Faults faults;
    faults.Drop = {sim::ReplyRef{sim::FileHeader, 2}};
    if (!start(kobWith(3), faults))
        GTEST_SKIP() << "no pseudo-terminal";
    ASSERT_TRUE(upload());
    EXPECT_EQ(run().UploadSuccessCount, 2);
    EXPECT_EQ(run().UploadSkippedCount, 1);
    EXPECT_EQ(filesIn(runFolder("KOB")), (QStringList{"1-SN1234_A.txt", "3-SN1234_A.txt"}));
    EXPECT_TRUE(endMessage().contains("File 2: no header received")) << endMessage().toStdString();
}

TEST_F(UploadPtyTest, ACablePulledMidUploadEndsTheRunWithoutAPartialFile)
{
    sim::Faults faults;
    // identify, serial number, file count, header 1, data 1, header 2: then the line goes.
    faults.CloseAfterReplies = 6;
    faults.ByteByByte = false;
    if (!start(kobWith(3), faults))
        GTEST_SKIP() << "no pseudo-terminal";
    ASSERT_TRUE(upload());
    EXPECT_EQ(run().UploadSuccessCount, 1);
    EXPECT_FALSE(run().UploadEndReason.isEmpty());
    EXPECT_TRUE(endMessage().contains(run().UploadEndReason)) << endMessage().toStdString();
    EXPECT_EQ(filesIn(runFolder("KOB")), QStringList{"1-SN1234_A.txt"});
}

// A loaded machine holds the instrument's side up: here every reply comes
// late and a byte at a time. The run takes the same path as on an idle
// machine: every file written, nothing tried twice.
TEST_F(UploadPtyTest, AnInstrumentHeldUpChangesNothing)
{
    sim::Faults slow;
    slow.ReplyDelayMs = 40;
    slow.ByteByByte = true;
    slow.ByteGapMs = 0;
    if (!start(kobWith(3), slow))
        GTEST_SKIP() << "no pseudo-terminal";
    ASSERT_TRUE(upload());
    EXPECT_EQ(run().UploadSuccessCount, 3);
    EXPECT_EQ(run().UploadRetryCount, 0);
    EXPECT_EQ(run().UploadSkippedCount, 0);
    EXPECT_EQ(filesIn(runFolder("KOB")), (QStringList{"1-SN1234_A.txt", "2-SN1234_A.txt", "3-SN1234_A.txt"}));
    EXPECT_EQ(instrument->framesReceived(sim::FileHeader), 3);
    EXPECT_EQ(instrument->framesReceived(sim::FileData), 3);
}
