#pragma once
// The shell's folder browser, and the message that a folder could not be
// created.

#include <QString>

class QWidget;

// Asks the user for a folder through the program's prompts service, opening
// at `startFolder` when one is given. Returns the chosen folder without a
// final separator (the root "/" keeps it), or "" when the user cancels.
// `includeFiles` and `newStyle` are the browser options the callers pass; the
// prompts service offers one folder dialog, so they change nothing here.
QString BrowseForFolder(QWidget *owner, const QString &startFolder, const QString &title, bool includeFiles = false,
                        bool newStyle = true);

// Shows that a data folder could not be created (nothing was saved).
void ShowCannotCreateFolder(QWidget *owner, const QString &folder);
