#include "shell/ui/ShellTranslators.h"

#include "shell/LanguageFiles.h"
#include "shell/ui/frmAbout.h"
#include "shell/ui/frmGeneralSetting.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/frmProcessProgress.h"
#include "shell/ui/ShellPictures.h"
#include "shell/Version.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

namespace {

QString T(const char *key)
{
    return GetLangText(QString::fromLatin1(key));
}

// Menu entries of the main window and their keys, in the order they are
// written. Not translated: the batch-convert entries, "Polski" and the three
// knee-method boxes.
const char *const kMainMenuKeys[][2] = {
    {"mnFiles", "frmMain.mnfiles.Caption"},
    {"mnView", "frmMain.mnView.Caption"},
    {"mnTemplate", "frmMain.mnTemplate.Caption"},
    {"mnPCC", "frmMain.mnPCC.Caption"},
    {"mnLangue", "frmMain.mnLangue.Caption"},
    {"mnOpen", "frmMain.mnOpen.Caption"},
    {"mnKOBFiles", "frmMain.mnKOBFiles.Caption"},
    {"mnZEVFiles", "frmMain.mnZEVFiles.Caption"},
    {"mnZEVRefFile", "frmMain.mnZEVRefFile.Caption"},
    {"mnSave", "frmMain.mnSave.Caption"},
    {"mnOverriteFile", "frmMain.mnOverriteFile.Caption"},
    {"mnSaveFile", "frmMain.mnSaveFile.Caption"},
    {"mnSaveCombFile", "frmMain.mnSaveCombFile.Caption"},
    {"mnSavetestplan", "frmMain.mnSavetestplan.Caption"},
    {"mnSTPKOB", "frmMain.mnSTPKOB.Caption"},
    {"mnSTPZEV", "frmMain.mnSTPZEV.Caption"},
    {"mnSRF", "frmMain.mnSRF.Caption"},
    {"mnSRFKOB", "frmMain.mnSRFKOB.Caption"},
    {"mnSRFZEV", "frmMain.mnSRFZEV.Caption"},
    {"mnDataFilesPath", "frmMain.mnDataFilesPath.Caption"},
    {"mnClose", "frmMain.mnClose.Caption"},
    {"mnUplad", "frmMain.mnUplad.Caption"},
    {"mnUploadPcDevice", "frmMain.mnUploadPcDevice.Caption"},
    {"mnGenSetting", "frmMain.mnGenSetting.Caption"},
    {"mnKOBFP", "frmMain.mnKOBFP.Caption"},
    {"mnZEVFP", "frmMain.mnZEVFP.Caption"},
    {"mnZEVRTCV", "frmMain.mnZEVRTCV.Caption"},
    {"mnDT", "frmMain.mnDT.Caption"},
    {"mnCom", "frmMain.mnCom.Caption"},
    {"mnRS232", "frmMain.mnRS232.Caption"},
    {"mnUSB", "frmMain.mnUSB.Caption"},
    {"mnExportReport", "frmMain.mnExportReport.Caption"},
    {"mnExcel", "frmMain.mnExcel.Caption"},
    {"mnWord", "frmMain.mnWord.Caption"},
    {"mnPrint", "frmMain.mnPrint.Caption"},
    {"mnPrinter", "frmMain.mnPrinter.Caption"},
    {"mnNCopy", "frmMain.mnNCopy.Caption"},
    {"mnPDF", "frmMain.mnPDF.Caption"},
    {"mnPrintoutSetting", "frmMain.mnPrintoutSetting.Caption"},
    {"mnCLogo", "frmMain.mnCLogo.Caption"},
    {"mnWindingDiag", "frmMain.mnWindingDiag.Caption"},
    {"mnNotes", "frmMain.mnNotes.Caption"},
    {"mnKOBCR", "frmMain.mnKOBCR.Caption"},
    {"mnKOBCRIEEE30", "frmMain.mnKOBCRIEEE30.Caption"},
    {"mnKOBIEEE45", "frmMain.mnKOBIEEE45.Caption"},
    {"mnKOBANSIIEC1050", "frmMain.mnKOBANSIIEC1050.Caption"},
    {"mnKOBER", "frmMain.mnKOBER.Caption"},
    {"mnKOBERIEEE30", "frmMain.mnKOBERIEEE30.Caption"},
    {"mnKOBERIEEE45", "frmMain.mnKOBERIEEE45.Caption"},
    {"mnKOBERANSIIEC1050", "frmMain.mnKOBERANSIIEC1050.Caption"},
    {"mnZEVBR", "frmMain.mnZEVBR.Caption"},
    {"mnZEVAR", "frmMain.mnZEVAR.Caption"},
    {"mnZEVARLTC", "frmMain.mnZEVARLTC.Caption"},
    {"mnSPWOC", "frmMain.mnSPWOC.Caption"},
    {"mnSPWCMD", "frmMain.mnSPWCMD.Caption"},
    {"mnZEVAC3PR", "frmMain.mnZEVAC3PR.Caption"},
    {"mnZEVHRR", "frmMain.mnZEVHRR.Caption"},
    {"mnKOBOVERLAYTF", "frmMain.mnKOBOVERLAYTF.Caption"},
    {"mnOZEVTF", "frmMain.mnOZEVTF.Caption"},
    {"mnTemplateKOB", "frmMain.mnTemplateKOB.Caption"},
    {"mnTemplateZEV", "frmMain.mnTemplateZEV.Caption"},
    {"mnuIP", "frmMain.mnuIP.Caption"},
    {"mnuAnglais", "frmMain.mnuAnglais.Caption"},
    {"mnuFrancais", "frmMain.mnuFrancais.Caption"},
    {"mnTool", "frmMain.mnuTool.Caption"},
    {"mnRepair", "frmMain.mnuRepair.Caption"},
    {"mnuAbout", "frmMain.mnuAbout.Caption"},
};

} // namespace

