// Uploads that end in real test files: the stored tests behind the golden
// files of tests/data are fetched and written, and the files must match.

#include "TestEnvironment.h"
#include "UploadFakes.h"
#include "UploadGoldenFrames.h"
#include "WriterTestSupport.h"

#include "device/upload/TestFileSink.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace uploadfakes;
using namespace mdStateMachine;

namespace {

// The one run folder under <data>/<family>/Files, and its files.
QStringList runFiles(const QString &dataFolder, const QString &family, QString *folder = nullptr)
{
    const QDir files(QDir(dataFolder).filePath(family + QStringLiteral("/Files")));
    const QStringList runs = files.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (runs.size() != 1)
        return {QStringLiteral("<%1 run folders>").arg(runs.size())};
    const QDir run(files.filePath(runs.front()));
    if (folder)
        *folder = run.path();
    return run.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// The state machine with the program's writers, the instrument faked.
TEST(UploadThroughWriters, StoredTestsBecomeTheGoldenFiles)
{
    struct Case {
        bool kob;
        std::vector<uploadgolden::StoredTest> tests;
    };
    for (const Case &c : {Case{true, {uploadgolden::Kob()}},
                          Case{false, {uploadgolden::ZevMode0(), uploadgolden::ZevMode1()}}}) {
        testenv::resetSettings();
        QTemporaryDir data;
        const QString family = c.kob ? QStringLiteral("KOB") : QStringLiteral("ZEV");
        platform::SaveSetting("Parvane", "UserFileTransfert", family, data.path());
        FakeInstrument dev;
        dev.kob = c.kob;
        dev.fileCount = int(c.tests.size());
        dev.serialReply = [&c](int, int) {
            return MakeShortReply(ReplySerialNumber, c.kob ? QByteArray(uploadgolden::KobInstrumentSerial)
                                                          : QByteArray("\x00\x2a\x01\x02\x03\x04", 6));
        };
        dev.headerFor = [&c](int f, int) { return c.tests.at(f).headerReply; };
        dev.dataFor = [&c](int f, int) { return c.tests.at(f).dataReply; };
        TestFileSink writer;
        FakeView view;
        UploadStateMachine m(dev, writer, view);
        m.StartUpload();
        for (int i = 0; i < 200 && m.run().UploadState != RunState::Idle; ++i) {
            dev.tick();
            m.step();
        }
        ASSERT_EQ(m.run().UploadState, RunState::Idle) << family.toStdString();
        m.GetFiles();
        for (int i = 0; i < 2000 && view.endProcess == 0; ++i) {
            dev.tick();
            m.step();
        }
        ASSERT_EQ(view.endProcess, 1);
        EXPECT_EQ(m.run().UploadSuccessCount, int(c.tests.size()));
        QString folder;
        const QStringList files = runFiles(data.path(), family, &folder);
        ASSERT_EQ(files.size(), int(c.tests.size())) << files.join(", ").toStdString();
        for (const auto &t : c.tests) {
            const QString name = t.goldenFile.section(QLatin1Char('/'), 1);
            EXPECT_TRUE(files.contains(name)) << name.toStdString();
            writertest::expectMatchesGolden(t.goldenFile, writertest::readFile(QDir(folder).filePath(name)));
        }
    }
}
