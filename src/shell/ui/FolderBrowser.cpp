/*
 * Runs the folder prompt and trims trailing separators from the answer; also reports, in a
 * critical message, a folder that could not be created, shown in native form.
 */
#include "shell/ui/FolderBrowser.h"

#include "platform/ui/Prompts.h"
#include "shell/LanguageFiles.h"

#include <QDir>

QString BrowseForFolder(QWidget *owner, const QString &startFolder, const QString &title)
{
    QString folder = platform::prompts().browseFolder(owner, startFolder, title);
    if (folder.isEmpty())
        return QString();
    // No final separator, except for a root that is nothing else ("/", "C:\").
    auto isSeparator = [](QChar c) {
#ifdef Q_OS_WIN
        return c == QLatin1Char('/') || c == QLatin1Char('\\');
#else
        return c == QLatin1Char('/');
#endif
    };
    // Example: "/data/KOB//" loses both slashes and becomes "/data/KOB"; "/" stays as it is
    // because a size of 1 stops the loop.
    while (folder.size() > 1 && isSeparator(folder.back())) {
#ifdef Q_OS_WIN
        // A Windows drive root such as "C:\" keeps its separator: three characters with a colon
        // second.
        if (folder.size() == 3 && folder[1] == QLatin1Char(':'))
            break;
#endif
        folder.chop(1);
    }
    return folder;
}

void ShowCannotCreateFolder(QWidget *owner, const QString &folder)
{
    const QString text = GetLangText(QStringLiteral("frmGeneralSetting.MessageBox_CannotCreateFolder.Caption"));
    platform::prompts().message(owner, text + QLatin1Char(' ') + QDir::toNativeSeparators(folder), QString(),
                                platform::PromptIcon::Critical, QMessageBox::Ok, QMessageBox::Ok);
}
