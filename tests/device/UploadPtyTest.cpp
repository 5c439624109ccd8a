// Uploads over a pseudo-terminal from the instrument simulator, through the
// upload window, the serial link and the writers, at a shortened tick.

#include "ScriptedPrompts.h"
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
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace upload;

namespace {

class UploadPtyTest : public ::testing::Test {
protected:
    platform::ScriptedPrompts prompts;
    uploadfakes::UploadTexts texts;
    KobZevLink link;
    TestFileSink sink;
    QTemporaryDir data;
    std::unique_ptr<sim::InstrumentSimulator> instrument;

    void SetUp() override
    {
        testenv::resetSettings();
        platform::SaveSetting("Parvane", "UserFileTransfert", "KOB", data.path());
        platform::SaveSetting("Parvane", "UserFileTransfert", "ZEV", data.path());
        SetUploadBackends(&link, &sink);  // a serial link of the test's own, the program's writers
        frmUploadDevice::TickIntervalMs = 5;
    }
    void TearDown() override
    {
        UnloadFrmUploadDevice();
        SetUploadBackends(nullptr, nullptr);
        qunsetenv("PARVANE_SERIAL_PORTS");
        frmUploadDevice::TickIntervalMs = 100;
        instrument.reset();
    }
    bool start(const sim::InstrumentData &d, const sim::Faults &faults = {})
    {
        instrument = std::make_unique<sim::InstrumentSimulator>(d, faults);
        QString error;
        if (!instrument->start(&error))
            return false;
        qputenv("PARVANE_SERIAL_PORTS", instrument->portPath().toLocal8Bit());
        return true;
    }
    // Opens the window, presses Get Files once the instrument is found, and
    // returns when the run has ended (window hidden) or the time ran out.
    bool upload(int timeoutMs = 60000)
    {
        bool clicked = false, timedOut = false;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            frmUploadDevice *w = platform::SingleWindow<frmUploadDevice>::ifLoaded();
            if (!clicked && w && w->isVisible() && w->cmdGetFiles->isVisible()) {
                clicked = true;
                w->cmdGetFiles->click();
            }
        });
        driver.start(2);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            timedOut = true;
            if (frmUploadDevice *w = platform::SingleWindow<frmUploadDevice>::ifLoaded())
                w->close();
        });
        watchdog.start(timeoutMs);
        ShowUploadDeviceWindow(nullptr);
        return clicked && !timedOut;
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
