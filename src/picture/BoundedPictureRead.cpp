#include "picture/BoundedPictureRead.h"

#include "picture/PictureDecoding.h"
#include "picture/PictureHeader.h"
#include "picture/PictureTransfer.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/time.h>

namespace {

Q_LOGGING_CATEGORY(lcPicture, "parvane.picture")

QString g_readerInPlace;         // ScopedPictureReader
PictureReadTimes g_timesInPlace;  // ScopedPictureReadTimes

// The times of a read of a picture of that size, as tests may have set them.
PictureReadTimes timesOfRead(QSize size)
{
    PictureReadTimes times = PictureReadTimesFor(size);
    if (g_timesInPlace.cpuMs > 0)
        times.cpuMs = g_timesInPlace.cpuMs;
    if (g_timesInPlace.wallMs > 0)
        times.wallMs = g_timesInPlace.wallMs;
    return times;
}

// Run in the reader's process between its start and the reader's own code
// (only calls that are safe there): the limits the system holds it to.
void limitReaderProcess(int cpuMs)
{
    const rlimit data{rlim_t(PictureReadBoundBytes), rlim_t(PictureReadBoundBytes)};
    setrlimit(RLIMIT_DATA, &data);
    // Processor time, to the millisecond: the profiling timer's signal ends
    // the process. The system's own limit, in whole seconds, stands behind
    // it: its first signal (SIGXCPU) ends the process, a second later its
    // hard limit kills it.
    const rlim_t seconds = rlim_t(cpuMs / 1000 + 2);
    const rlimit cpu{seconds, seconds + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    signal(SIGPROF, SIG_DFL);
    signal(SIGXCPU, SIG_DFL);
    sigset_t timeSignals;
    sigemptyset(&timeSignals);
    sigaddset(&timeSignals, SIGPROF);
    sigaddset(&timeSignals, SIGXCPU);
    sigprocmask(SIG_UNBLOCK, &timeSignals, nullptr);
    itimerval timer{};
    timer.it_value.tv_sec = cpuMs / 1000;
    timer.it_value.tv_usec = (cpuMs % 1000) * 1000;
    setitimer(ITIMER_PROF, &timer, nullptr);
    // The reader never outlives the program.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
}

// Runs the reader on the picture and waits for its end as asked.
PictureRead readInReaderProcess(const QString &path, const PictureReadRequest &request, PictureWait wait,
                                QSize headerSize)
{
    const PictureReadTimes times = timesOfRead(headerSize);
    PictureRead result;
    result.fullSize = headerSize;
    QProcess reader;
    reader.setProgram(PictureReaderPath());
    reader.setArguments({QStringLiteral("--max-side"), QString::number(request.maxSide),
                         QStringLiteral("--max-side-ratio"), QString::number(request.maxSideRatio),
                         QStringLiteral("--"), path});
    reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    reader.setStandardInputFile(QProcess::nullDevice());
    reader.setChildProcessModifier([cpuMs = times.cpuMs] { limitReaderProcess(cpuMs); });
    reader.start(QIODevice::ReadOnly);
    if (!reader.waitForStarted(-1)) {
        qCWarning(lcPicture) << "The picture reader cannot be started:" << reader.program() << reader.errorString();
        return result;
    }

    // The output is taken as it comes, and the reader stopped once it is
    // longer than any outcome can be.
    bool overTime = false;
    bool overflowed = false;
    QByteArray output;
    const qint64 maxOutput = MaxPictureTransferBytes(request);
    const auto take = [&] {
        if (overflowed)
            return false;
        output += reader.readAllStandardOutput();
        overflowed = overflowed || output.size() > maxOutput;
        return !overflowed;
    };
    if (wait == PictureWait::DrawWindows && QCoreApplication::instance()) {
        QEventLoop loop;
        QTimer wall;
        wall.setSingleShot(true);
        QObject::connect(&wall, &QTimer::timeout, &loop, [&] {
            overTime = true;
            loop.quit();
        });
        QObject::connect(&reader, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&reader, &QProcess::readyReadStandardOutput, &loop, [&] {
            if (!take())
                loop.quit();
        });
        wall.start(times.wallMs);
        if (reader.state() != QProcess::NotRunning)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    } else {
        QElapsedTimer clock;
        clock.start();
        while (reader.state() != QProcess::NotRunning && take()) {
            const qint64 left = times.wallMs - clock.elapsed();
            if (left <= 0) {
                overTime = true;
                break;
            }
            reader.waitForReadyRead(int(left));
        }
    }
    if (reader.state() != QProcess::NotRunning) {
        reader.kill();
        reader.waitForFinished(-1);
    }
    take();

    const PictureTransfer transfer = overflowed ? PictureTransfer{} : ParsePictureTransfer(output, request);
    if (transfer.sizeSeen.isValid())
        result.fullSize = transfer.sizeSeen;
    if (overTime) {
        qCWarning(lcPicture) << "The picture reader took longer than" << times.wallMs << "ms:" << path;
        result.status = PictureReadStatus::TookTooLong;
        return result;
    }
    if (overflowed) {
        qCWarning(lcPicture) << "The picture reader wrote more than a picture:" << path;
        return result;
    }
    if (reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == PictureReaderDone && transfer.complete) {
        result = transfer.read;  // with the reader's peak
        if (!result.fullSize.isValid())
            result.fullSize = transfer.sizeSeen.isValid() ? transfer.sizeSeen : headerSize;
        return result;
    }
    if (reader.exitStatus() == QProcess::CrashExit) {
        if (reader.exitCode() == SIGPROF || reader.exitCode() == SIGXCPU) {
            // Ended by the system at the limit of its processor time.
            qCWarning(lcPicture) << "The picture reader took more than" << times.cpuMs
                                 << "ms of processor time:" << path;
            result.status = PictureReadStatus::TookTooLong;
            return result;
        }
        // A decoder that crashed, or something outside that killed it.
        result.readerCrashSignal = reader.exitCode();
    }
    qCWarning(lcPicture) << "The picture reader ended without a picture:" << path << reader.exitStatus()
                         << reader.exitCode();
    return result;
}

} // namespace

QString PictureReaderPath()
{
    if (!g_readerInPlace.isEmpty())
        return g_readerInPlace;
    return QDir(platform::executableFolder()).filePath(QStringLiteral("parvane-picture-reader"));
}

ScopedPictureReader::ScopedPictureReader(const QString &program)
    : m_previous(g_readerInPlace)
{
    g_readerInPlace = program;
}

ScopedPictureReader::~ScopedPictureReader()
{
    g_readerInPlace = m_previous;
}

ScopedPictureReadTimes::ScopedPictureReadTimes(int cpuMs, int wallMs)
    : m_previous(g_timesInPlace)
{
    g_timesInPlace = PictureReadTimes{cpuMs, wallMs};
}

ScopedPictureReadTimes::~ScopedPictureReadTimes()
{
    g_timesInPlace = m_previous;
}

PictureRead ReadPictureWithinBound(const QString &path, const PictureReadRequest &request, PictureWait wait,
                                   const std::function<void()> &readerStarts)
{
    PictureRead result;
    // A folder, a pipe or a device is no picture file.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const PictureHeader header = ReadPictureHeader(file);
    result.fullSize = header.size;
    const PictureReadPlan plan = PlanPictureRead(ShapeOfHeader(header, request), request);
    if (plan.verdict != PictureReadVerdict::Read) {
        result.status = StatusOfPlan(plan.verdict);
        return result;
    }
    if (header.truncated)
        return result;
    if (header.plainBitmap && !plan.scaledSize.isValid())
        return DecodePicture(file, request);
    file.close();
    if (readerStarts)
        readerStarts();
    return readInReaderProcess(path, request, wait, header.size);
}
