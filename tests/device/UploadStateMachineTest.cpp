// The upload state machine driven tick by tick against a fake instrument.

#include "TestEnvironment.h"
#include "UploadFakes.h"

#include "platform/SafeFileWriter.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <ostream>
#include <string>

using namespace uploadfakes;
using namespace upload;

namespace {

// Fixture that drives one UploadStateMachine against a fake instrument, a fake writer and a fake
// view, stepping them by hand so a test can count ticks exactly. The texts member stays in scope
// for each test; the assertions below expect the text keys themselves (for example
// "frmUploadDevice.lbPrintMessage.Ready") where a translated text would appear.
class UploadMachineTest : public ::testing::Test {
protected:
    // Scriptable instrument: tests replace its reply callbacks (headerFor, dataFor, countReply,
    // serialReply) and flags before connecting, and read back how often each request was asked
    // through count().
    FakeInstrument dev;
    // Records every job handed to it in jobs, and decides per job through succeed whether the
    // write counts as done.
    FakeWriter writer;
    FakeView view;
    UploadTexts texts;
    // Each test gets a fresh data folder, so run folders from one test never collide with
    // another's.
    QTemporaryDir data;
    std::unique_ptr<UploadStateMachine> m;
    // A fixed clock makes the run folder stamp predictable, which the tests compare as the literal
    // "2024-03-07 09H05M42".
    QDateTime clock = QDateTime(QDate(2024, 3, 7), QTime(9, 5, 42));

    void SetUp() override
    {
        writer.dataFolder = data.path();
        // The machine keeps references to the three fakes, so they must outlive it; members
        // declared earlier are destroyed later, which holds here because m is declared after them.
        m = std::make_unique<UploadStateMachine>(dev, writer, view);
        view.machine = m.get();
        // The machine reads the time through this callback, so the stamp comes from the clock
        // member rather than the system time.
        m->setClock([this] { return clock; });
    }

    void tick()
    {
        // The instrument advances before the machine steps, so whatever the instrument produces on
        // this tick is there for the machine's step of the same tick.
        dev.tick();
        m->step();
    }
    // Ticks until pred holds; the number of ticks taken, or -1.
    int runUntil(const std::function<bool()> &pred, int maxTicks = 20000)
    {
        // The predicate is checked before each tick, so it returns 0 when pred already holds and
        // at most maxTicks ticks are taken; for example a pred that becomes true after the third
        // tick returns 3.
        for (int i = 0; i <= maxTicks; ++i) {
            if (pred())
                return i;
            tick();
        }
        return -1;
    }
    void connectDevice()
    {
        // Starting the upload searches the ports; Idle after that means the instrument was
        // identified, its serial number read and the machine is waiting for Get Files.
        m->StartUpload();
        // The ASSERT leaves only this helper on failure, so the calling test goes on and fails on
        // its own later expectations.
        ASSERT_GE(runUntil([this] { return m->run().UploadState == RunState::Idle; }, 200), 0);
    }
    // Get Files, then ticks until the run has ended (end message) or stopped.
    int getFilesAndRun(int maxTicks = 20000)
    {
        m->GetFiles();
        // Two ways a fetch can finish: with the end message box (endProcess), or back in Idle with
        // Get Files offered, which covers runs that end without an end message, such as a stop or
        // a file count that never came.
        return runUntil([this] { return view.endProcess > 0 || (m->run().UploadState == RunState::Idle && view.getFiles); },
                        maxTicks);
    }
    QString endMessage() const { return view.messages.isEmpty() ? QString() : view.messages.back(); }
};

// End message head as the key texts give it: %1 is the files received whole and %2 the files on
// the instrument, so a run that received 2 of 5 files expects arg(2).arg(5).
const QString kEndCounts = QStringLiteral("frmUploadDevice.msgBox.EndMessage1 %1 frmUploadDevice.msgBox.EndMessage2 %2");

} // namespace

// Uses a machine of its own without stepping it, so only IsTickTimeout moves TickCounter.
TEST(IsTickTimeout, CountsTicksFromAResetCounter)
{
    FakeInstrument dev;
    FakeWriter writer;
    FakeView view;
    UploadStateMachine m(dev, writer, view);
    std::vector<bool> results;
    for (int i = 0; i < 5; ++i)
        results.push_back(m.IsTickTimeout(3));
    // With a limit of 3 the first four calls say false and the fifth says true, and that true puts
    // the counter back to 0 for the next wait.
    EXPECT_EQ(results, (std::vector<bool>{false, false, false, false, true}));
    EXPECT_EQ(m.run().TickCounter, 0);
    EXPECT_FALSE(m.IsTickTimeout(1));
    EXPECT_FALSE(m.IsTickTimeout(1));
    EXPECT_TRUE(m.IsTickTimeout(1));
    // A state gated by IsTickTimeout(n) acts every n + 2 ticks.
    for (qint16 n : {1, 4, 20}) {
        int ticks = 1;
        while (!m.IsTickTimeout(n))
            ++ticks;
        EXPECT_EQ(ticks, n + 2) << n;
    }
}

// Five ticks of waiting for the identity, one to check it, one to close the port and connect the
// next one, then the wait begins again.
TEST_F(UploadMachineTest, SilentPortIsClosedAfterSevenTicksAndTheNextOneProbed)
{
    dev.answersIdentity = false;
    m->StartUpload();
    std::vector<RunState> states;
    for (int i = 0; i < 8; ++i) {
        tick();
        states.push_back(m->run().UploadState);
    }
    EXPECT_EQ(states, (std::vector<RunState>{RunState::WaitIdentity, RunState::WaitIdentity, RunState::WaitIdentity, RunState::WaitIdentity, RunState::WaitIdentity,
                                              RunState::CheckIdentity, RunState::Connect, RunState::WaitIdentity}));
    // Two connects and one disconnect: the silent port was opened and closed, and the next port
    // opened.
    EXPECT_EQ(dev.connects, 2);
    EXPECT_EQ(dev.disconnects, 1);
    EXPECT_EQ(m->run().UploadMessageText, "frmUploadDevice.lbPrintMessage.TryToConnect");
}

