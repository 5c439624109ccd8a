#pragma once
// Folder tests and the folder part of a path.

#include <QString>

// True when `path` is an existing folder; false for a file, a missing path,
// an empty path or a bad name.
bool FolderExistsFso(const QString &path);

// The text from the start up to and including the last folder separator; ""
// when the path holds none. "/" gives "/", "/data/KOB/Files/Run1/3-1.txt"
// gives "/data/KOB/Files/Run1/". On Windows builds "\" separates as well.
QString GetFolderOfPath(const QString &path);

// The folder a dialog can start in for `path`: the path itself when it is a
// folder, otherwise the nearest of its parent folders that exists (a file
// gives its own folder). A relative path is taken from the current folder.
// "" for an empty path.
QString NearestExistingFolder(const QString &path);
