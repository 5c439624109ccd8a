/*
 * Drives the serial link to a KOB or ZEV instrument. ListSerialPorts supplies the port table, and
 * ConnectNextComPort walks it one port per call: it opens the port, drains its start-up noise,
 * sends the identify command and records any skipped port under the current round. The driver
 * hands every received chunk to ReceiveChunk, which keeps it in the ring buffer as the connected
 * and probing flags say. The upload then reads that ring through the get and peek calls.
 * ProgramLink creates the one shared instance.
 */
#include "device/link/InstrumentLink.h"

#include "device/link/LinkTrace.h"
#include "device/protocol/LinkFrames.h"
#include "platform/EventWaits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSerialPortInfo>
#include <QTimer>

#include <algorithm>

// ---- Probe filter ------------------------------------------------------------

QByteArray ProbeFilter::feed(const QByteArray &chunk)
{
    // Once synced, every chunk passes through whole; only reset() goes back to searching.
    if (mSynced)
        return chunk;
    // Prepends the G held from the previous chunk, so a "GP" split across chunks is still found: a
    // held G plus "P12" gives "GP12".
    QByteArray data = mHeldG ? QByteArray("G") + chunk : chunk;
    mHeldG = false;
    const qsizetype start = data.indexOf("GP");
    if (start >= 0) {
        mSynced = true;
        return data.mid(start);
    }
    // Example: "xxG" returns nothing and holds the G, while "xx" holds nothing; bytes dropped here
    // are never returned later.
    mHeldG = data.endsWith('G');
    return {};
}

void ProbeFilter::reset()
{
    mSynced = false;
    mHeldG = false;
}

// ---- Port discovery ------------------------------------------------------------

QStringList ListSerialPorts()
{
    QStringList ports;
    const QByteArray fromEnvironment = qgetenv("PARVANE_SERIAL_PORTS");
    // A set variable replaces the system scan entirely: empty entries such as the middle of "a::b"
    // are skipped, and the given order and any duplicates are kept.
    if (!fromEnvironment.isEmpty()) {
        for (const QByteArray &path : fromEnvironment.split(':')) {
            if (!path.isEmpty())
                ports.append(QFile::decodeName(path));
        }
        return ports;
    }
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        const QString path = info.systemLocation();
        if (!path.isEmpty() && !ports.contains(path))
            ports.append(path);
    }
    std::sort(ports.begin(), ports.end());
    return ports;
}

KobZevLink::KobZevLink()
    : mDriver(std::make_unique<CSerialCom>()), mRing(std::make_unique<ReceiveRing>())
{
    mDriver->setReceiver([this](const QByteArray &data) { ReceiveChunk(data); });
}

KobZevLink::~KobZevLink() = default;

qint16 KobZevLink::ScanComPorts()
{
    mPorts = ListSerialPorts();
    // Capped so the count fits the qint16 return value and port index.
    if (mPorts.size() > 32767)
        mPorts = mPorts.mid(0, 32767);
    return static_cast<qint16>(mPorts.size());
}

// Lets the receive event take whatever a freshly opened port sends until it has
// been quiet for a moment, and never longer than the bound: a port that keeps
// talking must not hold the program here.
void KobZevLink::drainFreshPort()
{
    QElapsedTimer total;
    total.start();
    QElapsedTimer quiet;
    quiet.start();
    qint32 seen = mRing->GetNumberOfNewByteInCircularBuffer();
    bool chunkPending = !mDriver->IshComBufferRxEmpty();
    // Discards activity from before the drain, so only deliveries during it restart the quiet
    // timer.
    mDriver->takeReceiveActivity();
    while (total.elapsed() < mDrainMaxWaitMs && mDriver->isOpen()) {
        // Leaves once nothing is pending and no byte has come for mDrainQuietMs; the loop
        // condition also caps the whole wait at mDrainMaxWaitMs and stops if the port closes.
        if (!chunkPending && quiet.elapsed() >= mDrainQuietMs)
            break;
        QEventLoop loop;
        // Runs the message loop for about 5 ms so the port can deliver bytes to ReceiveChunk
        // meanwhile.
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        if (RunWait(loop) < 0)
            break;  // the program is ending
        const qint32 now = mRing->GetNumberOfNewByteInCircularBuffer();
        chunkPending = !mDriver->IshComBufferRxEmpty();
        if (now != seen || chunkPending || mDriver->takeReceiveActivity()) {
            seen = now;
            quiet.restart();
        }
    }
}

PortProbe KobZevLink::ConnectNextComPort()
{
    PortProbe probe;
    const qint16 count = ScanComPorts();
    // A negative index is treated as the first port.
    if (mPortIndex < 0)
        mPortIndex = 0;
    // The table is rescanned on every call, so ports that appear or vanish shift it; an index at
    // or past the end starts a new round.
    if (mPortIndex < count) {
        if (mPortIndex == 0 && !mCurrentRoundProblems.isEmpty()) {
            // A new round begins (the index was set back from outside).
            mLastRoundProblems = mCurrentRoundProblems;
            mCurrentRoundProblems.clear();
        }
        const QString port = mPorts.at(mPortIndex);
        probe.Port = port;
        // Probing stays off while the old port is closed and the new one opened, and the filter
        // and data flag start fresh for the new port.
        mPortProbing = false;
        mDriver->Disconnect();
        mFilter.reset();
        mDataReceived = false;
        if (!mDriver->OpenPort(port)) {
            probe.Failure = mDriver->LastOpenFailure();
            probe.ErrorText = mDriver->LastOpenErrorText();
            mCurrentRoundProblems.append(PortProblem{port, probe.Failure, probe.ErrorText});
            // The index still moves on, so the next call tries the following port.
            mPortIndex = static_cast<qint16>(mPortIndex + 1);
            return probe;
        }
        // Set before draining, so the noise the port sends on opening is dropped unless a "GP"
        // turns up in it.
        mPortProbing = true;
        drainFreshPort();
        // Moved on before the closed check, so a port that closed during the drain is not tried
        // again on the next call.
        mPortIndex = static_cast<qint16>(mPortIndex + 1);
        if (!mDriver->isOpen()) {
            // Closed while waiting (the window was closed or a new scan asked
            // for, or the line went away): nothing to send to.
            probe.Failure = PortOpenFailure::Other;
            probe.ErrorText = QStringLiteral("closed while waiting for the port to fall silent");
            return probe;
        }
        // Sent only after the drain, so the reply does not arrive mixed with the opening noise.
        SendCommand(CmdIdentify);
        probe.Opened = true;
        probe.PortText = QStringLiteral("Port: ") + port;
    } else {
        // Past the last port this call opens nothing, and the finished round's problems become the
        // last round's, even when that list is empty.
        mPortIndex = 0;
        probe.StartedOver = true;
        mLastRoundProblems = mCurrentRoundProblems;
        mCurrentRoundProblems.clear();
    }
    return probe;
}

