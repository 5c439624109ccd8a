// Pictures of the shell's questions and dialogs in each language: the
// question after a cancelled folder browse, the company logo beside a
// report's title with the logo dialog and its "too large" and "took too long"
// messages, the busy window while a picture is read, and the open dialog of
// KOB test files whose data folder has gone.

#include "PictureFiles.h"
#include "ScreenshotFolder.h"
#include "ShellFixture.h"

#include "platform/ProgramFolder.h"
#include "platform/ui/QtPrompts.h"
#include "platform/ui/WidgetTwips.h"
#include "shell/LanguageFiles.h"
#include "shell/LogoImage.h"
#include "shell/ui/CompanyLogo.h"
#include "shell/ui/TestFileDialogs.h"
#include "shell/ui/frmProcessLogo.h"
#include "shell/ui/frmProcessProgress.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <memory>

namespace {

const char *const kLanguages[] = {"ENGLISH", "FRANCAIS", "POLISH"};

QString tagOf(const char *language)
{
    return QString::fromLatin1(language).toLower();
}

void processEvents(int turns)
{
    for (int i = 0; i < turns; ++i)
        QCoreApplication::processEvents();
}

void save(QWidget &widget, const QString &name)
{
    widget.show();
    processEvents(20);
    EXPECT_TRUE(widget.grab().save(screenshots::picture(name))) << name.toStdString();
}

// A window laid out as the KOB report's top: the logo's place and the title.
struct KobReportTop {
    explicit KobReportTop(const QString &title)
    {
        window = std::make_unique<QWidget>();
        const int dpi = LogicalDpiOf(window.get());
        window->resize(TwipsToPixels(9000, dpi), TwipsToPixels(2400, dpi));
        imgLogo = new QLabel(window.get());
        lbDeviceTestReport = new QLabel(title, window.get());
        QFont font = lbDeviceTestReport->font();
        font.setPointSize(14);
        font.setBold(true);
        lbDeviceTestReport->setFont(font);
        SetGeometryTwips(imgLogo, 1560, 240, 1080, 1080, dpi);
        SetGeometryTwips(lbDeviceTestReport, 2820, 480, 855, 510, dpi);
    }
    std::unique_ptr<QWidget> window;
    QLabel *imgLogo = nullptr;
    QLabel *lbDeviceTestReport = nullptr;
};

class ShellShots : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        platform::setAppDataFolder(appData.path());
        platform::setProgramFolder(testenv::binFolder());
        frmMain::hooks().CompanyLogo = [this] { InsertCompanyLogo(main.get()); };
    }
    void TearDown() override
    {
        platform::SingleWindow<frmProcessLogo>::unload();
        platform::setAppDataFolder(QString());
        platform::setProgramFolder(lang.folder());
        SetLanguage(QStringLiteral("ENGLISH"));
        ShellTest::TearDown();
    }

    QTemporaryDir appData;
    QTemporaryDir pictures;
};

} // namespace

TEST_F(ShellShots, CancelledFolderBrowserQuestion)
{
    for (const char *language : kLanguages) {
        SetLanguage(QString::fromLatin1(language));
        const auto box = platform::QtPrompts::makeMessageBox(
            nullptr, GetLangText(QStringLiteral("frmMain.MessageBox_NoFolderSelected.Caption")), QString(),
            platform::PromptIcon::Warning, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry);
        save(*box, QStringLiteral("no-folder-selected-%1.png").arg(tagOf(language)));
    }
}

