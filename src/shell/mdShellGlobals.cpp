/*
 * Definitions of the shell's program-wide state, with their starting values.
 */
#include "shell/mdShellGlobals.h"


QString KneeType;
bool ProcessInProgress = false;
QString KobTestFilePath;
int KobTestFileNumber = 0;
QString ZevTestFilePath;
int ZevTestFileNumber = 0;
