#include "shell/mdShellGlobals.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <utility>

QString KneeType;
bool ProcessInProgress = false;
QString KobTestFilePath;
int KobTestFileNumber = 0;
QString ZevTestFilePath;
int ZevTestFileNumber = 0;
bool ProgramEnding = false;

namespace {

QList<QPointer<QEventLoop>> &runningWaits()
{
    static QList<QPointer<QEventLoop>> waits;
    return waits;
}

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

int RunWait(QEventLoop &loop)
{
    if (ProgramEnding)
        return -1;
    runningWaits().append(QPointer<QEventLoop>(&loop));
    const int code = loop.exec();
    runningWaits().removeAll(QPointer<QEventLoop>(&loop));
    runningWaits().removeAll(QPointer<QEventLoop>());
    return ProgramEnding ? -1 : code;
}

void QuitAllWaits()
{
    const auto waits = runningWaits();
    for (const QPointer<QEventLoop> &loop : waits)
        if (loop)
            loop->quit();
}

bool YieldToEvents()
{
    if (ProgramEnding)
        return false;
    QCoreApplication::processEvents();
    return !ProgramEnding;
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
