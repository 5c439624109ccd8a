/*
 * Tests a path by opening it read-only: existing as a file is not enough, the open must succeed
 * too.
 */
#include "platform/FileExists.h"


#include <QFile>
#include <QFileInfo>

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    file.close();
    return true;
}
