#pragma once

#include <functional>

class QThreadPool;

// Runs job(0) .. job(count - 1) on the calling thread and on helpers of a
// thread pool, each index once, and returns when all have run. The caller
// works too, so a pool that is busy (or the caller's own) only makes it
// slower, never stuck; a helper the pool starts late finds nothing left.
class LuPoolLoop
{
public:
    // threads: how many run at most, the caller included (at least 1).
    // priority: the helpers' place in the pool's queue (QThreadPool::start).
    static void run(QThreadPool &pool, int threads, int priority, int count, const std::function<void(int)> &job);
};
