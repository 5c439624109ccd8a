#pragma once
// The stored tests whose test files are committed in tests/data
// (kob/1-SN1234_A.txt, zev/1-17.zev, zev/2-18.zev), as the instrument's header
// and data replies. The writer tests write the golden files from them; the
// upload's end-to-end tests upload them as the files of a run and compare what
// they write with the same golden files, byte for byte.

#include "formats/kob/KobReplyDecoder.h"
#include "formats/zev/ZevReplyDecoder.h"

#include <QByteArray>
#include <QString>

namespace uploadgolden {

struct StoredTest {
    QByteArray headerReply;
    QByteArray dataReply;
    QString goldenFile;  // relative to tests/data
};

// KOB: written as the first file of a run, instrument serial "KOB1234". Six
// taps, some not measured, notes with a line break from the instrument,
// excitation sections of 3, 0 and 150 (written 100) points.
StoredTest Kob();
// ZEV: written as files 1 and 2 of a run. Mode 0, manual: three taps,
// channel B OFF on one, OVER on another.
StoredTest ZevMode0();
// Mode 1, timed: channel A OFF, empty texts, every current range and one
// outside them, a micro-ohm value and a 14-character resistance.
StoredTest ZevMode1();

constexpr const char *KobInstrumentSerial = "KOB1234";

// The pieces the stored tests are built from, for tests that vary them.

// The first tap of the KOB test (ratio 1200:5, every measurement present),
// without its excitation points.
KobTapRecord KobWorkedExampleTap();

// The ZEV tests' header: company, station etc. fixed, date 12 May 2023
// 09:05:42.
ZevTestHeader ZevHeader(int mode, int records, int testNumber);

// A ZEV record from its texts; 8-bit texts are Latin-1.
ZevRecord ZevRecordOf(const char *tapA, const char *windingA1, const char *windingA2, const QString &resistanceA,
                      const char *tapB, const char *windingB1, const char *windingB2, const QString &resistanceB,
                      int testCurrent, int intervalSeconds);

} // namespace uploadgolden
