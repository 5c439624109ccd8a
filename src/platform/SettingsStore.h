#pragma once
// Per-user settings as application, section and key, read always with an
// empty default. Backed by QSettings in INI form; tests point it at a
// temporary folder with setSettingsFolder().

#include <QString>

namespace platform {

QString GetSetting(const QString &application, const QString &section, const QString &key);
// Returns false when the value could not be stored. A value the store
// already holds is not written again (the store's file is written, with a
// lock and a sync to the disk, only for a change).
bool SaveSetting(const QString &application, const QString &section, const QString &key, const QString &value);
void DeleteSetting(const QString &application, const QString &section, const QString &key);

// Redirects the store (tests). An empty folder restores the user's own.
void setSettingsFolder(const QString &folder);
QString settingsFolder();

} // namespace platform
