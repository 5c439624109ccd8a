#include "platform/ui/ModalWindows.h"

#include "platform/EventWaits.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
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

} // namespace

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
