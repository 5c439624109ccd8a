/*
 * Routes each received file to its family's writer. A KOB file goes to the report-file writer and
 * any other family goes to the ZEV test-file writer, each after its own header decoder has read
 * the header frame.
 */
#include "device/upload/TestFileSink.h"

#include "formats/kob/KobReportFileWriter.h"
#include "formats/zev/ZevTestFileWriter.h"
#include "shell/DataFolders.h"

QString TestFileSink::DataFolder(DeviceFamily family)
{
    // Any family other than KOB, None included, uses the ZEV folder.
    return UserDataFolder(family == DeviceFamily::Kob ? QStringLiteral("KOB") : QStringLiteral("ZEV")).trimmed();
}

UploadFileResult TestFileSink::WriteTestFile(DeviceFamily family, const UploadFileJob &job,
                                             const QByteArray &headerFrame, const QByteArray &dataFrame)
{
    if (family == DeviceFamily::Kob)
        return WriteKOBTestFile(job, ReadKOBTestHeader(headerFrame), dataFrame);
    // Family None also lands here and is written as a ZEV file.
    return WriteZEVTestFile(job, ReadZEVTestHeader(headerFrame), dataFrame);
}
