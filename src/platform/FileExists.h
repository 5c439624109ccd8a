#pragma once

#include <QString>

// True when `path` names a file that exists and can be opened for reading.
// A folder, an empty path and an unreadable file count as missing.
bool FileExists(const QString &path);
