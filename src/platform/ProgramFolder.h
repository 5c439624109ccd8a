#pragma once
// The program folder: where the executable, the language files, templates
// and converters live. Tests may point it elsewhere.

#include <QString>

namespace platform {

// The executable's folder, or the override when one is set.
QString programFolder();
// The running executable's own folder, never overridden: where the modules
// and helper programs built beside it are (also without an application
// object).
QString executableFolder();
void setProgramFolder(const QString &folder);  // empty restores the default

// A writable per-user folder for what the user adds to the program (the
// company logo). Searched before the program folder.
QString appDataFolder();
void setAppDataFolder(const QString &folder);  // empty restores the default

} // namespace platform
