#pragma once
// The waits of the user interface thread that closing the main window must
// end, and the flag that says the program is ending.

class QEventLoop;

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
