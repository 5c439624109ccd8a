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

namespace {

QString T(const char *key)
{
    return GetLangText(QString::fromLatin1(key));
}

} // namespace

void TranslateFrmGeneralSetting()
{
    frmGeneralSetting *w = WindowToTranslate<frmGeneralSetting>("frmGeneralSetting.Caption");
    if (!w)
        return;
    w->lbKOBFilesPath->setText(T("frmGeneralSetting.lbKOBFilesPath.Caption"));
    w->lbZEVFilesPath->setText(T("frmGeneralSetting.lbZEVFilesPath.Caption"));
    w->btChangeKOBFilePath->setText(T("frmGeneralSetting.btChangeKOBFilePath.Caption"));
    w->btChangeZEVFilePath->setText(T("frmGeneralSetting.btChangeZEVFilePath.Caption"));
    w->btOk->setText(T("frmGeneralSetting.btOk.Caption"));
    w->lbInfomationOldPath->setText(T("frmGeneralSetting.lbInfomationOldPath.Caption"));
    w->lbOldPath->setText(T("frmGeneralSetting.lbOldPath.Caption"));
    w->MessageBox_NoDirData->setText(T("frmGeneralSetting.MessageBox_NoDirData.Caption "));
    w->MessageBox_AreYouSureToChange->setText(T("frmGeneralSetting.MessageBox_AreYouSureToChange.Caption "));
}

void TranslateFrmProcessProgress()
{
    frmProcessProgress *w = WindowToTranslate<frmProcessProgress>(nullptr);
    if (!w)
        return;
    w->lbTexteStatus->setText(T("frmProcessProgress.lbTexteStatus.Caption"));
}

void TranslateFrmAbout()
{
    frmAbout *w = WindowToTranslate<frmAbout>("frmAbout.Caption");
    if (!w)
        return;
    w->lbSoftwareVersion->setText(T("frmAbout.lbSoftwareVersion.Caption") + QLatin1Char(' ') + ProgramVersion);
    w->setAddressText(T("frmAbout.lbAddress"));
    w->lblHalvexBrelwin->setText(T("frmAbout.lblHalvexBrelwin"));
}

void RegisterShellTranslators()
{
    RegisterTranslator(QStringLiteral("frmCompensedResistanceSetting"), TranslateFrmCompensedResistanceSetting);
    RegisterTranslator(QStringLiteral("frmProcessProgress"), TranslateFrmProcessProgress);
    RegisterTranslator(QStringLiteral("frmAbout"), TranslateFrmAbout);
    RegisterTranslator(QStringLiteral("frmGeneralSetting"), TranslateFrmGeneralSetting);
    // A program-wide window made after a language switch gets its texts
    // when it is made, from the translator registered under its name.
    platform::setSingleWindowCreatedHook([](QWidget *window) { TranslateWindow(window->objectName()); });
}
