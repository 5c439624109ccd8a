#pragma once
// Starting another program (the batch converters that lie in the program
// folder) and the system's text for an error code.

#include <QString>
#include <QStringList>

// Starts `program` (its full path) with `arguments` as a separate argument
// vector, never through a shell, with the program folder as its current
// folder, and returns at once without watching it. Returns non-zero when the
// program was started, 0 when it could not be (missing file, not a program).
// A relative path is taken from the current folder, never looked up in PATH.
// On Windows builds the started program's PATH keeps only the Windows system
// folders (FilterLaunchEnvironment); elsewhere it inherits the environment.
int LaunchCommandLine(const QString &program, const QStringList &arguments = {});

// The environment the converters get on Windows, from this program's own
// entries (NAME=value), in order: a PATH entry (name in any case) keeps only
// the parts in which "windows" (any case) first occurs at character 1 to 4,
// and is left out when none remains; every other entry stays as it is.
QStringList FilterLaunchEnvironment(const QStringList &environment);

// The system's text for an error code, without a final line break; for a
// code the system has no text for: "Erreur FormatMessage: ", the code of the
// failed look-up, " pour obtenir message de l'erreur " and `code`.
QString GetApiErrorMessage(int code);
