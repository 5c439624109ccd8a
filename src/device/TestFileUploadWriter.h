#pragma once
// The upload's writer sink: hands a received file to the KOB or ZEV test-file
// writer of its family.

#include "device/UploadInterfaces.h"

class TestFileUploadWriter : public IUploadWriter {
public:
    UploadWriteResult WriteTestFile(const UploadedFile &file) override;
};
