/*
 * Plays an instrument on the master side of a pseudo-terminal whose slave path the program opens
 * as a serial port. start opens and configures the pair and starts a worker thread in run. That
 * thread polls the master and a wake pipe, reads host bytes in consume, cuts them into checksummed
 * "HP" frames in answerPending, and replies through answer and sendReply, applying the configured
 * faults. stop sets the stop flag, wakes the thread through the pipe, joins it and closes the
 * descriptors; the destructor calls it. Received bytes, frames and the reply count are shared with
 * the caller's thread under mMutex, and waitUntil watches the byte counters to tell progress from
 * a stall.
 */
#include "sim/InstrumentSimulator.h"


#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {

// This is the 8-bit sum of bytes first to last inclusive, seeded with start: 0x80 + 0x90 = 0x110
// gives 0x10. An empty range returns start, so an empty long payload gets the code as its
// checksum.
quint8 sumFrom(const QByteArray &bytes, qsizetype first, qsizetype last, unsigned start = 0)
{
    unsigned sum = start;
    for (qsizetype i = first; i <= last; ++i)
        sum += static_cast<quint8>(bytes.at(i));
    return static_cast<quint8>(sum & 0xFF);
}

// A host frame is "HP", the command, a file index for the header and data commands, then a
// checksum, so it is 4 or 5 bytes long. 0 marks a command answerPending does not accept.
int hostFrameLength(quint8 command)
{
    switch (command) {
    case Identify:
    case SerialNumber:
    case FileCount:
        return 4;
    case FileHeader:
    case FileData:
        return 5;
    default:
        return 0;
    }
}

// This must be called right after the failing call, before anything else can change errno.
QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

// The constructor only stores the data; nothing is opened until start.
InstrumentSimulator::InstrumentSimulator(InstrumentData data, Faults faults)
    : mData(std::move(data)), mFaults(std::move(faults))
{
}

InstrumentSimulator::~InstrumentSimulator()
{
    // A running std::thread that is destroyed while still joinable ends the process, so the
    // destructor has to stop and join it.
    stop();
}

// The checksum covers the code and data but not "GP". With an empty data part the reply is G, P,
// code, code.
QByteArray InstrumentSimulator::shortReply(quint8 code, const QByteArray &data)
{
    QByteArray reply("GP");
    reply.append(static_cast<char>(code));
    reply.append(data);
    reply.append(static_cast<char>(sumFrom(reply, 2, reply.size() - 1)));
    return reply;
}

// Unlike shortReply, this carries a big-endian 16-bit length (954 gives 0x03 0xBA). The checksum
// is seeded with the code and covers only the payload, not the length bytes.
QByteArray InstrumentSimulator::longReply(quint8 code, const QByteArray &payload)
{
    QByteArray reply("GP");
    reply.append(static_cast<char>(code));
    reply.append(static_cast<char>((payload.size() >> 8) & 0xFF));
    reply.append(static_cast<char>(payload.size() & 0xFF));
    reply.append(payload);
    reply.append(static_cast<char>(sumFrom(payload, 0, payload.size() - 1, code)));
    return reply;
}

QByteArray InstrumentSimulator::identifyReply(quint8 code)
{
    return shortReply(code, {});
}

bool InstrumentSimulator::start(QString *error)
{
    // Each failure goes through stop, which closes whatever was opened before it (master, slave or
    // pipe).
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        stop();
        return false;
    };
    // A second start while running does nothing and reports success.
    if (mThread.joinable())
        return true;
    mMaster = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (mMaster < 0)
        return fail(systemError("posix_openpt"));
    if (::grantpt(mMaster) != 0 || ::unlockpt(mMaster) != 0)
        return fail(systemError("grantpt/unlockpt"));
    char name[256] = {};
    if (::ptsname_r(mMaster, name, sizeof name) != 0)
        return fail(systemError("ptsname_r"));
    mPortPath = QString::fromLocal8Bit(name);

    // Raw line on the program's side: no echo, no line editing, no CR/LF
    // translation. Holding it open keeps the line up between the program's opens.
    mHeldSlave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (mHeldSlave < 0)
        return fail(systemError("open slave"));
    termios tio{};
    if (::tcgetattr(mHeldSlave, &tio) != 0)
        return fail(systemError("tcgetattr"));
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B115200);
    ::cfsetospeed(&tio, B115200);
    if (::tcsetattr(mHeldSlave, TCSANOW, &tio) != 0)
        return fail(systemError("tcsetattr"));
    ::fcntl(mMaster, F_SETFL, ::fcntl(mMaster, F_GETFL) | O_NONBLOCK);
    // The wake pipe lets stop cut short the waits in run and pause.
    if (::pipe(mWake) != 0)
        return fail(systemError("pipe"));

    // Both flags are reset because an earlier stop or closeLine left them set.
    mStop = false;
    mClosed = false;
    mThread = std::thread([this] { run(); });
    return true;
}

