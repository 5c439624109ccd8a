#include "device/CSerialCom.h"

#include "device/mdKobZevCom.h"

#include <QMetaObject>
#include <QFile>
#include <QHash>
#include <QPointer>

#include <unistd.h>

// Debug lines (the port steps) are off unless enabled, like a debugger
// output nobody watches; skipped ports and lost lines are logged as info.
Q_LOGGING_CATEGORY(lcSerial, "parvane.serial", QtInfoMsg)

namespace {

// In the diagnostic lines the port name follows one blank (the sign place
// the port number had when ports were numbered): "About to open port  /dev/ttyUSB0".
QString portArg(const QString &name)
{
    return QLatin1Char(' ') + name;
}

} // namespace

// ---- Probe filter ------------------------------------------------------------

QByteArray ProbeFilter::feed(const QByteArray &chunk)
{
    if (mSynced)
        return chunk;
    QByteArray data = mHeldG ? QByteArray("G") + chunk : chunk;
    mHeldG = false;
    const qsizetype start = data.indexOf("GP");
    if (start >= 0) {
        mSynced = true;
        return data.mid(start);
    }
    mHeldG = data.endsWith('G');
    return {};
}

void ProbeFilter::reset()
{
    mSynced = false;
    mHeldG = false;
}

PortOpenFailure ClassifyOpenError(QSerialPort::SerialPortError error, bool accessAllowed)
{
    switch (error) {
    case QSerialPort::NoError:
        return PortOpenFailure::None;
    case QSerialPort::DeviceNotFoundError:
        return PortOpenFailure::NotFound;
    case QSerialPort::PermissionError:
        return accessAllowed ? PortOpenFailure::Busy : PortOpenFailure::PermissionDenied;
    case QSerialPort::OpenError:
        return PortOpenFailure::Busy;
    default:
        return PortOpenFailure::Other;
    }
}

// ---- CSerialCom ------------------------------------------------------------------

CSerialCom::CSerialCom(QObject *parent)
    : QObject(parent)
{
    newConnection();
}

CSerialCom::~CSerialCom()
{
    if (mPort && mPort->isOpen())
        mPort->close();
}

void CSerialCom::newConnection()
{
    if (mPort) {
        QSerialPort *old = mPort.release();
        QObject::disconnect(old, nullptr, this, nullptr);
        // Not deleted here: this may run while the old port is still
        // delivering a signal.
        old->deleteLater();
    }
    mPort = std::make_unique<QSerialPort>();
    connect(mPort.get(), &QSerialPort::readyRead, this, &CSerialCom::SerialConnection_OnComm);
    connect(mPort.get(), &QSerialPort::errorOccurred, this, &CSerialCom::onError);
}

bool CSerialCom::isPrintable(const QString &s)
{
    if (s.isEmpty())
        return false;
    const int c = s.at(0).unicode() & 0xFF;
    return !(c < 32 || c == 127);
}

QString CSerialCom::formatHex(const QString &s)
{
    if (s.size() >= 2)
        return s;
    return QString(2 - s.size(), QLatin1Char('0')) + s;
}

QString CSerialCom::toPrintable(const QString &s)
{
    QString out;
    for (QChar ch : s) {
        const QString one(ch);
        if (isPrintable(one))
            out += ch;
        else
            out += QStringLiteral("\\x") + formatHex(QString::number(ch.unicode() & 0xFF, 16).toUpper());
    }
    return out;
}

QString CSerialCom::bytearraytostring(const QByteArray &ba)
{
    // One character per byte, byte-transparent.
    return QString::fromLatin1(ba);
}

QString CSerialCom::toPrintableB(const QByteArray &ba)
{
    return toPrintable(bytearraytostring(ba));
}

bool CSerialCom::IshComBufferRxEmpty() const
{
    return !mPort->isOpen() || mPort->bytesAvailable() == 0;
}

QByteArray CSerialCom::DataBufferRx(qint32 numbyte)
{
    return ReceiveBuffer().GetDataOnBuffer(numbyte);
}

bool CSerialCom::isOpen() const
{
    return mPort->isOpen();
}

QString CSerialCom::portName() const
{
    return mPortPath;
}

