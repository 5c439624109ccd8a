// Windows shown modal with an owner, shown again after they were hidden:
// they come back where they were.
//
// Under a window manager that frames windows the real fault shows (the frame
// put where the inside was: 20 px lower at each showing). Run for instance
//   xvfb-run -a -s '-screen 0 1280x1024x24' sh -c 'openbox & sleep 1;
//     QT_QPA_PLATFORM=xcb build-test/bin/platform_ui_tests --gtest_filter=ModalWindows.*'
// Without one (offscreen) the same test checks that nothing else moves them.

#include "platform/ui/ModalWindows.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace {

// Lets the window system place a window just shown (a window manager answers
// asynchronously; offscreen places it at once).
void settle()
{
    const int wait = QGuiApplication::platformName() == QLatin1String("offscreen") ? 0 : 300;
    QElapsedTimer clock;
    clock.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    while (clock.elapsed() < wait);
}

// ShowModalOwned, with whileShown run once the window is up, then hidden.
void showModalThenHide(QDialog &window, QWidget *owner, const std::function<void()> &whileShown)
{
    QTimer::singleShot(0, &window, [&] {
        settle();
        whileShown();
        window.hide();
    });
    ShowModalOwned(&window, owner);
}

// A dialog over a shown owner window.
struct OwnedDialog {
    QWidget owner;
    QDialog window{&owner};
    OwnedDialog()
    {
        owner.resize(500, 400);
        owner.show();
        settle();
        window.resize(260, 180);
    }
};

} // namespace

TEST(ModalWindows, AWindowShownAgainComesBackWhereItWasHidden)
{
    OwnedDialog dialog;
    QWidget &owner = dialog.owner;
    QDialog &window = dialog.window;

    QRect first;
    showModalThenHide(window, &owner, [&] { first = window.geometry(); });
    for (int again = 2; again <= 3; ++again) {
        QRect shown;
        showModalThenHide(window, &owner, [&] { shown = window.geometry(); });
        EXPECT_EQ(shown, first) << "showing " << again;
    }

    // Moved while shown: back there.
    QRect moved;
    showModalThenHide(window, &owner, [&] {
        window.move(window.pos() + QPoint(30, 40));
        settle();
        moved = window.geometry();
    });
    QRect shown;
    showModalThenHide(window, &owner, [&] { shown = window.geometry(); });
    EXPECT_EQ(shown, moved);

    // Placed by the program while hidden: shown there.
    window.move(window.pos() + QPoint(-25, 15));
    const QPoint placed = window.geometry().topLeft();
    showModalThenHide(window, &owner, [&] { shown = window.geometry(); });
    EXPECT_EQ(shown.topLeft(), placed);
}

TEST(ModalWindows, ADialogRunByItselfKeepsItsPlaceToo)
{
    OwnedDialog dialog;
    QDialog &window = dialog.window;
    PlaceWhenShown(&window);
    PlaceWhenShown(&window);  // once is enough; twice changes nothing

    QRect first, second;
    for (QRect *seen : {&first, &second}) {
        QTimer::singleShot(0, &window, [&] {
            settle();
            *seen = window.geometry();
            window.accept();
        });
        window.exec();
    }
    EXPECT_EQ(second, first);
}
