/*
 * Runs the KOB report's Excel export and reports failures to read the report file.
 * ExportKobReportFile reads the file again and builds the export input with the chosen knee type,
 * the report's folder and any shown compensation. It hands that input to ExportKOBReportToExcel,
 * which finds the template, fills it in memory, asks whether and where to save, then saves it.
 * Each step that stops the export sets an Outcome, and statusKey maps it to the status-bar text
 * shown at the end.
 */
#include "kob/ui/KobExcelExport.h"

#include "kob/ui/KobShellHooks.h"
#include "platform/ProgramFolder.h"
#include "platform/XlsxTemplate.h"
#include "platform/ui/Prompts.h"
#include "shell/LanguageFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcKobReport, "parvane.kob.report")

namespace {

QString withNewline(const QString &key, const QString &detail)
{
    // The key is looked up in the language file, and the detail goes on its own line below it.
    return GetLangText(key) + QStringLiteral("\n") + detail;
}

} // namespace

QString KobReadFailureMessage(const QString &path, const KobFileRead &read)
{
    QString text;
    // File-level failures are checked before read errors; any read error other than an empty file
    // or a missing serial line is reported as ending in the header.
    if (read.File == TestFileBytes::CannotOpen)
        text = LangText("frmKOBCondensedReport.msgBox.CannotOpenFile");
    else if (read.File == TestFileBytes::TooLarge)
        text = LangText("frmKOBCondensedReport.msgBox.FileTooLarge");
    else if (read.Read.Error == KobReadError::EmptyFile)
        text = LangText("frmKOBCondensedReport.msgBox.EmptyFile");
    else if (read.Read.Error == KobReadError::NoSerialLine)
        text = LangText("frmKOBCondensedReport.msgBox.NotAKobReport");
    else
        text = LangText("frmKOBCondensedReport.msgBox.EndsInHeader");
    text += QStringLiteral("\n\n") + QDir::toNativeSeparators(path);
    // The system's reason is added only when the file could not be opened and a reason was given.
    if (read.File == TestFileBytes::CannotOpen && !read.FileError.isEmpty())
        text += QLatin1Char('\n') + read.FileError;
    return text;
}

void ShowKobReadFailure(const QString &path, const KobFileRead &read, QWidget *owner)
{
    platform::prompts().message(owner, KobReadFailureMessage(path, read), LangText("frmKOBCondensedReport.Caption"),
                                platform::PromptIcon::Warning);
}

void LogKobReadWarnings(const QString &path, const QStringList &warnings)
{
    for (const QString &warning : warnings)
        qCWarning(lcKobReport).noquote() << path << ":" << warning;
}

