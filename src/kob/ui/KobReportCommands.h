#pragma once
// The main window's KOB commands: opening a KOB report file into the
// condensed report (with the knee-standard pick on the main window), the
// Excel export of a KOB report file, and the rebuild of the report for
// another knee standard.

#include "formats/kob/KobReportFileReader.h"

#include <QString>

// "KOB  test Files": asks for a file; a cancel changes nothing. A chosen file
// is read whole (and closed); a file that cannot be read or is no KOB report
// is named in a message and leaves the report emptied and hidden. Otherwise
// the main window waits for the knee standard, the report is filled under
// the busy window and shown modal, owned by the main window.
void OpenKOBReportFile();

// The Excel export: a file from the open dialog (fromOpenDialog) or the file
// last chosen, read whole and handed to ExportKOBReportToExcel. The loaded
// report and its window stay as they are.
void ExportKOBReportFile(bool fromOpenDialog);

// The main menu's rebuild of the loaded report for another knee standard.
void RebuildKOBReportForKnee(const QString &kneeType);

// After a knee-method box click: the loaded report's header takes the standard.
void StoreKneeTypePicked(const QString &kneeType);

// Fills the Excel workbook from a KOB report and offers to save it.
void ExportKOBReportToExcel(const KobReportData &report);

// Reads a KOB report file whole; a file that cannot be opened gives
// CannotOpen in message (set when not ok): the text to show the user.
struct KobFileRead {
    KobReadResult Read;
    bool CannotOpen = false;
    bool ok() const { return !CannotOpen && Read.ok(); }
};
KobFileRead ReadKobReportFileAt(const QString &path);
// The message for a file that could not be read, naming it.
QString KobReadFailureMessage(const QString &path, const KobFileRead &read);

// Sets the main window's KOB hooks and registers the report's translator.
void ConnectKOBReportCommands();