TEST_F(ShellShots, CompanyLogoBesideTheTitleAndTheLogoDialog)
{
    // Squares on a transparent ground, imported as the logo command does:
    // the ground shows white, as on the printed page.
    QImage logo(400, 200, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x)
            if ((x / 40 + y / 40) % 2 == 0)
                logo.setPixel(x, y, qRgb(20 + x / 3, 60, 160));
    const QString transparent = QDir(pictures.path()).filePath(QStringLiteral("transparent.png"));
    ASSERT_TRUE(logo.save(transparent));
    ASSERT_EQ(ImportLogoPicture(transparent, LogoWritePath()).status, LogoImportStatus::Imported);
    for (const char *name : {"company.png", "COMPANY.JPG"})
        EXPECT_TRUE(logo.scaled(80, 40).save(QDir(pictures.path()).filePath(QLatin1String(name))));
    for (const char *language : kLanguages) {
        SetLanguage(QString::fromLatin1(language));
        const QString tag = tagOf(language);
        KobReportTop kob(GetLangText(QStringLiteral("frmKOBCondensedReport.lbDeviceTestReport.Caption")));
        ASSERT_TRUE(PlaceCompanyLogo(kob.imgLogo, kob.lbDeviceTestReport));
        save(*kob.window, QStringLiteral("logo-%1.png").arg(tag));

        // The logo dialog, as "Company Logo insert" opens it and at the size
        // it opens with, then its file-type box opened.
        prompts.clear();
        main->mnCLogo_Click();
        ASSERT_EQ(prompts.asked().size(), 1);
        platform::FileDialogRequest request = prompts.asked().at(0).file;
        request.startFolder = pictures.path();
        auto dialog = platform::QtPrompts::makeOpenFileDialog(nullptr, request);
        save(*dialog, QStringLiteral("logo-dialog-%1.png").arg(tag));
        if (auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))) {
            types->showPopup();
            processEvents(10);
            // The open list is a window of its own: take the screen.
            const QPixmap all = QApplication::primaryScreen()->grabWindow(0);
            if (!all.isNull())
                all.copy(dialog->frameGeometry().adjusted(0, 0, 0, 200))
                    .save(screenshots::picture(QStringLiteral("logo-dialog-types-%1.png").arg(tag)));
            types->hidePopup();
        }
        dialog->hide();

        const auto box = platform::QtPrompts::makeMessageBox(
            nullptr,
            GetLangText(QStringLiteral("frmProcessLogo.MsgPictureTooLarge")) +
                QStringLiteral(" /home/user/Pictures/poster.png (40000 \u00D7 30000)"),
            QString(), platform::PromptIcon::Critical, QMessageBox::Ok, QMessageBox::Ok);
        save(*box, QStringLiteral("logo-too-large-%1.png").arg(tag));
        const auto slowBox = platform::QtPrompts::makeMessageBox(
            nullptr,
            GetLangText(QStringLiteral("frmProcessLogo.MsgPictureTookTooLong")) +
                QStringLiteral(" /home/user/Pictures/poster.png (16384 \u00D7 16384)"),
            QString(), platform::PromptIcon::Critical, QMessageBox::Ok, QMessageBox::Ok);
        save(*slowBox, QStringLiteral("logo-took-too-long-%1.png").arg(tag));
    }
}

// The busy window while a picture of a few seconds is read as the company
// logo: taken from the screen twice during the read, it is drawn over the
// main window and its dots are in two states.
TEST_F(ShellShots, BusyWindowWhileAPictureIsRead)
{
    // A PNG of 16384 x 16384 pixels: read reduced, it takes the picture
    // reader a second or two.
    const QString slow = QDir(pictures.path()).filePath(QStringLiteral("poster.png"));
    ASSERT_TRUE(pictures::writeLargePng(slow, 16384, 16384, qRgb(30, 90, 160)));
    main->show();
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();

    for (const char *language : {"ENGLISH", "FRANCAIS", "POLISH"}) {
        SetLanguage(QString::fromLatin1(language));
        const QString tag = QString::fromLatin1(language).toLower();
        prompts.clear();
        prompts.queueOpenFile(slow);
        QStringList dots;
        const auto grab = [&] {
            frmProcessProgress *busy = platform::SingleWindow<frmProcessProgress>::ifLoaded();
            if (!busy || !busy->isVisible())
                return;
            const QRect around = busy->frameGeometry().adjusted(-60, -40, 60, 40);
            const QPixmap screen = QApplication::primaryScreen()->grabWindow(0, around.x(), around.y(),
                                                                              around.width(), around.height());
            dots.append(busy->lbPoint->text());
            EXPECT_TRUE(screen.save(screenshots::picture(
                QStringLiteral("busy-reading-%1-%2.png").arg(tag).arg(dots.size()))));
        };
        QTimer first;
        first.setSingleShot(true);
        QObject::connect(&first, &QTimer::timeout, grab);
        first.start(300);
        QTimer second;
        second.setSingleShot(true);
        QObject::connect(&second, &QTimer::timeout, grab);
        second.start(680);
        QElapsedTimer clock;
        clock.start();
        main->mnCLogo_Click();
        std::printf("%s: the picture read in %lld ms; dots \"%s\"\n", language, clock.elapsed(),
                    qPrintable(dots.join(QStringLiteral("\", \""))));
        EXPECT_EQ(dots.size(), 2) << "the read ended before both pictures were taken";
        if (dots.size() == 2) {
            EXPECT_NE(dots.at(0), dots.at(1));
        }
    }
}

// The KOB open dialog when the data folder's KOB/Files folder has gone: it
// opens in the nearest folder that exists, nothing typed in as a name.
TEST_F(ShellShots, OpenDialogOfAFilesFolderThatHasGone)
{
    QTemporaryDir parent;
    ASSERT_TRUE(QDir(parent.path()).mkpath(QStringLiteral("KOB")));
    SetShownDataFolder(QStringLiteral("KOB"), QDir(parent.path()).filePath(QStringLiteral("KOB/Files")));
    for (const char *language : kLanguages) {
        SetLanguage(QString::fromLatin1(language));
        prompts.clear();
        OpenKOBTestFileDialog();
        ASSERT_EQ(prompts.asked().size(), 1);
        auto dialog = platform::QtPrompts::makeOpenFileDialog(nullptr, prompts.asked().at(0).file);
        dialog->resize(760, 460);
        save(*dialog, QStringLiteral("kob-open-files-gone-%1.png").arg(tagOf(language)));
        dialog->hide();
    }
}
