#pragma once
// What the upload state machine needs from the world around it: the
// instrument link, a sink that turns a received file into a test file, and
// the window that shows the run. The program plugs in the serial link, the
// KOB/ZEV writers and frmUploadDevice; tests plug in fakes and drive the
// machine tick by tick.

#include <QByteArray>
#include <QString>

class QWidget;

class IUploadLink {
public:
    virtual ~IUploadLink() = default;

    // Closes the previous port, opens the next listed one and sends it the
    // identify command (may hand control to the message loop).
    virtual void ConnectNextComPort() = 0;
    // True when a port was skipped for want of permission (on Linux: the
    // user is not in the group that may use serial ports).
    virtual bool PortPermissionProblem() = 0;
    virtual void DisconnectDevice() = 0;
    virtual void SetDeviceConnected(bool connected) = 0;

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

// One received file, handed to the writer of its family.
struct UploadedFile {
    QString deviceType;       // "KOB", anything else is written as ZEV
    QByteArray headerFrame;   // whole header reply, from "G"
    QByteArray dataFrame;     // whole data reply, from "G"
    int fileNumber = 0;       // 1 for the first file of a run
    QString folderStamp;      // run folder name
    QString dataFolder;       // parent data folder of the family
    QString deviceSerialNumber;
};

struct UploadWriteResult {
    bool ok = false;
    QString path;   // file written (or attempted)
    QString error;  // why it failed, for the end message
};

class IUploadWriter {
public:
    virtual ~IUploadWriter() = default;
    // Decodes the header and data of the job and writes the test file (may
    // hand control to the message loop). A failed write leaves no file.
    virtual UploadWriteResult WriteTestFile(const UploadedFile &job) = 0;
};

class IUploadView {
public:
    virtual ~IUploadView() = default;
    virtual void DisplayTransfert(bool show) = 0;
    virtual void EndProcess() = 0;
    virtual void UpdateDisplay() = 0;
    virtual void SetDeviceFrameVisible(bool visible) = 0;
    virtual void SetGetFilesVisible(bool visible) = 0;
    virtual void SetStopVisible(bool visible) = 0;
    virtual void SetTimerEnabled(bool enabled) = 0;
    virtual QWidget *MessageParent() { return nullptr; }
};
