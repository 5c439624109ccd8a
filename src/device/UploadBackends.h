#pragma once
// The link and writer that the upload window gives its state machine: the
// program's serial link and test-file writers, or what a test installs.

#include "device/UploadInterfaces.h"

#include <QString>
#include <functional>

IUploadLink &ProgramUploadLink();
IUploadWriter &ProgramUploadWriter();
// Replaces them (not owned); nullptr restores the program's own.
void SetUploadBackends(IUploadLink *link, IUploadWriter *writer);

// Language lookup used by the upload window and its run (GetLangText).
QString UploadLangText(const QString &key);
void SetUploadLangText(std::function<QString(const QString &)> lookup);
