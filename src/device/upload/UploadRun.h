#pragma once
// The state of an upload run: one value, owned by the upload state machine
// (UploadStateMachine.h), which the upload window reads after every step.

#include "device/protocol/LinkFrames.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The states of an upload run.
enum class RunState : qint16 {
    None = 0,             // not started
    Connect = 2,          // open the next port and send it the identify command
    WaitIdentity = 3,     // give the port time to answer
    Idle = 4,             // an instrument is connected; waiting for Get Files
    AskSerial = 5,
    CheckSerial = 6,
    AskFileCount = 7,
    CheckFileCount = 8,
    NextFile = 9,         // fetch the next file or end the run
    AskHeader = 10,
    CheckHeader = 11,
    AskData = 12,
    CheckData = 13,
    WriteFile = 14,
    EndOfRun = 15,
    Stopped = 98,         // Stop was pressed
    Skip = 99,            // the current file is given up
    CheckIdentity = 100,
};

struct UploadRun {
    RunState UploadState = RunState::None;
    bool UploadStopRequested = false;  // the user pressed Stop
    qint16 UploadFileCount = 0;        // files the instrument reported (0 to 255)
    qint16 UploadFileIndex = 0;        // 0-based number of the file being fetched
    qint16 UploadSuccessCount = 0;     // files written to disk in this run
    qint16 UploadRetryCount = 0;       // invalid data frames received in this run

    DeviceFamily Family = DeviceFamily::None;  // the instrument that answered; None until then
    QString DeviceSerialNumber;
    QString UploadStatusText;          // status bar panel 1
    QString UploadMessageText;         // message line
    QString UploadSerialText;          // serial-number line
    QString UploadProgressText;        // "index/count"
    QString UploadPortText;            // "Port: " and the port
    QString UploadFolderStamp;         // run folder name, e.g. 2024-03-07 09H05M42

    qint16 UploadHeaderWait = 0;       // tick limit of the header check of the current file
    qint16 UploadDataWait = 0;         // tick limit of the data check of the current file
    qint16 KobHeaderWait = 0, KobDataWait = 0, ZevHeaderWait = 0, ZevDataWait = 0;

    // Bookkeeping that keeps every wait and retry bounded and lets the end
    // message say what happened to each file.
    qint16 TickCounter = 0;            // ticks counted by IsTickTimeout
    qint16 HeaderWaitCount = 0;        // header checks that found too few bytes
    qint16 DataWaitCount = 0;          // data checks that found no complete reply
    qint16 UploadFileAttempts = 0;     // failed tries of the current file
    qint16 UploadReplyAttempts = 0;    // failed tries of the serial-number / file-count request
    qint16 UploadSkippedCount = 0;     // files of this run that were not written
    QStringList UploadSkippedFiles;    // one line per such file: number and reason
    qint16 UploadNotSavedCount = 0;    // files received whole but not written to disk
    QString UploadNotSavedFolder;      // the folder they were to be written to
    qint16 UploadSilentFiles = 0;      // files in a row given up without a byte of reply
    QString UploadEndReason;           // set when the run ended early (connection lost)
};
