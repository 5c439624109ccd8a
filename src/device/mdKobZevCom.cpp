/*
 * Holds the program's single serial connection and receive ring, picks and opens the serial port
 * to probe, builds and sends the host frames, and checks and decodes the instrument's replies. A
 * probe rescans the ports, closes the previous one, opens the one at ComPortIndex, waits for it to
 * fall silent, then sends the identify command. Replies reach the ring through PutReceivedBytes;
 * the upload then reads, peeks and flushes them there. Ports that fail to open are collected per
 * round, and a round ends when the index runs past the last port.
 */
#include "device/mdKobZevCom.h"

#include "device/Windows1252.h"
#include "shell/mdShellGlobals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSerialPortInfo>
#include <QTimer>

#include <algorithm>

// Assigned by the upload state machine as it takes replies from the ring.
QByteArray ReplyBytes;
QByteArray HeaderFrame;
QByteArray DataFrame;
QStringList ComPortTable;
// Set back to 0 when ConnectNextComPort runs past the table; ConnectNextComPort treats a negative
// value as 0.
qint16 ComPortIndex = 0;
// Only UpdateBytesToTreat writes it, so it is a snapshot and does not follow later receives.
qint32 BytesToTreat = 0;

namespace {

bool DeviceConnected = false;
// ConnectNextComPort clears it before closing the previous port and sets it only after the new one
// opened, so it is false whenever no probed port is open.
bool PortProbing = false;
// Skips of the round in progress. When a round ends they move to LastRoundProblems, so
// PortPermissionProblem can still see the last full round while the new list is empty.
QList<PortProblem> CurrentRoundProblems;
QList<PortProblem> LastRoundProblems;
// Bounds of drainFreshPort in milliseconds, changed only by SetDrainWaitLimits.
int DrainMaxWaitMs = 300;
int DrainQuietMs = 20;

quint8 byteAt(const QByteArray &bytes, qsizetype index)
{
    return static_cast<quint8>(bytes.at(index));
}

// Sum of bytes first..last (inclusive) modulo 256.
quint8 sum8(const QByteArray &bytes, qsizetype first, qsizetype last, unsigned start = 0)
{
    // Masking each step keeps the running sum in 0..255. The start value seeds the sum;
    // ValidateDataFrame uses it to include the code byte, which lies before the length field.
    unsigned sum = start;
    for (qsizetype i = first; i <= last; ++i)
        sum = (sum + byteAt(bytes, i)) & 0xFFu;
    return static_cast<quint8>(sum & 0xFFu);
}

bool startsWithGP(const QByteArray &reply)
{
    return reply.size() >= 2 && reply.at(0) == 'G' && reply.at(1) == 'P';
}

// Lets the receive event take whatever a freshly opened port sends until it has
// been quiet for a moment, and never longer than the bound: a port that keeps
// talking must not hold the program here.
void drainFreshPort()
{
    QElapsedTimer total;
    total.start();
    QElapsedTimer quiet;
    quiet.start();
    // Starting figures for the wait: the unread bytes in the ring and whether the port still holds
    // a chunk not yet handed on.
    qint32 seen = ReceiveBuffer().GetNumberOfNewByteInCircularBuffer();
    bool chunkPending = !SerialLink().IshComBufferRxEmpty();
    SerialLink().takeReceiveActivity();
    while (total.elapsed() < DrainMaxWaitMs && SerialLink().isOpen()) {
        // Silence needs both no pending chunk and DrainQuietMs without change. With the default 20
        // ms and passes of at least 5 ms, the earliest exit comes after about four quiet passes.
        if (!chunkPending && quiet.elapsed() >= DrainQuietMs)
            break;
        // A 5 ms local event loop lets the receive event run and put bytes into the ring while
        // this function waits.
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        if (RunWait(loop) < 0)
            break;  // the program is ending
        const qint32 now = ReceiveBuffer().GetNumberOfNewByteInCircularBuffer();
        chunkPending = !SerialLink().IshComBufferRxEmpty();
        // New bytes in the ring, a chunk still pending or reported activity restart the quiet
        // timer. The total timer is never restarted, so DrainMaxWaitMs (300 by default) still ends
        // the wait.
        if (now != seen || chunkPending || SerialLink().takeReceiveActivity()) {
            seen = now;
            quiet.restart();
        }
    }
}

} // namespace

