#pragma once
// A prompts service for tests: records every question and answers from
// queues filled beforehand. An unanswered question gets the default answer
// (Cancel-like: NoButton / empty text) and is still recorded, so a test
// never blocks.

#include "platform/ui/Prompts.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <deque>

namespace platform {

struct RecordedPrompt {
    enum class Kind { Message, OpenFile, SaveFile, BrowseFolder, Printer } kind;
    QString text;   // message text, or dialog title (printer dialog included)
    QString title;  // message title
    PromptIcon icon = PromptIcon::None;
    QMessageBox::StandardButtons buttons;
    FileDialogRequest file;   // file dialogs
    QString startFolder;      // folder browser
    QPointer<QWidget> parent; // the window the question was asked over
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;  // message
};

class ScriptedPrompts : public Prompts {
public:
    ScriptedPrompts();            // installs itself
    ~ScriptedPrompts() override;  // restores the previous service

    // Queued answers, used in order.
    void queueButton(QMessageBox::StandardButton button) { m_buttons.push_back(button); }
    void queueOpenFile(const QString &path) { m_openFiles.push_back(path); }
    void queueSaveFile(const QString &path) { m_saveFiles.push_back(path); }
    void queueFolder(const QString &folder) { m_folders.push_back(folder); }
    // The printer dialog answers with a PDF printer writing to pdfPath and
    // that copy count.
    void queuePdfPrinter(const QString &pdfPath, int copies = 1) { m_printers.push_back({pdfPath, copies}); }

    const QList<RecordedPrompt> &asked() const { return m_asked; }
    QStringList messages() const;  // texts of the message boxes, in order
    void clear();

    QMessageBox::StandardButton message(QWidget *parent, const QString &text, const QString &title,
                                        PromptIcon icon, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;
    QString openFile(QWidget *parent, const FileDialogRequest &request) override;
    QString saveFile(QWidget *parent, const FileDialogRequest &request) override;
    QString browseFolder(QWidget *parent, const QString &startFolder, const QString &title) override;
    PrinterChoice choosePrinter(QWidget *parent, const QString &title) override;

private:
    struct PdfAnswer {
        QString path;
        int copies = 1;
    };
    Prompts *m_previous = nullptr;
    QList<RecordedPrompt> m_asked;
    std::deque<QMessageBox::StandardButton> m_buttons;
    std::deque<QString> m_openFiles, m_saveFiles, m_folders;
    std::deque<PdfAnswer> m_printers;
};

} // namespace platform
