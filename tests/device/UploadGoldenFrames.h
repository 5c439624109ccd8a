#pragma once
// Stored tests whose test files are committed in tests/data: uploading them
// as the files of a run must give those files byte for byte.

#include <QByteArray>
#include <QString>

namespace uploadgolden {

struct StoredTest {
    QByteArray headerReply;
    QByteArray dataReply;
    QString goldenFile;  // relative to tests/data
};

// KOB: written as the first file of a run, instrument serial "KOB1234".
StoredTest Kob();
// ZEV: written as files 1 and 2 of a run.
StoredTest ZevMode0();
StoredTest ZevMode1();

constexpr const char *KobInstrumentSerial = "KOB1234";

} // namespace uploadgolden