namespace kob {

QString KobExcelExportResult::statusKey() const
{
    // Saved reports completion, a declined or cancelled save reports "not saved", and every
    // failure outcome falls through to the failed text.
    switch (outcome) {
    case Outcome::Saved:
        return QStringLiteral("frmMain.stBar1.Panels.Text.ConversionComplet");
    case Outcome::NotSaved:
    case Outcome::Cancelled:
        return QStringLiteral("frmMain.stBar1.Panels.Text.ExcelNotSaved");
    case Outcome::NoTemplate:
    case Outcome::TemplateUnusable:
    case Outcome::SaveFailed:
    case Outcome::FileUnreadable:
        break;
    }
    return QStringLiteral("frmMain.stBar1.Panels.Text.ExcelFailed");
}

KobExcelExportResult ExportKOBReportToExcel(const KobExcelExportInput &input, QWidget *parent)
{
    using Outcome = KobExcelExportResult::Outcome;
    KobExcelExportResult result;
    platform::Prompts &ask = platform::prompts();

    // 1. The template, before anything else.
    const QString folder = platform::programFolder();
    // The language file's name is the base, so "en" tries TMP2-en.xlsx before TMP2.xlsx.
    result.templatePath = FindKobExcelTemplate(folder, GetLanguageFileName());
    if (result.templatePath.isEmpty()) {
        result.outcome = Outcome::NoTemplate;
        // The message names the plain TMP2.xlsx path even when a language-specific template was
        // looked for.
        ask.message(parent,
                    withNewline(QStringLiteral("fncExcelReport.MessageBox_NoTemplate.Caption"),
                                QDir(folder).filePath(QStringLiteral("TMP2.xlsx"))),
                    QString(), platform::PromptIcon::Warning, QMessageBox::Ok);
        return result;
    }

    // 2. The workbook, filled in memory.
    platform::XlsxTemplate book;
    bool filled = book.open(result.templatePath);
    if (filled) {
        // Cells are written in KobExcelCells order, and filling stops at the first cell the
        // template refuses; errorString then describes that failure.
        for (const KobExcelCell &c : KobExcelCells(input)) {
            filled = c.isNumber ? book.setNumber(c.cell, c.number) : book.setText(c.cell, c.text);
            if (!filled)
                break;
        }
    }
    if (!filled) {
        result.outcome = Outcome::TemplateUnusable;
        result.error = book.errorString();
        ask.message(parent,
                    withNewline(QStringLiteral("fncExcelReport.MessageBox_TemplateUnusable.Caption"),
                                result.templatePath + QStringLiteral("\n") + result.error),
                    QString(), platform::PromptIcon::Warning, QMessageBox::Ok);
        return result;
    }

    // 3. Save it?
    if (ask.message(parent, QStringLiteral("Convertion completed, save files?"), QStringLiteral("Saving Repport"),
                    platform::PromptIcon::None, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes) {
        result.outcome = Outcome::NotSaved;
        return result;
    }

    // 4. Where. The dialog confirms replacing an existing file; a name that
    //    only gets its suffix here is confirmed here.
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Rapport KOB");
    request.startFolder = input.SaveFolder;
    // completeBaseName drops only the last suffix, so "a.b.kob" suggests "a.b.xlsx". A header
    // without a file name leaves the name field empty.
    const QString base = QFileInfo(input.Header.FileName).completeBaseName();
    if (!base.isEmpty())
        request.fileName = base + QStringLiteral(".xlsx");
    request.filter = QStringLiteral("*.xlsx");
    request.defaultSuffix = QStringLiteral("xlsx");
    QString target = ask.saveFile(parent, request);
    if (target.isEmpty()) {
        result.outcome = Outcome::Cancelled;
        return result;
    }
    // A target with any suffix at all is saved as typed; only a name with no suffix gets ".xlsx"
    // appended and its own replace prompt.
    if (QFileInfo(target).suffix().isEmpty()) {
        target += QStringLiteral(".xlsx");
        if (QFileInfo::exists(target)
            && ask.message(parent,
                           withNewline(QStringLiteral("fncExcelReport.MessageBox_Replace.Caption"), target),
                           QStringLiteral("Rapport KOB"), platform::PromptIcon::Question,
                           QMessageBox::Yes | QMessageBox::No)
                   != QMessageBox::Yes) {
            result.outcome = Outcome::Cancelled;
            return result;
        }
    }

    // 5. Written whole, then put in place.
    if (!book.save(target)) {
        result.outcome = Outcome::SaveFailed;
        result.error = book.errorString();  // the file and the system's reason
        ask.message(parent, withNewline(QStringLiteral("fncExcelReport.MessageBox_SaveFailed.Caption"), result.error),
                    QString(), platform::PromptIcon::Warning, QMessageBox::Ok);
        return result;
    }
    result.outcome = Outcome::Saved;
    result.savedPath = target;
    return result;
}

KobExcelExportResult ExportKobReportFile(const QString &path, const QString &kneeType,
                                         const std::optional<KobShownCompensation> &shown, QWidget *owner)
{
    const KobShellHooks &shell = KobShell();
    shell.showStatus(LangText("frmMain.stBar1.Panels.Text.ConversionProgress"));
    // The file is read again rather than taken from the window, so the export reflects the file as
    // it is now.
    KobFileRead read = ReadKobReportFileAt(path);
    // On a read failure, ExportKOBReportToExcel is never called, so the failed status is set here.
    if (!read.ok()) {
        ShowKobReadFailure(path, read, owner);
        shell.showStatus(LangText("frmMain.stBar1.Panels.Text.ExcelFailed"));
        KobExcelExportResult failed;
        failed.outcome = KobExcelExportResult::Outcome::FileUnreadable;
        return failed;
    }
    LogKobReadWarnings(path, read.Read.Warnings);
    // The knee type passed in overrides the one read from the file before the input is built, so
    // K10 shows the caller's text.
    read.Read.Report.KobReportHeader.KneeType = kneeType;
    KobExcelExportInput input = KobExcelExportInputFor(read.Read.Report, LangText("frmKOBCondensedReport.txtInsulationRes.Text"));
    input.SaveFolder = QFileInfo(path).absolutePath();
    // The compensation is added after the input is built because AddShownCompensation compares the
    // shown rows against the rows freshly read from the file.
    if (shown)
        AddShownCompensation(input, *shown);
    shell.showStatus(LangText("frmMain.stBar1.Panels.Text.CreatingExcelReport"));
    const KobExcelExportResult result = ExportKOBReportToExcel(input, owner);
    // The final status comes from statusKey, so every outcome of ExportKOBReportToExcel, a
    // cancelled save included, replaces the "creating" text.
    shell.showStatus(GetLangText(result.statusKey()));
    return result;
}

} // namespace kob
