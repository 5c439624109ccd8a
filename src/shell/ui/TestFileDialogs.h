#pragma once
// The open dialogs of the test files and the choice of the company logo
// picture, through the prompts service.

#include <QString>

class QWidget;

// Open dialogs of the test files, through the prompts service, owned by the
// main window. The dialog starts in the family's data folder as shown
// (ShownDataFolder); a chosen file's folder is remembered under Parvane /
// "FileTransfert" / family, and the path becomes KobTestFilePath or
// ZevTestFilePath. The readers read the file whole and close it, so no file
// is kept open here.
//
// Each returns the chosen path, or "" when the dialog was cancelled: then
// nothing changes (no setting, no path), so a report already shown stays.
//
// Start folder, from the family's shown data folder:
//   KOB: "/" for an empty one, that folder when it exists, else the folder
//        followed by "/KOB/Files";
//   ZEV: the program folder's "ZEV/Files" for an empty one, that folder when
//        it exists, else where the last test-file dialog started.
QString OpenKOBTestFileDialog();
QString OpenZEVTestFileDialog();

// The KOB report file chosen last (for a second reading, by the Excel export
// of the report on screen); "" when none was chosen in this run. A file that
// has gone since is left to the reader to report.
QString ReopenKOBTestFile();

// The dialog's filter of each family: its name in the user's language, then
// the lower- and upper-case extension alike ("*.txt *.TXT", "*.zev *.ZEV").
QString KOBTestFileFilter();
QString ZEVTestFileFilter();
// Full path of the picture last chosen as company logo; empty until then.
extern QString LogoPicturePath;

// Asks for a picture of any format the picture reader reads (any letter case
// of the extension) and makes it the company logo (LogoWritePath), at its own
// pixel size up to LogoMaxPixelSide and reduced to it when larger; the busy
// window shows while the picture is read. True when no new logo was written:
// the user cancelled (nothing shown), or the picture could not be read, was
// too large to read, had a shape that makes no logo, or the logo could not be
// written (a message says which, and the earlier logo stays). False when the
// new logo is in place.
bool SelectLogoPictureFile(QWidget *owner = nullptr);

// The logo dialog's filter in the current language: "Image Files (JPEG, PNG,
// BMP, GIF, ...)" and the patterns, which the dialog does not show.
QString LogoPictureFilter();
