#pragma once
// Program-wide variables of an upload run. The upload state machine writes
// them, the upload window copies them into its controls after every step.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace mdVarGlobalUpload {

extern qint16 UploadState;           // current state of the run (see mdStateMachine.h)
extern bool UploadStopRequested;     // the user pressed Stop
extern qint16 UploadFileCount;       // files the instrument reported (0 to 255)
extern qint16 UploadFileIndex;       // 0-based number of the file being fetched
extern qint16 UploadSuccessCount;    // files written to disk in this run
extern qint16 UploadRetryCount;      // invalid data frames received in this run

extern QString DeviceSerialNumber;
extern QString UploadStatusText;     // status bar panel 1
extern QString UploadMessageText;    // message line
extern QString UploadSerialText;     // serial-number line
extern QString UploadProgressText;   // "index/count"
extern QString UploadPortText;       // "Port: " and the port
extern QString UploadFolderStamp;    // run folder name, e.g. 2024-03-07 09H05M42

extern qint16 UploadHeaderSize;      // bytes needed before a header reply is examined
extern qint16 UploadHeaderWait;      // tick limit of the header check of the current file
extern qint16 UploadDataWait;        // tick limit of the data check of the current file
extern qint16 KobHeaderWait, KobDataWait, ZevHeaderWait, ZevDataWait;

// Bookkeeping that keeps every wait and retry bounded and lets the end
// message say what happened to each file.
extern qint16 UploadFileAttempts;    // failed tries of the current file
extern qint16 UploadReplyAttempts;   // failed tries of the serial-number / file-count request
extern qint16 UploadSkippedCount;    // files of this run that were not written
extern QStringList UploadSkippedFiles; // one line per such file: number and reason
extern QString UploadEndReason;      // set when the run ended early (connection lost)

// Values at program start (tests use it to start from a clean slate).
void ResetUploadVariables();

} // namespace mdVarGlobalUpload
