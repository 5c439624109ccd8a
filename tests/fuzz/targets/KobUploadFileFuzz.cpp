// A KOB test as the upload receives it: the instrument's serial number, the
// header reply and the data reply, decoded and written as a report file
// into a scratch folder. Input: flags, serial length, serial bytes, header
// length (2 bytes, big-endian), header reply, and the data reply to the end.

#include "FuzzInput.h"
#include "FuzzTargets.h"
#include "UploadFileCheck.h"

#include "formats/kob/KobReplyDecoder.h"
#include "formats/kob/KobReportFileWriter.h"
#include "text/CodePage.h"

#include <QFileInfo>

namespace fuzz {

int FuzzKobUploadFile(const std::uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    const std::uint8_t flags = in.byte();
    const QByteArray serial = in.bytes(in.byte() % 32);
    const QByteArray header = in.bytes(in.word());
    const QByteArray dataReply = in.rest();

    UploadFileJob job;
    job.DataFolder = UploadDataFolder();
    job.FolderStamp = QStringLiteral("run");
    job.FileIndex = 1 + flags % 128;
    job.DeviceSerialNumber = codepage::decode(serial);

    const KobTestHeader decoded = ReadKOBTestHeader(header);
    int rows = -1;
    const QStringList lines = KobReportFileLines(decoded, job.DeviceSerialNumber, dataReply, &rows);
    FUZZ_EXPECT(rows >= 0 && rows <= KobTapPageCount, "at most 11 test rows");

    ClearRunFolder(QStringLiteral("KOB"));
    const UploadFileResult result = WriteKOBTestFile(job, decoded, dataReply);
    FUZZ_EXPECT(result.RowCount == rows, "the writer writes the rows of the lines");
    FUZZ_EXPECT(QFileInfo(result.FilePath).fileName() == KobReportFileName(job.FileIndex, decoded.Serial),
                "the file is named after the test");
    CheckWrittenFile(result, QStringLiteral("KOB"), lines);
    return 0;
}

} // namespace fuzz
