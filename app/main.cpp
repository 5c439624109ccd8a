// ParvaneSoftware: the main window performs the start-up; the program ends
// when it is closed.

#include "device/ui/frmUploadDevice.h"
#include "kob/ui/KobReportCommands.h"
#include "shell/fncLangageFiles.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/frmProcessLogo.h"
#include "zev/ui/frmZEVBasicReport.h"
#include "zev/ui/frmZEVVGraph.h"

#include <QApplication>

namespace {

// Commands of the main window that open the windows of other parts, and the
// windows the language switch translates besides the shell's own.
void connectProgramWindows()
{
    // "Device --> PC": StartProcess, then the upload window modal, owned by
    // the main window.
    frmMain::hooks().UploadPcDevice = [] { ShowUploadDeviceWindow(frmMain::current()); };
    RegisterTranslator(QStringLiteral("frmUploadDevice"), &TranslateFrmUploadDevice);
    SetUploadWindowUnloader(&UnloadFrmUploadDevice);
    // "KOB  test Files", the Excel export, the knee-standard rebuilds and
    // the knee-method boxes; the KOB report's translator.
    ConnectKOBReportCommands();
    // "ZEV test Files" and "ZEV basic report": the ZEV report, modal over the
    // main window.
    frmMain::hooks().ZEVFiles = [] { OpenZEVTestFileCommand(frmMain::current()); };
    frmMain::hooks().ZEVBR = [] { ShowZEVBasicReport(frmMain::current()); };
    RegisterTranslator(QStringLiteral("frmZEVBasicReport"), &TranslateFrmZEVBasicReport);
    RegisterTranslator(QStringLiteral("frmZEVVGraph"), &TranslateFrmZEVVGraph);
    // "Company Logo insert": import a picture, then show it on the report
    // windows.
    frmMain::hooks().CompanyLogo = [] { InsertCompanyLogo(frmMain::current()); };
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Parvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Parvane"));

    connectProgramWindows();
    frmMain &main = frmMain::instance();
    const int status = main.Form_Load();
    if (status == frmMain::StartupUserQuit)
        return 0;
    if (status != frmMain::StartupOk)
        return status;
    main.show();
    return app.exec();
}
