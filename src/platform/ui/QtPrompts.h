#pragma once
#include "platform/ui/Prompts.h"

#include <memory>

class QFileDialog;

namespace platform {

// Real modal windows.
class QtPrompts : public Prompts {
public:
    QMessageBox::StandardButton message(QWidget *parent, const QString &text, const QString &title,
                                        PromptIcon icon, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;
    QString openFile(QWidget *parent, const FileDialogRequest &request) override;
    QString saveFile(QWidget *parent, const FileDialogRequest &request) override;
    QString browseFolder(QWidget *parent, const QString &startFolder, const QString &title) override;
    PrinterChoice choosePrinter(QWidget *parent, const QString &title) override;

    // The message box message() runs, not yet shown. Its text is plain text
    // (paths and instrument texts are never read as markup). An owner that
    // is not on screen (the main window during start-up) is not used: the
    // box is then centred on the screen instead of at the owner's corner.
    static std::unique_ptr<QMessageBox> makeMessageBox(QWidget *parent, const QString &text, const QString &title,
                                                       PromptIcon icon, QMessageBox::StandardButtons buttons,
                                                       QMessageBox::StandardButton defaultButton);
    // The open dialog openFile() runs, not yet shown.
    static std::unique_ptr<QFileDialog> makeOpenFileDialog(QWidget *parent, const FileDialogRequest &request);
    // The save dialog saveFile() runs, not yet shown: it confirms replacing
    // an existing file only when the request asks it to.
    static std::unique_ptr<QFileDialog> makeSaveDialog(QWidget *parent, const FileDialogRequest &request);
    // The folder picker browseFolder() runs, not yet shown.
    static std::unique_ptr<QFileDialog> makeFolderDialog(QWidget *parent, const QString &startFolder,
                                                         const QString &title);
    // Where a dialog opens: the folder given, or the nearest of its parent
    // folders that exists when it does not (NearestExistingFolder); the
    // user's home folder when none is given.
    static QString startFolderOf(const QString &startFolder);
};

} // namespace platform
