/*
 * Tests the busy window, the about box and the twips arithmetic they rely on. The busy window's
 * dots cycle through five states on a 50 ms timer, and only while ProcessInProgress is set; nested
 * BusyScopes keep it shown until the outermost scope ends. One test runs a shell script as the
 * picture reader, so a read lasts until the dots have moved three times. The busy window is one
 * shared instance, so each test puts the flag and the dots back as it found them. The about box's
 * layout and the centring are checked in twips, where halves round to even.
 */
#include "ShellFixture.h"

#include "picture/BoundedPictureRead.h"
#include "platform/ui/WidgetTwips.h"
#include "shell/LogoImage.h"
#include "shell/ui/frmAbout.h"
#include "shell/ui/BusyScope.h"
#include "shell/ui/frmProcessProgress.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

namespace {

TEST(BusyWindow, DotsCycle)
{
    // The dots cycle " " → "." → ".." → "..." → "...." → " ". Any text outside that cycle, such as
    // an empty string, five dots or a word, comes back unchanged.
    const QList<QPair<QString, QString>> steps = {
        {" ", "."}, {".", ".."}, {"..", "..."}, {"...", "...."}, {"....", " "},
        {"", ""},   {".....", "....."}, {"Process", "Process"}};
    for (const auto &[from, to] : steps)
        EXPECT_EQ(NextProgressDots(from), to) << from.toStdString();
}

TEST(BusyWindow, TicksStepTheDotsOnlyWhileBusy)
{
    frmProcessProgress &w = platform::SingleWindow<frmProcessProgress>::get();
    EXPECT_EQ(w.tmrProgress->interval(), 50);
    EXPECT_TRUE(w.tmrProgress->isActive());
    w.lbPoint->setText(QStringLiteral("..."));
    ProcessInProgress = true;
    QStringList seen;
    // Starting from "...", five ticks go once round the five-state cycle and end on "..." again.
    for (int i = 0; i < 5; ++i) {
        w.tmrProgress_Timer();
        seen << w.lbPoint->text();
    }
    EXPECT_EQ(seen, (QStringList{"....", " ", ".", "..", "..."}));
    ProcessInProgress = false;
    // While nothing is in progress, ticks leave the text as it is.
    w.tmrProgress_Timer();
    w.tmrProgress_Timer();
    EXPECT_EQ(w.lbPoint->text(), QStringLiteral("..."));
    w.lbPoint->setText(QStringLiteral("x"));
    ProcessInProgress = true;
    // A text outside the cycle stays as it is even while busy.
    w.tmrProgress_Timer();
    EXPECT_EQ(w.lbPoint->text(), QStringLiteral("x"));
    // The shared window is returned to an idle state with "..." for the tests that follow.
    ProcessInProgress = false;
    w.lbPoint->setText(QStringLiteral("..."));
}

TEST(BusyWindow, AScopeIsBusyUntilItEndsAndAnInnerScopeLeavesItToTheOuter)
{
    ASSERT_FALSE(ProcessInProgress);
    {
        BusyScope outer;
        EXPECT_TRUE(ProcessInProgress);
        EXPECT_TRUE(platform::SingleWindow<frmProcessProgress>::get().isVisible());
        {
            // The inner scope's end must neither clear the flag nor hide the window; only the
            // outermost scope's end does both.
            BusyScope inner;
        }
        EXPECT_TRUE(ProcessInProgress);
        EXPECT_TRUE(platform::SingleWindow<frmProcessProgress>::get().isVisible());
    }
    EXPECT_FALSE(ProcessInProgress);
    EXPECT_FALSE(platform::SingleWindow<frmProcessProgress>::get().isVisible());
}

// Counts the paintings of a widget.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false lets the paint event reach the widget, so counting does not change the
        // drawing.
        return false;
    }
};

