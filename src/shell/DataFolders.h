#pragma once
// The data folders of the two instrument families: under a parent folder P,
// P/KOB with P/KOB/Files and P/ZEV with P/ZEV/Files. The parents are kept in
// the settings Parvane / "UserFileTransfert" / "KOB" and "ZEV".

#include <QString>

inline const QString SettingsApp = QStringLiteral("Parvane");
inline const QString LanguageSettingsApp = QStringLiteral("Parvanne");
// Section of the data folders chosen by the user, and of the last folder an
// open dialog used.
inline const QString UserDataFolderSection = QStringLiteral("UserFileTransfert");
inline const QString LastFolderSection = QStringLiteral("FileTransfert");

// The parent data folder of a family ("KOB" or "ZEV") as the settings keep it.
QString UserDataFolder(const QString &family);
// Stores it; false when it could not be stored.
bool SaveUserDataFolder(const QString &family, const QString &parent);

// The label text of a family's data folder: parent, "/", family, "/Files",
// and a final "/" when asked. An empty parent gives "/KOB/Files".
QString DataFolderLabel(const QString &parent, const QString &family, bool finalSeparator);

// When parent/family is not a folder, creates it and then parent/family/Files
// (an existing family folder is left as it is, also without its Files
// folder). Returns false, with the folder that failed, when a folder could
// not be created.
bool CreateFamilyFolders(const QString &parent, const QString &family, QString *failedFolder = nullptr);

// The data folder of a family ("KOB" or "ZEV") as the program shows it: set
// at start-up and by the settings window, shown by that window, and the
// folder the test-file open dialogs start in. Empty until set.
QString ShownDataFolder(const QString &family);
void SetShownDataFolder(const QString &family, const QString &folder);
