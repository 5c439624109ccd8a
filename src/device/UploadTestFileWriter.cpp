/*
 * Picks the writer by device type: exactly "KOB" goes to the KOB decoder and writer, and any other
 * text, empty included, goes to the ZEV ones.
 */
#include "UploadTestFileWriter.h"

#include "mdKOBFilesMaker.h"
#include "mdZEVFilesMaker.h"

UploadFileResult WriteUploadedTestFile(const QString &deviceType, const UploadFileJob &job,
                                       const QByteArray &headerFrame, const QByteArray &dataFrame)
{
    if (deviceType == QLatin1String("KOB"))
        return WriteKOBTestFile(job, ReadKOBTestHeader(headerFrame), dataFrame);
    return WriteZEVTestFile(job, ReadZEVTestHeader(headerFrame), dataFrame);
}
