#pragma once
// A KOB or ZEV instrument on a pseudo-terminal, for tests and for trying an
// upload without an instrument. The program opens portPath() like any serial
// port; the simulator answers the host frames on the other side from the data
// it was given, on its own thread, so a test can run the program side on the
// main thread. Frames may arrive split across reads. Fault switches make it
// misbehave the way a flaky cable or a confused instrument does.
//
//   sim::InstrumentData kob;                       // or sim::CannedKob()
//   kob.IdentifyCode = sim::KobCode;
//   kob.SerialData = "KOB1234";
//   kob.Files = {{headerReply, dataReply}};        // complete replies, "GP" included
//   sim::Faults faults;
//   faults.BadChecksum = {{sim::FileData, 1}};     // first data reply corrupted
//   sim::InstrumentSimulator instrument(kob, faults);
//   ASSERT_TRUE(instrument.start());
//   qputenv("PARVANE_SERIAL_PORTS", instrument.portPath().toLocal8Bit());
//   ... run the program side on this thread ...
//   instrument.waitUntil([&] { return instrument.framesReceived(sim::FileData) == 2; });
//
// The instrument runs on its own thread, so a loaded machine may hold it up
// for a while: a test waits for what the instrument has done (the counts
// below), never for a time chosen on an idle machine.

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace sim {

// Command codes the host sends and reply codes the instrument answers with.
enum : quint8 {
    Identify = 201,
    SerialNumber = 204,
    FileCount = 210,
    FileHeader = 211,
    FileData = 212,
    KobCode = 99,
    ZevCode = 100,
};

// One stored test: the complete header reply and data reply ("G" "P" 107 ...
// and "G" "P" 108 ...), sent exactly as given.
struct SimFile {
    QByteArray HeaderReply;
    QByteArray DataReply;
};

struct InstrumentData {
    quint8 IdentifyCode = KobCode;  // 99 KOB, 100 ZEV (anything else: a stranger)
    QByteArray SerialData;          // the data bytes of the serial-number reply
    int FileCount = -1;             // reported count; -1: Files.size()
    QList<SimFile> Files;
};

// Picks replies: the n-th reply (from 1) to a command, or every reply to it (0).
struct ReplyRef {
    quint8 Command = 0;
    int Occurrence = 0;
};

struct Faults {
    QList<ReplyRef> BadChecksum;       // these replies go out with a wrong last byte
    QList<ReplyRef> Drop;              // these replies are not sent at all
    int ReplyDelayMs = 0;              // wait before every reply
    bool ByteByByte = false;           // replies written one byte per write
    int ByteGapMs = 2;                 // pause between those writes
    QByteArray NoiseBeforeFirstReply;  // written just before the first reply
    int AnswerIdentifyFrom = 1;        // identify requests before this one go unanswered
    int CloseAfterReplies = -1;        // line closed (cable pulled) after this many replies
    bool Chatter = false;              // keeps sending noise bytes (0xFF) all the time
};

class InstrumentSimulator
{
public:
    explicit InstrumentSimulator(InstrumentData data, Faults faults = {});
    ~InstrumentSimulator();
    InstrumentSimulator(const InstrumentSimulator &) = delete;
    InstrumentSimulator &operator=(const InstrumentSimulator &) = delete;

    // Opens the pseudo-terminal and starts answering. False (with the reason
    // in *error) when no pseudo-terminal could be had.
    bool start(QString *error = nullptr);
    // Stops answering and closes the pseudo-terminal (also done by the destructor).
    void stop();

    // The path to open (/dev/pts/N); give it in PARVANE_SERIAL_PORTS.
    QString portPath() const { return mPortPath; }

    // What has happened so far (safe to call from any thread).
    QByteArray receivedBytes() const;       // every byte the host sent
    QList<QByteArray> receivedFrames() const;  // the well-formed host frames, in order
    int framesReceived(quint8 command) const;
    int repliesSent() const;                 // replies written (dropped ones not counted)
    bool lineClosed() const { return mClosed.load(); }
    // Bytes of the host read and dealt with: every whole frame among them has
    // been answered (its reply written whole, or left out as the faults say);
    // a frame still cut short waits for the rest of its bytes.
    qint64 bytesDealtWith() const { return mBytesDealtWith.load(); }
    // Bytes written to the host (replies and noise). A reply's bytes may reach
    // the host a moment before they are counted here; they are counted by
    // the time bytesDealtWith() takes in the frame that asked for them.
    qint64 bytesWritten() const { return mBytesWritten.load(); }

    // Runs the message loop until `done` is true. Gives up (false) only once
    // the instrument has made no progress for `stallMs` (no host byte read or
    // dealt with, no reply sent, the line not closed), however long the
    // whole wait took.
    bool waitUntil(const std::function<bool()> &done, int stallMs = DefaultStallMs) const;
    // That bound: far beyond any hold-up of a loaded machine.
    static constexpr int DefaultStallMs = 60000;

    // Reply builders with the right checksums.
    static QByteArray shortReply(quint8 code, const QByteArray &data);
    static QByteArray longReply(quint8 code, const QByteArray &payload);
    static QByteArray identifyReply(quint8 code);

private:
    void run();
    void consume();
    void answerPending();
    void answer(const QByteArray &frame);
    void sendReply(quint8 command, QByteArray reply);
    bool writeAll(const QByteArray &bytes);
    bool pause(int ms);   // false when asked to stop meanwhile
    void closeLine();
    static bool matches(const QList<ReplyRef> &refs, quint8 command, int occurrence);

    InstrumentData mData;
    Faults mFaults;
    QString mPortPath;
    int mMaster = -1;
    int mHeldSlave = -1;   // keeps the line up while the program has the port closed
    int mWake[2] = {-1, -1};
    std::thread mThread;
    std::atomic<bool> mStop{false};
    std::atomic<bool> mClosed{false};
    std::atomic<qint64> mBytesRead{0};
    std::atomic<qint64> mBytesDealtWith{0};
    std::atomic<qint64> mBytesWritten{0};

    // Thread-side state.
    QByteArray mPending;
    int mIdentifyCount = 0;
    QList<int> mOccurrences = QList<int>(256, 0);
    bool mNoiseSent = false;

    mutable std::mutex mMutex;   // guards the observations below
    QByteArray mReceived;
    QList<QByteArray> mFrames;
    int mRepliesSent = 0;
};

// Canned instruments for trying an upload by hand: a KOB with two tests and a
// ZEV with two tests, their replies shaped as the instruments shape them.
InstrumentData CannedKob();
InstrumentData CannedZev();

// Runs the message loop until `done` is true or `timeoutMs` has passed;
// returns `done()`. For what no instrument of this process shows (another
// process, the program alone), and for checks that something does not come.
bool waitUntil(const std::function<bool()> &done, int timeoutMs);

} // namespace sim