void TranslateFrmMain()
{
    frmMain *main = frmMain::current();
    if (!main)
        return;
    main->setWindowIcon(AppIcon());
    main->setWindowTitle(T("frmMain.Caption"));
    for (const auto &row : kMainMenuKeys)
        if (QAction *entry = main->menuEntry(QString::fromLatin1(row[0])))
            entry->setText(T(row[1]));
    main->setStatusText(T("frmMain.stBar1.Panels.Text.Welcome") + ProgramVersion);
}

void TranslateFrmGeneralSetting()
{
    frmGeneralSetting &w = frmGeneralSetting::instance();
    w.setWindowIcon(AppIcon());
    w.setWindowTitle(T("frmGeneralSetting.Caption"));
    w.lbKOBFilesPath->setText(T("frmGeneralSetting.lbKOBFilesPath.Caption"));
    w.lbZEVFilesPath->setText(T("frmGeneralSetting.lbZEVFilesPath.Caption"));
    w.btChangeKOBFilePath->setText(T("frmGeneralSetting.btChangeKOBFilePath.Caption"));
    w.btChangeZEVFilePath->setText(T("frmGeneralSetting.btChangeZEVFilePath.Caption"));
    w.btOk->setText(T("frmGeneralSetting.btOk.Caption"));
    w.lbInfomationOldPath->setText(T("frmGeneralSetting.lbInfomationOldPath.Caption"));
    w.lbOldPath->setText(T("frmGeneralSetting.lbOldPath.Caption"));
    w.MessageBox_NoDirData->setText(T("frmGeneralSetting.MessageBox_NoDirData.Caption "));
    w.MessageBox_AreYouSureToChange->setText(T("frmGeneralSetting.MessageBox_AreYouSureToChange.Caption "));
}

void TranslateFrmProcessProgress()
{
    frmProcessProgress &w = frmProcessProgress::instance();
    w.setWindowIcon(AppIcon());
    w.lbTexteStatus->setText(T("frmProcessProgress.lbTexteStatus.Caption"));
}

void TranslateFrmAbout()
{
    frmAbout &w = frmAbout::instance();
    w.setWindowIcon(AppIcon());
    w.setWindowTitle(T("frmAbout.Caption"));
    w.lbSoftwareVersion->setText(T("frmAbout.lbSoftwareVersion.Caption") + QLatin1Char(' ') + ProgramVersion);
    w.setAddressText(T("frmAbout.lbAddress"));
    w.lblHalvexBrelwin->setText(T("frmAbout.lblHalvexBrelwin"));
}

void RegisterShellTranslators()
{
    RegisterTranslator(QStringLiteral("frmProcessProgress"), TranslateFrmProcessProgress);
    RegisterTranslator(QStringLiteral("frmAbout"), TranslateFrmAbout);
    RegisterTranslator(QStringLiteral("frmMain"), TranslateFrmMain);
    RegisterTranslator(QStringLiteral("frmGeneralSetting"), TranslateFrmGeneralSetting);
}