// ---- Program-wide objects ----------------------------------------------------

namespace {

CSerialCom *TheSerialLink = nullptr;

// At the end of the program the open port is closed (which also removes its
// lock file) while the application object still exists.
void closeSerialLinkAtExit()
{
    // Skipped when the link was never created or its port is already closed.
    if (TheSerialLink && TheSerialLink->SerialConnection()->isOpen())
        TheSerialLink->SerialConnection()->close();
}

} // namespace

CSerialCom &SerialLink()
{
    // Created on the first call. The post routine is registered only once, and only when an
    // application object exists, since qAddPostRoutine runs when that object is destroyed.
    if (!TheSerialLink) {
        TheSerialLink = new CSerialCom();   // lives until the program ends
        if (QCoreApplication::instance())
            qAddPostRoutine(closeSerialLinkAtExit);
    }
    return *TheSerialLink;
}

CCommBuffCirculaire &ReceiveBuffer()
{
    // Allocated once and never deleted, so it is not destroyed along with other statics at exit.
    static CCommBuffCirculaire *ring = new CCommBuffCirculaire();
    return *ring;
}

// ---- Port discovery ------------------------------------------------------------------

QStringList ListSerialPorts()
{
    QStringList ports;
    // A non-empty variable replaces the scan entirely. Its ':'-separated paths keep their given
    // order, empty pieces are dropped, duplicates stay and nothing is sorted: "a::b:" gives a, b.
    const QByteArray fromEnvironment = qgetenv("PARVANE_SERIAL_PORTS");
    if (!fromEnvironment.isEmpty()) {
        for (const QByteArray &path : fromEnvironment.split(':')) {
            if (!path.isEmpty())
                ports.append(QFile::decodeName(path));
        }
        return ports;
    }
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        const QString path = info.systemLocation();
        // A path already listed is not added again. The list is then sorted, so ComPortIndex names
        // the same port from one scan to the next while the set of ports stays the same.
        if (!path.isEmpty() && !ports.contains(path))
            ports.append(path);
    }
    std::sort(ports.begin(), ports.end());
    return ports;
}

qint16 ScanComPorts()
{
    ComPortTable = ListSerialPorts();
    // Trimmed to 32767 entries so the count fits the qint16 it returns and ComPortIndex can reach
    // every entry.
    if (ComPortTable.size() > 32767)
        ComPortTable = ComPortTable.mid(0, 32767);
    return static_cast<qint16>(ComPortTable.size());
}

PortProbe ConnectNextComPort()
{
    PortProbe probe;
    // The table is rebuilt on every call, so ComPortIndex indexes the fresh list. A port added or
    // removed since the last call shifts which port that index names.
    const qint16 count = ScanComPorts();
    if (ComPortIndex < 0)
        ComPortIndex = 0;
    if (ComPortIndex < count) {
        // Index 0 with problems already recorded means the round is starting again without a
        // StartedOver call. That round's skips are closed here so they do not mix with the new
        // round's.
        if (ComPortIndex == 0 && !CurrentRoundProblems.isEmpty()) {
            // A new round begins (the index was set back from outside).
            LastRoundProblems = CurrentRoundProblems;
            CurrentRoundProblems.clear();
        }
        const QString port = ComPortTable.at(ComPortIndex);
        probe.Port = port;
        // Cleared before the previous port is closed and set again only once the new one has
        // opened.
        PortProbing = false;
        SerialLink().Disconnect();
        // Opens at 115200 baud. On failure the reason is recorded, the index moves on and no
        // identify command is sent.
        if (!SerialLink().OpenPort(port, 115200, false)) {
            probe.Failure = SerialLink().LastOpenFailure();
            probe.ErrorText = SerialLink().LastOpenErrorText();
            CurrentRoundProblems.append(PortProblem{port, probe.Failure, probe.ErrorText});
            ComPortIndex = static_cast<qint16>(ComPortIndex + 1);
            return probe;
        }
        PortProbing = true;
        // Waits, within the drain limits, until the freshly opened port falls silent, and only
        // then sends the identify command.
        drainFreshPort();
        // The index moves on before the open check, so a port that closed during the drain is not
        // tried again in this round.
        ComPortIndex = static_cast<qint16>(ComPortIndex + 1);
        if (!SerialLink().isOpen()) {
            // Closed while waiting (the window was closed or a new scan asked
            // for, or the line went away): nothing to send to.
            probe.Failure = PortOpenFailure::Other;
            probe.ErrorText = QStringLiteral("closed while waiting for the port to fall silent");
            return probe;
        }
        SerialLink().SendCommandKOB(CmdIdentify);
        probe.Opened = true;
        probe.PortText = QStringLiteral("Port: ") + port;
    } else {
        // Past the last port, or with no port at all: nothing is opened on this call, this round's
        // problems become the last round's, and the next call starts at port 0.
        ComPortIndex = 0;
        probe.StartedOver = true;
        LastRoundProblems = CurrentRoundProblems;
        CurrentRoundProblems.clear();
    }
    return probe;
}

