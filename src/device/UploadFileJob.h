#pragma once
// What the upload hands to a test-file writer, and what the writer gives back.

#include <QString>

struct UploadFileJob
{
    // Parent data folder of the family (settings "UserFileTransfert", key
    // "KOB" or "ZEV"); the file goes to <DataFolder>/KOB/Files/<FolderStamp>/
    // or <DataFolder>/ZEV/Files/<FolderStamp>/.
    QString DataFolder;
    // Start time stamp of the upload run, e.g. "2024-03-07 09H05M42".
    QString FolderStamp;
    // Number of the file in the run, from 1 (the index already advanced).
    int FileIndex = 1;
    // The instrument's serial text ("KOB S/N:" line of a KOB report file).
    QString DeviceSerialNumber;
};

struct UploadFileResult
{
    // True only when the whole file was written and renamed into place.
    bool Ok = false;
    // Folder of the run, ending in "/" (the upload's UploadFilePath).
    QString FolderPath;
    // Full path of the file (the upload's UploadFileName).
    QString FilePath;
    // CFile error number of the failure (0 when Ok, or when the failure is
    // not a file error, such as an empty data folder).
    qint16 ErrorNumber = 0;
    // Short English description of the failure, for the log.
    QString ErrorText;
    // Test rows (KOB) or tap lines (ZEV) written.
    int RowCount = 0;
};