TEST_F(UploadMachineTest, AnswerThatIsNeitherKobNorZevIsNoInstrumentAndTheNextPortIsProbed)
{
    // An identity code that is neither KOB nor ZEV must be treated like silence: no serial number
    // asked, port closed, search goes on.
    dev.identityCode = 0x42;
    m->StartUpload();
    for (int i = 0; i < 8; ++i)
        tick();
    EXPECT_EQ(dev.count(QStringLiteral("serial")), 0);
    EXPECT_GE(dev.connects, 2);
    EXPECT_GE(dev.disconnects, 1);
    EXPECT_FALSE(dev.deviceConnected);
    // Neither serial state may be reached for an unknown instrument.
    EXPECT_NE(m->run().UploadState, RunState::AskSerial);
    EXPECT_NE(m->run().UploadState, RunState::CheckSerial);
}

TEST_F(UploadMachineTest, PortWithoutPermissionIsNamedWhileNoInstrumentAnswers)
{
    dev.answersIdentity = false;
    // A port that refuses access while no instrument answers should be named on the message line
    // instead of the plain "trying to connect" text.
    dev.permissionProblem = true;
    m->StartUpload();
    for (int i = 0; i < 8; ++i)
        tick();
    EXPECT_EQ(m->run().UploadMessageText, "frmUploadDevice.lbPrintMessage.NoPortPermission");
}

TEST_F(UploadMachineTest, FindsTheInstrumentAndReadsItsSerialNumber)
{
    connectDevice();
    EXPECT_EQ(m->run().Family, DeviceFamily::Kob);
    EXPECT_EQ(m->run().DeviceSerialNumber, "KOB12345");
    EXPECT_EQ(m->run().UploadSerialText, "KOB12345");
    // Initial per-family waits: a KOB header is waited for 2 ticks and its data 15 ticks before
    // the first check.
    EXPECT_EQ(m->run().KobHeaderWait, 2);
    EXPECT_EQ(m->run().KobDataWait, 15);
    EXPECT_TRUE(dev.deviceConnected);
    EXPECT_TRUE(view.deviceFrame);
    EXPECT_TRUE(view.getFiles);
    // The message line prefixes the family's key to the connect text.
    EXPECT_EQ(m->run().UploadMessageText, "DeviceType.KOB frmUploadDevice.lbPrintMessage.Connect");
}

TEST_F(UploadMachineTest, ThreeGoodFilesShowProgressAndEndWithTheCounts)
{
    connectDevice();
    // The folder stamp is chosen at connection time from the fixed clock and must be the one the
    // jobs carry.
    const QString firstStamp = m->run().UploadFolderStamp;
    // Replies complete at their first check: the least time the ticks allow.
    EXPECT_EQ(getFilesAndRun(), MinimumRunTicks(DeviceFamily::Kob, 3));
    // The counter starts at 0/3 before the first file and moves by one per file written.
    EXPECT_EQ(view.progressTexts, (QStringList{"0/3", "1/3", "2/3", "3/3"}));
    ASSERT_EQ(writer.jobs.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // FileIndex is one-based while the fake's replies are numbered from 0, so job i carries
        // reply i and index i + 1.
        EXPECT_EQ(writer.jobs[i].job.FileIndex, i + 1);
        EXPECT_EQ(writer.jobs[i].headerFrame, headerReply(true, i));
        EXPECT_EQ(writer.jobs[i].dataFrame, dataReply(i));
        EXPECT_EQ(writer.jobs[i].job.DataFolder, data.path());
        EXPECT_EQ(writer.jobs[i].job.FolderStamp, "2024-03-07 09H05M42");
    }
    EXPECT_EQ(firstStamp, "2024-03-07 09H05M42");
    EXPECT_EQ(view.messages, QStringList{kEndCounts.arg(3).arg(3)});
    EXPECT_EQ(m->run().UploadSuccessCount, 3);
    EXPECT_EQ(m->run().UploadRetryCount, 0);
    EXPECT_EQ(view.endProcess, 1);
    EXPECT_FALSE(view.timer);
    EXPECT_TRUE(view.getFiles);
    EXPECT_FALSE(view.stop);
    // The end of a run closes the port and stops the timer, while Get Files stays offered.
    EXPECT_FALSE(dev.open);
    EXPECT_EQ(m->run().UploadState, RunState::Idle);
}

TEST_F(UploadMachineTest, AZevInstrumentGetsTheZevWaitsAndHeaders)
{
    dev.kob = false;
    // A ZEV serial number reply is six raw bytes; the reply builder wraps them in the short reply
    // frame.
    dev.serialReply = [](int, int) {
        return MakeShortReply(ReplySerialNumber, QByteArray("\x01\x17\x04\x05\x06\x07", 6));
    };
    connectDevice();
    EXPECT_EQ(m->run().Family, DeviceFamily::Zev);
    // ZEV data is first checked after 5 ticks.
    EXPECT_EQ(m->run().ZevDataWait, 5);
    EXPECT_EQ(getFilesAndRun(), MinimumRunTicks(DeviceFamily::Zev, 3));
    ASSERT_EQ(writer.jobs.size(), 3u);
    EXPECT_EQ(writer.jobs[2].family, DeviceFamily::Zev);
    EXPECT_EQ(writer.jobs[2].headerFrame, headerReply(false, 2));
}

