#include "kob/ui/KobReportCommands.h"

#include "kob/KobReportData.h"
#include "kob/ui/frmKOBCondensedReport.h"
#include "platform/ui/ModalWindows.h"
#include "platform/ui/Prompts.h"
#include "shell/LanguageFiles.h"
#include "shell/ShellState.h"
#include "shell/ui/BusyScope.h"
#include "shell/ui/TestFileDialogs.h"
#include "shell/ui/frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcKobReport, "parvane.kob.report")

namespace {

// The file the report window was filled from.
QString g_shownFilePath;

QString lang(const char *key)
{
    return GetLangText(QString::fromLatin1(key));
}

void setStatus(const char *key)
{
    if (frmMain *main = frmMain::current())
        main->setStatusText(lang(key));
}

void showReadFailure(const QString &path, const KobFileRead &read, QWidget *owner)
{
    platform::prompts().message(owner, KobReadFailureMessage(path, read), lang("frmKOBCondensedReport.Caption"),
                                platform::PromptIcon::Warning);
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
    TranslateFrmKOBCondensedReport();
    frmKOBCondensedReport &report = frmKOBCondensedReport::instance();
    report.lbUnZoom->hide();

    // A cancel keeps the report that is loaded.
    const QString path = OpenKOBTestFileDialog();
    if (path.isEmpty())
        return;

    // A new file replaces the report: nothing of the previous one stays.
    report.ClearShownReport();
    KobReport = KobReportData{};

    g_shownFilePath.clear();
    const KobFileRead read = ReadKobReportFileAt(path);
    if (!read.ok()) {
        report.FillKOBCondensedReportHeader();
        report.TreatVisibleTestTexte();
        report.PlotKOBCurves();
        showReadFailure(path, read, main);
        setStatus("frmMain.stBar1.Panels.Text.Ready");
        return;
    }
    logWarnings(path, read.Read.Warnings);
    KobReport = read.Read.Report;
    g_shownFilePath = path;

    setStatus("frmMain.stBar1.Panels.Text.ProcessProgress");
    if (!main || !main->WaitForKneeType())
        return;  // the program is ending

    {
        BusyScope busy;
        report.TreatVisibleTestTexte();
        report.FillKOBCondensedReportTaps();
        report.ShowFullScale();
        report.FillKOBCondensedReportHeader();
    }
    setStatus("frmMain.stBar1.Panels.Text.Ready");
    ShowModalOwned(&report, main);
}

QString KobReportShownFilePath()
{
    return g_shownFilePath;
}

void ExportKOBReportFile(bool fromOpenDialog)
{
    // The report window exports the file it shows, even when another file was
    // chosen since (by the main menu's export).
    QString path;
    if (fromOpenDialog)
        path = OpenKOBTestFileDialog();
    else
        path = g_shownFilePath.isEmpty() ? ReopenKOBTestFile() : g_shownFilePath;
    if (path.isEmpty())
        return;
    // The questions belong to the window the command came from: the report
    // window stays in front of the main window while they are asked.
    QWidget *owner = frmMain::current();
    if (!fromOpenDialog && frmKOBCondensedReport::isLoaded())
        owner = &frmKOBCondensedReport::instance();
    setStatus("frmMain.stBar1.Panels.Text.ConversionProgress");
    KobFileRead read = ReadKobReportFileAt(path);
    if (!read.ok()) {
        showReadFailure(path, read, owner);
        setStatus("frmMain.stBar1.Panels.Text.ExcelFailed");
        return;
    }
    logWarnings(path, read.Read.Warnings);
    read.Read.Report.KobReportHeader.KneeType = KneeType;
    // The knee columns and rows follow from the file; only the window's own
    // export of the file it shows carries its compensation.
    const bool withCompensation = !fromOpenDialog && frmKOBCondensedReport::isLoaded() && path == g_shownFilePath;
    setStatus("frmMain.stBar1.Panels.Text.CreatingExcelReport");
    const kob::KobExcelExportResult result =
        ExportKOBReportToExcel(read.Read.Report, path, withCompensation, owner);
    if (frmMain *main = frmMain::current())
        main->setStatusText(GetLangText(result.statusKey()));
}

kob::KobExcelExportResult ExportKOBReportToExcel(const KobReportData &report, const QString &filePath,
                                                 bool withWindowCompensation, QWidget *owner)
{
    kob::KobExcelExportInput input =
        kob::KobExcelExportInputFor(report, lang("frmKOBCondensedReport.txtInsulationRes.Text"));
    input.SaveFolder = QFileInfo(filePath).absolutePath();
    if (withWindowCompensation) {
        frmKOBCondensedReport &window = frmKOBCondensedReport::instance();
        input.Compensation = window.cbCompensation->currentText();
        // A compensated value goes with the row of the same tap and winding
        // value only.
        for (int i = 0; i < kob::KobTapCount; ++i) {
            kob::KobExcelTapRow &row = input.TapRows[size_t(i)];
            const int r = i + 1;
            if (row.visible && !row.Tap.isEmpty() && window.lbTapTest[r]->text() == row.Tap
                && window.lbWindingResTest[r]->text() == row.WindingResistance)
                row.CompensatedResistance = window.lbWindingCompTest[r]->text();
        }
    }
    return kob::ExportKOBReportToExcel(input, owner);
}

void RebuildKOBReportForKnee(const QString &kneeType)
{
    frmMain *main = frmMain::current();
    frmKOBCondensedReport::unload();
    frmKOBCondensedReport &report = frmKOBCondensedReport::instance();
    KneeType = kneeType;
    KobReport.KobReportHeader.KneeType = kneeType;
    {
        BusyScope busy;
        report.FillKOBCondensedReportHeader();
        report.TreatVisibleTestTexte();
        report.FillKOBCondensedReportTaps();
        report.ShowFullScale();
        TranslateFrmKOBCondensedReport();
    }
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
    // A language switch translates the report when it exists; its commands
    // translate it when they make it.
    RegisterTranslator(QStringLiteral("frmKOBCondensedReport"), [] {
        if (frmKOBCondensedReport::isLoaded())
            TranslateFrmKOBCondensedReport();
    });
}
