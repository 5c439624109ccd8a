#pragma once
// The data-folder settings window: shows the KOB and ZEV data folders and
// lets the user choose another parent folder for either family.

#include <QDialog>

class QLabel;
class QPushButton;

class frmGeneralSetting : public QDialog {
    Q_OBJECT
public:
    // The program-wide instance, created hidden on first use (owned by the
    // main window when there is one).
    static frmGeneralSetting &instance();
    static bool isLoaded();
    static void unload();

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
    explicit frmGeneralSetting(QWidget *owner);
    void changeFamilyFolder(const QString &family, QLabel *label);
};
