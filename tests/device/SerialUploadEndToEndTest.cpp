// Whole uploads over a pseudo-terminal: the upload state machine drives the
// program's serial link, the simulated instrument answers on the other side,
// and the program's writers write the test files. The machine gets its ticks
// as the line settles (SettledLine.h).

#include "SettledLine.h"
#include "TestEnvironment.h"
#include "UploadFakes.h"

#include "device/link/InstrumentLink.h"
#include "device/upload/UploadStateMachine.h"
#include "device/upload/TestFileSink.h"
#include "platform/SettingsStore.h"
#include "sim/InstrumentSimulator.h"

#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace upload;

namespace {

// Gives the machine ticks, each once the line has settled, until `done`;
// false when the run stopped moving first.
template <typename Done>
bool runTicks(settled::SettledLink &line, UploadStateMachine &machine, Done done)
{
    if (done())
        return true;
    QEventLoop loop;
    const auto tick = [&] {
        if (done()) {
            loop.quit();
            return false;
        }
        machine.step();
        return true;
    };
    const settled::SettledTicks ticks(line, tick, [&] { loop.quit(); });
    loop.exec();
    return done();
}

QStringList writtenFiles(const QString &dataFolder, const QString &family)
{
    QStringList files;
    const QDir runs(QDir(dataFolder).filePath(family + QStringLiteral("/Files")));
    for (const QString &run : runs.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        files += QDir(runs.filePath(run)).entryList(QDir::Files, QDir::Name);
    return files;
}

struct Case {
    const char *name;
    bool kob;
    sim::Faults faults;
    int retries;
};

} // namespace

TEST(SerialUploadEndToEnd, StoredTestsArriveAsTestFiles)
{
    sim::Faults flaky;
    flaky.ByteByByte = true;
    flaky.ByteGapMs = 0;
    flaky.NoiseBeforeFirstReply = QByteArray("\xff\x00G", 3);
    flaky.BadChecksum = {{sim::FileData, 1}};   // the first data reply is corrupted once
    flaky.AnswerIdentifyFrom = 2;               // found on the second round of probing
    const Case cases[] = {
        {"KOB", true, {}, 0},
        {"ZEV", false, {}, 0},
        {"ZEV on a flaky line", false, flaky, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testenv::resetSettings();
        QTemporaryDir data;
        const QString family = c.kob ? QStringLiteral("KOB") : QStringLiteral("ZEV");
        platform::SaveSetting("Parvane", "UserFileTransfert", family, data.path());

        sim::InstrumentSimulator instrument(c.kob ? sim::CannedKob() : sim::CannedZev(), c.faults);
        ASSERT_TRUE(instrument.start());
        qputenv("PARVANE_SERIAL_PORTS",
                (testenv::missingSerialPortPath() + QLatin1Char(':') + instrument.portPath()).toLocal8Bit());

        settled::SettledLink link;
        link.watch(&instrument);
        TestFileSink writer;
        uploadfakes::FakeView view;
        UploadStateMachine machine(link, writer, view);
        machine.StartUpload();
        ASSERT_TRUE(runTicks(link, machine, [&] { return machine.run().UploadState == RunState::Idle; }));
        EXPECT_EQ(FamilyName(machine.run().Family), family);
        EXPECT_EQ(machine.run().UploadPortText, QStringLiteral("Port: ") + instrument.portPath());
        EXPECT_EQ(machine.run().UploadSerialText, c.kob ? QStringLiteral("KOB1234") : QStringLiteral("#202407"));

        machine.GetFiles();
        ASSERT_TRUE(runTicks(link, machine, [&] { return view.endProcess > 0; }));
        EXPECT_EQ(machine.run().UploadSuccessCount, 2);
        EXPECT_EQ(machine.run().UploadRetryCount, c.retries);
        EXPECT_EQ(writtenFiles(data.path(), family).size(), 2);

        link.DisconnectDevice();
        qunsetenv("PARVANE_SERIAL_PORTS");
    }
}