// The busy window is on the screen and drawn once its scope has begun,
// before the scope's work; while a picture is read, the windows are drawn
// and its dots move.
TEST(BusyWindow, DrawnWhenItShowsAndItsDotsMoveWhileAPictureIsRead)
{
    frmProcessProgress &w = platform::SingleWindow<frmProcessProgress>::get();
    const PaintCount painted(&w);
    QTemporaryDir dir;
    const QString picture = QDir(dir.path()).filePath(QStringLiteral("logo.png"));
    QImage(40, 20, QImage::Format_RGB32).save(picture, "PNG");
    // A reader that goes on until the dots have stepped three times.
    const QString ready = QDir(dir.path()).filePath(QStringLiteral("ready"));
    const QString reader = QDir(dir.path()).filePath(QStringLiteral("reader"));
    QFile script(reader);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script polls every 10 ms until the "ready" file exists, then exits without writing any
    // picture.
    script.write("#!/bin/sh\nwhile [ ! -e '" + QFile::encodeName(ready) + "' ]; do sleep 0.01; done\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // With the script as the picture reader, the import below is expected to end in
    // PictureNotRead.
    const ScopedPictureReader standIn(reader);
    QStringList dots;
    // Timer ticks can only arrive while events are processed during the read. The third tick
    // creates the "ready" file, which ends the script and so the read.
    const QMetaObject::Connection stepped = QObject::connect(w.tmrProgress, &QTimer::timeout, [&] {
        dots.append(w.lbPoint->text());
        if (dots.size() == 3)
            QFile(ready).open(QIODevice::WriteOnly);
    });
    {
        const BusyScope busy;
        // These checks come before any work in the scope: constructing the BusyScope must already
        // have exposed the window and painted it at least once.
        ASSERT_TRUE(w.windowHandle());
        EXPECT_TRUE(w.windowHandle()->isExposed());
        EXPECT_GT(painted.count, 0);
        // Dots recorded before the read are dropped, so only ticks during the import are counted.
        dots.clear();
        EXPECT_EQ(ImportLogoPicture(picture, QDir(dir.path()).filePath(QStringLiteral("out.bmp"))).status,
                  LogoImportStatus::PictureNotRead);
    }
    // The shared timer outlives `dots` and `ready`, which the lambda holds by reference, so the
    // connection is cut before this test's locals go out of scope.
    QObject::disconnect(stepped);
    ASSERT_GE(dots.size(), 3);
    EXPECT_NE(dots.at(0), dots.at(1));
    EXPECT_NE(dots.at(1), dots.at(2));
}

TEST(BusyWindow, HalvesRoundToEven)
{
    // 4815/2 = 2407.5 becomes 2408 (even); 4845/2 = 2422.5 becomes 2422; 5/2 becomes 2; 7/2
    // becomes 4; −3/2 = −1.5 becomes −2.
    EXPECT_EQ(HalfRoundEven(4815), 2408);
    EXPECT_EQ(HalfRoundEven(4845), 2422);
    EXPECT_EQ(HalfRoundEven(4816), 2408);
    EXPECT_EQ(HalfRoundEven(5), 2);
    EXPECT_EQ(HalfRoundEven(7), 4);
    EXPECT_EQ(HalfRoundEven(-3), -2);
}

TEST(BusyWindow, CentredOnTheMainWindow)
{
    // main window at (1000, 500), 4815 x 4845 twips; busy window 4320 x 1305.
    const QPoint p = CentredPositionTwips(1000, 500, 4815, 4845, 4320, 1305);
    // x = 1000 + 2408 − 4320/2 = 1248; y = 500 + 2422 − 652 (1305/2 = 652.5 rounded to even) =
    // 2270.
    EXPECT_EQ(p.x(), 1000 + 2408 - 2160);
    EXPECT_EQ(p.y(), 500 + 2422 - 652);
    // No 16-bit overflow on a wide desktop.
    const QPoint far = CentredPositionTwips(40000, 30000, 20000, 12000, 4320, 1305);
    // Here x = 47840, which is beyond 32767.
    EXPECT_EQ(far.x(), 40000 + 10000 - 2160);
    EXPECT_EQ(far.y(), 30000 + 6000 - 652);
}

TEST_F(ShellTest, BusyWindowIsCentredOnTheMainWindow)
{
    main->setGeometry(150, 120, 600, 400);
    frmProcessProgress &w = platform::SingleWindow<frmProcessProgress>::get();
    const int dpi = LogicalDpiOf(&w);
    EXPECT_EQ(w.width(), TwipsToPixels(4320, dpi));
    // The real window is 885 twips high, not the 1305 of the arithmetic test. SetPositionForm
    // moves it without showing it, and the centres may differ by a pixel because of rounding.
    EXPECT_EQ(w.height(), TwipsToPixels(885, dpi));
    w.SetPositionForm();
    EXPECT_FALSE(w.isVisible());
    const QRect mainOuter = main->frameGeometry();
    const QRect own = w.frameGeometry();
    EXPECT_LE(std::abs(own.center().x() - mainOuter.center().x()), 1);
    EXPECT_LE(std::abs(own.center().y() - mainOuter.center().y()), 1);
}

TEST(AboutBox, LayoutAroundTheLogo)
{
    // The logo, 383 x 104 pixels, is 5745 x 1560 twips at 96 DPI.
    const AboutLayout l = ComputeAboutLayout(5745, 1560);
    EXPECT_EQ(l.lblHalvexBrelwin.top(), 150 + 1560 + 200);
    EXPECT_EQ(l.lbAddress.top(), l.lblHalvexBrelwin.top() + 240 + 200);
    EXPECT_EQ(l.lbSoftwareVersion.top(), l.lbAddress.top() + 1245 + 200);
    EXPECT_EQ(l.outerHeight, l.lbSoftwareVersion.top() + 195 + 767);
    // 150 + 1560 + 200 = 1910, + 440 = 2350, + 1445 = 3795, + 962 = 4757.
    EXPECT_EQ(l.outerHeight, 4757);
    // The logo is the widest element: twice its left plus its width.
    EXPECT_EQ(l.outerWidth, 2 * 390 + 5745);
    EXPECT_EQ(l.picLogo.left(), 390);
    // Lefts of the texts stay.
    EXPECT_EQ(l.lblHalvexBrelwin.left(), 840);
    EXPECT_EQ(l.lbAddress.left(), 840);
    EXPECT_EQ(l.lbSoftwareVersion.left(), 600);
}

TEST(AboutBox, NarrowLogoCentredOnTextWidth)
{
    // A small logo: the address box's right edge plus 283.5 (3688.5) sets the width, half to even.
    const AboutLayout l = ComputeAboutLayout(1000, 1000);
    // 3688.5 rounds half to even to 3688, which puts the logo's left at (3688 − 1000)/2 = 1344.
    EXPECT_EQ(l.outerWidth, 3688);
    EXPECT_EQ(l.picLogo.left(), (3688 - 1000) / 2);
    // GetMaxValue takes the largest value and rounds half to even: 3223.5 gives 3224, but 3688.5
    // gives 3688.
    EXPECT_EQ(GetMaxValue({3223.5}), 3224);
    EXPECT_EQ(GetMaxValue({3688.5, 3223.5}), 3688);
    EXPECT_EQ(GetMaxValue({2780.0, 3223.5, 3688.5, 2113.5}), 3688);
}

TEST(AboutBox, WindowPlacesItsControlsFromTheLayout)
{
    frmAbout &w = platform::SingleWindow<frmAbout>::get();
    const int dpi = LogicalDpiOf(&w);
    const AboutLayout &l = w.layoutTwips();
    // The logo's size in pixels is turned into twips at the window's DPI, and each control's pixel
    // geometry is the layout's twips turned back into pixels.
    EXPECT_EQ(l.picLogo.width(), PixelsToTwips(383, dpi));
    EXPECT_EQ(l.picLogo.height(), PixelsToTwips(104, dpi));
    EXPECT_EQ(w.picLogo->geometry().top(), TwipsToPixels(150, dpi));
    EXPECT_EQ(w.lblHalvexBrelwin->y(), TwipsToPixels(l.lblHalvexBrelwin.top(), dpi));
    EXPECT_EQ(w.lbAddress->y(), TwipsToPixels(l.lbAddress.top(), dpi));
    EXPECT_EQ(w.lbAddress->height(), TwipsToPixels(1245, dpi));
    EXPECT_EQ(w.lbAddress->x(), TwipsToPixels(840, dpi));
    EXPECT_EQ(w.lbSoftwareVersion->y(), TwipsToPixels(l.lbSoftwareVersion.top(), dpi));
    EXPECT_EQ(w.width(), TwipsToPixels(l.outerWidth, dpi));
    EXPECT_EQ(w.height(), TwipsToPixels(l.outerHeight, dpi));
    EXPECT_FALSE(w.isVisible());
    w.setAddressText(QStringLiteral("line 1\r\nline 2"));
    // The CRLF line ends become single newlines in the text box.
    EXPECT_EQ(w.lbAddress->toPlainText(), QStringLiteral("line 1\nline 2"));
    // Unloading drops the shared about window so a later test gets a new one.
    platform::SingleWindow<frmAbout>::unload();
}

TEST(Twips, Conversion)
{
    // Pixels are twips × DPI / 1440: 4320 × 120 / 1440 = 360, and 383 pixels at 96 DPI are 383 ×
    // 15 = 5745 twips.
    EXPECT_EQ(TwipsToPixels(1440, 96), 96);
    EXPECT_EQ(TwipsToPixels(15, 96), 1);
    EXPECT_EQ(TwipsToPixels(4320, 96), 288);
    EXPECT_EQ(TwipsToPixels(4320, 120), 360);
    EXPECT_EQ(PixelsToTwips(383, 96), 5745);
}

} // namespace
