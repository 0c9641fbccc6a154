/*
 * The caller and up to threads−1 pool tasks share one index counter and claim indices until count
 * is passed. The caller then waits until no started helper is still running. The state sits in a
 * shared_ptr that each task holds.
 */
#include "LuPoolLoop.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {
// Outlives the call: a helper the pool starts after it returned must find
// the count reached and touch nothing else.
struct Shared {
    std::atomic<int> next{0};
    int count = 0;
    const std::function<void(int)> *job = nullptr;
    QMutex lock;
    QWaitCondition idle;
    int active = 0;

    void work()
    {
        // The atomic post-increment hands each index to exactly one worker; a worker that draws a
        // value at or past count stops.
        for (int i = next++; i < count; i = next++)
            (*job)(i);
    }
};
}

void LuPoolLoop::run(QThreadPool &pool, int threads, int priority, int count, const std::function<void(int)> &job)
{
    if (count <= 0)
        return;
    auto shared = std::make_shared<Shared>();
    shared->count = count;
    shared->job = &job;
    // For example, threads 8 and count 3 give 2 helpers; threads 0 is taken as 1, giving no
    // helpers.
    const int helpers = std::min(std::max(threads, 1), count) - 1;
    for (int h = 0; h < helpers; ++h)
        pool.start(
            [shared] {
                {
                    QMutexLocker lock(&shared->lock);
                    // A helper counts itself as active before working, so the caller waits for
                    // every helper that began before it finished. A helper starting later draws an
                    // index past count and never calls job.
                    ++shared->active;
                }
                shared->work();
                QMutexLocker lock(&shared->lock);
                --shared->active;
                shared->idle.wakeAll();
            },
            priority);
    shared->work();
    QMutexLocker lock(&shared->lock);
    // The loop guards against spurious wake-ups; the helper changes `active` and wakes the caller
    // under the same lock.
    while (shared->active > 0)
        shared->idle.wait(&shared->lock);
}
