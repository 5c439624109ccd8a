#pragma once
// Instrument link: the serial connection and its receive ring buffer, port
// discovery and round-robin probing, and the host frames sent to a KOB or
// ZEV instrument (see device/protocol/LinkFrames.h for the frames).
//
// Ports are named by their system path (/dev/ttyUSB0). When the environment
// variable PARVANE_SERIAL_PORTS is set to a non-empty list of paths separated
// by ':', that list replaces the system's port scan.

#include "device/link/ReceiveRing.h"
#include "device/link/CSerialCom.h"
#include "device/link/UploadLink.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// While an instrument is being looked for, only bytes from the start of a
// reply ("G" "P") on are worth keeping: noise a port sends on opening is
// dropped. Works on the byte stream, so a reply split across receive chunks
// ("G" then "P...") is kept whole.
class ProbeFilter
{
public:
    // The bytes of chunk to keep. Leading bytes are dropped until "GP"; a
    // trailing "G" is held back until the next chunk shows what follows it.
    // Once "GP" has been seen every later byte is kept.
    QByteArray feed(const QByteArray &chunk);
    void reset();

private:
    bool mSynced = false;
    bool mHeldG = false;
};

// Why a port was skipped.
struct PortProblem {
    QString Port;
    PortOpenFailure Failure = PortOpenFailure::None;
    QString ErrorText;   // the system's wording, for the log and details
};

// The serial ports to probe: PARVANE_SERIAL_PORTS when set, else the system's
// ports (QSerialPortInfo) by system path, sorted so the order is stable from
// one scan to the next.
QStringList ListSerialPorts();

class KobZevLink : public IUploadLink
{
public:
    KobZevLink();
    ~KobZevLink() override;

    // ---- Port discovery and connection

    // Refills the port table from ListSerialPorts(); returns the number of ports.
    qint16 ScanComPorts();
    QStringList ScannedPorts() const override { return mPorts; }
    // Index into the port table of the next port to probe; kept between runs.
    qint16 ComPortIndex() const { return mPortIndex; }

    // Probes the port at ComPortIndex: closes the previous port, opens this
    // one, waits (bounded) for it to fall silent, sends the identify command
    // and moves the index on. A port that cannot be opened is skipped with
    // its reason logged and recorded in PortProblems(). With no port left the
    // index returns to 0 and nothing is opened on that call.
    PortProbe ConnectNextComPort() override;

    // Ports skipped in the current round of probing; the round ends with the
    // call that starts over at the first port, which moves the list to
    // LastRoundPortProblems().
    const QList<PortProblem> &PortProblems() const { return mCurrentRoundProblems; }
    const QList<PortProblem> &LastRoundPortProblems() const { return mLastRoundProblems; }
    // True when a port was refused for lack of permission in the current or
    // the last complete round, so the message shown can name the cause.
    bool PortPermissionProblem() override;

    // Upper bound of the wait for a freshly opened port to fall silent, and
    // the quiet time that counts as silent (milliseconds).
    void SetDrainWaitLimits(int maxWaitMs, int quietMs);

    void DisconnectDevice() override;
    // True once the port opened by the last ConnectNextComPort went away
    // (cable pulled, adapter unplugged); it has been closed and writes now fail.
    bool IsConnectionLost() override;
    // Connected: every received byte is kept. Otherwise, while a freshly
    // opened port is probed, bytes are kept from the first "GP" on; else
    // they are dropped.
    void SetDeviceConnected(bool connected) override { mDeviceConnected = connected; }
    bool GetPortProbing() const { return mPortProbing; }

    // ---- Sending (errors are discarded: a missing reply shows them)

    void SendCommand(quint8 cmd);  // 4-byte frame in one write
    void RequestSerialNumber() override;
    void RequestFileCount() override;
    void RequestFileHeader(quint8 fileNumber) override;  // five one-byte writes
    void RequestFileData(quint8 fileNumber) override;    // five one-byte writes

    // ---- Receiving

    // A chunk of bytes from the port (the driver's receiver; tests feed
    // chunks here directly): kept or dropped as SetDeviceConnected says.
    // Frames sent and chunks received are traced to the link's logging
    // category (device/link/LinkTrace.h).
    void ReceiveChunk(const QByteArray &data);
    bool IsDeviceDataReceived() override { return mDataReceived; }
    void ClearDataReceivedFlag() override { mDataReceived = false; }
    qint32 GetNumberOfNewBytes() override;
    // count >= 1: the next count bytes of the ring (taken or peeked); below 1:
    // one byte of value 0, the ring untouched.
    QByteArray GetReceivedBytes(qint32 count) override;
    QByteArray PeekReceivedBytes(qint32 count) override;
    void FlushReceiveBuffer() override;

    CSerialCom &Driver() { return *mDriver; }

private:
    void drainFreshPort();
    // Writes a frame one byte per write, as the instrument expects for the
    // frames with a file number.
    void sendByteByByte(const QByteArray &frame);

    std::unique_ptr<CSerialCom> mDriver;
    std::unique_ptr<ReceiveRing> mRing;
    ProbeFilter mFilter;
    bool mDataReceived = false;
    bool mDeviceConnected = false;
    bool mPortProbing = false;
    QStringList mPorts;
    qint16 mPortIndex = 0;
    QList<PortProblem> mCurrentRoundProblems;
    QList<PortProblem> mLastRoundProblems;
    int mDrainMaxWaitMs = 300;
    int mDrainQuietMs = 20;
};

// The program's link, created on first use; its port is closed when the
// program ends.
KobZevLink &ProgramLink();
