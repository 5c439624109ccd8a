/*
 * Tests for folders, the folder part of a path, and the import of a chosen picture as the company
 * logo. Both folder tests go through QFileInfo and treat an empty path as no folder.
 * SelectLogoPictureFile stores the chosen path in LogoPicturePath and passes it to
 * ImportLogoPicture with LogoWritePath as the target. It then turns the import status into its
 * return value and, on failure, into a message.
 */
#include "shell/fncFiles.h"

#include "platform/Prompts.h"
#include "shell/LogoImage.h"
#include "shell/fncDataFolders.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

bool FolderExistsFso(const QString &path)
{
    // An empty path counts as no folder before QFileInfo is asked.
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool IsDirectoryPath(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isDir();
}

QString GetFolderOfPath(const QString &path)
{
    // Example: in "/data/Run1/3-1.txt" the last '/' is at index 10, so left(11) gives
    // "/data/Run1/".
    qsizetype last = path.lastIndexOf(QLatin1Char('/'));
#ifdef Q_OS_WIN
    // On Windows a backslash after the last slash wins, so a path with mixed separators still
    // splits at the last of either.
    last = std::max(last, path.lastIndexOf(QLatin1Char('\\')));
#endif
    if (last < 0)
        return QString();
    return path.left(last + 1);
}

QString LogoPicturePath;

QString LogoPictureFilter()
{
    // Letter classes: file names are case-sensitive here, and pictures come
    // as .jpg, .JPG, .Jpg...
    return QStringLiteral("Image Files (*.[jJ][pP][gG] *.[jJ][pP][eE][gG] *.[bB][mM][pP])");
}

bool SelectLogoPictureFile(QWidget *owner)
{
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Image Files");
    request.filter = LogoPictureFilter();
    const QString chosen = platform::prompts().openFile(owner, request);
    // A cancelled dialog gives an empty path: the call returns true, nothing is imported or shown,
    // and LogoPicturePath keeps its earlier value.
    if (chosen.isEmpty())
        return true;
    // The choice is stored before the import, so it stays recorded even when the import fails.
    LogoPicturePath = chosen;

    const QString logoPath = LogoWritePath();
    const LogoImportResult result = ImportLogoPicture(chosen, logoPath);
    if (result.status == LogoImportStatus::Imported)
        return false;
    // Any status other than Imported and PictureNotRead is reported as the logo not saved, and
    // that message names the logo path rather than the picture.
    const bool notRead = result.status == LogoImportStatus::PictureNotRead;
    const QString text =
        notRead ? LangTextOr(QStringLiteral("frmProcessLogo.MsgPictureNotRead"),
                             QStringLiteral("The picture could not be read; the company logo is unchanged:"))
                : LangTextOr(QStringLiteral("frmProcessLogo.MsgLogoNotSaved"),
                             QStringLiteral("The company logo could not be saved; the previous logo is kept:"));
    platform::prompts().message(owner, text + QLatin1Char(' ') + QDir::toNativeSeparators(notRead ? chosen : logoPath),
                                QString(), platform::PromptIcon::Critical, QMessageBox::Ok, QMessageBox::Ok);
    return true;
}
