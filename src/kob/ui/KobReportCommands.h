#pragma once
// The main window's KOB commands (reached through frmMainHooks, set by the
// program's wiring): opening a KOB report file into the condensed report
// (with the knee-standard pick on the main window), the main menu's Excel
// export of a KOB report file, and the main menu's rebuild of the report for
// another knee standard.

#include "kob/KobKneePoints.h"

// "KOB  test Files": asks for a file; a cancel changes nothing. A chosen file
// is read whole (and closed); a file that cannot be read, is too large to be
// a report or is no KOB report is named in a message and leaves the report
// window emptied and hidden. Otherwise the main window waits for the knee
// standard, the report window is filled under the busy window and shown
// modal, owned by the main window.
void OpenKOBReportFile();

// The Excel export: from the main menu (fromOpenDialog) a file from the open
// dialog, read whole, its workbook with that file's data only and the knee
// standard of the report shown; else the report window's own export of the
// file it shows (frmKOBCondensedReport::ExportToWorkbook). The report window
// stays as it is; the status bar ends on what happened to the workbook.
void ExportKOBReportFile(bool fromOpenDialog);

// The main menu's rebuild of the report shown for another knee standard: the
// report window shows it anew (header edits and compensation gone) and is
// shown modal, owned by the main window.
void RebuildKOBReportForKnee(KneeStandard standard);
