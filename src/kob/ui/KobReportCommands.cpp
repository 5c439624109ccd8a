/*
 * Carries out the main window's KOB commands on the one condensed report window. ReportWindow::get
 * gives the window to fill, and ifLoaded is used where only a window already there is wanted.
 * Opening reads the chosen file, then waits for the knee standard through the shell hooks, then
 * loads the report under a busy scope and shows the window modal. Export either hands over to the
 * window's own export or exports a freshly chosen file. Rebuild loads the window's own report
 * again under another standard.
 */
#include "kob/ui/KobReportCommands.h"

#include "formats/kob/KobReportFileReader.h"
#include "kob/ui/KobExcelExport.h"
#include "kob/ui/KobShellHooks.h"
#include "kob/ui/frmKOBCondensedReport.h"
#include "platform/ui/ModalWindows.h"
#include "platform/ui/SingleWindow.h"
#include "shell/LanguageFiles.h"
#include "shell/ui/BusyScope.h"

#include <QLabel>

namespace {

using ReportWindow = platform::SingleWindow<frmKOBCondensedReport>;

} // namespace

void OpenKOBReportFile()
{
    const KobShellHooks &shell = KobShell();
    // A report window still showing is taken off the screen before the file dialog opens.
    if (frmKOBCondensedReport *shown = ReportWindow::ifLoaded())
        shown->hide();
    frmKOBCondensedReport &report = ReportWindow::get();
    report.lbUnZoom->hide();

    // A cancel keeps the report that is shown.
    const QString path = shell.chooseReportFile ? shell.chooseReportFile() : QString();
    if (path.isEmpty())
        return;

    // When read.ok() is false, nothing past this branch runs: no warnings are logged and the knee
    // standard is not asked for.
    KobFileRead read = ReadKobReportFileAt(path);
    if (!read.ok()) {
        // Nothing of the previous report stays, and nothing of this file.
        report.LoadReport(KobReportFile{}, std::nullopt);
        ShowKobReadFailure(path, read, shell.ownerWindow());
        shell.showStatus(LangText("frmMain.stBar1.Panels.Text.Ready"));
        return;
    }
    // Only a file that was read gets its warnings logged.
    LogKobReadWarnings(path, read.Read.Warnings);

    shell.showStatus(LangText("frmMain.stBar1.Panels.Text.ProcessProgress"));
    // An unset hook gives nullopt and ends the command here, just like a program that is ending.
    const std::optional<KneeStandard> standard =
        shell.waitForKneeStandard ? shell.waitForKneeStandard() : std::nullopt;
    if (!standard)
        return;  // the program is ending

    {
        const BusyScope busy;
        // The report read from the file is moved into the window; read is not used after this.
        report.LoadReport(std::move(read.Read.Report), *standard);
    }
    shell.showStatus(LangText("frmMain.stBar1.Panels.Text.Ready"));
    ShowModalOwned(&report, shell.ownerWindow());
}

void ExportKOBReportFile(bool fromOpenDialog)
{
    if (!fromOpenDialog) {
        if (frmKOBCondensedReport *window = ReportWindow::ifLoaded())
            window->ExportToWorkbook();
        return;
    }
    const KobShellHooks &shell = KobShell();
    const QString path = shell.chooseReportFile ? shell.chooseReportFile() : QString();
    if (path.isEmpty())
        return;
    // The knee standard last chosen, that of the report shown; the rows and
    // knee columns follow from the file, and no compensation goes with it.
    const frmKOBCondensedReport *window = ReportWindow::ifLoaded();
    // With no report window loaded, the knee type passed on is empty.
    const QString kneeType = window ? window->report().KobReportHeader.KneeType : QString();
    kob::ExportKobReportFile(path, kneeType, std::nullopt, shell.ownerWindow());
}

void RebuildKOBReportForKnee(KneeStandard standard)
{
    frmKOBCondensedReport &report = ReportWindow::get();
    report.hide();
    {
        const BusyScope busy;
        // LoadReport refills the header from the report it is given, so text typed into the header
        // boxes is replaced, and the compensation choice is cleared.
        report.LoadReport(report.report(), standard);
    }
    ShowModalOwned(&report, KobShell().ownerWindow());
}
