#include "platform/ui/ModalWindows.h"

#include "platform/EventWaits.h"
#include "platform/WindowFit.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

std::function<void(QWidget *, QWidget *)> &modalRunner()
{
    static std::function<void(QWidget *, QWidget *)> runner;
    return runner;
}

// Quits a loop when the watched window is hidden, closed or destroyed.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget *window, QEventLoop *loop)
        : m_loop(loop)
    {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, loop, &QEventLoop::quit);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Hide || event->type() == QEvent::Close) && m_loop) {
            auto *w = qobject_cast<QWidget *>(watched);
            if (event->type() == QEvent::Close || (w && !w->isVisible()))
                m_loop->quit();
        }
        return false;
    }

private:
    QPointer<QEventLoop> m_loop;
};

bool frameKnown(const QWidget *window)
{
    return window->frameGeometry() != window->geometry();
}

// The frame the window system puts around a window: as measured once it
// has been shown, else what a title bar and thin borders take.
QMargins frameOf(const QWidget *window)
{
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    if (frameKnown(window))
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                        outer.bottom() - inner.bottom());
    const int border = 4;
    const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + 2 * border;
    return QMargins(border, title, border, border);
}

// At each showing: back where the window was when it hid, the inside placed
// (not the frame), then whole on its screen.
class PlaceKeeper : public QObject {
public:
    explicit PlaceKeeper(QWidget *window)
        : QObject(window), m_shown(window->isVisible())
    {
        setObjectName(QString::fromLatin1(kName));
        window->installEventFilter(this);
    }
    static constexpr const char *kName = "parvanePlaceWhenShown";

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWidget *>(watched);
        if (!window || !window->isWindow())
            return false;
        if (event->spontaneous())
            return false;
        if (event->type() == QEvent::Show) {
            QRect placed = window->geometry();
            if (m_known)
                placed.moveTopLeft(m_place);
            fitOnScreen(window, placed);
            if (!frameKnown(window)) {
                // The first showing guesses the frame; once the window
                // system has framed the window it is fitted again with the
                // frame it really has.
                QTimer::singleShot(kFramedAfterMs, window, [window] {
                    if (window->isVisible() && frameKnown(window))
                        fitOnScreen(window, window->geometry());
                });
            }
            m_shown = true;
        } else if (event->type() == QEvent::Move && !window->isVisible() && m_known) {
            m_place = window->geometry().topLeft();  // placed by the program while hidden
        } else if (event->type() == QEvent::Hide && m_shown && !window->isMinimized()) {
            // (A window never shown yet has no place of its own.)
            m_place = window->geometry().topLeft();
            m_known = true;
            m_shown = false;
        }
        return false;
    }

private:
    static void fitOnScreen(QWidget *window, QRect placed)
    {
        if (const QScreen *screen = window->screen())
            placed = FitWindowOnScreen(placed, frameOf(window), screen->availableGeometry());
        if (placed != window->geometry())
            window->setGeometry(placed);
    }

    static constexpr int kFramedAfterMs = 150;
    QPoint m_place;
    bool m_known = false;
    bool m_shown;
};

// Takes the cancel key (Escape) that reaches the dialog itself, which
// QDialog would take as a reject: only a key no control of the window used
// comes that far.
class EscapeKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel)) {
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void PlaceWhenShown(QWidget *window)
{
    if (!window || window->findChild<PlaceKeeper *>(QString::fromLatin1(PlaceKeeper::kName), Qt::FindDirectChildrenOnly))
        return;
    new PlaceKeeper(window);
}

void ShowModalOwned(QWidget *window, QWidget *owner)
{
    if (!window || ProgramEnding)
        return;
    if (window->isVisible()) {
        window->raise();
        window->activateWindow();
        return;
    }
    if (modalRunner()) {
        modalRunner()(window, owner);
        return;
    }
    PlaceWhenShown(window);
    if (owner && window->parentWidget() != owner)
        window->setParent(owner, window->windowFlags() | Qt::Window);
    const Qt::WindowModality previous = window->windowModality();
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    HideWatcher watcher(window, &loop);
    window->show();
    window->raise();
    window->activateWindow();
    RunWait(loop);
    QPointer<QWidget> guard(window);
    if (guard) {
        guard->removeEventFilter(&watcher);
        if (!guard->isVisible())
            guard->setWindowModality(previous);
    }
}

void SetModalRunner(std::function<void(QWidget *, QWidget *)> runner)
{
    modalRunner() = std::move(runner);
}

void ShowDrawn(QWidget *window)
{
    window->show();
    // The window system maps the window and then tells it to draw itself:
    // until then, whatever lay behind it shows in its place.
    constexpr int GiveUpMs = 1000;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, &loop, &QEventLoop::quit);
    look.start();
    while (!ProgramEnding && clock.elapsed() < GiveUpMs &&
           !(window->windowHandle() && window->windowHandle()->isExposed()))
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    window->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void KeepOpenOnEscape(QDialog *dialog)
{
    if (dialog)
        dialog->installEventFilter(new EscapeKeeper(dialog));
}
