/*
 * Resolves the folders fixed at build time, and gives each resetSettings call a new, empty
 * numbered settings folder inside one temporary directory that lasts for the process.
 */
#include "TestEnvironment.h"

#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace testenv {

namespace {
QTemporaryDir &settingsRoot()
{
    // Created on first use and, as a QTemporaryDir, removed with its contents when the process
    // ends.
    static QTemporaryDir dir;
    return dir;
}
int g_generation = 0;
} // namespace

QString binFolder()
{
#ifdef PARVANE_BIN_DIR
    return QStringLiteral(PARVANE_BIN_DIR);
#else
    return QString();
#endif
}

QString dataFolder()
{
#ifdef PARVANE_TEST_DATA
    return QStringLiteral(PARVANE_TEST_DATA);
#else
    return QString();
#endif
}

QString missingSerialPortPath()
{
    return QStringLiteral("/dev/parvane-no-such-port-") + QString::number(QCoreApplication::applicationPid());
}

void resetSettings()
{
    // The counter rises with each call (1, 2, 3...), so a folder is never reused.
    const QString folder = QDir(settingsRoot().path()).filePath(QString::number(++g_generation));
    QDir().mkpath(folder);
    platform::setSettingsFolder(folder);
}

} // namespace testenv
