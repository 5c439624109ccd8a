#pragma once
// TEMPORARY STAND-INS - REMOVE when the shared file services (FileExists.h,
// fncFiles.h, modFiles.h and the program launcher) are on main: replace the
// includes of this header by those and drop the "standin::" prefixes.

#include "platform/ProgramFolder.h"
#include "platform/Prompts.h"

#include <QFileInfo>
#include <QProcess>
#include <QString>

namespace standin {

inline bool FileExists(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.isReadable();
}

inline bool IsDirectoryPath(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

inline QString BrowseForFolder(QWidget *owner, const QString &startFolder, const QString &title,
                               bool /*includeFiles*/ = false, bool /*newStyle*/ = true)
{
    return platform::prompts().browseFolder(owner, startFolder, title);
}

// Starts the program without arguments in the program folder; no wait.
inline int LaunchCommandLine(const QString &command)
{
    return QProcess::startDetached(command, {}, platform::programFolder()) ? 1 : 0;
}

} // namespace standin
