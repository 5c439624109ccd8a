/*
 * Prepares a private home for one run. It makes the config, share, data and runtime folders and
 * the KOB and ZEV family folders, and writes both data folder settings and the language through
 * the program's own settings store. Only then does it point the XDG variables at those folders,
 * for this process and every program it starts.
 */
#include "ProgramHome.h"

#include "platform/SettingsStore.h"
#include "shell/DataFolders.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace bench {

bool prepareProgramHome(const QString &root, const QString &language)
{
    const QDir dir(root);
    const QString config = dir.filePath(QStringLiteral("config"));
    const QString share = dir.filePath(QStringLiteral("share"));
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    QString failed;
    // The runtime folder is restricted to its owner, as the XDG base directory rules require of
    // XDG_RUNTIME_DIR; the chain stops at the first step that fails.
    if (!QDir().mkpath(config) || !QDir().mkpath(share) || !QDir().mkpath(data) ||
        !QDir().mkpath(runtime) || !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
        !CreateFamilyFolders(data, QStringLiteral("KOB"), &failed) ||
        !CreateFamilyFolders(data, QStringLiteral("ZEV"), &failed)) {
        std::fprintf(stderr, "cannot create the folders under %s %s\n", qPrintable(root), qPrintable(failed));
        return false;
    }
    // The program's own store writes the settings, where the program reads
    // them once XDG_CONFIG_HOME points there.
    platform::setSettingsFolder(config);
    const bool saved = SaveUserDataFolder(QStringLiteral("KOB"), data) && SaveUserDataFolder(QStringLiteral("ZEV"), data) &&
                       platform::SaveSetting(LanguageSettingsApp, QStringLiteral("Language"), QStringLiteral("Language"),
                                             language);
    // Cleared whether or not the writes succeeded.
    platform::setSettingsFolder(QString());
    if (!saved) {
        std::fprintf(stderr, "cannot write the settings under %s\n", qPrintable(config));
        return false;
    }
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    qputenv("XDG_DATA_HOME", share.toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    return true;
}

} // namespace bench
