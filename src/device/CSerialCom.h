#pragma once
// Serial connection to the instrument: one QSerialPort opened with the
// instrument's fixed line settings (115200 baud, 8 data bits, no parity,
// 1 stop bit, no handshaking, RTS raised where the port allows it). Received
// bytes go, from the port's receive event, through the probe filter into the
// receive ring buffer of the link layer (mdKobZevCom).
//
// Diagnostic lines go to the logging category "parvane.serial"
// (QT_LOGGING_RULES="parvane.serial.debug=true" shows them).

#include <QByteArray>
#include <QLoggingCategory>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <memory>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcSerial)

// Why a port could not be opened.
enum class PortOpenFailure {
    None,              // opened
    NotFound,          // no such device
    PermissionDenied,  // not allowed (Linux: user not in the dialout group)
    Busy,              // in use or locked by another program
    Other,             // anything else (see the error text)
};

// Turns QSerialPort's open error into a reason. Qt reports a port locked by
// another program and a port the user may not open both as PermissionError;
// `accessAllowed` (read and write access to the device file) tells them apart.
PortOpenFailure ClassifyOpenError(QSerialPort::SerialPortError error, bool accessAllowed);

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
    bool synced() const { return mSynced; }

private:
    bool mSynced = false;
    bool mHeldG = false;
};

class CSerialCom : public QObject
{
    Q_OBJECT
public:
    explicit CSerialCom(QObject *parent = nullptr);
    ~CSerialCom() override;

    // Trace helpers.
    static bool isPrintable(const QString &s);
    static QString formatHex(const QString &s);
    static QString toPrintable(const QString &s);
    static QString toPrintableB(const QByteArray &ba);
    static QString bytearraytostring(const QByteArray &ba);

    // True when no received byte waits in the port's own input buffer.
    bool IshComBufferRxEmpty() const;
    bool IsDataReceived() const { return DataReceived; }
    void FlushFlagDataReceived() { DataReceived = false; }
    QByteArray DataBufferRx(qint32 numbyte);

    // Opens the port at `portName` (system path) with 115200 8N1; `lbaud` and
    // `isHandShaking` are kept for callers and have no effect. An open port is
    // closed first. Returns true when the port is open; otherwise
    // LastOpenFailure()/LastOpenErrorText() say why.
    bool OpenPort(const QString &portName, qint32 lbaud = 115200, bool isHandShaking = false);
    // Closes the port when open and starts over with a fresh port object.
    void Disconnect();
    bool isOpen() const;
    QString portName() const;   // the path given to OpenPort

    // Writes return true when the write FAILED (port closed, device gone).
    bool OutputByte(quint8 keyAscii);
    bool SendCommandKOB(quint8 cmd);   // 48 50 cmd cmd in one write
    bool SendCommandByte(quint8 cmd);

    // True once the open port's line went away (cable pulled, adapter
    // unplugged); the port has then been closed. Cleared by OpenPort and Disconnect.
    bool LineLost() const { return mLineLost; }

    PortOpenFailure LastOpenFailure() const { return mLastFailure; }
    QString LastOpenErrorText() const { return mLastErrorText; }

    QSerialPort *SerialConnection() const { return mPort.get(); }

    // True when the port delivered bytes (kept or dropped) since the last call.
    bool takeReceiveActivity() { return std::exchange(mRxActivity, false); }

    // The receive event: takes every waiting byte and stores what the link
    // layer's flags allow (public so tests can feed chunks directly).
    void StoreReceivedChunk(const QByteArray &data);

private:
    void SerialConnection_OnComm();
    void onError(QSerialPort::SerialPortError error);
    void newConnection();
    bool write(const QByteArray &bytes);

    std::unique_ptr<QSerialPort> mPort;
    QString mPortPath;
    ProbeFilter mFilter;
    bool DataReceived = false;
    bool mRxActivity = false;
    bool mLineLost = false;
    PortOpenFailure mLastFailure = PortOpenFailure::None;
    QString mLastErrorText;
};
