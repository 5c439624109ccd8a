/*
 * Opens the KOB and ZEV test files and chooses the company logo picture through the program's
 * prompts service. chooseTestFile is the common step: it remembers a non-null start folder and
 * opens the dialog there, owned by the main window. It then saves the chosen file's folder under
 * the family's name in the last-folder settings. The two open functions pick a start folder from
 * the shown data folder and store the chosen file in KobTestFilePath or ZevTestFilePath.
 * SelectLogoPictureFile imports the picture under a BusyScope and turns each failure status into a
 * message.
 */
#include "shell/ui/TestFileDialogs.h"

#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "platform/FolderTests.h"
#include "platform/ui/Prompts.h"
#include "shell/LogoImage.h"
#include "shell/DataFolders.h"
#include "shell/LanguageFiles.h"
#include "shell/ShellState.h"
#include "shell/ui/BusyScope.h"
#include "shell/ui/ProgramMainWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace {

// Where the last test-file dialog started: the ZEV dialog starts there when
// its data folder has gone.
QString &lastStartFolder()
{
    static QString folder;
    return folder;
}

QString chooseTestFile(const QString &family, const QString &startFolder, const QString &filter)
{
    // A null start keeps the previous dialog's folder; any non-null start, even an empty one,
    // replaces it.
    if (!startFolder.isNull())
        lastStartFolder() = startFolder;
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Test");
    request.startFolder = lastStartFolder();
    request.filter = filter;
    const QString chosen = platform::prompts().openFile(ProgramMainWindow(), request);
    if (chosen.isEmpty())
        return QString();
    // Only a chosen file updates the setting, so a cancel leaves it as it was. Example:
    // "/data/KOB/Files/Run1/3-1.txt" stores "/data/KOB/Files/Run1/".
    platform::SaveSetting(SettingsApp, LastFolderSection, family, GetFolderOfPath(chosen));
    return chosen;
}

} // namespace

QString KOBTestFileFilter()
{
    // Both letter cases of the extension are listed so that either matches where file names are
    // case-sensitive.
    return GetLangText(QStringLiteral("frmMain.cdOpenKOBTestFile.Filter")) + QStringLiteral(" (*.txt *.TXT)");
}

QString ZEVTestFileFilter()
{
    return GetLangText(QStringLiteral("frmMain.cdOpenZEVTestFile.Filter")) + QStringLiteral(" (*.zev *.ZEV)");
}

QString OpenKOBTestFileDialog()
{
    const QString folder = ShownDataFolder(QStringLiteral("KOB"));
    QString start;
    // With no data folder the dialog starts at the root. With a folder that is gone, it starts at
    // that folder's KOB/Files path: "/data" gives "/data/KOB/Files".
    if (folder.isEmpty())
        start = QDir::rootPath();
    else if (FolderExistsFso(folder))
        start = folder;
    else
        start = QDir(folder).filePath(QStringLiteral("KOB/Files"));
    const QString chosen = chooseTestFile(QStringLiteral("KOB"), start, KOBTestFileFilter());
    if (!chosen.isEmpty())
        KobTestFilePath = chosen;
    return chosen;
}

QString OpenZEVTestFileDialog()
{
    const QString folder = ShownDataFolder(QStringLiteral("ZEV"));
    QString start;  // null: where the last dialog started
    // With no data folder, the dialog starts at ZEV/Files in the program folder. A folder that is
    // gone leaves start null, so the last dialog's folder is used.
    if (folder.isEmpty())
        start = QDir(platform::programFolder()).filePath(QStringLiteral("ZEV/Files"));
    else if (FolderExistsFso(folder))
        start = folder;
    const QString chosen = chooseTestFile(QStringLiteral("ZEV"), start, ZEVTestFileFilter());
    if (!chosen.isEmpty())
        ZevTestFilePath = chosen;
    return chosen;
}

QString ReopenKOBTestFile()
{
    // Shows no dialog: gives KobTestFilePath as it stands, empty until a file has been stored
    // there.
    return KobTestFilePath;
}

QString LogoPicturePath;

QString LogoPictureFilter()
{
    // Every format the picture reader reads, whatever the letter case of the
    // extension (file names are case-sensitive here).
    return PictureFilter(GetLangText(QStringLiteral("frmMain.cdOpenLogo.Caption")),
                         QImageReader::supportedImageFormats());
}

bool SelectLogoPictureFile(QWidget *owner)
{
    platform::FileDialogRequest request;
    request.title = GetLangText(QStringLiteral("frmMain.cdOpenLogo.Caption"));
    request.filter = LogoPictureFilter();
    request.hideFilterPatterns = true;
    const QString chosen = platform::prompts().openFile(owner, request);
    if (chosen.isEmpty())
        return true;
    LogoPicturePath = chosen;

    const QString logoPath = LogoWritePath();
    LogoImportResult result;
    {
        // The busy window shows, its dots moving, while the picture is read.
        const BusyScope busy;
        // The scope ends before any message is shown, so the busy flag is cleared and the busy
        // window hidden first.
        result = ImportLogoPicture(chosen, logoPath);
    }
    // The picture's own size, when it could be found.
    const QString pictureSize =
        result.fullSize.isValid()
            ? QStringLiteral(" (%1 \u00D7 %2)").arg(result.fullSize.width()).arg(result.fullSize.height())
            : QString();
    // Example: a picture too large at 4000 by 3000 pixels gets " (4000 × 3000)" after its path;
    // the PictureNotRead and LogoNotWritten messages never carry a size.
    QString text;
    switch (result.status) {
    case LogoImportStatus::Imported:
        // A successful import returns false and shows no message.
        return false;
    case LogoImportStatus::PictureNotRead:
        text = GetLangText(QStringLiteral("frmProcessLogo.MsgPictureNotRead")) + QLatin1Char(' ') +
               QDir::toNativeSeparators(chosen);
        break;
    case LogoImportStatus::PictureTooLarge:
        text = GetLangText(QStringLiteral("frmProcessLogo.MsgPictureTooLarge")) + QLatin1Char(' ') +
               QDir::toNativeSeparators(chosen) + pictureSize;
        break;
    case LogoImportStatus::PictureTookTooLong:
        text = GetLangText(QStringLiteral("frmProcessLogo.MsgPictureTookTooLong")) + QLatin1Char(' ') +
               QDir::toNativeSeparators(chosen) + pictureSize;
        break;
    case LogoImportStatus::PictureUnusable:
        text = GetLangText(QStringLiteral("frmProcessLogo.MsgPictureUnusable")) + QLatin1Char(' ') +
               QDir::toNativeSeparators(chosen) + pictureSize;
        break;
    case LogoImportStatus::LogoNotWritten:
        // This message names the logo's target path, not the chosen picture.
        text = GetLangText(QStringLiteral("frmProcessLogo.MsgLogoNotSaved")) + QLatin1Char(' ') +
               QDir::toNativeSeparators(logoPath);
        break;
    }
    // Every failure status ends here with one critical message and a return of true.
    platform::prompts().message(owner, text, QString(), platform::PromptIcon::Critical, QMessageBox::Ok,
                                QMessageBox::Ok);
    return true;
}
