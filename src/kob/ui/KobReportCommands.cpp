#include "kob/ui/KobReportCommands.h"

#include "kob/KobReportData.h"
#include "kob/ui/frmKOBCondensedReport.h"
#include "platform/Prompts.h"
#include "shell/fncFiles.h"
#include "shell/fncLangageFiles.h"
#include "shell/frmMain.h"
#include "shell/frmProcessProgress.h"
#include "shell/mdShellGlobals.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcKobReport, "parvane.kob.report")

namespace {

QString lang(const char *key)
{
    return GetLangText(QString::fromLatin1(key));
}

void setStatus(const char *key)
{
    if (frmMain *main = frmMain::current())
        main->setStatusText(lang(key));
}

void hideWindowNamed(const QString &name)
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        if (w->objectName() == name)
            w->hide();
}

void showReadFailure(const QString &path, const KobFileRead &read)
{
    platform::prompts().message(frmMain::current(), KobReadFailureMessage(path, read),
                                lang("frmKOBCondensedReport.Caption"), platform::PromptIcon::Warning);
}

void logWarnings(const QString &path, const QStringList &warnings)
{
    for (const QString &warning : warnings)
        qCWarning(lcKobReport).noquote() << path << ":" << warning;
}

} // namespace

KobFileRead ReadKobReportFileAt(const QString &path)
{
    KobFileRead result;
    QByteArray bytes;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            result.CannotOpen = true;
            return result;
        }
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            result.CannotOpen = true;
            return result;
        }
    }  // closed here
    result.Read = ReadKobReportFile(bytes, QFileInfo(path).fileName());
    return result;
}

QString KobReadFailureMessage(const QString &path, const KobFileRead &read)
{
    QString text;
    if (read.CannotOpen)
        text = lang("frmKOBCondensedReport.msgBox.CannotOpenFile");
    else if (read.Read.Error == KobReadError::EmptyFile)
        text = lang("frmKOBCondensedReport.msgBox.EmptyFile");
    else if (read.Read.Error == KobReadError::NoSerialLine)
        text = lang("frmKOBCondensedReport.msgBox.NotAKobReport");
    else
        text = lang("frmKOBCondensedReport.msgBox.EndsInHeader");
    return text + QStringLiteral("\n\n") + QDir::toNativeSeparators(path);
}

void OpenKOBReportFile()
{
    frmMain *main = frmMain::current();
    if (frmKOBCondensedReport::isLoaded())
        frmKOBCondensedReport::instance().hide();
    hideWindowNamed(QStringLiteral("frmZEVBasicReport"));
    TranslateFrmKOBCondensedReport();
    frmKOBCondensedReport &report = frmKOBCondensedReport::instance();
    report.lbUnZoom->hide();

    // A cancel keeps the report that is loaded.
    const QString path = OpenKOBTestFileDialog();
    if (path.isEmpty())
        return;

    // A new file replaces the report: nothing of the previous one stays.
    report.cbCompensation->setCurrentIndex(-1);
    report.flushAllTap();
    KobReport = KobReportData{};

    const KobFileRead read = ReadKobReportFileAt(path);
    if (!read.ok()) {
        report.FillKOBCondensedReportHeader();
        report.TreatVisibleTestTexte();
        report.PlotKOBCurves();
        ProcessInProgress = false;
        frmProcessProgress::instance().hide();
        showReadFailure(path, read);
        setStatus("frmMain.stBar1.Panels.Text.Ready");
        return;
    }
    logWarnings(path, read.Read.Warnings);
    KobReport = read.Read.Report;

    setStatus("frmMain.stBar1.Panels.Text.ProcessProgress");
    if (!main || !main->WaitForKneeType())
        return;  // the program is ending

    ProcessInProgress = true;
    frmProcessProgress &busy = frmProcessProgress::instance();
    busy.SetPositionForm();
    busy.show();
    report.TreatVisibleTestTexte();
    report.FillKOBCondensedReportTaps();
    report.ShowFullScale();
    report.FillKOBCondensedReportHeader();
    ProcessInProgress = false;
    busy.hide();
    setStatus("frmMain.stBar1.Panels.Text.Ready");
    ShowModalOwned(&report, main);
}

void ExportKOBReportFile(bool fromOpenDialog)
{
    const QString path = fromOpenDialog ? OpenKOBTestFileDialog() : ReopenKOBTestFile();
    if (path.isEmpty())
        return;
    setStatus("frmMain.stBar1.Panels.Text.ConversionProgress");
    KobFileRead read = ReadKobReportFileAt(path);
    if (!read.ok()) {
        showReadFailure(path, read);
        setStatus("frmMain.stBar1.Panels.Text.Ready");
        return;
    }
    logWarnings(path, read.Read.Warnings);
    read.Read.Report.KobReportHeader.KneeType = KneeType;
    setStatus("frmMain.stBar1.Panels.Text.CreatingExcelReport");
    ExportKOBReportToExcel(read.Read.Report);
    setStatus("frmMain.stBar1.Panels.Text.ConversionComplet");
    setStatus("frmMain.stBar1.Panels.Text.Ready");
}

void ExportKOBReportToExcel(const KobReportData &)
{
    // The workbook is filled by the Excel export, which comes in a later step.
}

void RebuildKOBReportForKnee(const QString &kneeType)
{
    frmMain *main = frmMain::current();
    frmKOBCondensedReport::unload();
    frmKOBCondensedReport &report = frmKOBCondensedReport::instance();
    KneeType = kneeType;
    KobReport.KobReportHeader.KneeType = kneeType;
    ProcessInProgress = true;
    frmProcessProgress &busy = frmProcessProgress::instance();
    busy.SetPositionForm();
    busy.show();
    report.FillKOBCondensedReportHeader();
    report.TreatVisibleTestTexte();
    report.FillKOBCondensedReportTaps();
    report.ShowFullScale();
    TranslateFrmKOBCondensedReport();
    ProcessInProgress = false;
    busy.hide();
    ShowModalOwned(&report, main);
}

void StoreKneeTypePicked(const QString &kneeType)
{
    KobReport.KobReportHeader.KneeType = kneeType;
}

void ConnectKOBReportCommands()
{
    frmMainHooks &hooks = frmMain::hooks();
    hooks.KOBFiles = &OpenKOBReportFile;
    hooks.ExportExcel = &ExportKOBReportFile;
    hooks.KOBCRKnee = &RebuildKOBReportForKnee;
    hooks.KneeTypePicked = &StoreKneeTypePicked;
    RegisterTranslator(QStringLiteral("frmKOBCondensedReport"), &TranslateFrmKOBCondensedReport);
}
