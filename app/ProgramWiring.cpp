#include "ProgramWiring.h"

#include "device/ui/frmUploadDevice.h"
#include "kob/ui/KobReportCommands.h"
#include "shell/LanguageFiles.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/CompanyLogo.h"
#include "zev/ui/frmZEVBasicReport.h"
#include "zev/ui/frmZEVVGraph.h"

#include <QString>

void ConnectProgramWindows()
{
    frmMainHooks &hooks = frmMain::hooks();

    // "Device --> PC": StartProcess, then the upload window modal, owned by
    // the main window. A language switch translates the upload window, then
    // unloads it (which stops its run).
    hooks.UploadPcDevice = [] { ShowUploadDeviceWindow(frmMain::current()); };
    RegisterTranslator(QStringLiteral("frmUploadDevice"), &TranslateFrmUploadDevice);
    SetUploadWindowUnloader(&UnloadFrmUploadDevice);

    // "KOB  test Files", the Excel export, the knee-standard rebuilds and
    // the knee-method boxes; the KOB report's translator.
    ConnectKOBReportCommands();
    // Opening a KOB report file first hides the ZEV report.
    hooks.KOBFiles = [openKob = hooks.KOBFiles] {
        HideZEVBasicReport();
        if (openKob)
            openKob();
    };

    // "ZEV test Files" and "ZEV basic report": the ZEV report, modal over the
    // main window; the translators of the report and its graph.
    hooks.ZEVFiles = [] { OpenZEVTestFileCommand(frmMain::current()); };
    hooks.ZEVBR = [] { ShowZEVBasicReport(frmMain::current()); };
    RegisterTranslator(QStringLiteral("frmZEVBasicReport"), &TranslateFrmZEVBasicReport);
    RegisterTranslator(QStringLiteral("frmZEVVGraph"), &TranslateFrmZEVVGraph);

    // "Company Logo insert": import a picture, then show it on the report
    // windows.
    hooks.CompanyLogo = [] { InsertCompanyLogo(frmMain::current()); };
}

int StartProgram()
{
    ConnectProgramWindows();
    frmMain &main = frmMain::instance();
    const int status = main.Form_Load();
    if (status == frmMain::StartupOk)
        main.show();
    return status;
}
