#include "platform/CTimer.h"

#include "platform/EventWaits.h"


#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cmath>

namespace {

const QElapsedTimer &programClock()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock;
}

// Started with the program, so that readings begin near 0.
[[maybe_unused]] const bool clockStarted = (programClock(), true);

} // namespace

qint64 CTimer::GetCurrentTime()
{
    return programClock().elapsed();
}

void CTimer::arm(qint16 ms)
{
    mStartMs = GetCurrentTime();
    // Single-precision product, rounded half to even (the default rounding mode).
    const float stretched = static_cast<float>(ms) * mFactor;
    mTimeOutMs = static_cast<qint64>(std::nearbyint(stretched)) + mStartMs;
}

void CTimer::SetTimeOutMs(qint16 ms)
{
    arm(ms);
}

void CTimer::DelayMs(qint16 ms)
{
    arm(ms);
    qint64 now = GetCurrentTime();
    while (now < mTimeOutMs) {
        // Sleep in the message loop until the deadline, not in a busy loop.
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(mTimeOutMs - now), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        if (RunWait(loop) < 0)
            return;  // the program is ending
        now = GetCurrentTime();
    }
}

bool CTimer::isTimeOut() const
{
    return GetCurrentTime() >= mTimeOutMs;
}

void CTimer::factorDelay(qint16 n)
{
    mFactor = static_cast<float>(n) / 10.0f + 1.0f;
}
