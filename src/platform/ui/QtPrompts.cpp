#include "platform/ui/QtPrompts.h"


#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>

namespace platform {

namespace {
QtPrompts &qtPrompts()
{
    static QtPrompts instance;
    return instance;
}
Prompts *g_current = nullptr;
} // namespace

Prompts &prompts()
{
    return g_current ? *g_current : qtPrompts();
}

void setPrompts(Prompts *service)
{
    g_current = service;
}

QMessageBox::StandardButton QtPrompts::message(QWidget *parent, const QString &text, const QString &title,
                                               PromptIcon icon, QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(parent);
    box.setText(text);
    box.setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    switch (icon) {
    case PromptIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case PromptIcon::Information: box.setIcon(QMessageBox::Information); break;
    case PromptIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case PromptIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case PromptIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    box.setStandardButtons(buttons);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    const int result = box.exec();
    return static_cast<QMessageBox::StandardButton>(result);
}

QString QtPrompts::openFile(QWidget *parent, const FileDialogRequest &request)
{
    QString start = request.startFolder;
    if (!request.fileName.isEmpty())
        start = QDir(start).filePath(request.fileName);
    return QFileDialog::getOpenFileName(parent, request.title, start, request.filter);
}

QString QtPrompts::saveFile(QWidget *parent, const FileDialogRequest &request)
{
    QFileDialog dialog(parent, request.title, request.startFolder, request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString QtPrompts::browseFolder(QWidget *parent, const QString &startFolder, const QString &title)
{
    QString dir = QFileDialog::getExistingDirectory(parent, title, startFolder,
                                                    QFileDialog::ShowDirsOnly);
    if (dir.isEmpty())
        return dir;
    dir = QDir::cleanPath(dir);
    return dir;
}

} // namespace platform
