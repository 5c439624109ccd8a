#pragma once
// Serial connection to the instrument: one QSerialPort opened with the
// instrument's fixed line settings (115200 baud, 8 data bits, no parity,
// 1 stop bit, no handshaking, RTS raised where the port allows it). The bytes
// received are handed, as they come, to the receiver the link installs.
//
// The steps of opening a port go to the link's logging category as debug
// lines (device/link/LinkTrace.h says how to switch them on); why a port was
// skipped and a line that went away are information lines.

#include "device/link/LinkTrace.h"
#include "device/link/UploadLink.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

// Turns QSerialPort's open error into a reason. Qt reports a port locked by
// another program and a port the user may not open both as PermissionError;
// `accessAllowed` (read and write access to the device file) tells them apart.
PortOpenFailure ClassifyOpenError(QSerialPort::SerialPortError error, bool accessAllowed);

class CSerialCom : public QObject
{
    Q_OBJECT
public:
    explicit CSerialCom(QObject *parent = nullptr);
    ~CSerialCom() override;

    // True when no received byte waits in the port's own input buffer.
    bool IshComBufferRxEmpty() const;

    // Receives every chunk of bytes the port delivers.
    void setReceiver(std::function<void(const QByteArray &)> receiver) { mReceiver = std::move(receiver); }

    // Opens the port at `portName` (system path) with 115200 8N1. An open port
    // is closed first. Returns true when the port is open; otherwise
    // LastOpenFailure()/LastOpenErrorText() say why.
    bool OpenPort(const QString &portName);
    // Closes the port when open and starts over with a fresh port object.
    void Disconnect();
    bool isOpen() const;
    QString portName() const;   // the path given to OpenPort

    // Writes the bytes in one write; false when they could not be written
    // (port closed, device gone).
    bool Send(const QByteArray &bytes);

    // True once the open port's line went away (cable pulled, adapter
    // unplugged); the port has then been closed. Cleared by OpenPort and Disconnect.
    bool LineLost() const { return mLineLost; }

    PortOpenFailure LastOpenFailure() const { return mLastFailure; }
    QString LastOpenErrorText() const { return mLastErrorText; }

    QSerialPort *SerialConnection() const { return mPort.get(); }

    // True when the port delivered bytes (kept or dropped) since the last call.
    bool takeReceiveActivity() { return std::exchange(mRxActivity, false); }

private:
    void SerialConnection_OnComm();
    void onError(QSerialPort::SerialPortError error);
    void newConnection();

    std::unique_ptr<QSerialPort> mPort;
    QString mPortPath;
    std::function<void(const QByteArray &)> mReceiver;
    bool mRxActivity = false;
    bool mLineLost = false;
    PortOpenFailure mLastFailure = PortOpenFailure::None;
    QString mLastErrorText;
    QHash<QString, QString> mReasonLogged;  // the reason last logged for each port
};
