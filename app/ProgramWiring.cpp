#include "ProgramWiring.h"

#include "device/ui/frmUploadDevice.h"
#include "kob/ui/KobReportCommands.h"
#include "kob/ui/KobShellHooks.h"
#include "kob/ui/frmKOBCondensedReport.h"
#include "shell/LanguageFiles.h"
#include "shell/ui/CompanyLogo.h"
#include "shell/ui/TestFileDialogs.h"
#include "shell/ui/frmMain.h"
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

    // "KOB  test Files" (which first hides the ZEV report), the Excel export
    // and the three knee-standard rebuilds (by the index of their knee box);
    // the KOB report's translator.
    hooks.KOBFiles = [] {
        HideZEVBasicReport();
        OpenKOBReportFile();
    };
    hooks.ExportExcel = &ExportKOBReportFile;
    hooks.KOBCRKnee = [](int kneeBox) { RebuildKOBReportForKnee(KneeStandardOfBox(kneeBox)); };
    RegisterTranslator(QStringLiteral("frmKOBCondensedReport"), &TranslateFrmKOBCondensedReport);

    // The KOB report's way to the shell: the main window as owner, its status
    // bar and knee-method boxes, and the open dialog of the KOB data folder.
    KobShellHooks kob;
    kob.owner = []() -> QWidget * { return frmMain::current(); };
    kob.status = [](const QString &text) {
        if (frmMain *main = frmMain::current())
            main->setStatusText(text);
    };
    kob.waitForKneeStandard = []() -> std::optional<KneeStandard> {
        frmMain *main = frmMain::current();
        const std::optional<int> box = main ? main->WaitForKneeType() : std::nullopt;
        if (!box)
            return std::nullopt;
        return KneeStandardOfBox(*box);
    };
    kob.chooseReportFile = &OpenKOBTestFileDialog;
    SetKobShellHooks(std::move(kob));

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