void InstrumentSimulator::stop()
{
    // The flag is set before the wake byte, so the thread sees it as soon as its poll returns.
    mStop = true;
    if (mWake[1] >= 0) {
        const char byte = 'q';
        // The pipe is never drained, so every later poll on it returns at once; the mStop checks
        // then end the loops.
        [[maybe_unused]] ssize_t n = ::write(mWake[1], &byte, 1);
    }
    // The thread is joined before any descriptor is closed, so it never works on a closed one.
    if (mThread.joinable())
        mThread.join();
    closeLine();
    if (mHeldSlave >= 0)
        ::close(mHeldSlave);
    mHeldSlave = -1;
    for (int &fd : mWake) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

// With mMaster at -1, run's loop and writeAll stop at their next check, and the program sees the
// line hang up. mClosed also counts as progress in waitUntil.
void InstrumentSimulator::closeLine()
{
    if (mMaster >= 0)
        ::close(mMaster);
    mMaster = -1;
    mClosed = true;
}

// Waits up to ms, or less if stop writes to the wake pipe. A false result means stop was
// requested, and callers then give up the reply they were sending.
bool InstrumentSimulator::pause(int ms)
{
    if (ms <= 0)
        return !mStop;
    pollfd wake{mWake[0], POLLIN, 0};
    ::poll(&wake, 1, ms);
    return !mStop;
}

void InstrumentSimulator::run()
{
    while (!mStop && mMaster >= 0) {
        pollfd fds[2] = {{mMaster, POLLIN, 0}, {mWake[0], POLLIN, 0}};
        // With Chatter the 2 ms timeout sends a 0xff byte roughly every 2 ms, whether or not the
        // host writes. Otherwise the timeout only serves to recheck mStop and mMaster.
        const int ready = ::poll(fds, 2, mFaults.Chatter ? 2 : 200);
        if (mStop)
            break;
        // A signal interruption loops again; any other poll error ends the thread.
        if (ready < 0 && errno != EINTR)
            break;
        if (mFaults.Chatter)
            writeAll(QByteArray(1, '\xff'));
        if (ready > 0 && (fds[0].revents & POLLIN))
            consume();
        else if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR)))
            pause(5);   // nobody on the line right now
    }
}

// Reads at most 4096 bytes per call. Nothing read, or a read error, is ignored until the next
// poll.
void InstrumentSimulator::consume()
{
    char chunk[4096];
    const ssize_t n = ::read(mMaster, chunk, sizeof chunk);
    if (n <= 0)
        return;
    const QByteArray bytes(chunk, n);
    {
        std::lock_guard lock(mMutex);
        mReceived += bytes;
    }
    mBytesRead += n;
    // mPending is used only by the worker thread, so unlike mReceived it needs no lock.
    mPending += bytes;
    answerPending();
    // Dealt with, answers and all (or the line has gone meanwhile).
    mBytesDealtWith.store(mBytesRead.load());
}

void InstrumentSimulator::answerPending()
{
    // Frames may come split or run together; resynchronise on "HP".
    while (!mStop && mMaster >= 0) {
        const qsizetype start = mPending.indexOf("HP");
        if (start < 0) {
            // A trailing 'H' is kept because the next chunk may begin with the 'P' of a frame.
            mPending = mPending.endsWith('H') ? QByteArray("H") : QByteArray();
            return;
        }
        mPending.remove(0, start);
        if (mPending.size() < 3)
            return;
        const int length = hostFrameLength(static_cast<quint8>(mPending.at(2)));
        // An unknown command drops one byte and searches again, so this false "HP" is passed over.
        if (length == 0) {
            mPending.remove(0, 1);
            continue;
        }
        if (mPending.size() < length)
            return;
        const QByteArray frame = mPending.left(length);
        // The checksum covers the command through the byte before it. A mismatch resynchronises
        // one byte further on, and the frame gets no reply.
        if (static_cast<quint8>(frame.at(length - 1)) != sumFrom(frame, 2, length - 2)) {
            mPending.remove(0, 1);
            continue;
        }
        mPending.remove(0, length);
        {
            std::lock_guard lock(mMutex);
            // Only frames that pass the checksum are recorded, so receivedFrames and
            // framesReceived count valid frames only.
            mFrames.append(frame);
        }
        answer(frame);
    }
}

void InstrumentSimulator::answer(const QByteArray &frame)
{
    const auto command = static_cast<quint8>(frame.at(2));
    QByteArray reply;
    switch (command) {
    case Identify:
        // Every identify frame is counted. With AnswerIdentifyFrom 3 the first two get no reply
        // and the third onward do. Unanswered ones never reach sendReply, so they do not count as
        // occurrences for fault matching.
        if (++mIdentifyCount < mFaults.AnswerIdentifyFrom)
            return;
        reply = identifyReply(mData.IdentifyCode);
        break;
    case SerialNumber:
        reply = shortReply(102, mData.SerialData);
        break;
    case FileCount: {
        // A FileCount of 0 or more overrides the number of tests; the count is capped at 255 to
        // fit its single byte.
        const int count = mData.FileCount >= 0 ? mData.FileCount : int(mData.Files.size());
        reply = shortReply(106, QByteArray(1, static_cast<char>(qMin(count, 255))));
        break;
    }
    case FileHeader:
    case FileData: {
        const int file = static_cast<quint8>(frame.at(3));
        if (file >= mData.Files.size())
            return;   // no such test: the instrument stays silent
        reply = command == FileHeader ? mData.Files.at(file).HeaderReply : mData.Files.at(file).DataReply;
        // An empty stored reply means the instrument stays silent for that test.
        if (reply.isEmpty())
            return;
        break;
    }
    default:
        return;
    }
    sendReply(command, reply);
}

