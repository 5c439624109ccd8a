/*
 * Translators for the settings, busy and About windows, and their registration with the language
 * switch. Each translator gets its window through WindowToTranslate and returns at once when that
 * gives nullptr; otherwise it sets each text from its language key. RegisterShellTranslators pairs
 * each window's name with its translator. It also installs a hook so that a program-wide window
 * made later is translated under its object name.
 */
#include "shell/ui/ShellTranslators.h"

#include "shell/LanguageFiles.h"
#include "platform/ui/SingleWindow.h"
#include "shell/ui/frmAbout.h"
#include "shell/ui/frmCompensedResistanceSetting.h"
#include "shell/ui/frmGeneralSetting.h"
#include "shell/ui/frmProcessProgress.h"
#include "shell/ui/ShellPictures.h"
#include "shell/ui/WindowTranslation.h"
#include "shell/Version.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

using platform::SingleWindow;


void TranslateFrmGeneralSetting()
{
    frmGeneralSetting *w = WindowToTranslate<frmGeneralSetting>("frmGeneralSetting.Caption");
    // A window not made yet is skipped here; once the hook is installed, it is translated when it
    // is made.
    if (!w)
        return;
    w->lbKOBFilesPath->setText(LangText("frmGeneralSetting.lbKOBFilesPath.Caption"));
    w->lbZEVFilesPath->setText(LangText("frmGeneralSetting.lbZEVFilesPath.Caption"));
    w->btChangeKOBFilePath->setText(LangText("frmGeneralSetting.btChangeKOBFilePath.Caption"));
    w->btChangeZEVFilePath->setText(LangText("frmGeneralSetting.btChangeZEVFilePath.Caption"));
    w->btOk->setText(LangText("frmGeneralSetting.btOk.Caption"));
    w->lbInfomationOldPath->setText(LangText("frmGeneralSetting.lbInfomationOldPath.Caption"));
    w->lbOldPath->setText(LangText("frmGeneralSetting.lbOldPath.Caption"));
    w->MessageBox_NoDirData->setText(LangText("frmGeneralSetting.MessageBox_NoDirData.Caption "));
    w->MessageBox_AreYouSureToChange->setText(LangText("frmGeneralSetting.MessageBox_AreYouSureToChange.Caption "));
}

void TranslateFrmProcessProgress()
{
    frmProcessProgress *w = WindowToTranslate<frmProcessProgress>(nullptr);
    if (!w)
        return;
    w->lbTexteStatus->setText(LangText("frmProcessProgress.lbTexteStatus.Caption"));
}

void TranslateFrmAbout()
{
    frmAbout *w = WindowToTranslate<frmAbout>("frmAbout.Caption");
    if (!w)
        return;
    // The version is appended after a space to the translated label, so it shows in every
    // language.
    w->lbSoftwareVersion->setText(LangText("frmAbout.lbSoftwareVersion.Caption") + QLatin1Char(' ') + ProgramVersion);
    w->setAddressText(LangText("frmAbout.lbAddress"));
    w->lblHalvexBrelwin->setText(LangText("frmAbout.lblHalvexBrelwin"));
}

void RegisterShellTranslators()
{
    // The creation hook looks translators up by the window's objectName, so each name registered
    // here must match the object name of its window.
    RegisterTranslator(QStringLiteral("frmCompensedResistanceSetting"), TranslateFrmCompensedResistanceSetting);
    RegisterTranslator(QStringLiteral("frmProcessProgress"), TranslateFrmProcessProgress);
    RegisterTranslator(QStringLiteral("frmAbout"), TranslateFrmAbout);
    RegisterTranslator(QStringLiteral("frmGeneralSetting"), TranslateFrmGeneralSetting);
    // A program-wide window made after a language switch gets its texts
    // when it is made, from the translator registered under its name.
    platform::setSingleWindowCreatedHook([](QWidget *window) { TranslateWindow(window->objectName()); });
}
