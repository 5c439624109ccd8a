#pragma once
// The program's main window as the other shell windows and dialogs see it:
// the owner of the settings window and of the test-file dialogs, the window
// the busy window centres on. The main window sets itself when it is made;
// nothing here knows its class.

class QWidget;

// The main window, or nullptr while there is none (or once it is destroyed).
QWidget *ProgramMainWindow();
void SetProgramMainWindow(QWidget *window);
