/*
 * Gives the program's serial link layer an object face: every method forwards to the global
 * link-layer function of the same name. Only ConnectNextComPort adds a step, copying the probed
 * port's text into mdVarGlobalUpload::UploadPortText when that port opened.
 * ProgramSerialUploadLink hands out one shared instance, so every caller works on the same link
 * and the same global receive state.
 */
#include "device/SerialUploadLink.h"

#include "device/mdKobZevCom.h"
#include "device/mdVarGlobalUpload.h"

void SerialUploadLink::ConnectNextComPort()
{
    // The probe result decides only the status text; which port comes next is left to the global
    // function.
    const PortProbe probe = ::ConnectNextComPort();
    // The status bar names the port being probed; a port that could not be
    // opened leaves the text as it was.
    if (probe.Opened)
        mdVarGlobalUpload::UploadPortText = probe.PortText;
}

bool SerialUploadLink::PortPermissionProblem()
{
    return ::PortPermissionProblem();
}

void SerialUploadLink::DisconnectDevice()
{
    ::DisconnectDevice();
}

void SerialUploadLink::SetDeviceConnected(bool connected)
{
    ::SetDeviceConnected(connected);
}

void SerialUploadLink::RequestSerialNumber()
{
    ::RequestSerialNumber();
}

void SerialUploadLink::RequestFileCount()
{
    ::RequestFileCount();
}

void SerialUploadLink::RequestFileHeader(quint8 fileNumber)
{
    ::RequestFileHeader(fileNumber);
}

void SerialUploadLink::RequestFileData(quint8 fileNumber)
{
    ::RequestFileData(fileNumber);
}

bool SerialUploadLink::IsDeviceDataReceived()
{
    return ::IsDeviceDataReceived();
}

void SerialUploadLink::ClearDataReceivedFlag()
{
    ::ClearDataReceivedFlag();
}

qint32 SerialUploadLink::GetNumberOfNewBytes()
{
    return ::GetNumberOfNewBytes();
}

QByteArray SerialUploadLink::GetReceivedBytes(qint32 count)
{
    return ::GetReceivedBytes(count);
}

QByteArray SerialUploadLink::PeekReceivedBytes(qint32 count)
{
    return ::PeekReceivedBytes(count);
}

void SerialUploadLink::FlushReceiveBuffer()
{
    ::FlushReceiveBuffer();
}

bool SerialUploadLink::IsConnectionLost()
{
    return ::IsConnectionLost();
}

SerialUploadLink &ProgramSerialUploadLink()
{
    // A function-local static is built on the first call, with initialization that C++11
    // guarantees runs once. The same object is returned for the rest of the program.
    static SerialUploadLink link;
    return link;
}
