#pragma once
// Program-wide state of the application shell that windows of several parts
// read.

#include <QString>

// Busy flag: long operations set it; the busy window animates while it is set.
extern bool ProcessInProgress;
// The KOB report file chosen in the open dialog.
extern QString KobTestFilePath;
// The ZEV test file chosen in the open dialog or last saved.
extern QString ZevTestFilePath;
