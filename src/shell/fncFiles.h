#pragma once
// Folder tests, the folder part of a path, and the choice of the company
// logo picture.

#include <QString>

class QWidget;

// True when `path` is an existing folder.
bool FolderExistsFso(const QString &path);

// True when the path exists and is a folder; false for a file, a missing path
// or a bad name.
bool IsDirectoryPath(const QString &path);

// The text from the start up to and including the last folder separator; ""
// when the path holds none. "/" gives "/", "/data/KOB/Files/Run1/3-1.txt"
// gives "/data/KOB/Files/Run1/". On Windows builds "\" separates as well.
QString GetFolderOfPath(const QString &path);

// Full path of the picture last chosen as company logo; empty until then.
extern QString LogoPicturePath;

// Asks for a JPEG or bitmap picture (any letter case of the extension) and
// makes it the company logo at its own pixel size (LogoWritePath). True when
// no new logo was written: the user cancelled (nothing shown), or the picture
// could not be read or the logo not written (a message says which, and the
// earlier logo stays). False when the new logo is in place.
bool SelectLogoPictureFile(QWidget *owner = nullptr);

// The open dialog's filter for logo pictures.
QString LogoPictureFilter();
