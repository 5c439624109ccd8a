// The real message boxes and folder picker, built but not run.

#include "platform/FolderTests.h"
#include "platform/ui/QtPrompts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QListView>
#include <QScopeGuard>
#include <QTranslator>
#include <QTreeView>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

// startFolderOf turns empty or blank text into the home folder and gives an existing folder back
// as it is. makeFolderDialog follows the same rule for its starting folder, asks for folders
// rather than files and shows its prompt as the window title.
TEST(QtPrompts, AnEmptyStartFolderIsTheHomeFolder)
{
    // An empty string and one of only spaces both count as no folder given.
    EXPECT_EQ(QtPrompts::startFolderOf(QString()), QDir::homePath());
    EXPECT_EQ(QtPrompts::startFolderOf(QStringLiteral("  ")), QDir::homePath());
    QTemporaryDir other;
    EXPECT_EQ(QtPrompts::startFolderOf(other.path()), other.path());

    const auto picker = QtPrompts::makeFolderDialog(nullptr, QString(), QStringLiteral("Please select a folder:"));
    // Compared as canonical paths, since the dialog may report the same folder spelled
    // differently, for example through a link.
    EXPECT_EQ(QDir(picker->directory()).canonicalPath(), QDir(QDir::homePath()).canonicalPath());
    EXPECT_EQ(picker->fileMode(), QFileDialog::Directory);
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Please select a folder:"));
}

TEST(QtPrompts, AStartFolderThatDoesNotExistIsItsNearestExistingParent)
{
    QTemporaryDir dir;
    // Canonical from the start, so each expected folder compares equal to a dialog's canonical
    // directory.
    const QString root = QDir(dir.path()).canonicalPath();
    // One existing folder (data/KOB) and one file (data/notes.txt), so the cases can start in a
    // folder, below missing folders and below a file.
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("data/KOB")));
    QFile file(QDir(root).filePath(QStringLiteral("data/notes.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const struct {
        const char *path;    // below the temporary folder
        const char *folder;  // the folder a dialog starts in, below it
    } cases[] = {
        {"data/KOB", "data/KOB"},
        {"data/KOB/", "data/KOB"},
        {"data/KOB/Files", "data/KOB"},
        {"data/ZEV/Files", "data"},
        {"gone/KOB/Files/KOB/Files", ""},
        {"data/notes.txt", "data"},
        {"data/notes.txt/Files", "data"},
    };
    // Each start climbs to its nearest existing folder. data/ZEV/Files loses Files and ZEV and
    // stops at data. gone/... finds nothing that exists below the temporary folder and stops at
    // that folder. data/notes.txt/Files stops at data, because a file is not a folder.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        // cleanPath puts the expected path in the same normal form as the results, so the empty
        // entry expects the temporary folder itself.
        const QString expected = QDir::cleanPath(QDir(root).filePath(QString::fromLatin1(c.folder)));
        const QString start = QDir(root).filePath(QString::fromLatin1(c.path));
        EXPECT_EQ(NearestExistingFolder(start), expected);
        // For each of these starts, startFolderOf gives the same folder as NearestExistingFolder.
        EXPECT_EQ(QtPrompts::startFolderOf(start), expected);

        // Each dialog opens there, with no name typed in.
        FileDialogRequest request;
        request.startFolder = start;
        // The open and save dialogs take the request; the folder dialog takes the start and its
        // prompt directly.
        const std::unique_ptr<QFileDialog> dialogs[] = {
            QtPrompts::makeOpenFileDialog(nullptr, request), QtPrompts::makeSaveDialog(nullptr, request),
            QtPrompts::makeFolderDialog(nullptr, start, QStringLiteral("Please select a folder:"))};
        for (const auto &dialog : dialogs) {
            EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), expected);
            // Found by its object name among the dialog's children; the assertion ends the test if
            // the field is absent. Its empty text shows that the last part of a start such as
            // data/notes.txt is not typed in as a file name.
            const auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->text(), QString());
        }
    }
    // An empty path has no nearest folder. A relative path whose folders are all missing is
    // resolved against the current folder and ends there.
    EXPECT_EQ(NearestExistingFolder(QString()), QString());
    EXPECT_EQ(NearestExistingFolder(QStringLiteral("no-such-folder-here/x")), QDir::currentPath());
}

// The filter is shown whole, or with its final pattern group cut off when hideFilterPatterns is
// set. Either way the dialog's name filters keep the full text.
TEST(QtPrompts, OpenDialogShowsTheFilterPatternsUnlessAskedNotTo)
{
    QTemporaryDir start;
    FileDialogRequest request;
    request.title = QStringLiteral("Test");
    request.startFolder = start.path();
    request.filter = QStringLiteral("Pictures (JPEG, PNG) (*.[jJ][pP][gG] *.[pP][nN][gG])");
    for (const bool hide : {false, true}) {
        request.hideFilterPatterns = hide;
        const auto dialog = QtPrompts::makeOpenFileDialog(nullptr, request);
        // Qt's own widget dialog is forced so that its type list, fileTypeCombo, can be looked up
        // below.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Test"));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(start.path()).canonicalPath());
        EXPECT_EQ(dialog->nameFilters(), QStringList{request.filter});
        const auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        // With patterns hidden only the last parenthesised group goes; the label's own "(JPEG,
        // PNG)" stays, giving "Pictures (JPEG, PNG)".
        EXPECT_EQ(types->itemText(0), hide ? QStringLiteral("Pictures (JPEG, PNG)") : request.filter);
    }
}

