#include "device/link/CSerialCom.h"


#include <QMetaObject>
#include <QFile>
#include <QHash>
#include <QPointer>

#include <unistd.h>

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

bool CSerialCom::IshComBufferRxEmpty() const
{
    return !mPort->isOpen() || mPort->bytesAvailable() == 0;
}

bool CSerialCom::isOpen() const
{
    return mPort->isOpen();
}

QString CSerialCom::portName() const
{
    return mPortPath;
}

bool CSerialCom::OpenPort(const QString &portName)
{
    mLineLost = false;
    mLastFailure = PortOpenFailure::None;
    mLastErrorText.clear();

    if (mPort->isOpen()) {
        qCDebug(lcLink).noquote() << PortLine(QStringLiteral("Port "), portName, QStringLiteral(" d\u00E9j\u00E0 ouvert"));
        mPort->close();
    }
    qCDebug(lcLink).noquote() << PortLine(QStringLiteral("About to setup port "), portName);
    mPortPath = portName;
    mPort->setPortName(portName);
    mPort->setBaudRate(QSerialPort::Baud115200);
    mPort->setDataBits(QSerialPort::Data8);
    mPort->setParity(QSerialPort::NoParity);
    mPort->setStopBits(QSerialPort::OneStop);
    mPort->setFlowControl(QSerialPort::NoFlowControl);
    mPort->setReadBufferSize(0);
    mPort->clearError();

    qCDebug(lcLink).noquote() << PortLine(QStringLiteral("About to open port "), portName);
    qCDebug(lcLink).noquote() << QStringLiteral("Port status: ") + (mPort->isOpen() ? QStringLiteral("open") : QStringLiteral("closed"));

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
        qCDebug(lcLink).noquote() << PortLine(QStringLiteral("Cannot open port "), portName);
        // Probing comes back to the same ports every round: say why a port
        // is skipped once, and again only when the reason changes.
        if (mReasonLogged.value(portName) != mLastErrorText) {
            mReasonLogged.insert(portName, mLastErrorText);
            qCInfo(lcLink).noquote() << PortLine(QStringLiteral("Port "), portName, QStringLiteral(" skipped: ") + mLastErrorText);
        }
        return false;
    }

    // A pseudo-terminal or a bare UART without modem lines refuses RTS: the
    // instrument does not need it, so this is only logged.
    if (!mPort->setRequestToSend(true)) {
        qCDebug(lcLink).noquote() << PortLine(QStringLiteral("RTS not raised on port "), portName, QStringLiteral(": ") + mPort->errorString());
        mPort->clearError();
    }
    qCDebug(lcLink).noquote() << PortLine(QStringLiteral("Port "), portName, QStringLiteral(" ouvert"));
    return true;
}

void CSerialCom::Disconnect()
{
    if (mPort->isOpen())
        mPort->close();
    mLineLost = false;
    newConnection();
}

bool CSerialCom::Send(const QByteArray &bytes)
{
    if (!mPort->isOpen())
        return false;
    const qint64 written = mPort->write(bytes);
    if (written != bytes.size()) {
        mPort->clearError();
        return false;
    }
    // Push the bytes out now rather than at the next turn of the message loop.
    mPort->flush();
    return true;
}

void CSerialCom::SerialConnection_OnComm()
{
    const QByteArray data = mPort->readAll();
    if (data.isEmpty())
        return;
    mRxActivity = true;
    if (mReceiver)
        mReceiver(data);
}

void CSerialCom::onError(QSerialPort::SerialPortError error)
{
    // Refused modem-line requests are reported where they are made.
    if (error == QSerialPort::NoError || error == QSerialPort::UnsupportedOperationError || !mPort->isOpen())
        return;
    qCInfo(lcLink).noquote() << PortLine(QStringLiteral("Port "), mPortPath, QStringLiteral(" error ") + QString::number(int(error)) + QStringLiteral(": ") + mPort->errorString());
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
