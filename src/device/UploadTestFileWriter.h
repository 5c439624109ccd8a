#pragma once
// One entry point for the upload: decodes a received file's header reply and
// writes the KOB report file or ZEV test file of its family.

#include "UploadFileJob.h"

#include <QByteArray>
#include <QString>

// deviceType "KOB" writes a KOB report file; any other type a ZEV test file.
// headerFrame and dataFrame are the whole replies, from their "G". The KOB
// writer lets pending events run once at its end.
UploadFileResult WriteUploadedTestFile(const QString &deviceType, const UploadFileJob &job,
                                       const QByteArray &headerFrame, const QByteArray &dataFrame);
