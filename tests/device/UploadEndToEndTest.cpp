// Uploads that end in real test files: the stored tests behind the golden
// files of tests/data are fetched and written, and the files must match.

#include "TestEnvironment.h"
#include "UploadFakes.h"
#include "UploadGoldenFrames.h"
#include "WriterTestSupport.h"

#include "device/upload/TestFileSink.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace uploadfakes;
using namespace upload;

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

// A run folder that cannot be made, with the program's writers and language
// files: the end message says the files came but were not saved, names the
// folder and the reason, all in the user's language.
TEST(UploadThroughWriters, AFolderThatCannotBeMadeIsToldApartFromATransferFailure)
{
    platform::setProgramFolder(QString());
    for (const char *language : {"ENGLISH", "FRANCAIS", "POLISH"}) {
        SCOPED_TRACE(language);
        SetLanguage(QString::fromLatin1(language));
        testenv::resetSettings();
        QTemporaryDir data;
        {
            // "KOB" is a file: no folder can be made under it.
            QFile blocker(QDir(data.path()).filePath(QStringLiteral("KOB")));
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        platform::SaveSetting("Parvane", "UserFileTransfert", "KOB", data.path());
        FakeInstrument dev;
        dev.fileCount = 1;
        dev.serialReply = [](int, int) {
            return MakeShortReply(ReplySerialNumber, QByteArray(uploadgolden::KobInstrumentSerial));
        };
        dev.headerFor = [](int, int) { return uploadgolden::Kob().headerReply; };
        dev.dataFor = [](int, int) { return uploadgolden::Kob().dataReply; };
        TestFileSink writer;
        FakeView view;
        UploadStateMachine m(dev, writer, view);
        m.setClock([] { return QDateTime(QDate(2024, 3, 7), QTime(9, 5, 42)); });
        m.StartUpload();
        for (int i = 0; i < 200 && m.run().UploadState != RunState::Idle; ++i) {
            dev.tick();
            m.step();
        }
        m.GetFiles();
        for (int i = 0; i < 2000 && view.endProcess == 0; ++i) {
            dev.tick();
            m.step();
        }
        ASSERT_EQ(view.messages.size(), 1);
        const QString text = view.messages.front();
        const auto T = [](const char *key) { return GetLangText(QString::fromLatin1(key)); };
        EXPECT_TRUE(text.startsWith(T("frmUploadDevice.msgBox.EndMessage1") + " 1 " + T("frmUploadDevice.msgBox.EndMessage2") + " 1"))
            << text.toStdString();
        EXPECT_TRUE(text.contains(T("frmUploadDevice.msgBox.NotSavedIn") + ' '
                                  + QDir::toNativeSeparators(data.path() + "/KOB/Files/2024-03-07 09H05M42/")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(T("frmUploadDevice.msgBox.File") + " 1: " + T("frmUploadDevice.msgBox.WriteCreateFolder")))
            << text.toStdString();
        EXPECT_FALSE(text.contains(T("frmUploadDevice.msgBox.ErrorCorruption"))) << text.toStdString();
        EXPECT_FALSE(text.contains("frmUploadDevice.")) << text.toStdString();  // no key without its text
        EXPECT_EQ(m.run().UploadSuccessCount, 0);
    }
    SetLanguage(QStringLiteral("ENGLISH"));
}

// After a lost connection the end message gives the count of files not
// uploaded, in every language.
TEST(UploadThroughWriters, ALostConnectionSaysHowManyFilesWereNotUploaded)
{
    platform::setProgramFolder(QString());
    for (const char *language : {"ENGLISH", "FRANCAIS", "POLISH"}) {
        SCOPED_TRACE(language);
        SetLanguage(QString::fromLatin1(language));
        QTemporaryDir data;
        FakeInstrument dev;
        dev.fileCount = 5;
        FakeWriter writer;
        writer.dataFolder = data.path();
        FakeView view;
        UploadStateMachine m(dev, writer, view);
        m.StartUpload();
        for (int i = 0; i < 200 && m.run().UploadState != RunState::Idle; ++i) {
            dev.tick();
            m.step();
        }
        m.GetFiles();
        for (int i = 0; i < 2000 && writer.jobs.size() < 2; ++i) {
            dev.tick();
            m.step();
        }
        dev.lost = true;
        for (int i = 0; i < 2000 && view.endProcess == 0; ++i) {
            dev.tick();
            m.step();
        }
        ASSERT_EQ(view.messages.size(), 1);
        const QString text = view.messages.front();
        QString count = GetLangText(QStringLiteral("frmUploadDevice.msgBox.NotFetched"));
        count.replace(QStringLiteral("%1"), QStringLiteral("3"));
        EXPECT_TRUE(text.contains(count)) << text.toStdString();
        EXPECT_TRUE(text.contains(GetLangText(QStringLiteral("frmUploadDevice.msgBox.ConnectionLost"))));
        EXPECT_FALSE(text.contains("frmUploadDevice.")) << text.toStdString();
    }
    SetLanguage(QStringLiteral("ENGLISH"));
}
