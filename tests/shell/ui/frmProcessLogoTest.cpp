// The logo window and the "Company Logo insert" command: import through the
// main window's menu, placement beside the titles of report windows (small
// stand-in windows laid out like the real ones), the failures that keep the
// old logo, and the resampler on the logo window.

#include "ShellFixture.h"

#include "platform/ProgramFolder.h"
#include "platform/ui/QtPrompts.h"
#include "platform/ui/WidgetTwips.h"
#include "shell/LogoImage.h"
#include "shell/LanguageFiles.h"
#include "shell/ui/TestFileDialogs.h"
#include "shell/ui/CompanyLogo.h"
#include "shell/ui/frmProcessLogo.h"
#include "shell/ui/frmProcessProgress.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QImageReader>
#include <QImageWriter>
#include <QRegularExpression>
#include <QScreen>
#include <QtEndian>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

QImage filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A window with a logo image and a title label where a report window has
// them (twips).
struct ReportStandIn {
    explicit ReportStandIn(const QRect &titleTwips, const QString &title = QStringLiteral("TEST REPORT"))
    {
        window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("standIn"));
        const int dpi = LogicalDpiOf(window.get());
        window->resize(TwipsToPixels(9000, dpi), TwipsToPixels(2400, dpi));
        imgLogo = new QLabel(window.get());
        imgLogo->setObjectName(QStringLiteral("imgLogo"));
        lbDeviceTestReport = new QLabel(title, window.get());
        lbDeviceTestReport->setObjectName(QStringLiteral("lbDeviceTestReport"));
        QFont font = lbDeviceTestReport->font();
        font.setPointSize(14);
        font.setBold(true);
        lbDeviceTestReport->setFont(font);
        SetGeometryTwips(imgLogo, 1560, 240, 1080, 1080, dpi);
        SetGeometryTwips(lbDeviceTestReport, titleTwips.x(), titleTwips.y(), titleTwips.width(), titleTwips.height(),
                         dpi);
    }
    QRect logoPixels() const { return imgLogo->geometry(); }
    QRect expectedPixels(double l, double t, double w, double h) const
    {
        const int dpi = LogicalDpiOf(imgLogo);
        return QRect(TwipsToPixels(l, dpi), TwipsToPixels(t, dpi), TwipsToPixels(w, dpi), TwipsToPixels(h, dpi));
    }

    std::unique_ptr<QWidget> window;
    QLabel *imgLogo = nullptr;
    QLabel *lbDeviceTestReport = nullptr;
};

// Title labels as the five report windows lay them out.
const QRect KobTitle{2820, 480, 855, 510};
const QRect ZevTitle{2880, 480, 2220, 510};
const QRect ZevGraphTitle{2520, 660, 2025, 495};
const QRect PrintedZevTitle{2430, 390, 1665, 495};
const QRect PrintedGraphTitle{2760, 480, 2265, 495};

const QString SuccessText = QStringLiteral("Company logo imported successfully");

// The headers of a Windows bitmap (BITMAPINFOHEADER, a palette of 256
// colours when of 8 bits), as given, whatever follows.
QByteArray bitmapHeader(qint32 width, qint32 height, quint16 bits, quint32 compression)
{
    QByteArray header(54, '\0');
    header[0] = 'B';
    header[1] = 'M';
    const quint32 pixelsAt = bits == 8 ? 54 + 1024 : 54;
    qToLittleEndian<quint32>(pixelsAt, header.data() + 10);
    qToLittleEndian<quint32>(40, header.data() + 14);
    qToLittleEndian<qint32>(width, header.data() + 18);
    qToLittleEndian<qint32>(height, header.data() + 22);
    qToLittleEndian<quint16>(1, header.data() + 26);
    qToLittleEndian<quint16>(bits, header.data() + 28);
    qToLittleEndian<quint32>(compression, header.data() + 30);
    return header;
}

class LogoTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        lang.write(QStringLiteral("en.lng"),
                   "frmProcessLogo.lbMsgSucces.Caption,Company logo imported successfully\r\n"
                   "frmProcessLogo.MsgPictureNotRead,Picture not read:\r\n"
                   "frmProcessLogo.MsgLogoNotSaved,Logo not saved:\r\n"
                   "frmProcessLogo.MsgPictureTooLarge,Picture too large:\r\n"
                   "frmProcessLogo.MsgPictureUnusable,Picture unusable:\r\n"
                   "frmProcessLogo.MsgPictureTookTooLong,Picture took too long:\r\n"
                   "frmMain.cdOpenLogo.Caption,Image Files\r\n");
        SetLanguage(QStringLiteral("ENGLISH"));
        platform::setAppDataFolder(appData.path());
        frmMain::hooks().CompanyLogo = [this] { InsertCompanyLogo(main.get()); };
        LogoPicturePath.clear();
    }
    void TearDown() override
    {
        platform::SingleWindow<frmProcessLogo>::unload();
        platform::setAppDataFolder(QString());
        ShellTest::TearDown();
    }

    QString picture(const QString &name, int w, int h, const char *format, QRgb colour = qRgb(30, 90, 160))
    {
        const QString path = QDir(pictures.path()).filePath(name);
        EXPECT_TRUE(filled(w, h, colour).save(path, format));
        return path;
    }
    QString programLogo(int w, int h)
    {
        const QString path = lang.path(QStringLiteral("logo.bmp"));
        EXPECT_TRUE(WriteLogoFile(filled(w, h, qRgb(200, 40, 40)), path));
        return path;
    }
    static QSize shownLogoSize(const QLabel *imgLogo) { return imgLogo->pixmap().size(); }

    QTemporaryDir appData;
    QTemporaryDir pictures;
};

} // namespace

TEST_F(LogoTest, MenuCommandImportsTheLogoAndShowsItBesideTheTitle)
{
    ReportStandIn kob(KobTitle);
    EXPECT_FALSE(PlaceCompanyLogo(kob.imgLogo, kob.lbDeviceTestReport));  // no logo yet
    EXPECT_TRUE(shownLogoSize(kob.imgLogo).isEmpty());
    // Nothing to place: no logo window is made; the report window is served
    // once there is a logo (its reloader below only counts).
    EXPECT_FALSE(platform::SingleWindow<frmProcessLogo>::isLoaded());
    int reloads = 0;
    RegisterLogoReloader(kob.window.get(), [&] { ++reloads; });

    const QString chosen = picture(QStringLiteral("COMPANY.JPG"), 2000, 1000, "jpg");
    prompts.queueOpenFile(chosen);
    main->mnCLogo_Click();

    // Stored at its own size as a Windows bitmap in the per-user folder.
    const QImage stored(LogoWritePath(), "bmp");
    EXPECT_EQ(stored.size(), QSize(2000, 1000));
    EXPECT_EQ(LogoPicturePath, chosen);
    // The open dialog, then the success message once, as text and title.
    ASSERT_EQ(prompts.asked().size(), 2);
    const platform::RecordedPrompt &dialog = prompts.asked().at(0);
    EXPECT_EQ(dialog.kind, platform::RecordedPrompt::Kind::OpenFile);
    EXPECT_EQ(dialog.file.title, QStringLiteral("Image Files"));
    EXPECT_TRUE(dialog.file.filter.contains(QStringLiteral("*.[jJ][pP][gG]")));
    EXPECT_TRUE(dialog.file.filter.contains(QStringLiteral("*.[bB][mM][pP]")));
    EXPECT_TRUE(dialog.file.filter.contains(QStringLiteral("*.[pP][nN][gG]")));
    EXPECT_TRUE(dialog.file.hideFilterPatterns);
    EXPECT_EQ(prompts.messages(), QStringList{SuccessText});
    EXPECT_EQ(prompts.asked().at(1).title, SuccessText);
    EXPECT_EQ(prompts.asked().at(1).icon, platform::PromptIcon::Information);
    // The report window's load handler ran again, and the logo is in place:
    // 1080 x 540 twips, ending 250 twips left of the title, centred on it.
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(kob.logoPixels(), kob.expectedPixels(1490, 465, 1080, 540));
    EXPECT_EQ(shownLogoSize(kob.imgLogo), QSize(2000, 1000));
    EXPECT_TRUE(kob.imgLogo->hasScaledContents());
    EXPECT_FALSE(platform::SingleWindow<frmProcessLogo>::get().isVisible());
}

TEST_F(LogoTest, CancelChangesNothing)
{
    const QString old = programLogo(40, 40);
    ReportStandIn kob(KobTitle);
    int reloads = 0;
    RegisterLogoReloader(kob.window.get(), [&] { ++reloads; });

    main->mnCLogo_Click();  // no answer queued: the dialog is cancelled

    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(LogoWritePath()));
    EXPECT_TRUE(LogoPicturePath.isEmpty());
    EXPECT_EQ(reloads, 0);
    if (const frmProcessLogo *logoWindow = platform::SingleWindow<frmProcessLogo>::ifLoaded()) {
        EXPECT_FALSE(logoWindow->isVisible());
    }
    EXPECT_EQ(FindLogoFile(), old);
}

