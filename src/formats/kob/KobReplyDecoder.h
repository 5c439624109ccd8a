#pragma once
// Decoding of the KOB instrument's header and data replies.
//
// Byte positions count from the reply's first byte "G" (index 0): reply code
// at 2, payload length at 3-4 (big-endian), payload from 5, checksum last.
// Every multi-byte number is big-endian. Bytes a reply does not hold read as
// 0, so a short reply never reads outside its array.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

// Decoded header reply of one KOB test.
struct KobTestHeader
{
    qint16 FrameByte8 = 0;
    qint16 FrameWord9 = 0;    // bytes 9-10; a value of 32768 or more wraps negative
    bool FrameFlag11 = false;
    qint16 TapCount = 0;      // byte 12: number of tap records in the data reply
    qint16 FrameByte13 = 0;
    qint16 FrameByte14 = 0;
    qint16 Day = 0;
    qint16 Month = 0;         // 1 to 12
    qint16 Year2000 = 0;      // the year minus 2000
    qint16 Hour = 0;
    qint16 Minute = 0;
    qint16 Second = 0;
    QString Company;          // 26 characters from byte 24 (every second byte)
    QString Serial;           // 26 from byte 76: the current transformer's serial number
    QString Station;          // 26 from byte 128
    QString Designation;      // 26 from byte 180
    QString Manufacturer;     // 26 from byte 232
    QString Operator;         // 26 from byte 284
    QString Temperature;      // 26 from byte 336
    QString Ratio;            // 31 from byte 388
    QString VoltageRating;    // 26 from byte 450
    QString Class;            // 26 from byte 502
    QString Position;         // 26 from byte 554
    QString Phase;            // 26 from byte 606
    QString Notes;            // 151 from byte 658
};

constexpr int KobTapPageSize = 942;       // payload bytes per tap page
constexpr int KobTapPageCount = 11;       // pages (and tap records) a test can hold
constexpr int KobTapRecordBytes = 899;    // bytes of a page the record reads (offsets 0-898)
constexpr int KobCurveSlots = 201;        // size of the curve arrays
constexpr int KobCurvePoints = 100;       // points the instrument sends per curve

// Decoded tap page of the data reply.
struct KobTapRecord
{
    qint16 RefTestNumber = 0;
    qint32 PointCount = 0;           // excitation points (0 to 32767 as sent)
    qint32 PageLong6 = 0;
    qint32 RatioPrimary = 0;
    qint32 RatioSecondary = 0;
    float PhaseAngle = 0;
    float CalculatedRatio = 0;
    float MeasuredRatio = 0;
    float RatioErrorPercent = 0;
    float VsIeee30 = 0;
    float VsIeee45 = 0;
    float VsIec1050 = 0;
    float InsulationResistance = 0;  // ohms
    float WindingResistance = 0;     // ohms
    float PageSingle50 = 0;
    std::array<float, KobCurveSlots> VxCurve{};       // volts; points 0-99 decoded
    std::array<float, KobCurveSlots> CurrentCurve{};  // amperes; points 0-99 decoded
    bool PolarityPositive = false;
    bool HasExcitation = false;
    bool HasRatio = false;
    bool HasInsulation = false;
    bool HasWindingResistance = false;
    QString TapName;                 // 5 characters, e.g. "X1-X2"
};

using KobTapRecords = std::array<KobTapRecord, KobTapPageCount>;

// The data reply's payload cut into tap pages. Built fresh for every file,
// so no byte of an earlier file can reach a later one.
struct KobTapPages
{
    std::array<QByteArray, KobTapPageCount> Page;  // each KobTapPageSize bytes, zero where nothing arrived
    int PayloadLength = 0;    // payload bytes of the reply (all of them, even past 11 pages)
    int CompletePages = 0;    // pages whose record bytes (offsets 0-898) all arrived
};

// Header reply -> header.
KobTestHeader ReadKOBTestHeader(const QByteArray &frame);

// Data reply -> pages: payload byte k goes to page k / 942, offset k % 942.
// Payload bytes beyond 11 pages are not kept.
KobTapPages CopyKOBDataToPages(const QByteArray &frame);

// Page -> tap record (page 0 to 10; any other page gives an empty record).
KobTapRecord ReadKOBTapRecord(const KobTapPages &pages, int page);

// Number of tap records of a test that can be decoded: TapCount, bounded by
// 11 and by the pages that arrived complete.
int UsableKobTapCount(const KobTestHeader &header, const KobTapPages &pages);

// Page readers (offsets outside the page read as 0).
qint16 ReadPageInt16(const KobTapPages &pages, int page, int offset);   // 0 to 32767; 32768 and up give 0
qint32 ReadPageUInt16(const KobTapPages &pages, int page, int offset);  // 0 to 65535
qint32 ReadPageInt32(const KobTapPages &pages, int page, int offset);   // top bit dropped: 0 to 2^31 - 1
bool ReadPageBoolean(const KobTapPages &pages, int page, int offset);   // byte equals 1
float ReadPageSingle(const KobTapPages &pages, int page, int offset);

// IEEE 754 single from its high and low 16-bit words; an exponent field of
// 255 is read as 254, so the result is always finite.
float ConvertWordsToSingle(qint32 high, qint32 low);
