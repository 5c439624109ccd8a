/*
 * Tracks the event loops running inside RunWait so that QuitAllWaits can end them all when the
 * main window closes; waits and yields do nothing once ProgramEnding is set.
 */
#include "platform/EventWaits.h"


#include <QCoreApplication>
#include <QEventLoop>
#include <QList>
#include <QPointer>

bool ProgramEnding = false;

namespace {

QList<QPointer<QEventLoop>> &runningWaits()
{
    static QList<QPointer<QEventLoop>> waits;
    return waits;
}

} // namespace

int RunWait(QEventLoop &loop)
{
    if (ProgramEnding)
        return -1;
    runningWaits().append(QPointer<QEventLoop>(&loop));
    const int code = loop.exec();
    runningWaits().removeAll(QPointer<QEventLoop>(&loop));
    runningWaits().removeAll(QPointer<QEventLoop>());
    // A wait ended by QuitAllWaits, or still running when the program began ending, reports -1
    // whatever code it exited with.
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
