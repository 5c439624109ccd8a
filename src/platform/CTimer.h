#pragma once
// Millisecond delays and polled time-outs on the monotonic clock, with a
// multiplier that stretches every requested duration (for slow links).

#include <QtGlobal>

class CTimer
{
public:
    CTimer() = default;

    // Returns once ms x factor milliseconds have passed; the message loop
    // keeps running meanwhile (window and serial events are delivered, so the
    // caller must expect re-entry from them). DelayMs(0) does not yield.
    void DelayMs(qint16 ms);
    // Arms a deadline ms x factor milliseconds from now.
    void SetTimeOutMs(qint16 ms);
    // True once the armed deadline has been reached (also before any arming).
    bool isTimeOut() const;
    // Multiplier = n / 10 + 1: 0 gives 1.0, 5 gives 1.5, 10 gives 2.0.
    void factorDelay(qint16 n);
    // Milliseconds of the monotonic clock since the program started. 64-bit:
    // it does not wrap while the program runs.
    static qint64 GetCurrentTime();

    float factor() const { return mFactor; }
    qint64 startMs() const { return mStartMs; }
    qint64 timeOutMs() const { return mTimeOutMs; }

private:
    void arm(qint16 ms);

    qint64 mStartMs = 0;
    qint64 mTimeOutMs = 0;
    float mFactor = 1.0f;
};
