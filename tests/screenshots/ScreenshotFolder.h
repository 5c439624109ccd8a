#pragma once
// The folder parvane-screenshots writes its pictures into (its argument).

#include <QDir>
#include <QString>

namespace screenshots {

QString &folder();

// The path of a picture in the folder.
inline QString picture(const QString &name)
{
    return QDir(folder()).filePath(name);
}

} // namespace screenshots