TEST_F(LogoTest, UnreadablePictureSaysSoAndKeepsTheOldLogo)
{
    programLogo(40, 40);
    ReportStandIn kob(KobTitle);
    ASSERT_TRUE(PlaceCompanyLogo(kob.imgLogo, kob.lbDeviceTestReport));
    int reloads = 0;
    RegisterLogoReloader(kob.window.get(), [&] { ++reloads; });

    const QString bad = QDir(pictures.path()).filePath(QStringLiteral("scan.bmp"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("BM not really a bitmap");
    f.close();
    prompts.queueOpenFile(bad);
    main->mnCLogo_Click();

    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("Picture not read: ") + QDir::toNativeSeparators(bad)});
    EXPECT_EQ(prompts.asked().last().icon, platform::PromptIcon::Critical);
    EXPECT_FALSE(QFileInfo::exists(LogoWritePath()));
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(shownLogoSize(kob.imgLogo), QSize(40, 40));
    EXPECT_EQ(kob.logoPixels(), kob.expectedPixels(1490, 195, 1080, 1080));
}

// Damaged pictures past what one read may take are told as too large, and
// those of a shape that makes no logo as unusable, with their size; none is
// decoded, and the logo in use stays where it is.
TEST_F(LogoTest, DamagedPictureSaysWhyAndKeepsTheOldLogo)
{
    programLogo(40, 40);
    ReportStandIn kob(KobTitle);
    ASSERT_TRUE(PlaceCompanyLogo(kob.imgLogo, kob.lbDeviceTestReport));
    int reloads = 0;
    RegisterLogoReloader(kob.window.get(), [&] { ++reloads; });

    struct Case {
        const char *name;
        QByteArray bytes;
        const char *message;
    } const cases[] = {
        // The start of a Windows bitmap of 20000 x 20000 pixels (1.2 GB).
        {"poster.bmp", bitmapHeader(20000, 20000, 24, 0), "Picture too large: %1 (20000 \xC3\x97 20000)"},
        // An 8-bit run-length bitmap of 16384 x 16384 holding only its end code.
        {"scan.bmp", bitmapHeader(16384, 16384, 8, 1) + QByteArray(1024, '\0') + QByteArray("\x00\x01", 2),
         "Picture too large: %1 (16384 \xC3\x97 16384)"},
        // A 24-bit bitmap whose width took one wrong byte: 50331655 x 5.
        {"changed.bmp", bitmapHeader(50331655, 5, 24, 0) + QByteArray(1, '\0'),
         "Picture unusable: %1 (50331655 \xC3\x97 5)"},
    };
    for (const Case &c : cases) {
        const QString path = QDir(pictures.path()).filePath(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();

        prompts.clear();
        prompts.queueOpenFile(path);
        main->mnCLogo_Click();

        EXPECT_EQ(prompts.messages(), QStringList{QString::fromUtf8(c.message).arg(QDir::toNativeSeparators(path))})
            << c.name;
        EXPECT_EQ(prompts.asked().last().icon, platform::PromptIcon::Critical) << c.name;
        EXPECT_FALSE(QFileInfo::exists(LogoWritePath())) << c.name;
        EXPECT_EQ(FindLogoFile(), lang.path(QStringLiteral("logo.bmp"))) << c.name;
        EXPECT_EQ(reloads, 0) << c.name;
        EXPECT_EQ(shownLogoSize(kob.imgLogo), QSize(40, 40)) << c.name;
    }
}

// A read stopped at its time (the reader's processor time, or the clock) is
// told as taking too long; a reader that something else ended (a crash, a
// kill from outside) as a picture not read. The logo in use stays.
TEST_F(LogoTest, AReadStoppedForTimeSaysItTookTooLong)
{
    programLogo(40, 40);
    ReportStandIn kob(KobTitle);
    ASSERT_TRUE(PlaceCompanyLogo(kob.imgLogo, kob.lbDeviceTestReport));
    const QString chosen = picture(QStringLiteral("photo.png"), 300, 200, "png");
    const QString reader = QDir(pictures.path()).filePath(QStringLiteral("reader"));
    const ScopedPictureReadTimes times(300, 1000);
    const struct {
        const char *name;
        QByteArray script;
        const char *message;
    } cases[] = {
        {"spins", "while :; do :; done", "Picture took too long: %1 (300 \xC3\x97 200)"},
        {"waits", "exec sleep 20", "Picture took too long: %1 (300 \xC3\x97 200)"},
        {"is killed", "kill -KILL $$", "Picture not read: %1"},
        {"crashes", "kill -SEGV $$", "Picture not read: %1"},
    };
    for (const auto &c : cases) {
        QFile script(reader);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("#!/bin/sh\n" + c.script + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const ScopedPictureReader standIn(reader);
        prompts.clear();
        prompts.queueOpenFile(chosen);
        main->mnCLogo_Click();
        EXPECT_EQ(prompts.messages(),
                  QStringList{QString::fromUtf8(c.message).arg(QDir::toNativeSeparators(chosen))})
            << c.name;
        EXPECT_FALSE(QFileInfo::exists(LogoWritePath())) << c.name;
        EXPECT_EQ(shownLogoSize(kob.imgLogo), QSize(40, 40)) << c.name;
    }
}

// The busy window shows from the answer of the dialog until the picture is
// read and written, and is gone before any message.
TEST_F(LogoTest, BusyWindowShowsWhileThePictureIsRead)
{
    struct BusyWatch : QObject {
        const platform::ScriptedPrompts *prompts = nullptr;
        QStringList seen;  // "shown" or "hidden", with the questions asked so far
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (qobject_cast<frmProcessProgress *>(watched) &&
                (event->type() == QEvent::Show || event->type() == QEvent::Hide))
                seen << QStringLiteral("%1 after %2")
                            .arg(event->type() == QEvent::Show ? QStringLiteral("shown") : QStringLiteral("hidden"))
                            .arg(prompts->asked().size());
            return false;
        }
    } watch;
    watch.prompts = &prompts;
    qApp->installEventFilter(&watch);
    for (const bool readable : {true, false}) {
        SCOPED_TRACE(readable ? "picture read" : "picture not read");
        watch.seen.clear();
        prompts.clear();
        QString path = picture(QStringLiteral("company.png"), 300, 100, "png");
        if (!readable) {
            path = QDir(pictures.path()).filePath(QStringLiteral("notes.png"));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not a picture");
        }
        prompts.queueOpenFile(path);
        main->mnCLogo_Click();
        // Shown once the dialog answered (one question asked), hidden before
        // the message (the second).
        EXPECT_EQ(watch.seen, (QStringList{QStringLiteral("shown after 1"), QStringLiteral("hidden after 1")}));
        EXPECT_EQ(prompts.asked().size(), 2);
        EXPECT_FALSE(ProcessInProgress);
    }
    qApp->removeEventFilter(&watch);
}

// The logo dialog in each language: its title and file-type box from the
// language file, the types by name (no patterns shown), and every format the
// picture reader reads is offered, in any letter case, and imports.
TEST_F(LogoTest, LogoDialogSpeaksTheUsersLanguageAndOffersEveryFormatThatImports)
{
    platform::setProgramFolder(testenv::binFolder());
    struct Case {
        const char *language;
        const char *title;
    } const cases[] = {
        {"ENGLISH", "Image Files"},
        {"FRANCAIS", "Fichiers image"},
        {"POLISH", "Pliki obraz\xC3\xB3w"},
    };
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        SetLanguage(QString::fromLatin1(c.language));
        prompts.clear();
        main->mnCLogo_Click();  // cancelled
        ASSERT_EQ(prompts.asked().size(), 1);
        const platform::FileDialogRequest request = prompts.asked().at(0).file;
        const QString title = QString::fromUtf8(c.title);
        EXPECT_EQ(request.title, title);
        EXPECT_TRUE(request.hideFilterPatterns);

        // What the file-type box shows: the name, the formats by name.
        auto dialog = platform::QtPrompts::makeOpenFileDialog(nullptr, request);
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        ASSERT_EQ(types->count(), 1);
        const QString shown = types->itemText(0);
        EXPECT_TRUE(shown.startsWith(title + QStringLiteral(" (JPEG, PNG, BMP"))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QLatin1Char('*'))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QLatin1Char('['))) << shown.toStdString();

        // The dialog's patterns take every readable format, in any letter case.
        const QStringList patterns = dialog->nameFilters().value(0).section(QLatin1Char('('), -1).chopped(1).split(
            QLatin1Char(' '));
        const auto offered = [&](const QString &fileName) {
            return std::any_of(patterns.cbegin(), patterns.cend(), [&](const QString &pattern) {
                return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern))
                    .match(fileName)
                    .hasMatch();
            });
        };
        for (const QByteArray &suffix : readable) {
            EXPECT_TRUE(offered(QStringLiteral("logo.") + QString::fromLatin1(suffix))) << suffix.constData();
            EXPECT_TRUE(offered(QStringLiteral("LOGO.") + QString::fromLatin1(suffix.toUpper()))) << suffix.constData();
        }
        EXPECT_FALSE(offered(QStringLiteral("notes.txt")));
    }
    // Each of them imports (those Qt can also write, to make one).
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    for (const QByteArray &suffix : readable) {
        if (!writable.contains(suffix))
            continue;
        const QString path = picture(QStringLiteral("logo.") + QString::fromLatin1(suffix.toUpper()), 60, 30,
                                     suffix.constData());
        EXPECT_EQ(ImportLogoPicture(path, LogoWritePath()).status, LogoImportStatus::Imported) << suffix.constData();
    }
    platform::setProgramFolder(lang.folder());
    SetLanguage(QStringLiteral("ENGLISH"));
}

