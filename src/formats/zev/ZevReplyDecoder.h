#pragma once
// Decoding of the ZEV instrument's header and data replies.
//
// Byte positions count from the reply's first byte "G" (index 0): reply code
// at 2, payload length at 3-4 (big-endian), payload from 5, checksum last.
// Multi-byte numbers and 2-byte characters are big-endian. Bytes a reply does
// not hold read as 0.

#include <QByteArray>
#include <QString>
#include <QStringList>

// Decoded header reply of one ZEV test.
struct ZevTestHeader
{
    qint16 FrameByte6 = 0;
    qint16 FrameWord7 = 0;    // bytes 7-8; a value of 32768 or more wraps negative
    bool FrameFlag9 = false;
    qint16 TestNumber = 0;    // byte 11: the instrument's number of the test
    qint16 RecordCount = 0;   // byte 10: records in the data reply
    qint16 Mode = 0;          // byte 12: 0 manual, 1 timed, other automatic
    qint16 Day = 0;
    qint16 Month = 0;
    qint16 Year2000 = 0;
    qint16 Hour = 0;
    qint16 Minute = 0;
    qint16 Second = 0;
    QString Company;          // slot 0 (21 characters at most)
    QString Serial;           // slot 1
    QString Station;          // slot 2
    QString Designation;      // slot 3
    QString Manufacturer;     // slot 4
    QString Operator;         // slot 5
    QString Temperature;      // slot 6
    QString Notes;            // slot 7
};

constexpr int ZevRecordBytes = 120;

// One 120-byte record of the data reply (one tap line).
struct ZevRecord
{
    qint16 RecordNumber = 0;
    QString TapA;             // 5 characters at offsets 2-11 (16-bit code as an 8-bit character)
    QString WindingA1;        // 5 at 12-21 (low byte)
    QString WindingA2;        // 5 at 22-31 (low byte)
    QString ResistanceA;      // 12 at 32-55 (Unicode, capital omega read as "O")
    QString ResistanceB;      // 12 at 86-109
    QString WindingB1;        // 5 at 66-75
    QString WindingB2;        // 5 at 76-85
    QString TapB;             // 5 at 56-65
    qint32 TestCurrent = 0;   // mA, offsets 110-111
    qint16 RecordByte112 = 0;
    qint16 RecordByte113 = 0;
    qint32 IntervalSeconds = 0;  // offsets 114-115
    qint32 TotalTime = 0;        // offsets 116-119 (see ReadZEVRecord)
};

// Header reply -> header.
ZevTestHeader ReadZEVTestHeader(const QByteArray &frame);

// Record `index` (from 0) of the data reply; it starts at byte 5 + 120 * index.
ZevRecord ReadZEVRecord(const QByteArray &frame, int index);

// Whole records the data reply holds (payload length / 120).
int ZevRecordsInFrame(const QByteArray &frame);
// Records of a test that can be written: RecordCount, bounded by the whole
// records that arrived.
int UsableZevRecordCount(const ZevTestHeader &header, const QByteArray &dataFrame);
