#pragma once
// The main window's KOB commands: opening a KOB report file into the
// condensed report (with the knee-standard pick on the main window), the
// Excel export of a KOB report file, and the rebuild of the report for
// another knee standard.

#include "formats/kob/KobReportFileReader.h"
#include "kob/ui/KobExcelExport.h"

#include <QString>

class QWidget;

// "KOB  test Files": asks for a file; a cancel changes nothing. A chosen file
// is read whole (and closed); a file that cannot be read or is no KOB report
// is named in a message and leaves the report emptied and hidden. Otherwise
// the main window waits for the knee standard, the report is filled under
// the busy window and shown modal, owned by the main window.
void OpenKOBReportFile();

// The Excel export: a file from the open dialog (fromOpenDialog: the main
// menu) or else the file the report window shows, read again whole. The
// workbook holds that file's data only; the report window's own export adds
// the compensation it shows, and asks its questions over the report window.
// The loaded report and its window stay as they are; the status bar ends on
// what happened to the workbook.
void ExportKOBReportFile(bool fromOpenDialog);

// The main menu's rebuild of the loaded report for another knee standard.
void RebuildKOBReportForKnee(const QString &kneeType);

// After a knee-method box click: the loaded report's header takes the standard.
void StoreKneeTypePicked(const QString &kneeType);

// Fills the workbook from a KOB report read from filePath and offers to save
// it, the questions owned by owner. withWindowCompensation: the report window
// shows that very file, and its compensation text and compensated column go
// into the workbook.
kob::KobExcelExportResult ExportKOBReportToExcel(const KobReportData &report, const QString &filePath,
                                                 bool withWindowCompensation, QWidget *owner);

// The file the report window shows; empty when none.
QString KobReportShownFilePath();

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
