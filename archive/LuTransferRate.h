#pragma once

#include <QElapsedTimer>

// How fast a long read or copy goes and how long it has left, and when it
// is next worth telling: the import and the check show the same bar.
class LuTransferRate
{
public:
    void start();
    // Milliseconds since start().
    qint64 elapsedMs() const { return m_clock.elapsed(); }
    // Whether a progress report is due now: at most one every 100 ms, or
    // when `force`d (the first and the last). Marks it told.
    bool due(bool force);
    // Bytes a second so far, 0 before any time has passed.
    double bytesPerSecond(qint64 done) const;
    // Seconds left at that rate; -1 while too early to tell.
    double secondsLeft(qint64 done, qint64 total) const;

private:
    QElapsedTimer m_clock;
    qint64 m_lastTold = -1;
};
