/*
 * Implements the prompts service with Qt's own dialogs, and the program-wide choice between it and
 * a replacement. prompts() answers with the installed service, else with a single QtPrompts built
 * on first use. Each question builds its dialog, not yet shown, through a make… helper, runs it
 * modally with exec() and reads the answer from it. A dialog gets an owner only when the owner's
 * window is visible, and file and folder dialogs start in an existing folder.
 */
#include "platform/ui/QtPrompts.h"

#include "platform/FolderTests.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QListView>
#include <QStyle>
#include <QTreeView>
#include <QPrintDialog>
#include <QPrinter>

namespace platform {

namespace {
// A function-local static: the Qt service is built only when prompts() first needs it, and lives
// until the program ends.
QtPrompts &qtPrompts()
{
    static QtPrompts instance;
    return instance;
}
// Not owned. setPrompts(nullptr) sets it back to null, so prompts() falls back to qtPrompts().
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

namespace {
// A parent whose window is hidden is not taken as owner: the dialog then opens as a top-level
// window of its own rather than tied to a window the user cannot see.
QWidget *shownOwner(QWidget *parent)
{
    return parent && parent->window()->isVisible() ? parent : nullptr;
}
} // namespace

QString QtPrompts::startFolderOf(const QString &startFolder)
{
    // Given a path that does not exist, QFileDialog would open in the
    // program's current folder with the path's last name typed in as a file
    // name: start in the nearest folder that exists instead.
    const QString folder = NearestExistingFolder(startFolder);
    // When NearestExistingFolder finds nothing, the dialog opens in the user's home folder.
    return folder.isEmpty() ? QDir::homePath() : folder;
}

std::unique_ptr<QMessageBox> QtPrompts::makeMessageBox(QWidget *parent, const QString &text, const QString &title,
                                                       PromptIcon icon, QMessageBox::StandardButtons buttons,
                                                       QMessageBox::StandardButton defaultButton)
{
    auto box = std::make_unique<QMessageBox>(shownOwner(parent));
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    // An empty title falls back to the application name, so the title bar is never blank.
    box->setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    switch (icon) {
    case PromptIcon::None: box->setIcon(QMessageBox::NoIcon); break;
    case PromptIcon::Information: box->setIcon(QMessageBox::Information); break;
    case PromptIcon::Warning: box->setIcon(QMessageBox::Warning); break;
    case PromptIcon::Critical: box->setIcon(QMessageBox::Critical); break;
    case PromptIcon::Question: box->setIcon(QMessageBox::Question); break;
    }
    box->setStandardButtons(buttons);
    // With NoButton, QMessageBox picks the default button itself.
    if (defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(defaultButton);
    return box;
}

QMessageBox::StandardButton QtPrompts::message(QWidget *parent, const QString &text, const QString &title,
                                               PromptIcon icon, QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton)
{
    const std::unique_ptr<QMessageBox> box = makeMessageBox(parent, text, title, icon, buttons, defaultButton);
    const int result = box->exec();
    // With standard buttons only, exec() returns the StandardButton value of the button pressed,
    // so a plain cast gives the answer.
    return static_cast<QMessageBox::StandardButton>(result);
}

namespace {

// A file dialog. In Qt's own dialog no text is cut: the detail view's size,
// type and date columns are as wide as their texts and headings ("Dernière
// modification" in French), the name takes the room left, the list of
// places is as wide as its names ("Ordinateur", "Komputer"), and the
// file-type box as wide as its longest filter ("Fichiers image (JPEG, PNG,
// BMP, GIF, ...)"): the dialog widens for it.
std::unique_ptr<QFileDialog> newFileDialog(QWidget *parent, const QString &title, const QString &start,
                                           const QString &filter = QString())
{
    auto dialog = std::make_unique<QFileDialog>(shownOwner(parent), title, start, filter);
    // These children are found by object name in Qt's widget-based dialog. If one is not found,
    // findChild returns null and that adjustment is skipped.
    if (auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        // The size, type and date columns fit their texts; with the last section not stretching,
        // only the name column (0) takes the room left.
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    if (auto *places = dialog->findChild<QListView *>(QStringLiteral("sidebar")))
        places->setMinimumWidth(places->sizeHintForColumn(0) + 2 * places->frameWidth() +
                                places->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    if (auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))) {
        types->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // MinimumExpanding lets the box grow to its longest filter, and the dialog widens with it.
        types->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    }
    return dialog;
}

} // namespace

std::unique_ptr<QFileDialog> QtPrompts::makeFolderDialog(QWidget *parent, const QString &startFolder,
                                                         const QString &title)
{
    auto dialog = newFileDialog(parent, title, startFolderOf(startFolder));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    return dialog;
}

std::unique_ptr<QFileDialog> QtPrompts::makeOpenFileDialog(QWidget *parent, const FileDialogRequest &request)
{
    QString start = startFolderOf(request.startFolder);
    // A remembered file name is joined to the start folder, so the dialog opens in that folder
    // pointing at that file.
    if (!request.fileName.isEmpty())
        start = QDir(start).filePath(request.fileName);
    auto dialog = newFileDialog(parent, request.title, start, request.filter);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // Only the filter names are shown, not their patterns, when the request asks for it.
    dialog->setOption(QFileDialog::HideNameFilterDetails, request.hideFilterPatterns);
    return dialog;
}

QString QtPrompts::openFile(QWidget *parent, const FileDialogRequest &request)
{
    const std::unique_ptr<QFileDialog> dialog = makeOpenFileDialog(parent, request);
    // A cancel, or an accept with nothing selected, gives the empty string that callers read as
    // cancelled.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    return dialog->selectedFiles().first();
}

std::unique_ptr<QFileDialog> QtPrompts::makeSaveDialog(QWidget *parent, const FileDialogRequest &request)
{
    auto dialog = newFileDialog(parent, request.title, startFolderOf(request.startFolder), request.filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!request.defaultSuffix.isEmpty())
        dialog->setDefaultSuffix(request.defaultSuffix);
    // Qt's option is the inverse of the request's flag: confirmOverwrite false turns the dialog's
    // own question off.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    if (!request.fileName.isEmpty())
        dialog->selectFile(request.fileName);
    return dialog;
}

QString QtPrompts::saveFile(QWidget *parent, const FileDialogRequest &request)
{
    const std::unique_ptr<QFileDialog> dialog = makeSaveDialog(parent, request);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    return dialog->selectedFiles().first();
}

QString QtPrompts::browseFolder(QWidget *parent, const QString &startFolder, const QString &title)
{
    const std::unique_ptr<QFileDialog> dialog = makeFolderDialog(parent, startFolder, title);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    // cleanPath drops a final separator but keeps the root's, as browseFolder promises.
    return QDir::cleanPath(dialog->selectedFiles().first());
}

PrinterChoice QtPrompts::choosePrinter(QWidget *parent, const QString &title)
{
    // HighResolution: the printer paints at the device's resolution rather than the screen's.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), parent);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    // On cancel, the returned choice has a null printer, so it tests false.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // The program prints each copy itself: read the count, then keep the
    // printer (or its driver) from multiplying it again.
    const int copies = printer->copyCount();
    printer->setCopyCount(1);
    return {printer, copies};
}

} // namespace platform
