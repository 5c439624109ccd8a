/*
 * Builds the data-folder settings window and handles its buttons. Each family row shows its folder
 * text from ShownDataFolder beside a Change button. changeFamilyFolder asks for a parent folder,
 * confirms, creates the family's folders there, saves the choice and refreshes the shown text. A
 * change is saved as soon as it is confirmed, so OK only hides the window, which is parented to
 * the program's main window.
 */
#include "shell/ui/frmGeneralSetting.h"

#include "platform/FileExists.h"
#include "platform/SettingsStore.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/WidgetTwips.h"
#include "shell/DataFolders.h"
#include "shell/ui/ProgramMainWindow.h"
#include "shell/ui/FolderBrowser.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

frmGeneralSetting::frmGeneralSetting()
    : QDialog(ProgramMainWindow())
{
    setObjectName(QStringLiteral("frmGeneralSetting"));
    setWindowTitle(QStringLiteral("General Setting"));
    const int dpi = LogicalDpiOf(this);
    auto rect = [dpi](QWidget *w, int l, int t, int wd, int h) { SetGeometryTwips(w, l, t, wd, h, dpi); };

    auto pathLabel = [this](const QString &name) {
        auto *l = new QLabel(this);
        l->setObjectName(name);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        // The path can be selected with the mouse for copying, but not edited.
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setTextFormat(Qt::PlainText);  // a folder's name is never markup
        return l;
    };
    auto label = [this](const QString &name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    auto button = [this](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        // No button becomes default on taking focus, so Enter always goes to OK, the one default
        // button.
        b->setAutoDefault(false);
        return b;
    };

    // One row of a family's data folder: its title, the folder and "Change".
    auto familyRow = [&](const QString &family, int top, QLabel *&title, QLabel *&folder, QPushButton *&change) {
        // Names and texts come from the family, e.g. "lbKOBFilesPath" and "KOB files path". The
        // KOB row starts at 240 twips and the ZEV row at 1140, 900 apart.
        title = label(QStringLiteral("lb%1FilesPath").arg(family), family + QStringLiteral(" files path"));
        rect(title, 240, top, 7920, 285);
        folder = pathLabel(QStringLiteral("txtCurrent%1FilesPath").arg(family));
        rect(folder, 240, top + 300, 5520, 375);
        change = button(QStringLiteral("btChange%1FilePath").arg(family), QStringLiteral("Change"));
        rect(change, 5880, top + 270, 2280, 435);
    };
    familyRow(QStringLiteral("KOB"), 240, lbKOBFilesPath, txtCurrentKOBFilesPath, btChangeKOBFilePath);
    familyRow(QStringLiteral("ZEV"), 1140, lbZEVFilesPath, txtCurrentZEVFilesPath, btChangeZEVFilePath);

    lbInfomationOldPath = label(QStringLiteral("lbInfomationOldPath"),
                                QStringLiteral("Files already stored stay in the old folder."));
    lbInfomationOldPath->setWordWrap(true);
    rect(lbInfomationOldPath, 240, 2040, 5520, 480);
    lbOldPath = label(QStringLiteral("lbOldPath"), QString());
    lbOldPath->setWordWrap(true);
    rect(lbOldPath, 240, 2520, 5520, 480);

    btOk = button(QStringLiteral("btOk"), QStringLiteral("OK"));
    btOk->setDefault(true);
    rect(btOk, 5880, 2520, 2280, 435);

    MessageBox_NoDirData = label(QStringLiteral("MessageBox_NoDirData"), QString());
    MessageBox_NoDirData->hide();
    // changeFamilyFolder reads the Yes/No question from this hidden label's text, so whatever text
    // the label holds is what gets asked.
    MessageBox_AreYouSureToChange = label(QStringLiteral("MessageBox_AreYouSureToChange"),
                                          QStringLiteral("Are you sure to change the data folder?"));
    MessageBox_AreYouSureToChange->hide();
    // These two only hold the texts of message boxes and are never shown.
    for (QLabel *holder : {MessageBox_NoDirData, MessageBox_AreYouSureToChange})
        holder->setProperty("textHolder", true);

    setFixedSize(TwipsToPixels(8400, dpi), TwipsToPixels(3180, dpi));

    connect(btChangeKOBFilePath, &QPushButton::clicked, this, &frmGeneralSetting::btChangeKOBFilePath_Click);
    connect(btChangeZEVFilePath, &QPushButton::clicked, this, &frmGeneralSetting::btChangeZEVFilePath_Click);
    connect(btOk, &QPushButton::clicked, this, &frmGeneralSetting::btOk_Click);
}

void frmGeneralSetting::Form_Load()
{
    // Each load reads both folders again, so the labels show the current ShownDataFolder values.
    ShowDataFolders();
}

void frmGeneralSetting::ShowDataFolders()
{
    txtCurrentKOBFilesPath->setText(ShownDataFolder(QStringLiteral("KOB")));
    txtCurrentZEVFilesPath->setText(ShownDataFolder(QStringLiteral("ZEV")));
}

void frmGeneralSetting::changeFamilyFolder(const QString &family, QLabel *label)
{
    const QString parent =
        BrowseForFolder(ProgramMainWindow(), QString(), QStringLiteral("Please select a folder:"));
    // An empty result means the browser was cancelled; then nothing is asked or changed.
    if (!parent.isEmpty()) {
        const QMessageBox::StandardButton answer =
            platform::prompts().message(this, MessageBox_AreYouSureToChange->text(), QString(),
                                        platform::PromptIcon::None, QMessageBox::Yes | QMessageBox::No);
        // Any answer other than No goes ahead with the change.
        if (answer != QMessageBox::No) {
            QString failed;
            // Folders are created before anything is saved. On failure the message names the
            // folder that could not be made, and the setting and label stay as they were.
            if (!CreateFamilyFolders(parent, family, &failed)) {
                ShowCannotCreateFolder(this, failed);
            } else {
                SaveUserDataFolder(family, parent);
                // The shown text is rebuilt from the saved folder, and the label reads it back
                // through ShownDataFolder, so it matches what other code gets from there.
                SetShownDataFolder(family, DataFolderLabel(UserDataFolder(family), family, true));
                label->setText(ShownDataFolder(family));
            }
        }
    }
    // Runs on every path, cancelled or not, bringing this window back in front after the folder
    // browser, which is owned by the main window.
    raise();
    activateWindow();
}

void frmGeneralSetting::btChangeKOBFilePath_Click()
{
    changeFamilyFolder(QStringLiteral("KOB"), txtCurrentKOBFilesPath);
}

void frmGeneralSetting::btChangeZEVFilePath_Click()
{
    changeFamilyFolder(QStringLiteral("ZEV"), txtCurrentZEVFilesPath);
}

void frmGeneralSetting::btOk_Click()
{
    // Changes were saved at each Change, so OK has nothing to store.
    hide();
}
