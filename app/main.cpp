// ParvaneSoftware: the main window performs the start-up; the program ends
// when it is closed.

#include "ProgramWiring.h"

#include "shell/ui/frmMain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Parvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Parvane"));

    const int status = StartProgram();
    if (status == frmMain::StartupUserQuit)
        return 0;
    if (status != frmMain::StartupOk)
        return status;
    return app.exec();
}
