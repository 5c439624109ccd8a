/*
 * Defines the shared shell globals, starting not busy with no files chosen.
 */
#include "shell/ShellState.h"

bool ProcessInProgress = false;
QString KobTestFilePath;
QString ZevTestFilePath;