// In Qt's own dialogs nothing is cut at a modest size, in French either
// ("Ordinateur", "Dernière modification"): the names of the places and the
// headings of the size, type and date columns.
TEST(QtPrompts, FileDialogsShowTheirPlacesAndHeadingsWhole)
{
    QTranslator french;
    // The assertion needs Qt's French translation to be installed in the folder QLibraryInfo names
    // for translations.
    ASSERT_TRUE(french.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&french);
    // The guard removes the translator on every exit, including a failed assertion below, so later
    // tests see untranslated text.
    const auto uninstall = qScopeGuard([&] { QCoreApplication::removeTranslator(&french); });
    QTemporaryDir start;
    FileDialogRequest request;
    request.title = QStringLiteral("Test");
    request.startFolder = start.path();
    request.filter = QStringLiteral("Test files (*.txt)");
    const std::unique_ptr<QFileDialog> dialogs[] = {
        QtPrompts::makeOpenFileDialog(nullptr, request), QtPrompts::makeSaveDialog(nullptr, request),
        QtPrompts::makeFolderDialog(nullptr, start.path(), QStringLiteral("Please select a folder:"))};
    for (const auto &dialog : dialogs) {
        const auto *places = dialog->findChild<QListView *>(QStringLiteral("sidebar"));
        const auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_NE(places, nullptr);
        ASSERT_NE(details, nullptr);
        // The dialog is given a modest size, shown, and given one pass of the event loop, so the
        // layout sets real widths before they are measured.
        dialog->resize(640, 420);
        dialog->show();
        QCoreApplication::processEvents();
        // The places list must be at least as wide as its widest entry.
        EXPECT_GE(places->viewport()->width(), places->sizeHintForColumn(0)) << dialog->windowTitle().toStdString();
        const QHeaderView *header = details->header();
        // Column 0, the names, is not checked. Every later heading must get at least the width it
        // asks for.
        for (int column = 1; column < header->count(); ++column)
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column))
                << dialog->windowTitle().toStdString() << " column " << column;
        dialog->hide();
    }
}

TEST(QtPrompts, ABoxWhoseOwnerIsNotOnScreenIsCentredOnTheScreen)
{
    QWidget hiddenOwner;  // the main window before it is first shown
    hiddenOwner.setGeometry(0, 0, 400, 300);
    // The owner has never been shown, so makeMessageBox gives the box no parent and the box is
    // placed against the screen instead.
    auto box = QtPrompts::makeMessageBox(&hiddenOwner, QStringLiteral("Data directory not exist."), QString(),
                                         PromptIcon::Critical, QMessageBox::Ok, QMessageBox::Ok);
    EXPECT_EQ(box->parentWidget(), nullptr);
    box->show();
    const QRect screen = box->screen()->availableGeometry();
    const QPoint offset = box->frameGeometry().center() - screen.center();
    // A few pixels of rounding are allowed: the distance between the two centres, counted as x
    // plus y, may be at most 4.
    EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
    box->hide();

    QWidget shownOwner;
    shownOwner.show();
    // A visible owner is kept as the box's parent.
    auto owned = QtPrompts::makeMessageBox(&shownOwner, QStringLiteral("x"), QString(), PromptIcon::None,
                                           QMessageBox::Ok, QMessageBox::NoButton);
    EXPECT_EQ(owned->parentWidget(), &shownOwner);
}

TEST(QtPrompts, MessagesArePlainText)
{
    // A folder or an instrument's text that looks like markup is shown as it is.
    auto box = QtPrompts::makeMessageBox(nullptr, QStringLiteral("<h1>KOB</h1> <img src=x>"), QString(),
                                         PromptIcon::None, QMessageBox::Ok, QMessageBox::NoButton);
    // Qt::PlainText shows markup characters literally, and text() gives back the exact string that
    // was passed.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text(), QStringLiteral("<h1>KOB</h1> <img src=x>"));
}

TEST(QtPrompts, TheSaveDialogAsksAboutReplacingOnlyWhenTheRequestSaysSo)
{
    FileDialogRequest request;
    request.defaultSuffix = QStringLiteral("zev");
    // A request left at its defaults asks before replacing a file. Setting confirmOverwrite to
    // false is what turns the question off.
    EXPECT_FALSE(QtPrompts::makeSaveDialog(nullptr, request)->testOption(QFileDialog::DontConfirmOverwrite));
    request.confirmOverwrite = false;
    const auto dialog = QtPrompts::makeSaveDialog(nullptr, request);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    // The default suffix passes through from the request to the dialog.
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("zev"));
}