// Occurrence 0 in a reference matches every reply to its command.
bool InstrumentSimulator::matches(const QList<ReplyRef> &refs, quint8 command, int occurrence)
{
    for (const ReplyRef &ref : refs) {
        if (ref.Command == command && (ref.Occurrence == 0 || ref.Occurrence == occurrence))
            return true;
    }
    return false;
}

void InstrumentSimulator::sendReply(quint8 command, QByteArray reply)
{
    // Occurrences are counted before any fault applies, so a dropped reply still counts: with
    // CMD:1 dropped, CMD:2 refers to the next reply.
    const int occurrence = ++mOccurrences[command];
    if (matches(mFaults.Drop, command, occurrence))
        return;
    if (matches(mFaults.BadChecksum, command, occurrence))
        reply[reply.size() - 1] = static_cast<char>(static_cast<quint8>(reply.back()) + 1);
    if (!pause(mFaults.ReplyDelayMs))
        return;
    // The noise goes out once, before the first reply that is not dropped.
    if (!mNoiseSent && !mFaults.NoiseBeforeFirstReply.isEmpty())
        writeAll(mFaults.NoiseBeforeFirstReply);
    mNoiseSent = true;
    // A write failure or stop in the middle leaves the reply cut short and uncounted.
    if (mFaults.ByteByByte) {
        for (char byte : reply) {
            if (!writeAll(QByteArray(1, byte)) || !pause(mFaults.ByteGapMs))
                return;
        }
    } else if (!writeAll(reply)) {
        return;
    }
    int sent = 0;
    {
        std::lock_guard lock(mMutex);
        sent = ++mRepliesSent;
    }
    // A negative value disables the hang-up. With 2, the line closes after the second complete
    // reply, whatever the commands were.
    if (mFaults.CloseAfterReplies >= 0 && sent >= mFaults.CloseAfterReplies) {
        // Let the program read the last reply: a hang-up flushes the line.
        pause(200);
        closeLine();
    }
}

// Loops over partial writes. On a full line it waits up to 100 ms for room and gives up if none
// comes. The result is true only when every byte went out, so a stop or a closed line also gives
// false.
bool InstrumentSimulator::writeAll(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size() && mMaster >= 0 && !mStop) {
        const ssize_t n = ::write(mMaster, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            mBytesWritten += n;
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            // The line is full (nobody reading): wait a little, then give up.
            pollfd out{mMaster, POLLOUT, 0};
            if (::poll(&out, 1, 100) <= 0)
                return false;
        } else {
            return false;
        }
    }
    return done == bytes.size();
}

// Copies are taken under mMutex while the worker thread may still be appending.
QByteArray InstrumentSimulator::receivedBytes() const
{
    std::lock_guard lock(mMutex);
    return mReceived;
}

QList<QByteArray> InstrumentSimulator::receivedFrames() const
{
    std::lock_guard lock(mMutex);
    return mFrames;
}

// Frames are matched by their command byte, at index 2.
int InstrumentSimulator::framesReceived(quint8 command) const
{
    std::lock_guard lock(mMutex);
    int count = 0;
    for (const QByteArray &frame : mFrames)
        count += static_cast<quint8>(frame.at(2)) == command ? 1 : 0;
    return count;
}

int InstrumentSimulator::repliesSent() const
{
    std::lock_guard lock(mMutex);
    return mRepliesSent;
}

// Checks done about every millisecond, running a short local event loop so events on the caller's
// thread are still handled. It gives up only after stallMs with no progress, so a long upload
// keeps waiting as long as each reply comes in time. On expiry it returns one last check of done.
bool InstrumentSimulator::waitUntil(const std::function<bool()> &done, int stallMs) const
{
    // Noise the instrument keeps sending is no progress: replies are.
    const auto moved = [this] { return mBytesRead.load() + mBytesDealtWith.load() + repliesSent() + (mClosed ? 1 : 0); };
    qint64 last = moved();
    QDeadlineTimer stall(stallMs);
    while (!done()) {
        if (const qint64 now = moved(); now != last) {
            last = now;
            stall.setRemainingTime(stallMs);
        } else if (stall.hasExpired()) {
            return done();
        }
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Unlike the member version, this waits against a fixed deadline, checking every 5 ms, and
// progress does not extend it.
bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace sim
