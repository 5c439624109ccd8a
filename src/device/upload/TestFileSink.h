#pragma once
// The upload's sink: the data folders from the settings, and the KOB report
// file or ZEV test file of each received file.

#include "device/upload/UploadInterfaces.h"

class TestFileSink : public IUploadWriter {
public:
    QString DataFolder(DeviceFamily family) override;
    UploadFileResult WriteTestFile(DeviceFamily family, const UploadFileJob &job, const QByteArray &headerFrame,
                                   const QByteArray &dataFrame) override;
};
