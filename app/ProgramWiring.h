#pragma once
// How the program is put together: the main window's commands that open the
// windows of the other parts, the windows a language switch translates
// besides the shell's own, and the start-up that main() runs. Kept out of
// main.cpp so the tests start the program exactly as main() does.

// Sets the main window's hooks to the upload, KOB and ZEV report and logo
// commands, the KOB report's hooks to the shell (KobShellHooks), and
// registers the translators of the windows outside the shell. Setting them
// again replaces them.
void ConnectProgramWindows();

// The program's start-up: ConnectProgramWindows, then the main window loads
// (frmMain::Form_Load) and is shown when the start-up completes. Returns the
// start-up status (frmMain::StartupStatus); the caller runs the event loop
// when it is StartupOk.
int StartProgram();