bool KobZevLink::PortPermissionProblem()
{
    // Checks both rounds, so a refusal stays visible just after a new round has started with an
    // empty current list.
    const auto denied = [](const PortProblem &p) { return p.Failure == PortOpenFailure::PermissionDenied; };
    return std::any_of(mCurrentRoundProblems.cbegin(), mCurrentRoundProblems.cend(), denied)
        || std::any_of(mLastRoundProblems.cbegin(), mLastRoundProblems.cend(), denied);
}

void KobZevLink::SetDrainWaitLimits(int maxWaitMs, int quietMs)
{
    // Negative limits become 0. A max wait of 0 skips the drain; a quiet time of 0 ends it as soon
    // as nothing is pending.
    mDrainMaxWaitMs = std::max(0, maxWaitMs);
    mDrainQuietMs = std::max(0, quietMs);
}

void KobZevLink::DisconnectDevice()
{
    mDriver->Disconnect();
}

bool KobZevLink::IsConnectionLost()
{
    return mDriver->LineLost();
}

// ---- Sending -------------------------------------------------------------------------

void KobZevLink::SendCommand(quint8 cmd)
{
    const QByteArray frame = HostFrame(cmd);
    const bool written = mDriver->Send(frame);
    qCDebug(lcLink).noquote() << SentTraceLine(frame, written);
}

void KobZevLink::sendByteByByte(const QByteArray &frame)
{
    // Every byte is tried even after one fails, because Send is called before written is read; the
    // trace reports failure if any byte failed.
    bool written = true;
    for (char byte : frame)
        written = mDriver->Send(QByteArray(1, byte)) && written;
    qCDebug(lcLink).noquote() << SentTraceLine(frame, written);
}

void KobZevLink::RequestSerialNumber()
{
    SendCommand(CmdSerialNumber);
}

void KobZevLink::RequestFileCount()
{
    SendCommand(CmdFileCount);
}

void KobZevLink::RequestFileHeader(quint8 fileNumber)
{
    sendByteByByte(HostFrame(CmdFileHeader, fileNumber));
}

void KobZevLink::RequestFileData(quint8 fileNumber)
{
    sendByteByByte(HostFrame(CmdFileData, fileNumber));
}

// ---- Receiving -----------------------------------------------------------------------

void KobZevLink::ReceiveChunk(const QByteArray &data)
{
    if (data.isEmpty())
        return;
    qsizetype notKept = data.size();  // unless kept below, the chunk is dropped
    // Connected takes priority over probing: every byte goes to the ring.
    if (mDeviceConnected) {
        mRing->PutDataOnBuffer(data);
        mDataReceived = true;
        notKept = 0;
    } else if (mPortProbing) {
        const QByteArray kept = mFilter.feed(data);
        if (!kept.isEmpty()) {
            mRing->PutDataOnBuffer(kept);
            mDataReceived = true;
        }
        // A "G" held back from the chunk before comes first in `kept`.
        notKept = std::max<qsizetype>(0, data.size() - kept.size());
    }
    qCDebug(lcLink).noquote() << ReceivedTraceLine(data, notKept);
}

qint32 KobZevLink::GetNumberOfNewBytes()
{
    return mRing->GetNumberOfNewByteInCircularBuffer();
}

QByteArray KobZevLink::GetReceivedBytes(qint32 count)
{
    if (count < 1)
        return QByteArray(1, '\0');
    return mRing->GetDataOnBuffer(count);
}

QByteArray KobZevLink::PeekReceivedBytes(qint32 count)
{
    if (count < 1)
        return QByteArray(1, '\0');
    return mRing->PeekDataBuffer(count);
}

void KobZevLink::FlushReceiveBuffer()
{
    mRing->flushPutIndexBuffer();
}

// ---- The program's link ------------------------------------------------------------

namespace {

// Created by ProgramLink and never deleted, so the reference it returns stays valid until the
// program ends.
KobZevLink *TheLink = nullptr;

// At the end of the program the open port is closed (which also removes its
// lock file) while the application object still exists.
void closeLinkAtExit()
{
    if (TheLink && TheLink->Driver().isOpen())
        TheLink->Driver().SerialConnection()->close();
}

} // namespace

KobZevLink &ProgramLink()
{
    if (!TheLink) {
        TheLink = new KobZevLink();   // lives until the program ends
        // qAddPostRoutine runs during application teardown, so the close routine is registered
        // only when an application object exists at first use.
        if (QCoreApplication::instance())
            qAddPostRoutine(closeLinkAtExit);
    }
    return *TheLink;
}
