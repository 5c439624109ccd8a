/*
 * Adapts the upload's writer interface to the test-file writer: copies the received file into a
 * job, calls WriteUploadedTestFile and maps its outcome back.
 */
#include "device/TestFileUploadWriter.h"

#include "device/UploadTestFileWriter.h"

UploadWriteResult TestFileUploadWriter::WriteTestFile(const UploadedFile &file)
{
    UploadFileJob job;
    job.DataFolder = file.dataFolder;
    job.FolderStamp = file.folderStamp;
    job.FileIndex = file.fileNumber;
    job.DeviceSerialNumber = file.deviceSerialNumber;
    const UploadFileResult written = WriteUploadedTestFile(file.deviceType, job, file.headerFrame, file.dataFrame);
    UploadWriteResult result;
    // ErrorNumber and RowCount of the written result are not passed on.
    result.ok = written.Ok;
    result.path = written.FilePath;
    result.error = written.ErrorText;
    return result;
}
