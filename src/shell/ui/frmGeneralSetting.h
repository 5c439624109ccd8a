#pragma once
// The data-folder settings window: shows the KOB and ZEV data folders and
// lets the user choose another parent folder for either family. The folders
// themselves are kept by DataFolders (ShownDataFolder): the window only
// shows and changes them.

#include "platform/ui/SingleWindow.h"

#include <QDialog>

class QLabel;
class QPushButton;

class frmGeneralSetting : public QDialog {
    Q_OBJECT
public:
    // One program-wide window (platform::SingleWindow), made hidden on first
    // use and owned by the main window when there is one. Its load handler
    // shows the data folders.
    void Form_Load();
    // The labels show the data folders as they are now (ShownDataFolder).
    void ShowDataFolders();

    QLabel *lbKOBFilesPath = nullptr;
    QLabel *lbZEVFilesPath = nullptr;
    QLabel *txtCurrentKOBFilesPath = nullptr;
    QLabel *txtCurrentZEVFilesPath = nullptr;
    QPushButton *btChangeKOBFilePath = nullptr;
    QPushButton *btChangeZEVFilePath = nullptr;
    QPushButton *btOk = nullptr;
    QLabel *lbInfomationOldPath = nullptr;
    QLabel *lbOldPath = nullptr;
    QLabel *MessageBox_NoDirData = nullptr;          // hidden: a message text
    QLabel *MessageBox_AreYouSureToChange = nullptr;  // hidden: the Yes/No question

public slots:
    void btChangeKOBFilePath_Click();
    void btChangeZEVFilePath_Click();
    void btOk_Click();

private:
    friend class platform::SingleWindow<frmGeneralSetting>;
    frmGeneralSetting();
    void changeFamilyFolder(const QString &family, QLabel *label);
};
