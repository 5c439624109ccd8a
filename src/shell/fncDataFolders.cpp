/*
 * Builds the label and creates the folders of a family's data as parent/family/Files, and reports
 * a folder that could not be made. CreateFamilyFolders writes the failing path for the caller to
 * pass to ShowCannotCreateFolder. LangTextOr supplies English text when the language file has no
 * value for the key.
 */
#include "shell/fncDataFolders.h"

#include "platform/Prompts.h"
#include "shell/fncFiles.h"
#include "shell/fncLangageFiles.h"

#include <QDir>

QString DataFolderLabel(const QString &parent, const QString &family, bool finalSeparator)
{
    // Always uses forward slashes: ("/data", "KOB", true) gives "/data/KOB/Files/".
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
    // An existing family folder counts as done, without checking its Files folder.
    if (IsDirectoryPath(familyFolder))
        return true;
    const QString filesFolder = QDir(familyFolder).filePath(QStringLiteral("Files"));
    for (const QString &folder : {familyFolder, filesFolder}) {
        // The family folder is made before Files inside it. A folder that exists despite mkdir
        // failing still counts as made.
        if (!QDir().mkdir(folder) && !IsDirectoryPath(folder)) {
            if (failedFolder)
                *failedFolder = folder;
            return false;
        }
    }
    return true;
}

void ShowCannotCreateFolder(QWidget *owner, const QString &folder)
{
    const QString text = LangTextOr(QStringLiteral("frmGeneralSetting.MessageBox_CannotCreateFolder.Caption"),
                                    QStringLiteral("Unable to create the data folder:"));
    platform::prompts().message(owner, text + QLatin1Char(' ') + QDir::toNativeSeparators(folder), QString(),
                                platform::PromptIcon::Critical, QMessageBox::Ok, QMessageBox::Ok);
}

QString LangTextOr(const QString &key, const QString &fallback)
{
    const QString text = GetLangText(key);
    // GetLangText returns the trimmed key when no value is found, so equality with it means the
    // key has no text and the fallback is used.
    return text == key.trimmed() ? fallback : text;
}