TEST_F(UploadMachineTest, AFileCountOfZeroEndsAtOnce)
{
    dev.fileCount = 0;
    connectDevice();
    ASSERT_GE(getFilesAndRun(), 0);
    EXPECT_TRUE(writer.jobs.empty());
    // With zero files no header is ever requested and the end message counts 0 of 0.
    EXPECT_EQ(dev.count("header"), 0);
    EXPECT_EQ(view.messages, QStringList{kEndCounts.arg(0).arg(0)});
    EXPECT_EQ(m->run().UploadMessageText, "DeviceType.KOB frmUploadDevice.lbPrintMessage.Ready");
}

TEST_F(UploadMachineTest, ABadDataFrameIsFetchedAgainWithALongerWait)
{
    dev.dataFor = [](int file, int attempt) {
        // Only the first attempt at the second file (index 1) is damaged; the retry gets a good
        // frame.
        return file == 1 && attempt == 0 ? withBadChecksum(dataReply(file)) : dataReply(file);
    };
    connectDevice();
    ASSERT_GE(getFilesAndRun(), 0);
    ASSERT_EQ(writer.jobs.size(), 3u);
    EXPECT_EQ(writer.jobs[1].dataFrame, dataReply(1));
    // A retried file is asked again from its header, so three files and one retry give four header
    // requests.
    EXPECT_EQ(dev.count("header"), 4);  // file 2 asked again, header first
    EXPECT_EQ(m->run().UploadRetryCount, 1);
    EXPECT_EQ(m->run().UploadSuccessCount, 3);
    // The first KOB wait was 15 ticks: a retry never waits less.
    EXPECT_EQ(m->run().KobDataWait, 16);
    EXPECT_EQ(view.messages, QStringList{kEndCounts.arg(3).arg(3)});
}

TEST_F(UploadMachineTest, DataWaitsGrowUpToTheirLimit)
{
    dev.kob = false;
    // Every data frame of every file is damaged, so every file uses all its attempts and each
    // retry lengthens the ZEV wait until it stops at DataWaitLimit.
    dev.dataFor = [](int file, int) { return withBadChecksum(dataReply(file)); };
    dev.fileCount = 20;
    connectDevice();
    ASSERT_GE(getFilesAndRun(200000), 0);
    EXPECT_EQ(m->run().ZevDataWait, DataWaitLimit);
    // Twenty files that each fail every attempt give 20 times MaxFileAttempts retries.
    EXPECT_EQ(m->run().UploadRetryCount, 20 * MaxFileAttempts);
}

// Every way a file can fail ends in a bounded skip named in the end message.
struct SkipCase {
    // Test name, also used as the parameter's printed name and in the generated test name.
    const char *name;
    // Changes the fake instrument so that the second file (fake index 1) fails in one particular
    // way.
    std::function<void(FakeInstrument &)> setUp;
    // Text expected after "File 2: " in the end message.
    const char *reason;
    // Total header requests: 3 when the file is given up without asking again, 5 when the header
    // is asked on each of three tries.
    int headersAsked;
};

// Lets gtest print the case by its name instead of dumping the struct's bytes in failure messages.
void PrintTo(const SkipCase &c, std::ostream *os)
{
    *os << c.name;
}

