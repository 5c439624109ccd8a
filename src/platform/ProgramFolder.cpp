/*
 * Resolves the program folder and the per-user data folder, each from a process-wide override when
 * one is set and from Qt's standard locations otherwise.
 */
#include "platform/ProgramFolder.h"


#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {
QString g_programFolder;
QString g_appDataFolder;
} // namespace

QString programFolder()
{
    if (!g_programFolder.isEmpty())
        return g_programFolder;
    return QCoreApplication::applicationDirPath();
}

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object Qt cannot give the executable's path, so the /proc/self/exe
    // link, which Linux provides, is read instead.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

void setProgramFolder(const QString &folder)
{
    g_programFolder = folder;
}

QString appDataFolder()
{
    if (!g_appDataFolder.isEmpty())
        return g_appDataFolder;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void setAppDataFolder(const QString &folder)
{
    g_appDataFolder = folder;
}

} // namespace platform
