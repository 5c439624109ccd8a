#include "platform/ui/ModalWindows.h"

#include "platform/EventWaits.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QRect>
#include <QWidget>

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

// Remembers where its window was when it hid, and puts it back there, the
// inside placed (not the frame), when it shows again.
class PlaceKeeper : public QObject {
public:
    explicit PlaceKeeper(QWidget *window)
        : QObject(window), m_shown(window->isVisible())
    {
        setObjectName(QString::fromLatin1(kName));
        window->installEventFilter(this);
    }
    static constexpr const char *kName = "parvanePlaceKeeper";

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWidget *>(watched);
        if (!window || !window->isWindow() || event->spontaneous())
            return false;
        if (event->type() == QEvent::Show) {
            if (m_known)
                window->setGeometry(QRect(m_place, window->size()));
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
    QPoint m_place;
    bool m_known = false;
    bool m_shown;
};

} // namespace

void KeepPlaceWhenShownAgain(QWidget *window)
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
    KeepPlaceWhenShownAgain(window);
    if (modalRunner()) {
        modalRunner()(window, owner);
        return;
    }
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
