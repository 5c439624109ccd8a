#pragma once
// The one place every modal question of the program goes through: message
// boxes, file open/save dialogs, the folder browser and the printer dialog. The program installs
// QtPrompts; tests install ScriptedPrompts and answer without blocking.

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <memory>

class QPrinter;
class QWidget;

namespace platform {

enum class PromptIcon { None, Information, Warning, Critical, Question };

struct FileDialogRequest {
    QString title;
    QString startFolder;
    QString fileName;       // proposed name (save) or last name (open)
    QString filter;         // Qt filter text, e.g. "Test files (*.txt *.TXT)"
    QString defaultSuffix;  // save only, without the dot
    // The dialog shows the filter's name only, not its patterns (for patterns
    // that are no help to read, such as "*.[jJ][pP][gG]").
    bool hideFilterPatterns = false;
    // Save only: the dialog asks before it returns the name of an existing
    // file. False when the program decides itself what an existing name
    // leads to (and asks its own question when it will replace the file).
    bool confirmOverwrite = true;
};

// The printer the user chose, set up for one copy: the caller prints its
// pages `copies` times itself. No printer when the dialog was cancelled.
struct PrinterChoice {
    std::shared_ptr<QPrinter> printer;
    int copies = 0;
    explicit operator bool() const { return printer != nullptr; }
};

class Prompts {
public:
    virtual ~Prompts() = default;

    // A message box; returns the button pressed (Escape / close counts as the
    // escape button Qt picks, or NoButton when none).
    virtual QMessageBox::StandardButton message(QWidget *parent, const QString &text, const QString &title,
                                                PromptIcon icon = PromptIcon::None,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) = 0;

    // File dialogs: the chosen path, or an empty string when cancelled.
    virtual QString openFile(QWidget *parent, const FileDialogRequest &request) = 0;
    virtual QString saveFile(QWidget *parent, const FileDialogRequest &request) = 0;

    // Folder browser: the chosen folder without a final separator (the root
    // keeps it), or an empty string when cancelled.
    virtual QString browseFolder(QWidget *parent, const QString &startFolder, const QString &title) = 0;

    // Printer dialog: the chosen printer and copy count, or an empty choice
    // when cancelled.
    virtual PrinterChoice choosePrinter(QWidget *parent, const QString &title) = 0;
};

// The program-wide prompts service. Never null: QtPrompts until replaced.
Prompts &prompts();
// Replaces the service (not owned); nullptr restores QtPrompts.
void setPrompts(Prompts *service);

// Convenience: message box through the current service.
inline QMessageBox::StandardButton MsgBox(const QString &text,
                                          QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                          const QString &title = QString(),
                                          PromptIcon icon = PromptIcon::None, QWidget *parent = nullptr)
{
    return prompts().message(parent, text, title, icon, buttons);
}

} // namespace platform
