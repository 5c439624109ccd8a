#pragma once
// A settings and data folder for one benchmark run of the program, so that it
// starts straight to its main window (no first-start question) and leaves the
// user's own settings alone: the settings are written under <root>/config,
// the data folders are <root>/data/KOB/Files and <root>/data/ZEV/Files, and
// XDG_CONFIG_HOME / XDG_DATA_HOME / XDG_RUNTIME_DIR point this process and
// every program it starts at <root>/config, <root>/share and <root>/runtime.

#include <QString>

namespace bench {

// False (after a message on standard error) when a folder or a setting could
// not be written.
bool prepareProgramHome(const QString &root, const QString &language);

} // namespace bench
