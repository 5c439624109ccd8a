#pragma once
// The shell's folder browser, and the message that a folder could not be
// created.

#include <QString>

class QWidget;

// Asks the user for a folder through the program's prompts service, opening
// at `startFolder` when one is given. Returns the chosen folder without a
// final separator (the root "/" keeps it), or "" when the user cancels.
QString BrowseForFolder(QWidget *owner, const QString &startFolder, const QString &title);

// Shows that a data folder could not be created (nothing was saved).
void ShowCannotCreateFolder(QWidget *owner, const QString &folder);
