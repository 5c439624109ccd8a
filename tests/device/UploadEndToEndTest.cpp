// Uploads that end in real test files: the stored tests behind the golden
// files of tests/data are fetched and written, and the files must match; a
// file that cannot be written is told by its cause.

#include "ChildHalf.h"
#include "ScratchMount.h"
#include "TestEnvironment.h"
#include "UploadFakes.h"
#include "UploadGoldenFrames.h"
#include "WriterTestSupport.h"

#include "device/upload/TestFileSink.h"
#include "platform/SafeFileWriter.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include <cerrno>
#include <functional>
#include <unistd.h>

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

namespace {

QString T(const char *key)
{
    return GetLangText(QString::fromLatin1(key));
}

// One stored KOB test fetched with the program's writers into dataFolder, in
// the language selected: the message line in the step its file failed, and
// the end message.
struct OneFileRun {
    QString lineWhenItFailed;
    QString endMessage;
    int written = -1;
};

OneFileRun fetchOneKobFileInto(const QString &dataFolder)
{
    OneFileRun seen;
    testenv::resetSettings();
    platform::SaveSetting("Parvane", "UserFileTransfert", "KOB", dataFolder);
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
    const auto tick = [&] {
        dev.tick();
        m.step();
    };
    m.StartUpload();
    for (int i = 0; i < 200 && m.run().UploadState != RunState::Idle; ++i)
        tick();
    m.GetFiles();
    for (int i = 0; i < 2000 && view.endProcess == 0; ++i) {
        tick();
        if (m.run().UploadNotSavedCount > 0 && seen.lineWhenItFailed.isEmpty())
            seen.lineWhenItFailed = m.run().UploadMessageText;
    }
    if (view.messages.size() == 1)
        seen.endMessage = view.messages.front();
    seen.written = m.run().UploadSuccessCount;
    return seen;
}

// Why the test file could not be written, as the user is told.
struct WriteCauseCase {
    const char *what;
    // Makes the write fail for real under the temporary folder given and
    // returns the data folder to use; null: the temporary folder itself.
    std::function<QString(const QString &)> makeDataFolder;
    platform::FileWriteStep failingStep;  // None: nothing injected
    int systemError;                      // the error number of the failure
    const char *causeKey;                 // null: told by the system's own text
};

// The message line, in the step the file failed, and the end message name the
// one cause of the failure: in the language selected for the common causes,
// by the system's text for any other; never the step alone, nor the system's
// English inside a French or Polish line.
void expectOneCauseInEveryLanguage(const WriteCauseCase &c)
{
    SCOPED_TRACE(c.what);
    for (const char *language : {"ENGLISH", "FRANCAIS", "POLISH"}) {
        SCOPED_TRACE(language);
        SetLanguage(QString::fromLatin1(language));
        QTemporaryDir data;
        ASSERT_TRUE(data.isValid());
        const QString dataFolder = c.makeDataFolder ? c.makeDataFolder(data.path()) : data.path();
        ASSERT_FALSE(dataFolder.isEmpty());
        std::unique_ptr<platform::ScopedFileWriteFault> fault;
        if (c.failingStep != platform::FileWriteStep::None)
            fault = std::make_unique<platform::ScopedFileWriteFault>(c.failingStep, c.systemError);
        const OneFileRun run = fetchOneKobFileInto(dataFolder);
        fault.reset();

        const QString cause = c.causeKey ? T(c.causeKey) : qt_error_string(c.systemError);
        EXPECT_EQ(run.lineWhenItFailed, T("DeviceType.KOB") + ' '
                                            + T("frmUploadDevice.lbPrintMessage.FileNotSaved").replace("%1", "1")
                                            + ' ' + cause);
        const QString &text = run.endMessage;
        EXPECT_TRUE(text.startsWith(T("frmUploadDevice.msgBox.EndMessage1") + " 1 " + T("frmUploadDevice.msgBox.EndMessage2") + " 1"))
            << text.toStdString();
        EXPECT_TRUE(text.contains(T("frmUploadDevice.msgBox.NotSavedIn") + ' '
                                  + QDir::toNativeSeparators(dataFolder + "/KOB/Files/2024-03-07 09H05M42/")))
            << text.toStdString();
        const QString fileLine = T("frmUploadDevice.msgBox.File") + " 1: ";
        EXPECT_EQ(text.count(fileLine), 1) << text.toStdString();
        EXPECT_TRUE(text.contains(fileLine + cause + "\r\n")) << text.toStdString();
        if (c.causeKey) {
            const QString systemText = qt_error_string(c.systemError);
            EXPECT_FALSE(run.lineWhenItFailed.contains(systemText)) << run.lineWhenItFailed.toStdString();
            EXPECT_FALSE(text.contains(systemText)) << text.toStdString();
        }
        EXPECT_FALSE(text.contains(T("frmUploadDevice.msgBox.ErrorCorruption"))) << text.toStdString();
        EXPECT_FALSE(text.contains("frmUploadDevice.")) << text.toStdString();  // no key without its text
        EXPECT_EQ(run.written, 0);
    }
    SetLanguage(QStringLiteral("ENGLISH"));
}

} // namespace