TEST_F(LogoTest, UnwritableFolderSaysSoAndKeepsTheOldLogo)
{
    programLogo(40, 40);
    const QString blocker = QDir(appData.path()).filePath(QStringLiteral("plain-file"));
    QFile b(blocker);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.close();
    platform::setAppDataFolder(QDir(blocker).filePath(QStringLiteral("Parvane")));

    prompts.queueOpenFile(picture(QStringLiteral("wide.jpg"), 300, 100, "jpg"));
    main->mnCLogo_Click();

    EXPECT_EQ(prompts.messages(),
              QStringList{QStringLiteral("Logo not saved: ") + QDir::toNativeSeparators(LogoWritePath())});
    EXPECT_EQ(FindLogoFile(), lang.path(QStringLiteral("logo.bmp")));
    ReportStandIn kob(KobTitle);
    ASSERT_TRUE(PlaceCompanyLogo(kob.imgLogo, kob.lbDeviceTestReport));
    EXPECT_EQ(shownLogoSize(kob.imgLogo), QSize(40, 40));
}

TEST_F(LogoTest, EveryReportWindowGetsTheLogoBesideItsTitle)
{
    programLogo(100, 100);
    struct Window {
        QRect title;
        QRectF square;  // a square logo
        QRectF wide;    // a logo twice as wide as high
    } const windows[] = {
        {KobTitle, {1490, 195, 1080, 1080}, {1490, 465, 1080, 540}},
        {ZevTitle, {1550, 195, 1080, 1080}, {1550, 465, 1080, 540}},
        {ZevGraphTitle, {1190, 367.5, 1080, 1080}, {1190, 637.5, 1080, 540}},
        {PrintedZevTitle, {1100, 97.5, 1080, 1080}, {1100, 367.5, 1080, 540}},
        {PrintedGraphTitle, {1430, 187.5, 1080, 1080}, {1430, 457.5, 1080, 540}},
    };
    std::vector<std::unique_ptr<ReportStandIn>> standIns;
    for (const Window &w : windows) {
        standIns.push_back(std::make_unique<ReportStandIn>(w.title));
        EXPECT_TRUE(PlaceCompanyLogo(standIns.back()->imgLogo, standIns.back()->lbDeviceTestReport));
    }
    for (size_t i = 0; i < standIns.size(); ++i) {
        const QRectF &e = windows[i].square;
        EXPECT_EQ(standIns[i]->logoPixels(), standIns[i]->expectedPixels(e.x(), e.y(), e.width(), e.height())) << i;
    }

    // A new logo, placed from one window, reaches all of them; twice gives the same.
    ASSERT_TRUE(WriteLogoFile(filled(300, 150, qRgb(0, 0, 255)), LogoWritePath()));
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(PlaceCompanyLogo(standIns[2]->imgLogo, standIns[2]->lbDeviceTestReport));
        for (size_t i = 0; i < standIns.size(); ++i) {
            const QRectF &e = windows[i].wide;
            EXPECT_EQ(standIns[i]->logoPixels(), standIns[i]->expectedPixels(e.x(), e.y(), e.width(), e.height()))
                << i << " round " << round;
            EXPECT_EQ(shownLogoSize(standIns[i]->imgLogo), QSize(300, 150)) << i;
        }
    }
    frmProcessLogo &logoWindow = platform::SingleWindow<frmProcessLogo>::get();
    EXPECT_EQ(logoWindow.Label3->text(), QStringLiteral("Ratio: 2"));
    EXPECT_DOUBLE_EQ(logoWindow.ProcessedWidth, 1080);
    EXPECT_DOUBLE_EQ(logoWindow.ProcessedHeight, 540);
    EXPECT_FALSE(logoWindow.isVisible());
}

