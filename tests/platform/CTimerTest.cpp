// Millisecond timer: multiplier, deadline, delay.

#include "platform/CTimer.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

TEST(CTimer, FactorStretchesDurations)
{
    CTimer timer;
    EXPECT_FLOAT_EQ(timer.factor(), 1.0f);
    struct Case { qint16 n; float factor; } cases[] = {{0, 1.0f}, {5, 1.5f}, {10, 2.0f}, {3, 1.3f}};
    for (const auto &c : cases) {
        timer.factorDelay(c.n);
        EXPECT_FLOAT_EQ(timer.factor(), c.factor) << c.n;
    }
    timer.factorDelay(10);
    timer.SetTimeOutMs(100);
    EXPECT_EQ(timer.timeOutMs() - timer.startMs(), 200);
    // 5 ms x 1.5 = 7.5, rounded half to even: 8; 3 x 1.5 = 4.5 gives 4.
    timer.factorDelay(5);
    timer.SetTimeOutMs(5);
    EXPECT_EQ(timer.timeOutMs() - timer.startMs(), 8);
    timer.SetTimeOutMs(3);
    EXPECT_EQ(timer.timeOutMs() - timer.startMs(), 4);
}

TEST(CTimer, TimeOutBeforeArmingAndAfterDeadline)
{
    CTimer timer;
    EXPECT_TRUE(timer.isTimeOut());   // nothing armed: the deadline is 0
    timer.SetTimeOutMs(10000);
    const bool timedOut = timer.isTimeOut();
    if (CTimer::GetCurrentTime() < timer.timeOutMs()) {  // the deadline had not come even after the call
        EXPECT_FALSE(timedOut);
    }
    timer.SetTimeOutMs(0);
    EXPECT_TRUE(timer.isTimeOut());
}

TEST(CTimer, DelayReturnsAfterDeadlineAndKeepsEventsFlowing)
{
    CTimer timer;
    bool delivered = false;
    QTimer::singleShot(0, [&] { delivered = true; });
    timer.DelayMs(30);
    EXPECT_TRUE(timer.isTimeOut());
    EXPECT_GE(CTimer::GetCurrentTime(), timer.timeOutMs());
    EXPECT_TRUE(delivered);   // the message loop ran during the delay

    bool deliveredAgain = false;
    QTimer::singleShot(0, [&] { deliveredAgain = true; });
    timer.DelayMs(0);          // returns at once, without yielding
    EXPECT_FALSE(deliveredAgain);
    QCoreApplication::processEvents();
}
