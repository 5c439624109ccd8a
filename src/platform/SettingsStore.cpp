/*
 * Reads and writes single string settings, each call opening the application's INI file afresh
 * through QSettings, with section and key joined into one group path; an override folder replaces
 * the user's config location.
 */
#include "platform/SettingsStore.h"


#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace platform {

namespace {
QString g_folder;

QString baseFolder()
{
    if (!g_folder.isEmpty())
        return g_folder;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

// One INI file per application: <config>/<application>/<application>.ini.
QString iniPath(const QString &application)
{
    // Example: application "App" under the base folder /cfg gives /cfg/App/App.ini.
    return QDir(baseFolder()).filePath(application + QLatin1Char('/') + application + QStringLiteral(".ini"));
}

QString groupKey(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}
} // namespace

QString GetSetting(const QString &application, const QString &section, const QString &key)
{
    QSettings settings(iniPath(application), QSettings::IniFormat);
    return settings.value(groupKey(section, key), QString()).toString();
}

bool SaveSetting(const QString &application, const QString &section, const QString &key, const QString &value)
{
    QSettings settings(iniPath(application), QSettings::IniFormat);
    const QString name = groupKey(section, key);
    // An unchanged value is not written again, so saving the same value leaves the file untouched;
    // the result still reports any error reading it.
    if (settings.contains(name) && settings.value(name).toString() == value)
        return settings.status() == QSettings::NoError;
    settings.setValue(name, value);
    // sync() writes at once, so status() tells whether the write succeeded.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

void DeleteSetting(const QString &application, const QString &section, const QString &key)
{
    QSettings settings(iniPath(application), QSettings::IniFormat);
    settings.remove(groupKey(section, key));
    settings.sync();
}

void setSettingsFolder(const QString &folder)
{
    g_folder = folder;
}

QString settingsFolder()
{
    return baseFolder();
}

} // namespace platform