TEST_F(LogoTest, MissingEmptyOrDamagedLogoLeavesTheWindowAsDesigned)
{
    ReportStandIn kob(KobTitle);
    const QRect designed = kob.logoPixels();
    const QString logo = lang.path(QStringLiteral("logo.bmp"));
    const auto writeBytes = [&](const QByteArray &bytes) {
        QFile f(logo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };

    EXPECT_FALSE(PlaceCompanyLogo(kob.imgLogo, kob.lbDeviceTestReport));  // none
    writeBytes(QByteArray());
    EXPECT_FALSE(PlaceCompanyLogo(kob.imgLogo, kob.lbDeviceTestReport));  // empty file
    writeBytes("BM\x10\x00 damaged");
    EXPECT_FALSE(PlaceCompanyLogo(kob.imgLogo, kob.lbDeviceTestReport));  // unreadable
    writeBytes(bitmapHeader(50331655, 5, 24, 0) + QByteArray(1, '\0'));
    EXPECT_FALSE(PlaceCompanyLogo(kob.imgLogo, kob.lbDeviceTestReport));  // a line: no logo
    writeBytes(bitmapHeader(16384, 16384, 8, 1) + QByteArray(1024, '\0') + QByteArray("\x00\x01", 2));
    EXPECT_FALSE(PlaceCompanyLogo(kob.imgLogo, kob.lbDeviceTestReport));  // too large to read
    EXPECT_EQ(kob.logoPixels(), designed);
    EXPECT_TRUE(shownLogoSize(kob.imgLogo).isEmpty());

    // Asking for the fit before anything was measured does nothing either.
    platform::SingleWindow<frmProcessLogo>::unload();
    frmProcessLogo &fresh = platform::SingleWindow<frmProcessLogo>::get();
    fresh.addTarget(kob.imgLogo, kob.lbDeviceTestReport);
    fresh.SetImageProcessed(1560, 240);
    EXPECT_EQ(kob.logoPixels(), designed);
    EXPECT_DOUBLE_EQ(fresh.ProcessedWidth, 0);
}

// A logo put in place by hand that the program did not write (a JPEG named
// logo.bmp) goes to the picture reader once for a placement, however many
// windows it is placed on, and the read waits as an import does: the busy
// window shows, its dots move, and the windows are drawn meanwhile.
TEST_F(LogoTest, AHandPlacedLogoIsReadOnceWithTheWindowsDrawn)
{
    const QString logo = lang.path(QStringLiteral("logo.bmp"));
    ASSERT_TRUE(filled(300, 100, qRgb(30, 90, 160)).save(logo, "JPEG"));
    ReportStandIn kob(KobTitle);
    ReportStandIn zev(ZevTitle);
    ASSERT_TRUE(PlaceCompanyLogo(kob.imgLogo, kob.lbDeviceTestReport));

    // The reader, counted, that goes on until the busy window's dots have
    // stepped twice (or two seconds: a read that blocks the windows).
    const QString count = QDir(pictures.path()).filePath(QStringLiteral("starts"));
    const QString ready = QDir(pictures.path()).filePath(QStringLiteral("ready"));
    const QString reader = QDir(pictures.path()).filePath(QStringLiteral("reader"));
    QFile script(reader);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho start >> '" + QFile::encodeName(count) + "'\ni=0\nwhile [ ! -e '" +
                 QFile::encodeName(ready) + "' ] && [ $i -lt 200 ]; do sleep 0.01; i=$((i+1)); done\nexec '" +
                 QFile::encodeName(PictureReaderPath()) + "' \"$@\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const ScopedPictureReader standIn(reader);
    frmProcessProgress &busy = platform::SingleWindow<frmProcessProgress>::get();
    QStringList dots;
    bool drawn = true;
    const QMetaObject::Connection stepped = QObject::connect(busy.tmrProgress, &QTimer::timeout, [&] {
        dots.append(busy.lbPoint->text());
        drawn = drawn && busy.windowHandle() && busy.windowHandle()->isExposed();
        if (dots.size() == 2)
            QFile(ready).open(QIODevice::WriteOnly);
    });

    // Placed on both windows.
    EXPECT_TRUE(PlaceCompanyLogo(zev.imgLogo, zev.lbDeviceTestReport));
    QObject::disconnect(stepped);
    QFile starts(count);
    EXPECT_TRUE(starts.open(QIODevice::ReadOnly));
    EXPECT_EQ(starts.readAll(), QByteArray("start\n"));
    ASSERT_GE(dots.size(), 2);
    EXPECT_NE(dots.at(0), dots.at(1));
    EXPECT_TRUE(drawn);
    EXPECT_FALSE(busy.isVisible());
    EXPECT_FALSE(ProcessInProgress);
    for (const ReportStandIn *w : {&kob, &zev})
        EXPECT_EQ(shownLogoSize(w->imgLogo), QSize(300, 100));
}

TEST_F(LogoTest, ClosedReportWindowsAreForgotten)
{
    programLogo(60, 30);
    int reloads = 0;
    auto gone = std::make_unique<ReportStandIn>(KobTitle);
    ASSERT_TRUE(PlaceCompanyLogo(gone->imgLogo, gone->lbDeviceTestReport));
    RegisterLogoReloader(gone->window.get(), [&] { ++reloads; });
    ReportStandIn kept(ZevTitle);
    ASSERT_TRUE(PlaceCompanyLogo(kept.imgLogo, kept.lbDeviceTestReport));
    int keptReloads = 0;
    RegisterLogoReloader(kept.window.get(), [&] { ++keptReloads; });
    RegisterLogoReloader(kept.window.get(), [&] { keptReloads += 10; });  // replaces

    gone.reset();
    ReloadCompanyLogos();
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(keptReloads, 10);
    EXPECT_EQ(kept.logoPixels(), kept.expectedPixels(1550, 465, 1080, 540));
}

TEST_F(LogoTest, LogoWindowLoadsHiddenWithItsDefaults)
{
    frmProcessLogo &w = platform::SingleWindow<frmProcessLogo>::get();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("LOGO RESIZER"));
    EXPECT_EQ(w.LayoutMargin, 500);
    EXPECT_EQ(w.txtWidth->text(), QStringLiteral("1960"));
    EXPECT_EQ(w.txtHeight->text(), QStringLiteral("1960"));
    EXPECT_FALSE(w.Label1->isVisibleTo(&w));

    programLogo(200, 100);
    w.cmdLoad_Click();
    EXPECT_EQ(w.LayoutMargin, 2500);
    const int dpi = LogicalDpiOf(&w);
    EXPECT_FLOAT_EQ(w.ImageWidth, 200 * 1440.0f / dpi);
    EXPECT_EQ(w.Label3->text(), QStringLiteral("Ratio: 2"));
    EXPECT_TRUE(w.Label1->isVisibleTo(&w));
}

TEST_F(LogoTest, ResamplerWorksOnTheUsersLogoOnly)
{
    frmProcessLogo &w = platform::SingleWindow<frmProcessLogo>::get();
    // Nothing loaded: no picture of its own is written as the logo.
    EXPECT_FALSE(w.ResizeImageBilinear());
    EXPECT_FALSE(QFileInfo::exists(LogoWritePath()));

    programLogo(40, 20);
    w.cmdLoad_Click();
    w.txtWidth->setText(QStringLiteral("abc"));  // no pixels: refused
    EXPECT_FALSE(w.ResizeImageBilinear());
    EXPECT_FALSE(QFileInfo::exists(LogoWritePath()));

    w.txtWidth->setText(QStringLiteral("148"));
    w.txtHeight->setText(QStringLiteral("298"));
    const int dpi = LogicalDpiOf(&w);
    ASSERT_TRUE(w.ResizeImageBilinear());
    const QImage written(LogoWritePath(), "bmp");
    EXPECT_EQ(written.size(), QSize(ResampleTargetPixels(QStringLiteral("148"), dpi),
                                    ResampleTargetPixels(QStringLiteral("298"), dpi)));
    EXPECT_EQ(written.pixel(3, 3) & 0xFFFFFF, qRgb(200, 40, 40) & 0xFFFFFF);
}
