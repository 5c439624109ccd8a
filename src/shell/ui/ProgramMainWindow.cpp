/*
 * Holds the main window in a QPointer, which becomes null once that window is destroyed.
 */
#include "shell/ui/ProgramMainWindow.h"

#include <QPointer>
#include <QWidget>

namespace {
QPointer<QWidget> g_mainWindow;
} // namespace

QWidget *ProgramMainWindow()
{
    return g_mainWindow.data();
}

void SetProgramMainWindow(QWidget *window)
{
    g_mainWindow = window;
}
