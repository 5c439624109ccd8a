#pragma once
// Instrument link layer: the program-wide serial connection and receive ring
// buffer, port discovery and round-robin probing, the host frames sent to a
// KOB or ZEV instrument, and the checks and decoders of its replies.
//
// Host frame:  "H" "P" command [file number] checksum
//              checksum = sum of the bytes from the command on, modulo 256.
// Short reply: "G" "P" code data... checksum (sum of code and data, mod 256).
// Long reply:  "G" "P" code L(hi) L(lo) payload[L] checksum
//              checksum = code + sum of the payload, mod 256 (the length
//              bytes are not summed); L + 6 bytes in all.
//
// Ports are named by their system path (/dev/ttyUSB0). When the environment
// variable PARVANE_SERIAL_PORTS is set to a non-empty list of paths separated
// by ':', that list replaces the system's port scan.

#include "device/CCommBuffCirculaire.h"
#include "device/CSerialCom.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// ---- Protocol codes ------------------------------------------------------

enum HostCommand : quint8 {
    CmdIdentify = 201,      // 48 50 C9 C9
    CmdSerialNumber = 204,  // 48 50 CC CC
    CmdFileCount = 210,     // 48 50 D2 D2
    CmdFileHeader = 211,    // 48 50 D3 f (211 + f) mod 256
    CmdFileData = 212,      // 48 50 D4 f (212 + f) mod 256
};

enum ReplyCode : quint8 {
    ReplyIdentifyKob = 99,
    ReplyIdentifyZev = 100,
    ReplySerialNumber = 102,
    ReplyFileCount = 106,
    ReplyFileHeader = 107,
    ReplyFileData = 108,
};

// ---- Program-wide state ----------------------------------------------------

// The one serial connection and the one receive ring buffer, created on first use.
CSerialCom &SerialLink();
CCommBuffCirculaire &ReceiveBuffer();

// Last replies taken from the ring by the upload, from the reply's "G" on.
extern QByteArray ReplyBytes;   // last short reply (identity, serial number, file count)
extern QByteArray HeaderFrame;  // last file-header reply
extern QByteArray DataFrame;    // last file-data reply

// Ports listed by the last scan, in probing order (system paths).
extern QStringList ComPortTable;
// Index into ComPortTable of the next port to probe; kept between runs.
extern qint16 ComPortIndex;
// Copy of the unread count taken by UpdateBytesToTreat.
extern qint32 BytesToTreat;

// ---- Port discovery and connection -------------------------------------------

// The serial ports to probe: PARVANE_SERIAL_PORTS when set, else the system's
// ports (QSerialPortInfo) by system path, sorted so the order is stable from
// one scan to the next.
QStringList ListSerialPorts();

// Refills ComPortTable from ListSerialPorts(); returns the number of ports.
qint16 ScanComPorts();

// Why a port was skipped.
struct PortProblem {
    QString Port;
    PortOpenFailure Failure = PortOpenFailure::None;
    QString ErrorText;   // the system's wording, for the log and details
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

// Probes the port at ComPortIndex: closes the previous port, opens this one,
// waits (bounded) for it to fall silent, sends the identify command and moves
// the index on. A port that cannot be opened is skipped with its reason logged
// and recorded in PortProblems(). With no port left the index returns to 0 and
// nothing is opened on that call.
PortProbe ConnectNextComPort();

// Ports skipped in the current round of probing; the round ends with the call
// that starts over at the first port, which moves the list to
// LastRoundPortProblems().
const QList<PortProblem> &PortProblems();
const QList<PortProblem> &LastRoundPortProblems();
// True when a port was refused for lack of permission in the current or the
// last complete round (Linux: the user is not in the dialout group), so the
// message shown can name the cause.
bool PortPermissionProblem();

// Upper bound of the wait for a freshly opened port to fall silent, and the
// quiet time that counts as silent (milliseconds).
void SetDrainWaitLimits(int maxWaitMs, int quietMs);

void DisconnectDevice();
// True once the port opened by the last ConnectNextComPort went away (cable
// pulled, adapter unplugged); it has been closed and writes now fail.
bool IsConnectionLost();
void SetDeviceConnected(bool connected);
bool GetDeviceConnected();
bool GetPortProbing();

// ---- Sending -------------------------------------------------------------------

void SendCommand(quint8 cmd);           // 4-byte frame in one write; errors discarded
void TransmitByte(quint8 byte);         // one byte; errors discarded
void RequestSerialNumber();
void RequestFileCount();
void RequestFileHeader(quint8 fileNumber);  // five one-byte writes
void RequestFileData(quint8 fileNumber);    // five one-byte writes

// Host frames as bytes.
QByteArray HostFrame(quint8 cmd);                      // 48 50 cmd cmd
QByteArray HostFrame(quint8 cmd, quint8 fileNumber);   // 48 50 cmd f (cmd + f) mod 256

// ---- Receiving -------------------------------------------------------------------

void PutReceivedBytes(const QByteArray &data);  // called by the receive event only
qint32 GetNumberOfNewBytes();
void UpdateBytesToTreat();
// count >= 1: the next count bytes of the ring (taken or peeked); below 1: one
// byte of value 0, the ring untouched.
QByteArray GetReceivedBytes(qint32 count);
QByteArray PeekReceivedBytes(qint32 count);
void FlushReceiveBuffer();
bool IsDeviceDataReceived();
void ClearDataReceivedFlag();

// ---- Reply checks and decoders ---------------------------------------------------------

// True when the short reply's last byte is the sum of bytes 2 to n-1 modulo 256
// and the reply has at least 4 bytes ("G" "P" code ... checksum).
bool ValidateShortReply(const QByteArray &reply);

// Byte 3 of a valid short reply (the file count of reply 106); no value when
// the reply is too short or its checksum is wrong. A valid reply may hold 0.
std::optional<qint16> GetReplyValue(const QByteArray &reply);

// The instrument's serial number from a serial-number reply (code 102); no
// value when the reply is too short or its checksum is wrong.
// "KOB": the data bytes as characters, bytes of value 0 skipped, "#" in front
// unless the text begins with "KOB". Any other type: each data byte in decimal,
// run together; "ZEV" puts "#" in front.
std::optional<QString> DecodeSerialNumber(const QByteArray &reply, const QString &deviceType);

// The device type named by an identity reply: "KOB" for code 99, "ZEV" for
// code 100; no value for anything else (not "G" "P", too short, another code).
std::optional<QString> DecodeIdentifyReply(const QByteArray &reply);

// True when a long reply's checksum is right and its length field matches the
// bytes received (exactly L + 6 bytes). False for fewer than 6 bytes.
bool ValidateDataFrame(const QByteArray &frame);