bool CSerialCom::OpenPort(const QString &portName, qint32 lbaud, bool isHandShaking)
{
    Q_UNUSED(lbaud);
    Q_UNUSED(isHandShaking);
    DataReceived = false;
    mLineLost = false;
    mFilter.reset();
    mLastFailure = PortOpenFailure::None;
    mLastErrorText.clear();

    if (mPort->isOpen()) {
        qCDebug(lcSerial).noquote() << QStringLiteral("Port ") + portArg(portName) + QStringLiteral(" déjà ouvert");
        mPort->close();
    }
    qCDebug(lcSerial).noquote() << QStringLiteral("About to setup port ") + portArg(portName);
    mPortPath = portName;
    mPort->setPortName(portName);
    mPort->setBaudRate(QSerialPort::Baud115200);
    mPort->setDataBits(QSerialPort::Data8);
    mPort->setParity(QSerialPort::NoParity);
    mPort->setStopBits(QSerialPort::OneStop);
    mPort->setFlowControl(QSerialPort::NoFlowControl);
    mPort->setReadBufferSize(0);
    mPort->clearError();

    qCDebug(lcSerial).noquote() << QStringLiteral("About to open port ") + portArg(portName);
    qCDebug(lcSerial).noquote() << QStringLiteral("Port status: ") + (mPort->isOpen() ? QStringLiteral("open") : QStringLiteral("closed"));

    if (!mPort->open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError error = mPort->error();
        const QByteArray path = portName.startsWith(QLatin1Char('/'))
            ? QFile::encodeName(portName)
            : QFile::encodeName(QStringLiteral("/dev/") + portName);
        const bool accessAllowed = ::access(path.constData(), R_OK | W_OK) == 0;
        mLastFailure = ClassifyOpenError(error, accessAllowed);
        if (mLastFailure == PortOpenFailure::None)
            mLastFailure = PortOpenFailure::Other;
        mLastErrorText = mPort->errorString();
        mPort->clearError();
        qCDebug(lcSerial).noquote() << QStringLiteral("Cannot open port ") + portArg(portName);
        // Probing comes back to the same ports every round: say why a port
        // is skipped once, and again only when the reason changes.
        static QHash<QString, QString> reasonLogged;
        if (reasonLogged.value(portName) != mLastErrorText) {
            reasonLogged.insert(portName, mLastErrorText);
            qCInfo(lcSerial).noquote() << QStringLiteral("Port ") + portArg(portName) + QStringLiteral(" skipped: ") + mLastErrorText;
        }
        return false;
    }

    // A pseudo-terminal or a bare UART without modem lines refuses RTS: the
    // instrument does not need it, so this is only logged.
    if (!mPort->setRequestToSend(true)) {
        qCDebug(lcSerial).noquote() << QStringLiteral("RTS not raised on port ") + portArg(portName) + QStringLiteral(": ") + mPort->errorString();
        mPort->clearError();
    }
    qCDebug(lcSerial).noquote() << QStringLiteral("Port ") + portArg(portName) + QStringLiteral(" ouvert");
    return true;
}

void CSerialCom::Disconnect()
{
    if (mPort->isOpen())
        mPort->close();
    mLineLost = false;
    newConnection();
}

bool CSerialCom::write(const QByteArray &bytes)
{
    if (!mPort->isOpen())
        return true;
    const qint64 written = mPort->write(bytes);
    if (written != bytes.size()) {
        mPort->clearError();
        return true;
    }
    // Push the bytes out now rather than at the next turn of the message loop.
    mPort->flush();
    return false;
}

bool CSerialCom::OutputByte(quint8 keyAscii)
{
    return write(QByteArray(1, static_cast<char>(keyAscii)));
}

bool CSerialCom::SendCommandKOB(quint8 cmd)
{
    const char frame[4] = {0x48, 0x50, static_cast<char>(cmd), static_cast<char>(cmd)};
    return write(QByteArray(frame, 4));
}

bool CSerialCom::SendCommandByte(quint8 cmd)
{
    return write(QByteArray(1, static_cast<char>(cmd)));
}

void CSerialCom::SerialConnection_OnComm()
{
    const QByteArray data = mPort->readAll();
    if (!data.isEmpty())
        mRxActivity = true;
    StoreReceivedChunk(data);
}

void CSerialCom::StoreReceivedChunk(const QByteArray &data)
{
    if (data.isEmpty())
        return;
    if (GetDeviceConnected()) {
        PutReceivedBytes(data);
        DataReceived = true;
    } else if (GetPortProbing()) {
        const QByteArray kept = mFilter.feed(data);
        if (!kept.isEmpty()) {
            PutReceivedBytes(kept);
            DataReceived = true;
        }
    }
    // Otherwise the chunk is dropped.
}

void CSerialCom::onError(QSerialPort::SerialPortError error)
{
    // Refused modem-line requests are reported where they are made.
    if (error == QSerialPort::NoError || error == QSerialPort::UnsupportedOperationError || !mPort->isOpen())
        return;
    qCInfo(lcSerial).noquote() << QStringLiteral("Port ") + portArg(mPortPath) + QStringLiteral(" error ") + QString::number(int(error)) + QStringLiteral(": ") + mPort->errorString();
    if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError
        || error == QSerialPort::WriteError) {
        mLineLost = true;
        // The device went away (cable pulled, adapter unplugged): the line
        // reports end-of-file or an I/O error on every turn of the message
        // loop. Close the port once it has finished delivering this signal;
        // later writes then report failure and the upload probes again.
        QPointer<QSerialPort> port(mPort.get());
        QMetaObject::invokeMethod(this, [this, port] {
            if (port && port == mPort.get() && port->isOpen())
                port->close();
        }, Qt::QueuedConnection);
    }
}
