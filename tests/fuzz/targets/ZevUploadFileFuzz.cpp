// A ZEV test as the upload receives it: the header reply and the data reply,
// decoded and written as a test file into a scratch folder. Input: flags,
// header length (2 bytes, big-endian), header reply, and the data reply to
// the end.

#include "FuzzInput.h"
#include "FuzzTargets.h"
#include "UploadFileCheck.h"

#include "formats/zev/ZevReplyDecoder.h"
#include "formats/zev/ZevTestFileWriter.h"

#include <QFileInfo>

namespace fuzz {

int FuzzZevUploadFile(const std::uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    const std::uint8_t flags = in.byte();
    const QByteArray header = in.bytes(in.word());
    const QByteArray dataReply = in.rest();

    UploadFileJob job;
    job.DataFolder = UploadDataFolder();
    job.FolderStamp = QStringLiteral("run");
    job.FileIndex = 1 + flags % 128;

    const ZevTestHeader decoded = ReadZEVTestHeader(header);
    int rows = -1;
    const QStringList lines = ZevTestFileLines(decoded, dataReply, &rows);
    FUZZ_EXPECT(rows >= 0 && rows <= ZevRecordsInFrame(dataReply), "no more tap lines than whole records");

    ClearRunFolder(QStringLiteral("ZEV"));
    const UploadFileResult result = WriteZEVTestFile(job, decoded, dataReply);
    FUZZ_EXPECT(result.RowCount == rows, "the writer writes the tap lines of the lines");
    FUZZ_EXPECT(QFileInfo(result.FilePath).fileName() == ZevTestFileName(job.FileIndex, decoded.TestNumber),
                "the file is named after the test");
    CheckWrittenFile(result, QStringLiteral("ZEV"), lines);
    return 0;
}

} // namespace fuzz
