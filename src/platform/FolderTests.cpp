/*
 * Path helpers that work on text or on the file system: a folder test, the folder prefix of a
 * path, and the nearest folder that exists.
 */
#include "platform/FolderTests.h"


#include <QDir>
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

QString NearestExistingFolder(const QString &path)
{
    if (path.trimmed().isEmpty())
        return QString();
    QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    // Climbs one parent per pass: for /data/a/b.txt with only /data existing, it tries
    // /data/a/b.txt, then /data/a, then returns /data.
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            return QString();  // not even the root (a bad name)
        folder = parent;
    }
    return folder;
}
