#pragma once
// The serial link as the upload state machine sees it: the link module's
// functions behind the upload's link interface.

#include "device/UploadInterfaces.h"

class SerialUploadLink : public IUploadLink
{
public:
    void ConnectNextComPort() override;
    bool PortPermissionProblem() override;
    void DisconnectDevice() override;
    void SetDeviceConnected(bool connected) override;
    void RequestSerialNumber() override;
    void RequestFileCount() override;
    void RequestFileHeader(quint8 fileNumber) override;
    void RequestFileData(quint8 fileNumber) override;
    bool IsDeviceDataReceived() override;
    void ClearDataReceivedFlag() override;
    qint32 GetNumberOfNewBytes() override;
    QByteArray GetReceivedBytes(qint32 count) override;
    QByteArray PeekReceivedBytes(qint32 count) override;
    void FlushReceiveBuffer() override;
    bool IsConnectionLost() override;
};

// The program's one instance.
SerialUploadLink &ProgramSerialUploadLink();
