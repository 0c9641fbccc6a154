#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct AVFrame;

// Pictures made on a thread of their own, a few ahead of the one that takes
// them (the encoder), in a fixed pool: the maker waits when every picture is
// taken, so the pool bounds the memory however far the two drift apart, and
// the encoder finds the next picture ready while its own threads are busy.
class LuComposeQueue
{
public:
    // Makes picture `index` into `picture` (writable, the pool's size and
    // format, holding what was made into it before); empty on success.
    using Compose = std::function<QString(int index, AVFrame *picture)>;

    // Makes pictures 0 to count - 1 in turn into the pool's pictures
    // (taken over, freed with the queue).
    LuComposeQueue(std::vector<AVFrame *> pool, int count, Compose compose);
    ~LuComposeQueue();
    LuComposeQueue(const LuComposeQueue &) = delete;
    LuComposeQueue &operator=(const LuComposeQueue &) = delete;

    // The next picture in order, waiting for it; null when it could not be
    // made (`error` says why). Given back with give() once used.
    AVFrame *take(QString *error);
    void give(AVFrame *picture);

private:
    void run();

    Compose m_compose;
    const int m_count;
    std::vector<AVFrame *> m_pool;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<AVFrame *> m_free;
    std::deque<AVFrame *> m_ready;
    QString m_error;
    bool m_failed = false;
    bool m_done = false; // every picture made
    bool m_stop = false;
    std::thread m_thread; // last: started once everything above stands
};
