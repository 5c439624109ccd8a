#pragma once
// Program-wide state of the application shell, and the waits of the user
// interface thread that closing the main window must end.

#include <QString>

#include <functional>

class QEventLoop;
class QWidget;

// Knee-point standard of the KOB report: "IEEE 30", "IEEE 45" or
// "AINSI/IEC10/50" (any other value counts as the last).
extern QString KneeType;
// Busy flag: long operations set it; the busy window animates while it is set.
extern bool ProcessInProgress;
// The KOB report file chosen in the open dialog, and its open file number.
extern QString KobTestFilePath;
extern int KobTestFileNumber;
// The ZEV test file chosen in the open dialog or last saved, and its number.
extern QString ZevTestFilePath;
extern int ZevTestFileNumber;

// Set once the main window is closed: the program is ending. Work that
// yields to the event loop stops when it sees it.
extern bool ProgramEnding;

// Runs loop until something quits it, or until the program ends (closing the
// main window quits every running wait). Returns loop's exit code, -1 when
// the program is ending.
int RunWait(QEventLoop &loop);
// Quits every wait that RunWait is running.
void QuitAllWaits();
// Lets pending events run once; false when the program is ending.
bool YieldToEvents();

// Shows window modal with owner: a window already visible is only brought to
// the front; otherwise it is shown application-modal and the call returns
// when it is hidden, closed or destroyed, or when the program ends.
void ShowModalOwned(QWidget *window, QWidget *owner);
// Replaces how ShowModalOwned waits (tests: record and return at once).
// nullptr restores the real modal display.
void SetModalRunner(std::function<void(QWidget *window, QWidget *owner)> runner);
