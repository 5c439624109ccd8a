#include "shell/ShellState.h"

QString KneeType;
bool ProcessInProgress = false;
QString KobTestFilePath;
QString ZevTestFilePath;
