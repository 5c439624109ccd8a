#pragma once
// Export of the KOB condensed report into a workbook made from a template
// (the cells: kob/KobExcelCells.h).
//
// The flow asks "Convertion completed, save files?", then for the file
// (default suffix .xlsx) and writes it through a temporary file, so a failed
// save keeps any old file of that name. A missing or unreadable template is
// reported before anything else. The result says what happened; the caller
// shows its status text.

#include "formats/kob/KobReportFileReader.h"
#include "kob/KobExcelCells.h"

#include <QString>

#include <optional>

class QWidget;

namespace kob {

struct KobExcelExportResult {
    enum class Outcome {
        Saved,              // the workbook was written to savedPath
        NotSaved,           // the user answered No
        Cancelled,          // the save dialog (or the overwrite question) was cancelled
        NoTemplate,         // no template in the program folder
        TemplateUnusable,   // the template cannot be read or filled
        SaveFailed,         // writing failed; an old file of that name is unchanged
        FileUnreadable,     // the report file could not be read again: no workbook
    };
    Outcome outcome = Outcome::NoTemplate;
    QString templatePath;
    QString savedPath;
    QString error;  // technical detail of a failure

    // Language key of the status text for the outcome:
    // "frmMain.stBar1.Panels.Text.ConversionComplet" only when saved.
    QString statusKey() const;
};

// The whole export: the template of the current language in the program
// folder, the cells of input, the question, the save dialog and the save.
// Every question goes through platform::prompts().
KobExcelExportResult ExportKOBReportToExcel(const KobExcelExportInput &input, QWidget *parent = nullptr);

// A KOB report file read again for its workbook: the status bar (through the
// shell hooks) follows the reading and the export, a file that cannot be read
// is named in a message; kneeType goes to K10. shown: the compensation and
// rows the report window shows for that very file (AddShownCompensation),
// none from the main menu. Questions and messages are owned by owner.
KobExcelExportResult ExportKobReportFile(const QString &path, const QString &kneeType,
                                         const std::optional<KobShownCompensation> &shown, QWidget *owner);

} // namespace kob

// The message for a KOB report file that could not be read, naming it.
QString KobReadFailureMessage(const QString &path, const KobFileRead &read);
// Shows it, owned by owner, with the report window's title.
void ShowKobReadFailure(const QString &path, const KobFileRead &read, QWidget *owner);
// Writes the file's reading warnings (rows, sections, points ignored) to the log.
void LogKobReadWarnings(const QString &path, const QStringList &warnings);
