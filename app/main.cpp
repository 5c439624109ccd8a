// ParvaneSoftware: the main window performs the start-up; the program ends
// when it is closed.

#include "shell/frmMain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Parvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Parvane"));

    frmMain &main = frmMain::instance();

    // Commands of the main window that open the windows of the report and
    // upload parts are set here as they become part of the program:
    //   frmMain::hooks().UploadPcDevice  "Device --> PC": StartProcess, then the upload window modal
    //   frmMain::hooks().KOBFiles, ZEVFiles, ExportExcel, ZEVBR, KOBCRKnee, KneeTypePicked  report commands
    //   frmMain::hooks().CompanyLogo     "Company Logo insert"
    // with RegisterTranslator(...) and SetUploadWindowUnloader(...) for the
    // windows that the language switch translates.

    const int status = main.Form_Load();
    if (status == frmMain::StartupUserQuit)
        return 0;
    if (status != frmMain::StartupOk)
        return status;
    main.show();
    return app.exec();
}