// Reuses the whole machine fixture and adds the SkipCase parameter.
class UploadSkipTest : public UploadMachineTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(UploadSkipTest, GivesTheFileUpAndGoesOn)
{
    const SkipCase &c = GetParam();
    c.setUp(dev);
    connectDevice();
    // Bounded to 5000 ticks so a case that never gives up fails instead of hanging.
    const int ticks = getFilesAndRun(5000);
    ASSERT_GE(ticks, 0) << "the run never ended";
    // The given-up second file is missing, while the first and third are still written.
    ASSERT_EQ(writer.jobs.size(), 2u);
    EXPECT_EQ(writer.jobs[0].job.FileIndex, 1);
    EXPECT_EQ(writer.jobs[1].job.FileIndex, 3);
    EXPECT_EQ(dev.count("header"), c.headersAsked);
    EXPECT_EQ(m->run().UploadSuccessCount, 2);
    EXPECT_EQ(m->run().UploadSkippedCount, 1);
    const QString text = endMessage();
    // Two of three files received whole: the skipped one counts toward neither.
    EXPECT_TRUE(text.startsWith(kEndCounts.arg(2).arg(3))) << text.toStdString();
    EXPECT_TRUE(text.contains("frmUploadDevice.msgBox.ErrorCorruption"));
    EXPECT_TRUE(text.contains(QStringLiteral("File 2: ") + c.reason)) << text.toStdString();
    // After a skip the message line must not claim that every file was uploaded.
    EXPECT_TRUE(m->run().UploadMessageText.isEmpty() || !m->run().UploadMessageText.contains("FilesUploadSucces"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UploadSkipTest,
    ::testing::Values(
        SkipCase{"HeaderNeverComes",
                 [](FakeInstrument &d) {
                     // The original callback is copied into the lambda by value; capturing
                     // d.headerFor by reference would make the new callback call itself.
                     auto base = d.headerFor;
                     d.headerFor = [base](int f, int a) { return f == 1 ? QByteArray() : base(f, a); };
                 },
                 "no header received", 3},
        SkipCase{"HeaderAlwaysInvalid",
                 [](FakeInstrument &d) {
                     // Every header of the second file fails its checksum, on every try.
                     d.headerFor = [](int f, int) { return f == 1 ? withBadChecksum(headerReply(true, f)) : headerReply(true, f); };
                 },
                 "header invalid after 3 tries", 5},
        SkipCase{"HeaderTooShortForItsDecoder",
                 [](FakeInstrument &d) {
                     d.headerFor = [](int f, int) {
                         // A long header reply whose 100-byte payload is well formed as a frame
                         // but too short for the header decoder, so it counts as invalid.
                         return f == 1 ? MakeLongReply(ReplyFileHeader, QByteArray(100, 'x')) : headerReply(true, f);
                     };
                 },
                 "header invalid after 3 tries", 5},
        SkipCase{"DataNeverComes",
                 [](FakeInstrument &d) { d.dataFor = [](int f, int) { return f == 1 ? QByteArray() : dataReply(f); }; },
                 "no data received", 3},
        SkipCase{"DataNeverBeginsWithItsCode",
                 [](FakeInstrument &d) {
                     // A frame that does not begin with the data reply's code, on every try.
                     d.dataFor = [](int f, int) { return f == 1 ? QByteArray("GX\x6c\x00\x10garbage-garbage", 20) : dataReply(f); };
                 },
                 "data invalid after 3 tries", 5},
        SkipCase{"DataStopsHalfWay",
                 [](FakeInstrument &d) { d.dataFor = [](int f, int) { return f == 1 ? dataReply(f).left(100) : dataReply(f); }; },
                 "data received incomplete", 3},
        SkipCase{"DataAlwaysInvalid",
                 [](FakeInstrument &d) {
                     // Every data frame of the second file fails its checksum, so all three tries
                     // are used.
                     d.dataFor = [](int f, int) { return f == 1 ? withBadChecksum(dataReply(f)) : dataReply(f); };
                 },
                 "data invalid after 3 tries", 5}),
    [](const ::testing::TestParamInfo<SkipCase> &info) { return std::string(info.param.name); });

// Measures how many times a missing header is checked before the file is given up.
TEST_F(UploadMachineTest, HeaderSkipComesAfterFortyOneShortChecks)
{
    // No header for any file, and only one file, so the run has nothing else to do.
    dev.headerFor = [](int, int) { return QByteArray(); };
    dev.fileCount = 1;
    connectDevice();
    m->GetFiles();
    ASSERT_GE(runUntil([this] { return m->run().UploadState == RunState::CheckHeader; }), 0);
    int checks = 0;
    // A check is counted each tick on which HeaderWaitCount grows; before keeps the last value
    // seen.
    qint16 before = m->run().HeaderWaitCount;
    while (m->run().UploadState == RunState::CheckHeader) {
        tick();
        if (m->run().HeaderWaitCount > before)
            ++checks;
        before = m->run().HeaderWaitCount;
    }
    EXPECT_EQ(m->run().UploadState, RunState::Skip);
    // The wait counter grows forty times; the forty-first check moves to Skip instead of counting.
    EXPECT_EQ(checks, 40);  // 40 short checks counted, the 41st gives up
}

TEST_F(UploadMachineTest, AWriteFailureIsNotCountedAsSuccess)
{
    // The second file (FileIndex 2) is received but its write fails, with no reason given by the
    // fake.
    writer.succeed = [](const WrittenJob &w) { return w.job.FileIndex != 2; };
    connectDevice();
    ASSERT_GE(getFilesAndRun(), 0);
    EXPECT_EQ(m->run().UploadSuccessCount, 2);
    // Received whole, not saved: the folder and the reason, not the connection.
    const QString text = endMessage();
    // All three were received, so the head says 3 of 3; the saved count is told separately.
    EXPECT_TRUE(text.startsWith(kEndCounts.arg(3).arg(3))) << text.toStdString();
    EXPECT_TRUE(text.contains("Files saved: 2 frmUploadDevice.msgBox.EndMessage2 3")) << text.toStdString();
    // The end message names the run folder that was not written to, in the platform's native
    // separators.
    EXPECT_TRUE(text.contains("Not saved in the folder " + QDir::toNativeSeparators(data.path()) + "/KOB/Files/2024-03-07 09H05M42/"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("File 2: disk full")) << text.toStdString();
    // A write failure is not a corruption, so the corruption text must be absent, and the file
    // that was saved is not listed.
    EXPECT_FALSE(text.contains("ErrorCorruption")) << text.toStdString();
    EXPECT_FALSE(text.contains("File 1:")) << text.toStdString();
}

// A file that cannot be written is told as a failure when it fails, with its
// cause (what failed when the system gave no reason), and stays told while
// the run goes on; the counter counts it as dealt with, and the end message
// names the same cause.
TEST_F(UploadMachineTest, AFileThatCannotBeSavedIsToldWhenItFails)
{
    // Two causes of a failed write, checked one after the other in the same test.
    struct Case {
        const char *what;
        // When true the fake writer goes through the real writers, and the file system refuses the
        // open.
        bool realFiles;  // the writers' own path, refused by the system
        QString cause;
    } cases[] = {
        {"folder without permission", true, QStringLiteral("no permission to write in the folder")},
        {"no reason given", false, QStringLiteral("disk full")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh fakes and a fresh machine per case, so the second case starts with none of the
        // first case's counters or messages.
        FakeInstrument instrument;
        FakeWriter sink;
        FakeView display;
        sink.dataFolder = data.path();
        sink.writeFiles = c.realFiles;
        // Only the first file fails; files 2 and 3 are written, giving 2 saved of 3.
        sink.succeed = [](const WrittenJob &w) { return w.job.FileIndex != 1; };
        UploadStateMachine machine(instrument, sink, display);
        display.machine = &machine;
        const auto step = [&] {
            instrument.tick();
            machine.step();
        };
        // While this guard lives every file open fails with EACCES; it is created only for the
        // case that uses real files.
        std::unique_ptr<platform::ScopedFileWriteFault> readOnly;
        if (c.realFiles)
            readOnly = std::make_unique<platform::ScopedFileWriteFault>(platform::FileWriteStep::Open, EACCES);

        machine.StartUpload();
        // Up to 200 steps to find the instrument and reach Idle.
        for (int i = 0; i < 200 && machine.run().UploadState != RunState::Idle; ++i)
            step();
        machine.GetFiles();
        int guard = 0;
        // guard is shared with the loop below, so both loops together take at most about 5000
        // steps.
        while (machine.run().UploadNotSavedCount == 0 && ++guard < 5000)
            step();
        // Told in the very step the file failed.
        const QString expected = "DeviceType.KOB File 1 not saved: " + c.cause;
        // The failure and its cause appear on the message line in the same step that counted the
        // file as not saved.
        EXPECT_EQ(machine.run().UploadMessageText, expected);
        // The failed file already counts as dealt with: 1 of 3.
        EXPECT_EQ(machine.run().UploadProgressText, "1/3");
        if (c.realFiles)
            readOnly.reset();  // the next files can be written

        // Never again "in progress" on the message line; the failure stays
        // until the end of the run tells it in its own words.
        QStringList shown;
        // Only changes of the message line are recorded, so each text appears once however many
        // ticks it stays.
        while (display.endProcess == 0 && ++guard < 5000) {
            step();
            if (shown.isEmpty() || shown.back() != machine.run().UploadMessageText)
                shown << machine.run().UploadMessageText;
        }
        // Three texts only: the failure, the end summary, then Ready; no progress text in between.
        EXPECT_EQ(shown, (QStringList{expected, "DeviceType.KOB upload ended, some files were not written",
                                      "DeviceType.KOB frmUploadDevice.lbPrintMessage.Ready"}));
        EXPECT_EQ(machine.run().UploadSuccessCount, 2);
        ASSERT_EQ(display.messages.size(), 1);
        EXPECT_TRUE(display.messages[0].startsWith(kEndCounts.arg(3).arg(3))) << display.messages[0].toStdString();
        EXPECT_TRUE(display.messages[0].contains("Files saved: 2 frmUploadDevice.msgBox.EndMessage2 3"));
        // Each cause line in the end message ends with CRLF.
        EXPECT_TRUE(display.messages[0].contains("File 1: " + c.cause + "\r\n")) << display.messages[0].toStdString();
    }
}

TEST_F(UploadMachineTest, CounterAndPercentageTellTheSameAtEveryTick)
{
    // A run with a file given up and one not saved: at every tick the counter
    // is the files dealt with of the files on the instrument, as the
    // percentage is, and it ends at 4/4.
    dev.fileCount = 4;
    // this is captured so the family is read from dev when the callback runs; the first file never
    // gets a header and is given up.
    dev.headerFor = [this](int f, int) { return f == 1 ? QByteArray() : headerReply(dev.kob, f); };
    // The third file is received but not saved.
    writer.succeed = [](const WrittenJob &w) { return w.job.FileIndex != 3; };
    connectDevice();
    m->GetFiles();
    QStringList seen;
    for (int i = 0; i < 5000 && view.endProcess == 0; ++i) {
        tick();
        const UploadRun &r = m->run();
        // Ticks before the file count is known have no counter yet and are not compared.
        if (r.UploadProgressText.isEmpty())
            continue;
        // The index is capped at the count, so the last ticks of the run still expect 4/4.
        const QString expected = QString::number(qMin(r.UploadFileIndex, r.UploadFileCount)) + "/4";
        // StateName in the failure output shows which state broke the agreement.
        ASSERT_EQ(r.UploadProgressText, expected) << StateName(r.UploadState);
        if (seen.isEmpty() || seen.back() != expected)
            seen << expected;
    }
    EXPECT_EQ(seen, (QStringList{"0/4", "1/4", "2/4", "3/4", "4/4"}));
}

TEST_F(UploadMachineTest, ASilentInstrumentEndsTheRunAsALostConnection)
{
    // 255 files reported, two sent, then not a byte more: three files in a
    // row without a reply end the run in about a minute, not in over an
    // hour, and the two written files stay.
    dev.fileCount = 255;
    // Only the first two files answer; every later header request gets nothing.
    dev.headerFor = [this](int f, int) { return f < 2 ? headerReply(dev.kob, f) : QByteArray(); };
    // The fake writer creates the run folder, so its existence can be checked after the run.
    writer.makeFolder = true;
    connectDevice();
    const int ticks = getFilesAndRun(20000);
    ASSERT_GE(ticks, 0);
    // 900 ticks is the 90 seconds named at 100 ms per tick.
    EXPECT_LT(ticks, 900);  // 90 s at 100 ms a tick
    // Two answered headers and three silent ones: the third silent file in a row ends the run.
    EXPECT_EQ(dev.count("header"), 5);
    EXPECT_EQ(writer.jobs.size(), 2u);
    EXPECT_EQ(m->run().UploadSuccessCount, 2);
    EXPECT_FALSE(dev.open);
    EXPECT_TRUE(QDir(data.filePath("KOB/Files/2024-03-07 09H05M42")).exists());
    const QString text = endMessage();
    EXPECT_TRUE(text.startsWith(kEndCounts.arg(2).arg(255))) << text.toStdString();
    EXPECT_TRUE(text.contains("The connection with the device was lost.")) << text.toStdString();
    // 255 reported minus 2 written leaves 253 named as not uploaded.
    EXPECT_TRUE(text.contains("253 files not uploaded")) << text.toStdString();
}

TEST_F(UploadMachineTest, SilentFilesBetweenAnsweredOnesDoNotEndTheRun)
{
    // Two silent files, one answered, two silent again: never three in a row.
    dev.fileCount = 6;
    // Files 0, 1, 3 and 4 are silent and files 2 and 5 answer, so at most two silent files come in
    // a row.
    dev.headerFor = [this](int f, int) {
        return (f == 2 || f == 5) ? headerReply(dev.kob, f) : QByteArray();
    };
    connectDevice();
    ASSERT_GE(getFilesAndRun(), 0);
    EXPECT_EQ(dev.count("header"), 6);
    EXPECT_EQ(writer.jobs.size(), 2u);
    // No end reason means the run ended normally, not as a lost connection.
    EXPECT_TRUE(m->run().UploadEndReason.isEmpty());
}

TEST_F(UploadMachineTest, TheSerialNumberIsBoundedToWhatAnInstrumentSends)
{
    dev.serialReply = [](int, int) {
        // A serial number far longer than any instrument sends.
        return MakeShortReply(ReplySerialNumber, "KOB" + QByteArray(100000, '<'));
    };
    connectDevice();
    // The stored number is cut to SerialNumberMaxLength characters, of which the first three are
    // the family letters.
    EXPECT_EQ(m->run().DeviceSerialNumber, "KOB" + QString(SerialNumberMaxLength - 3, '<'));
    EXPECT_EQ(m->run().UploadSerialText, m->run().DeviceSerialNumber);
}

TEST_F(UploadMachineTest, AHeaderIsTakenByItsLengthOnlyWhenComplete)
{
    // With ZEV the serial number is raw bytes, so a plain six-byte reply is used.
    dev.kob = false;  // ZEV: 50 bytes were enough to take a header before
    dev.serialReply = [](int, int) {
        return MakeShortReply(ReplySerialNumber, QByteArray("\x01\x02\x03\x04\x05\x06", 6));
    };
    dev.splitReply = [](const QByteArray &reply, std::vector<QByteArray> &chunks) {
        // Replies over 300 bytes arrive as 60 bytes, then 100, then the rest, so a check can see
        // only part of a header or data frame.
        if (reply.size() > 300) {  // header and data replies come in three chunks
            chunks = {reply.left(60), reply.mid(60, 100), reply.mid(160)};
        } else {
            chunks = {reply};
        }
    };
    // Larger data replies, so the data too comes in three pieces.
    dev.dataFor = [](int f, int) { return dataReply(f, 700); };
    connectDevice();
    ASSERT_GE(getFilesAndRun(), 0);
    ASSERT_EQ(writer.jobs.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(writer.jobs[i].headerFrame, headerReply(false, i));
        EXPECT_EQ(writer.jobs[i].dataFrame, dataReply(i, 700));
    }
    // Three headers asked and no retry: a partial header was waited for, not taken as bad.
    EXPECT_EQ(dev.count("header"), 3);
    EXPECT_EQ(m->run().UploadRetryCount, 0);
}

// A short or damaged serial-number or file-count reply: "no reply", and the
// file counters stay as they were.
TEST_F(UploadMachineTest, AShortFileCountReplyLeavesTheCountersAlone)
{
    connectDevice();
    // A first full run leaves the counters at 3 of 3 for the second run to leave alone.
    ASSERT_GE(getFilesAndRun(), 0);  // an earlier run: 3 of 3
    view.messages.clear();
    view.endProcess = 0;
    writer.jobs.clear();
    // A three-byte reply, shorter than a file count frame.
    dev.countReply = [](int, int) { return QByteArray("GP\x6a", 3); };
    m->GetFiles();
    ASSERT_GE(runUntil([this] { return m->run().UploadState == RunState::Idle && view.getFiles; }, 500), 0);
    // The first request plus MaxReplyAttempts more, then the fetch gives up.
    EXPECT_EQ(dev.count("count"), 1 + MaxReplyAttempts);
    EXPECT_EQ(m->run().UploadFileCount, 3);
    EXPECT_EQ(m->run().UploadFileIndex, 3);
    EXPECT_TRUE(writer.jobs.empty());
    // Still the three header requests of the first run: no file was fetched this time.
    EXPECT_EQ(dev.count("header"), 3);  // nothing fetched nobody asked for
    EXPECT_EQ(m->run().UploadMessageText, "No reply from the device");
    // The failed count ends without an end message box and without the stop button.
    EXPECT_TRUE(view.messages.isEmpty());
    EXPECT_FALSE(view.stop);
}

TEST_F(UploadMachineTest, AFileCountWithABadChecksumIsNotTakenAsZero)
{
    int asked = 0;
    // The first count reply fails its checksum and later ones carry a count of 3; asked lives in
    // the test, so the reference stays valid while the callback runs.
    dev.countReply = [&asked](int, int) {
        return ++asked == 1 ? withBadChecksum(MakeShortReply(ReplyFileCount, QByteArray(1, 3)))
                            : MakeShortReply(ReplyFileCount, QByteArray(1, 3));
    };
    connectDevice();
    ASSERT_GE(getFilesAndRun(), 0);
    // The damaged reply was asked again rather than read as zero files.
    EXPECT_EQ(writer.jobs.size(), 3u);
    EXPECT_EQ(view.messages, QStringList{kEndCounts.arg(3).arg(3)});
}

TEST_F(UploadMachineTest, AShortSerialNumberReplyGoesBackToSearching)
{
    // A serial number reply with a one-byte payload, too short to be a serial number.
    dev.serialReply = [](int, int) { return MakeShortReply(ReplySerialNumber, QByteArray("K", 1)); };
    m->StartUpload();
    // After the serial attempts are used up the machine goes back to connecting and says there is
    // no reply.
    ASSERT_GE(runUntil([this] { return m->run().UploadState == RunState::Connect && m->run().UploadMessageText == "No reply from the device"; }, 500), 0);
    EXPECT_EQ(dev.count("serial"), MaxReplyAttempts);
    // The file counters never started, and nothing was offered to fetch.
    EXPECT_EQ(m->run().UploadFileIndex, 0);
    EXPECT_EQ(m->run().UploadFileCount, 0);
    EXPECT_FALSE(view.getFiles);
    EXPECT_FALSE(dev.deviceConnected);
    EXPECT_EQ(dev.count("count"), 0);
    EXPECT_TRUE(view.messages.isEmpty());
}

TEST_F(UploadMachineTest, NoDataFolderRefusesToUpload)
{
    // An empty data folder must stop Get Files before anything is asked of the instrument.
    writer.dataFolder.clear();
    connectDevice();
    m->GetFiles();
    tick();
    // One tick is enough to refuse and return to Idle.
    EXPECT_EQ(m->run().UploadState, RunState::Idle);
    EXPECT_EQ(dev.count("count"), 0);
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_TRUE(view.messages.front().contains("No data folder is set"));
    EXPECT_TRUE(view.getFiles);
    EXPECT_FALSE(view.stop);
}

TEST_F(UploadMachineTest, EachGetFilesWritesIntoItsOwnFolder)
{
    // The folder is really created, so a second run with the same stamp sees it taken.
    writer.makeFolder = true;
    connectDevice();
    view.endProcess = 0;
    // The end of a run closes the port; a second Get Files in the same
    // opening (after a stop) is what reuses the window.
    dev.fileCount = 1;
    ASSERT_GE(getFilesAndRun(), 0);
    // The run's end closed the fake port; opening it again lets a second Get Files reach the
    // instrument.
    dev.open = true;
    view.endProcess = 0;
    ASSERT_GE(getFilesAndRun(), 0);
    ASSERT_EQ(writer.jobs.size(), 2u);
    EXPECT_EQ(writer.jobs[0].job.FolderStamp, "2024-03-07 09H05M42");
    // Both runs share the fixed clock's stamp; the second folder gets a "-2" suffix because the
    // first is taken.
    EXPECT_EQ(writer.jobs[1].job.FolderStamp, "2024-03-07 09H05M42-2");
}

TEST_F(UploadMachineTest, APendingStopDoesNotAbortALaterGetFiles)
{
    connectDevice();
    // A stop asked while nothing is fetched is kept as a flag but must not cancel the next fetch.
    m->RequestStop();  // pressed while nothing was being fetched
    EXPECT_TRUE(m->run().UploadStopRequested);
    ASSERT_GE(getFilesAndRun(), 0);
    EXPECT_EQ(writer.jobs.size(), 3u);
    EXPECT_EQ(view.messages, QStringList{kEndCounts.arg(3).arg(3)});
}

TEST_F(UploadMachineTest, ACommandRestartsTheTickCounter)
{
    dev.answersIdentity = false;
    m->StartUpload();
    tick();
    tick();
    tick();
    // Three waiting ticks have moved the counter.
    EXPECT_GT(m->run().TickCounter, 0);
    // ScanDevice resets the counter, so the identity wait starts over in full.
    m->ScanDevice();  // interrupts the wait
    EXPECT_EQ(m->run().TickCounter, 0);
    std::vector<RunState> states;
    for (int i = 0; i < 7; ++i) {
        tick();
        states.push_back(m->run().UploadState);
    }
    // The same five waits, check and reconnect as a fresh start, not the two left of the
    // interrupted wait.
    EXPECT_EQ(states, (std::vector<RunState>{RunState::WaitIdentity, RunState::WaitIdentity, RunState::WaitIdentity, RunState::WaitIdentity, RunState::WaitIdentity,
                                              RunState::CheckIdentity, RunState::Connect}));
}

TEST_F(UploadMachineTest, ALostConnectionEndsTheRunWithAMessage)
{
    dev.fileCount = 5;
    connectDevice();
    m->GetFiles();
    // The cable goes once two files have reached the writer.
    ASSERT_GE(runUntil([this] { return writer.jobs.size() == 2; }), 0);
    dev.lost = true;
    ASSERT_GE(runUntil([this] { return view.endProcess > 0; }, 2000), 0);
    EXPECT_EQ(writer.jobs.size(), 2u);
    const QString text = endMessage();
    EXPECT_TRUE(text.startsWith(kEndCounts.arg(2).arg(5))) << text.toStdString();
    EXPECT_TRUE(text.contains("The connection with the device was lost.")) << text.toStdString();
    // Five files reported, two written: three named as not uploaded.
    EXPECT_TRUE(text.contains("3 files not uploaded")) << text.toStdString();
}

TEST_F(UploadMachineTest, AConnectionLostBeforeTheFileCountDoesNotReuseAnEarlierCount)
{
    connectDevice();
    // The earlier fetch leaves a file count of 3 that the second fetch must not reuse.
    ASSERT_GE(getFilesAndRun(), 0);  // an earlier fetch of 3 files
    view.messages.clear();
    view.endProcess = 0;
    // The previous run's end closed the fake port.
    dev.open = true;
    m->GetFiles();
    // After one tick the count has been asked but not answered.
    tick();  // file count asked
    dev.lost = true;
    ASSERT_GE(runUntil([this] { return view.endProcess > 0; }, 200), 0);
    const QString text = endMessage();
    // No count was received, so the end message counts 0 of 0 and names no missing files.
    EXPECT_TRUE(text.startsWith(kEndCounts.arg(0).arg(0))) << text.toStdString();
    EXPECT_TRUE(text.contains("The connection with the device was lost.")) << text.toStdString();
    EXPECT_FALSE(text.contains("files not uploaded")) << text.toStdString();
    EXPECT_FALSE(m->run().UploadMessageText.contains("FilesUploadSucces"));
}

// The message line at the end of a run says whether every file, some files
// or no file at all was written.
struct EndTextCase {
    const char *name;
    // Optional; a null setUp leaves the fakes as they are.
    std::function<void(FakeInstrument &, FakeWriter &)> setUp;
    // For example 2 pulls the cable once two jobs have reached the writer, and 0 pulls it before
    // the first tick.
    int lostAfterFiles;  // the cable pulled once this many files were handed to the writer; -1: never
    // The message-line text after the family prefix.
    const char *expected;
};

void PrintTo(const EndTextCase &c, std::ostream *os)
{
    *os << c.name;
}

class UploadEndTextTest : public UploadMachineTest, public ::testing::WithParamInterface<EndTextCase> {};

TEST_P(UploadEndTextTest, SaysHowManyFilesWereWritten)
{
    const EndTextCase &c = GetParam();
    if (c.setUp)
        c.setUp(dev, writer);
    connectDevice();
    m->GetFiles();
    if (c.lostAfterFiles >= 0) {
        // The cast matches writer.jobs.size(), which is unsigned.
        ASSERT_GE(runUntil([&] { return writer.jobs.size() >= static_cast<size_t>(c.lostAfterFiles); }), 0);
        dev.lost = true;
    }
    // The summary text is set by the step taken in EndOfRun, so the run is stopped there for one
    // more tick.
    ASSERT_GE(runUntil([this] { return m->run().UploadState == RunState::EndOfRun; }), 0);
    tick();
    EXPECT_EQ(m->run().UploadMessageText, QString(QStringLiteral("DeviceType.KOB ") + QLatin1String(c.expected)));
    // Then the run ends with its message box, as before.
    ASSERT_GE(runUntil([this] { return view.endProcess > 0; }), 0);
    // Exactly one end message box, whatever the summary text.
    EXPECT_EQ(view.messages.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UploadEndTextTest,
    ::testing::Values(
        EndTextCase{"EveryFileWritten", nullptr, -1, "frmUploadDevice.lbPrintMessage.FilesUploadSucces"},
        EndTextCase{"NoFileOnTheInstrument", [](FakeInstrument &d, FakeWriter &) { d.fileCount = 0; }, -1,
                    "frmUploadDevice.lbPrintMessage.FilesUploadSucces"},
        EndTextCase{"OneFileNotSaved",
                    [](FakeInstrument &, FakeWriter &w) {
                        // One of three files fails to save while the others succeed.
                        w.succeed = [](const WrittenJob &j) { return j.job.FileIndex != 2; };
                    },
                    -1, "upload ended, some files were not written"},
        EndTextCase{"ReadOnlyFolder",
                    [](FakeInstrument &, FakeWriter &w) { w.succeed = [](const WrittenJob &) { return false; }; },
                    -1, "upload ended, no file was written"},
        EndTextCase{"CablePulledAfterTwoFiles", nullptr, 2, "upload ended, some files were not written"},
        EndTextCase{"CablePulledBeforeAnyFile", nullptr, 0, "upload ended, no file was written"},
        EndTextCase{"EveryFileGivenUp",
                    [](FakeInstrument &d, FakeWriter &) { d.dataFor = [](int, int) { return QByteArray(); }; }, -1,
                    "upload ended, no file was written"}),
    [](const ::testing::TestParamInfo<EndTextCase> &info) { return std::string(info.param.name); });

// Stop in each state of a fetch: the run turns to "stopped" and then back
// to idle with the instrument still connected, and no end message.
struct StopCase {
    // The state in which Stop is pressed.
    RunState state;
    // A header that never comes keeps the machine in CheckHeader until it gives the file up, which
    // is the only way to reach Skip.
    bool silentHeader;  // to reach the skip state
};

void PrintTo(const StopCase &c, std::ostream *os)
{
    *os << StateName(c.state);
}

class UploadStopTest : public UploadMachineTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(UploadStopTest, StopsFromThisState)
{
    // Copied so the case stays valid through the whole test.
    const StopCase c = GetParam();
    if (c.silentHeader)
        dev.headerFor = [](int, int) { return QByteArray(); };
    connectDevice();
    m->GetFiles();
    // Up to 5000 ticks, enough for the forty-odd checks before Skip.
    ASSERT_GE(runUntil([&] { return m->run().UploadState == c.state; }, 5000), 0);
    // Pressing Stop does not change the buttons at once: Get Files is still shown and Stop is not.
    m->RequestStop();
    EXPECT_TRUE(view.getFiles);
    EXPECT_FALSE(view.stop);
    // Every state must reach Stopped within 20 ticks of the request.
    const int ticks = runUntil([this] { return m->run().UploadState == RunState::Stopped; }, 20);
    ASSERT_GE(ticks, 0) << "state " << StateName(c.state) << " did not honour Stop";
    // The stop text is set by the step taken in Stopped.
    tick();
    EXPECT_EQ(m->run().UploadMessageText, "DeviceType.KOB frmUploadDevice.lbPrintMessage.StopByUser");
    ASSERT_GE(runUntil([this] { return m->run().UploadState == RunState::Idle; }, 30), 0);
    // Returning to Idle clears the request, so the next Get Files is not stopped.
    EXPECT_FALSE(m->run().UploadStopRequested);
    EXPECT_EQ(m->run().UploadMessageText, "DeviceType.KOB frmUploadDevice.lbPrintMessage.Ready");
    EXPECT_TRUE(view.getFiles);
    EXPECT_EQ(view.endProcess, 0);
    EXPECT_TRUE(view.messages.isEmpty());
    // Unlike the end of a run, a stop keeps the port open and the instrument connected.
    EXPECT_TRUE(dev.open);
    EXPECT_LT(writer.jobs.size(), 3u);
    // Get Files again fetches everything.
    dev.headerFor = [](int f, int) { return headerReply(true, f); };
    // Only the jobs of the second fetch are counted.
    writer.jobs.clear();
    ASSERT_GE(getFilesAndRun(), 0);
    EXPECT_EQ(writer.jobs.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(States, UploadStopTest,
                         ::testing::Values(StopCase{RunState::AskFileCount, false}, StopCase{RunState::CheckFileCount, false},
                                           StopCase{RunState::NextFile, false}, StopCase{RunState::AskHeader, false},
                                           StopCase{RunState::CheckHeader, false}, StopCase{RunState::AskData, false},
                                           StopCase{RunState::CheckData, false}, StopCase{RunState::WriteFile, false},
                                           StopCase{RunState::Skip, true}),
                         [](const ::testing::TestParamInfo<StopCase> &info) {
                             // Test names read StateAskHeader and so on, one per state.
                             return std::string("State") + StateName(info.param.state);
                         });
