#pragma once
// Program-wide state of the application shell that windows of several parts
// read.

#include <QString>

// Knee-point standard of the KOB report: "IEEE 30", "IEEE 45" or
// "AINSI/IEC10/50" (any other value counts as the last).
extern QString KneeType;
// Busy flag: long operations set it; the busy window animates while it is set.
extern bool ProcessInProgress;
// The KOB report file chosen in the open dialog.
extern QString KobTestFilePath;
// The ZEV test file chosen in the open dialog or last saved.
extern QString ZevTestFilePath;