const QList<PortProblem> &PortProblems()
{
    return CurrentRoundProblems;
}

const QList<PortProblem> &LastRoundPortProblems()
{
    return LastRoundProblems;
}

bool PortPermissionProblem()
{
    // Both rounds are checked so the hint does not vanish right after a round ends, while the new
    // list is still empty.
    const auto denied = [](const PortProblem &p) { return p.Failure == PortOpenFailure::PermissionDenied; };
    return std::any_of(CurrentRoundProblems.cbegin(), CurrentRoundProblems.cend(), denied)
        || std::any_of(LastRoundProblems.cbegin(), LastRoundProblems.cend(), denied);
}

void SetDrainWaitLimits(int maxWaitMs, int quietMs)
{
    // Negative values count as 0; a maximum of 0 skips the drain loop entirely.
    DrainMaxWaitMs = std::max(0, maxWaitMs);
    DrainQuietMs = std::max(0, quietMs);
}

void DisconnectDevice()
{
    SerialLink().Disconnect();
}

bool IsConnectionLost()
{
    return SerialLink().LineLost();
}

void SetDeviceConnected(bool connected)
{
    DeviceConnected = connected;
}

bool GetDeviceConnected()
{
    return DeviceConnected;
}

bool GetPortProbing()
{
    return PortProbing;
}

// ---- Sending -------------------------------------------------------------------------

QByteArray HostFrame(quint8 cmd)
{
    // 0x48 0x50 is "H" "P". With only a command, the checksum is the command byte itself:
    // CmdIdentify gives 48 50 C9 C9.
    const char frame[4] = {0x48, 0x50, static_cast<char>(cmd), static_cast<char>(cmd)};
    return QByteArray(frame, 4);
}

QByteArray HostFrame(quint8 cmd, quint8 fileNumber)
{
    // For file 50 of the file-header command, (211 + 50) & 0xFF = 5, so the frame is 48 50 D3 32
    // 05.
    const auto checksum = static_cast<quint8>((cmd + fileNumber) & 0xFF);
    const char frame[5] = {0x48, 0x50, static_cast<char>(cmd), static_cast<char>(fileNumber),
                           static_cast<char>(checksum)};
    return QByteArray(frame, 5);
}

void SendCommand(quint8 cmd)
{
    SerialLink().SendCommandKOB(cmd);
}

void TransmitByte(quint8 byte)
{
    SerialLink().SendCommandByte(byte);
}

void RequestSerialNumber()
{
    SendCommand(CmdSerialNumber);
}

void RequestFileCount()
{
    SendCommand(CmdFileCount);
}

void RequestFileHeader(quint8 fileNumber)
{
    // Sent as one byte per write through TransmitByte, unlike SendCommand, which sends the whole
    // frame in one write.
    for (char byte : HostFrame(CmdFileHeader, fileNumber))
        TransmitByte(static_cast<quint8>(byte));
}

void RequestFileData(quint8 fileNumber)
{
    for (char byte : HostFrame(CmdFileData, fileNumber))
        TransmitByte(static_cast<quint8>(byte));
}

// ---- Receiving -----------------------------------------------------------------------

void PutReceivedBytes(const QByteArray &data)
{
    ReceiveBuffer().PutDataOnBuffer(data);
}

