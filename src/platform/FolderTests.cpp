#include "platform/FolderTests.h"


#include <QFileInfo>

#include <algorithm>

bool FolderExistsFso(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString GetFolderOfPath(const QString &path)
{
    qsizetype last = path.lastIndexOf(QLatin1Char('/'));
#ifdef Q_OS_WIN
    last = std::max(last, path.lastIndexOf(QLatin1Char('\\')));
#endif
    if (last < 0)
        return QString();
    return path.left(last + 1);
}
