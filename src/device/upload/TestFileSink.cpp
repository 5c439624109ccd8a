#include "device/upload/TestFileSink.h"

#include "formats/kob/KobReportFileWriter.h"
#include "formats/zev/ZevTestFileWriter.h"
#include "platform/SettingsStore.h"
#include "shell/fncDataFolders.h"

QString TestFileSink::DataFolder(DeviceFamily family)
{
    const QString key = family == DeviceFamily::Kob ? QStringLiteral("KOB") : QStringLiteral("ZEV");
    return platform::GetSetting(SettingsApp, QStringLiteral("UserFileTransfert"), key).trimmed();
}

UploadFileResult TestFileSink::WriteTestFile(DeviceFamily family, const UploadFileJob &job,
                                             const QByteArray &headerFrame, const QByteArray &dataFrame)
{
    if (family == DeviceFamily::Kob)
        return WriteKOBTestFile(job, ReadKOBTestHeader(headerFrame), dataFrame);
    return WriteZEVTestFile(job, ReadZEVTestHeader(headerFrame), dataFrame);
}