qint32 GetNumberOfNewBytes()
{
    return ReceiveBuffer().GetNumberOfNewByteInCircularBuffer();
}

void UpdateBytesToTreat()
{
    BytesToTreat = GetNumberOfNewBytes();
}

QByteArray GetReceivedBytes(qint32 count)
{
    // A count below 1 gives one byte of value 0 and leaves the ring alone, so the result is never
    // empty.
    if (count < 1)
        return QByteArray(1, '\0');
    return ReceiveBuffer().GetDataOnBuffer(count);
}

QByteArray PeekReceivedBytes(qint32 count)
{
    if (count < 1)
        return QByteArray(1, '\0');
    return ReceiveBuffer().PeekDataBuffer(count);
}

void FlushReceiveBuffer()
{
    ReceiveBuffer().flushPutIndexBuffer();
}

bool IsDeviceDataReceived()
{
    return SerialLink().IsDataReceived();
}

void ClearDataReceivedFlag()
{
    SerialLink().FlushFlagDataReceived();
}

// ---- Reply checks and decoders ---------------------------------------------------------

bool ValidateShortReply(const QByteArray &reply)
{
    // n is the index of the checksum byte, and bytes 2 to n-1 are the code and data. For "G" "P"
    // 106 3, the checksum must be 109.
    if (reply.size() < 4 || !startsWithGP(reply))
        return false;
    const qsizetype n = reply.size() - 1;
    return byteAt(reply, n) == sum8(reply, 2, n - 1);
}

std::optional<qint16> GetReplyValue(const QByteArray &reply)
{
    if (!ValidateShortReply(reply))
        return std::nullopt;
    // Byte 3, the first byte after the code, widened to qint16 so it reads 0 to 255.
    return static_cast<qint16>(byteAt(reply, 3));
}

std::optional<QString> DecodeSerialNumber(const QByteArray &reply, const QString &deviceType)
{
    if (!ValidateShortReply(reply))
        return std::nullopt;
    // The data are the bytes from index 3 up to the one before the checksum; the code at byte 2 is
    // not part of the number.
    const qsizetype n = reply.size() - 1;
    QString text;
    if (deviceType == QLatin1String("KOB")) {
        QByteArray characters;
        for (qsizetype i = 3; i < n; ++i) {
            if (reply.at(i) != '\0')
                characters.append(reply.at(i));
        }
        // KOB data "K" "O" "B" 0 "1" give "KOB1"; data "1" "2" give "#12".
        text = win1252::decode(characters);
        if (!text.startsWith(QLatin1String("KOB")))
            text.prepend(QLatin1Char('#'));
        return text;
    }
    // Each data byte is written in decimal with no separator: bytes 1, 23, 4 give "1234", and
    // "#1234" for ZEV.
    for (qsizetype i = 3; i < n; ++i)
        text += QString::number(byteAt(reply, i));
    if (deviceType == QLatin1String("ZEV"))
        text.prepend(QLatin1Char('#'));
    return text;
}

std::optional<QString> DecodeIdentifyReply(const QByteArray &reply)
{
    // Only the "G" "P" prefix and the code byte are checked. No checksum is read, so three bytes
    // are enough.
    if (reply.size() < 3 || !startsWithGP(reply))
        return std::nullopt;
    switch (byteAt(reply, 2)) {
    case ReplyIdentifyKob:
        return QStringLiteral("KOB");
    case ReplyIdentifyZev:
        return QStringLiteral("ZEV");
    default:
        return std::nullopt;
    }
}

bool ValidateDataFrame(const QByteArray &frame)
{
    if (frame.size() < 6)
        return false;
    const qsizetype n = frame.size() - 1;
    // The sum is seeded with the code at byte 2 and runs over the payload from byte 5; the length
    // bytes 3 and 4 are left out.
    const bool checksumRight = byteAt(frame, n) == sum8(frame, 5, n - 1, byteAt(frame, 2));
    const qsizetype length = qsizetype(byteAt(frame, 3)) * 256 + byteAt(frame, 4);
    // length + 5 == n means the frame holds L + 6 bytes. For L = 2 that is 8 bytes: payload at 5
    // and 6, checksum at 7.
    return checksumRight && length + 5 == n;
}
