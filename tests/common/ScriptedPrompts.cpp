/*
 * Gives tests a prompts service with no dialogs: each question is appended to m_asked, then
 * answered with the next queued answer of its own kind, or with a fallback when that queue is
 * empty. The constructor remembers whatever prompts() returned before installing itself, and the
 * destructor hands that back. Messages, files, folders and printers each draw from a separate
 * queue, so answers of one kind never feed a question of another.
 */
#include "ScriptedPrompts.h"


#include <QPrinter>

namespace platform {

namespace {
// Answers are used oldest first; an empty queue returns the fallback and is left empty, so every
// later question of that kind falls back too.
template <typename T>
T takeFront(std::deque<T> &queue, T fallback)
{
    if (queue.empty())
        return fallback;
    T value = queue.front();
    queue.pop_front();
    return value;
}
} // namespace

// m_previous is read before setPrompts replaces the service, since it is what the destructor
// restores.
ScriptedPrompts::ScriptedPrompts()
    : m_previous(&prompts())
{
    setPrompts(this);
}

ScriptedPrompts::~ScriptedPrompts()
{
    // Restores only while this object is still the installed service, so a service installed after
    // it is not replaced.
    if (&prompts() == this)
        setPrompts(m_previous);
}

QStringList ScriptedPrompts::messages() const
{
    QStringList out;
    // Only Message records count here, because file, folder and printer records also keep their
    // title in text.
    for (const RecordedPrompt &p : m_asked)
        if (p.kind == RecordedPrompt::Kind::Message)
            out << p.text;
    return out;
}

// Empties both the record and every answer queue; m_previous is kept, so destruction still
// restores it.
void ScriptedPrompts::clear()
{
    m_asked.clear();
    m_buttons.clear();
    m_openFiles.clear();
    m_saveFiles.clear();
    m_folders.clear();
    m_printers.clear();
}

QMessageBox::StandardButton ScriptedPrompts::message(QWidget *parent, const QString &text, const QString &title,
                                                     PromptIcon icon, QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton defaultButton)
{
    RecordedPrompt p{RecordedPrompt::Kind::Message, text, title, icon, buttons, {}, {}, parent, defaultButton};
    m_asked.append(p);
    QMessageBox::StandardButton fallback = QMessageBox::NoButton;
    // With no queued button, a box offering only Ok or no buttons at all answers Ok; any other set
    // answers NoButton (Yes|No gives NoButton).
    if (buttons == QMessageBox::Ok || buttons == QMessageBox::NoButton)
        fallback = QMessageBox::Ok;
    return takeFront(m_buttons, fallback);
}

QString ScriptedPrompts::openFile(QWidget *parent, const FileDialogRequest &request)
{
    m_asked.append({RecordedPrompt::Kind::OpenFile, request.title, {}, PromptIcon::None, {}, request, {}, parent});
    return takeFront(m_openFiles, QString());
}

QString ScriptedPrompts::saveFile(QWidget *parent, const FileDialogRequest &request)
{
    m_asked.append({RecordedPrompt::Kind::SaveFile, request.title, {}, PromptIcon::None, {}, request, {}, parent});
    return takeFront(m_saveFiles, QString());
}

QString ScriptedPrompts::browseFolder(QWidget *parent, const QString &startFolder, const QString &title)
{
    m_asked.append({RecordedPrompt::Kind::BrowseFolder, title, {}, PromptIcon::None, {}, {}, startFolder, parent});
    return takeFront(m_folders, QString());
}

PrinterChoice ScriptedPrompts::choosePrinter(QWidget *parent, const QString &title)
{
    m_asked.append({RecordedPrompt::Kind::Printer, title, {}, PromptIcon::None, {}, {}, {}, parent});
    // An empty printer queue gives a default PrinterChoice, which stands for a cancelled dialog.
    if (m_printers.empty())
        return {};  // cancelled
    const PdfAnswer answer = m_printers.front();
    m_printers.pop_front();
    // Each answer gets a new PDF printer at answer.path with a copy count of 1, and the queued
    // copy count is returned beside it in the choice.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(answer.path);
    printer->setCopyCount(1);
    return {printer, answer.copies};
}

} // namespace platform
