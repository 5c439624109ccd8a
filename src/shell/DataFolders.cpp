/*
 * Builds the label paths and folder trees of the KOB and ZEV data folders, and reads and stores
 * each family's parent folder through the settings store. Each family's shown folder is kept only
 * in memory, in a two-slot array: "ZEV" uses slot 1, and any other family text shares slot 0 with
 * KOB.
 */
#include "shell/DataFolders.h"

#include "platform/FolderTests.h"
#include "platform/SettingsStore.h"

#include <QDir>

namespace {
// The shown data folder of each family: KOB, ZEV.
QString g_shownFolders[2];

QString &shownFolder(const QString &family)
{
    return g_shownFolders[family == QLatin1String("ZEV") ? 1 : 0];
}
} // namespace

QString DataFolderLabel(const QString &parent, const QString &family, bool finalSeparator)
{
    QString label = parent + QLatin1Char('/') + family + QStringLiteral("/Files");
    if (finalSeparator)
        label += QLatin1Char('/');
    return label;
}

bool CreateFamilyFolders(const QString &parent, const QString &family, QString *failedFolder)
{
    if (parent.isEmpty()) {  // never at the root or beside the program
        if (failedFolder)
            *failedFolder = QLatin1Char('/') + family;
        return false;
    }
    const QString familyFolder = QDir(parent).filePath(family);
    // An existing family folder counts as success without checking its Files folder.
    if (FolderExistsFso(familyFolder))
        return true;
    const QString filesFolder = QDir(familyFolder).filePath(QStringLiteral("Files"));
    // The family folder comes first because each mkdir makes only one level.
    for (const QString &folder : {familyFolder, filesFolder}) {
        // mkdir also fails for a folder that already exists, so the second check lets a folder
        // made meanwhile count as created.
        if (!QDir().mkdir(folder) && !FolderExistsFso(folder)) {
            if (failedFolder)
                *failedFolder = folder;
            return false;
        }
    }
    return true;
}

QString UserDataFolder(const QString &family)
{
    return platform::GetSetting(SettingsApp, UserDataFolderSection, family);
}

bool SaveUserDataFolder(const QString &family, const QString &parent)
{
    return platform::SaveSetting(SettingsApp, UserDataFolderSection, family, parent);
}

QString ShownDataFolder(const QString &family)
{
    return shownFolder(family);
}

void SetShownDataFolder(const QString &family, const QString &folder)
{
    shownFolder(family) = folder;
}
