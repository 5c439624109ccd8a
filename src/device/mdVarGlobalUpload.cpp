/*
 * Holds the storage of the program-wide upload-run variables, each starting at zero, false or
 * empty. ResetUploadVariables returns all of them to those values, so a later run or test starts
 * the same way the program does.
 */
#include "device/mdVarGlobalUpload.h"

namespace mdVarGlobalUpload {

qint16 UploadState = 0;
bool UploadStopRequested = false;
qint16 UploadFileCount = 0;
qint16 UploadFileIndex = 0;
qint16 UploadSuccessCount = 0;
qint16 UploadRetryCount = 0;

QString DeviceSerialNumber;
QString UploadStatusText;
QString UploadMessageText;
QString UploadSerialText;
QString UploadProgressText;
QString UploadPortText;
QString UploadFolderStamp;

qint16 UploadHeaderSize = 0;
qint16 UploadHeaderWait = 0;
qint16 UploadDataWait = 0;
qint16 KobHeaderWait = 0, KobDataWait = 0, ZevHeaderWait = 0, ZevDataWait = 0;

qint16 UploadFileAttempts = 0;
qint16 UploadReplyAttempts = 0;
qint16 UploadSkippedCount = 0;
QStringList UploadSkippedFiles;
QString UploadEndReason;

void ResetUploadVariables()
{
    // Each assignment here mirrors one initializer above, which keeps a reset identical to program
    // start. A variable added above must also be cleared here, or it carries values from one run
    // into the next.
    UploadState = 0;
    UploadStopRequested = false;
    UploadFileCount = UploadFileIndex = UploadSuccessCount = UploadRetryCount = 0;
    DeviceSerialNumber.clear();
    UploadStatusText.clear();
    UploadMessageText.clear();
    UploadSerialText.clear();
    UploadProgressText.clear();
    UploadPortText.clear();
    UploadFolderStamp.clear();
    UploadHeaderSize = UploadHeaderWait = UploadDataWait = 0;
    KobHeaderWait = KobDataWait = ZevHeaderWait = ZevDataWait = 0;
    UploadFileAttempts = UploadReplyAttempts = UploadSkippedCount = 0;
    UploadSkippedFiles.clear();
    UploadEndReason.clear();
}

} // namespace mdVarGlobalUpload
