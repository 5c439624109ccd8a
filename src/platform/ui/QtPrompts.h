#pragma once
#include "platform/ui/Prompts.h"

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
};

} // namespace platform