// A test file that cannot be written, with the program's writers and
// language files: a folder that is not there, or a failure at each step of
// the write. The run's line and its end message tell the same cause.
TEST(UploadThroughWriters, AFileThatCannotBeWrittenIsToldByOneCause)
{
    using Step = platform::FileWriteStep;
    const WriteCauseCase cases[] = {
        {"a file where the family's folder would be",
         [](const QString &data) {
             QFile blocker(QDir(data).filePath(QStringLiteral("KOB")));
             return blocker.open(QIODevice::WriteOnly) ? data : QString();
         },
         Step::None, ENOTDIR, "frmUploadDevice.msgBox.WriteFolderMissing"},
        {"a data folder on a drive that has gone (a link to nowhere)",
         [](const QString &data) {
             const QString link = QDir(data).filePath(QStringLiteral("usb"));
             return QFile::link(QDir(data).filePath(QStringLiteral("unplugged")), link) ? link : QString();
         },
         Step::None, ENOENT, "frmUploadDevice.msgBox.WriteFolderMissing"},
        {"read-only disk", nullptr, Step::Open, EROFS, "frmUploadDevice.msgBox.WriteReadOnly"},
        {"no permission to create the file", nullptr, Step::Open, EACCES, "frmUploadDevice.msgBox.WriteNoPermission"},
        {"run folder gone before the file", nullptr, Step::Open, ENOENT, "frmUploadDevice.msgBox.WriteFolderMissing"},
        {"disk full while writing", nullptr, Step::Write, ENOSPC, "frmUploadDevice.msgBox.WriteDiskFull"},
        {"quota full at the flush", nullptr, Step::Flush, EDQUOT, "frmUploadDevice.msgBox.WriteDiskFull"},
        {"rename refused", nullptr, Step::Commit, EPERM, "frmUploadDevice.msgBox.WriteNoPermission"},
        {"device error while writing", nullptr, Step::Write, EIO, nullptr},
        {"rename onto a busy file", nullptr, Step::Commit, EBUSY, nullptr},
    };
    platform::setProgramFolder(QString());
    for (const WriteCauseCase &c : cases)
        expectOneCauseInEveryLanguage(c);
}

// A disk mounted read-only, for real. Needs the right to mount (root);
// skipped otherwise.
TEST(UploadThroughWriters, AReadOnlyDiskIsToldAsSuch)
{
    QTemporaryDir disk;
    const testenv::ScratchMount readOnly(disk.path(), "size=64k", true);
    if (!readOnly.mounted())
        GTEST_SKIP() << "cannot mount a read-only file system here: " << readOnly.failure().toStdString();
    platform::setProgramFolder(QString());
    expectOneCauseInEveryLanguage({"read-only disk", [&disk](const QString &) { return disk.path(); },
                                   platform::FileWriteStep::None, EROFS, "frmUploadDevice.msgBox.WriteReadOnly"});
}

// A data folder the user may not write into, for real: root may write
// anywhere, so as root the check runs in a child that gives root up.
static void expectALockedDataFolderIsToldAsNoPermission(const QString &programFolder = QString())
{
    platform::setProgramFolder(programFolder);
    const auto lock = [](const QString &data) {
        return QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::ExeOwner) ? data : QString();
    };
    expectOneCauseInEveryLanguage({"data folder without write permission", lock, platform::FileWriteStep::None, EACCES,
                                   "frmUploadDevice.msgBox.WriteNoPermission"});
}

PARVANE_CHILD_HALF(UploadIntoALockedDataFolderAsNobody)
{
    // The checkout may lie where nobody may not enter (root's own home): the
    // language files go, while still root, to a folder every user reads.
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    ASSERT_TRUE(QFile::setPermissions(program.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                          | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                          | QFileDevice::ExeOther));
    for (const char *name : {"en.lng", "fr.lng", "polish.lng"}) {
        const QString copy = QDir(program.path()).filePath(QLatin1String(name));
        ASSERT_TRUE(QFile::copy(QDir(testenv::binFolder()).filePath(QLatin1String(name)), copy)) << name;
        ASSERT_TRUE(QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::ReadOther));
    }
    ASSERT_TRUE(testenv::dropRootPrivileges());
    expectALockedDataFolderIsToldAsNoPermission(program.path());
}

TEST(UploadThroughWriters, ALockedDataFolderIsToldAsNoPermission)
{
    if (::geteuid() == 0)
        testenv::expectChildHalfPasses("UploadIntoALockedDataFolderAsNobody");
    else
        expectALockedDataFolderIsToldAsNoPermission();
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
