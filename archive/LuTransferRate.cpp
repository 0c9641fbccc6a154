/*
 * Times one transfer from start(), limits progress reports to one per 100 ms, and derives the rate
 * and time left from the bytes done so far.
 */
#include "LuTransferRate.h"

namespace {
// Often enough for a bar that moves, seldom enough to cost nothing.
constexpr qint64 kProgressEveryMs = 100;
}

void LuTransferRate::start()
{
    m_clock.start();
    // -1 makes the next due() true whatever the time.
    m_lastTold = -1;
}

bool LuTransferRate::due(bool force)
{
    const qint64 now = m_clock.elapsed();
    if (!force && m_lastTold >= 0 && now - m_lastTold < kProgressEveryMs)
        return false;
    m_lastTold = now;
    return true;
}

double LuTransferRate::bytesPerSecond(qint64 done) const
{
    const double seconds = m_clock.elapsed() / 1000.0;
    return seconds > 0 ? done / seconds : 0;
}

double LuTransferRate::secondsLeft(qint64 done, qint64 total) const
{
    const double rate = bytesPerSecond(done);
    // Held at -1 for the first 500 ms and while nothing has moved.
    return m_clock.elapsed() >= 500 && rate > 0 ? (total - done) / rate : -1;
}
