#pragma once
// The instrument link as the upload sees it. The program's link is
// KobZevLink (InstrumentLink.h); tests plug in fakes.

#include <QByteArray>
#include <QString>
#include <QStringList>

// Why a port could not be opened.
enum class PortOpenFailure {
    None,              // opened
    NotFound,          // no such device
    PermissionDenied,  // not allowed (Linux: user not in the dialout group)
    Busy,              // in use or locked by another program
    Other,             // anything else (see the error text)
};

// What one ConnectNextComPort call did.
struct PortProbe {
    bool StartedOver = false;  // no port left: the index went back to 0, nothing opened
    QString Port;              // the port tried (empty when StartedOver)
    bool Opened = false;       // opened and sent the identify command
    PortOpenFailure Failure = PortOpenFailure::None;  // why it could not be opened
    QString ErrorText;
    QString PortText;          // "Port: " and the port, set only when Opened
};

class IUploadLink {
public:
    virtual ~IUploadLink() = default;

    // Closes the previous port, opens the next listed one and sends it the
    // identify command (may hand control to the message loop).
    virtual PortProbe ConnectNextComPort() = 0;
    // True when a port was skipped for want of permission (on Linux: the
    // user is not in the group that may use serial ports).
    virtual bool PortPermissionProblem() = 0;
    virtual void DisconnectDevice() = 0;
    virtual void SetDeviceConnected(bool connected) = 0;
    // Ports listed by the last scan, in probing order.
    virtual QStringList ScannedPorts() const { return {}; }

    // Host frames.
    virtual void RequestSerialNumber() = 0;
    virtual void RequestFileCount() = 0;
    virtual void RequestFileHeader(quint8 fileNumber) = 0;
    virtual void RequestFileData(quint8 fileNumber) = 0;

    // Receive buffer.
    virtual bool IsDeviceDataReceived() = 0;
    virtual void ClearDataReceivedFlag() = 0;
    virtual qint32 GetNumberOfNewBytes() = 0;
    virtual QByteArray GetReceivedBytes(qint32 count) = 0;   // removes them
    virtual QByteArray PeekReceivedBytes(qint32 count) = 0;  // leaves them
    virtual void FlushReceiveBuffer() = 0;

    // True once the open port has gone away (cable pulled, device closed).
    virtual bool IsConnectionLost() = 0;
};
