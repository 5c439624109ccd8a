#pragma once
// The frames exchanged with a KOB or ZEV instrument.
//
// Host frame:  "H" "P" command [file number] checksum
//              checksum = sum of the bytes from the command on, modulo 256.
// Short reply: "G" "P" code data... checksum (sum of code and data, mod 256).
// Long reply:  "G" "P" code L(hi) L(lo) payload[L] checksum
//              checksum = code + sum of the payload, mod 256 (the length
//              bytes are not summed); L + 6 bytes in all.

#include <QByteArray>
#include <QString>

#include <optional>

// The instrument family that answered the identify command.
enum class DeviceFamily { None, Kob, Zev };

// "KOB", "ZEV", or "" for None: the family's name in folder names, settings
// keys and language keys.
QString FamilyName(DeviceFamily family);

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

// Host frames as bytes.
QByteArray HostFrame(quint8 cmd);                      // 48 50 cmd cmd
QByteArray HostFrame(quint8 cmd, quint8 fileNumber);   // 48 50 cmd f (cmd + f) mod 256

// True when the bytes begin with "G" "P" and the reply code.
bool StartsReply(const QByteArray &bytes, quint8 code);

// Whole length of a long reply from its first five bytes (its length field):
// payload + 5 + checksum.
qint32 LongReplyLength(const QByteArray &firstBytes);

// True when the short reply's last byte is the sum of bytes 2 to n-1 modulo 256
// and the reply has at least 4 bytes ("G" "P" code ... checksum).
bool ValidateShortReply(const QByteArray &reply);

// Byte 3 of a valid short reply (the file count of reply 106); no value when
// the reply is too short or its checksum is wrong. A valid reply may hold 0.
std::optional<qint16> GetReplyValue(const QByteArray &reply);

// The instrument's serial number from a serial-number reply (code 102); no
// value when the reply is too short or its checksum is wrong.
// KOB: the data bytes as characters, bytes of value 0 skipped, "#" in front
// unless the text begins with "KOB". Any other family: each data byte in
// decimal, run together; ZEV puts "#" in front.
std::optional<QString> DecodeSerialNumber(const QByteArray &reply, DeviceFamily family);

// The family named by an identity reply: KOB for code 99, ZEV for code 100;
// None for anything else (not "G" "P", too short, another code).
DeviceFamily DecodeIdentifyReply(const QByteArray &reply);

// True when a long reply's checksum is right and its length field matches the
// bytes received (exactly L + 6 bytes). False for fewer than 6 bytes.
bool ValidateDataFrame(const QByteArray &frame);
