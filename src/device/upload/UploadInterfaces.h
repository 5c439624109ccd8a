#pragma once
// What the upload state machine needs from the world around it besides the
// instrument link (device/link/UploadLink.h): a sink that turns a received
// file into a test file, and the window that shows the run. The program
// plugs in TestFileSink and frmUploadDevice; tests plug in fakes and drive
// the machine tick by tick.

#include "device/protocol/LinkFrames.h"
#include "formats/UploadFileJob.h"

#include <QByteArray>
#include <QString>

class IUploadWriter {
public:
    virtual ~IUploadWriter() = default;
    // The parent data folder of the family's files; empty when none is set.
    virtual QString DataFolder(DeviceFamily family) = 0;
    // Decodes the header reply and writes the test file of the family from
    // the whole header and data replies. A failed write leaves no file.
    virtual UploadFileResult WriteTestFile(DeviceFamily family, const UploadFileJob &job,
                                           const QByteArray &headerFrame, const QByteArray &dataFrame) = 0;
};

class IUploadView {
public:
    virtual ~IUploadView() = default;
    virtual void DisplayTransfert(bool show) = 0;
    virtual void EndProcess() = 0;
    virtual void UpdateDisplay() = 0;
    virtual void SetDeviceFrameVisible(bool visible) = 0;
    virtual void SetGetFilesVisible(bool visible) = 0;
    virtual void SetStopVisible(bool visible) = 0;
    virtual void SetTimerEnabled(bool enabled) = 0;
    // A message to the user, who closes it before the run goes on.
    virtual void ShowMessage(const QString &text, bool warning) = 0;
};
