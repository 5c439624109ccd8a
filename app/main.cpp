// ParvaneSoftware: the main window performs the start-up; the program ends
// when it is closed.

#include "device/ui/frmUploadDevice.h"
#include "shell/fncLangageFiles.h"
#include "shell/ui/frmMain.h"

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
    // Still to come with the report windows: frmMain::hooks().KOBFiles,
    // ZEVFiles, ExportExcel, ZEVBR, KOBCRKnee, KneeTypePicked and
    // CompanyLogo, and the translators of frmCompensedResistanceSetting,
    // frmKOBCondensedReport, frmZEVBasicReport and frmZEVVGraph.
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
