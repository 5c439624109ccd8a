// Pictures of the condensed report as the user sees it, in each language, and
// the checks that go with them: the window lies on its screen with nothing
// cut and nothing to scroll (best seen under a real X server with a window
// manager, at 1280x1024).

#include "KobReportFixture.h"
#include "ScreenshotFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

using namespace kobtest;

namespace {

void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    while (clock.elapsed() < ms);
}

class KobScreenshots : public KobReportWindow {};

} // namespace

TEST_F(KobScreenshots, ReportWindowInEachLanguage)
{
    const QString folder = screenshots::folder();
    std::vector<Tap> taps;
    const char *names[] = {"X1-X2", "X1-X3", "X1-X4", "X1-X5", "X2-X3", "X2-X4", "X2-X5", "X3-X4", "X3-X5", "X4-X5"};
    for (int i = 0; i < 10; ++i)
        taps.push_back({QString::fromLatin1(names[i]), QStringLiteral("%1.00").arg(20 + 5 * i),
                        QStringLiteral("%1.00").arg(18 + 5 * i), QStringLiteral("%1.00").arg(25 + 5 * i),
                        QStringLiteral("%1").arg(0.125 * (i + 1), 0, 'f', 5), 20 + 3 * i});
    QByteArray bytes = kobFile(taps);
    bytes.replace("Notes:           none",
                  "Notes:           Multi-ratio CT, all taps measured after the repair of the secondary terminal "
                  "box; insulation at 1000 V");

    main->show();
    settle(300);
    for (const char *language : {"ENGLISH", "FRANCAIS", "POLISH"}) {
        SCOPED_TRACE(language);
        SetLanguage(QString::fromLatin1(language));
        const QString tag = QString::fromLatin1(language).toLower();
        open(writeFile(QStringLiteral("shots-%1.txt").arg(tag), bytes));
        frmKOBCondensedReport &w = report();
        compensateTo("75");

        // Shown as the program shows it, twice: the second showing comes back
        // at the same place.
        SetModalRunner(nullptr);
        QRect frames[2];
        for (QRect &frame : frames) {
            QTimer::singleShot(0, &w, [&] {
                settle(700);
                frame = w.frameGeometry();
                if (&frame == &frames[0]) {
                    QGuiApplication::primaryScreen()->grabWindow(0).save(
                        QDir(folder).filePath(QStringLiteral("kob-report-screen-%1.png").arg(tag)));
                    w.grab().save(QDir(folder).filePath(QStringLiteral("kob-report-%1.png").arg(tag)));
                    const QRect available = w.screen()->availableGeometry();
                    EXPECT_TRUE(available.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width()
                                                           << "x" << frame.height();
                    EXPECT_FALSE(w.VScroll1->verticalScrollBar()->isVisible());
                    EXPECT_FALSE(w.VScroll1->horizontalScrollBar()->isVisible());
                    // The last row (zoom box and read-out) lies whole inside the window.
                    const QRect row(w.ckZoom->parentWidget()->mapTo(&w, QPoint(0, 0)),
                                    w.ckZoom->parentWidget()->size());
                    EXPECT_TRUE(w.rect().contains(row));
                }
                w.mnOk->trigger();
            });
            ShowModalOwned(&w, main.get());
        }
        EXPECT_EQ(frames[1], frames[0]);
        SetModalRunner([this](QWidget *window, QWidget *owner) {
            modalShown.append(window);
            modalOwners.append(owner);
        });
    }
    SetLanguage(QStringLiteral("ENGLISH"));
}
