/*
 * Makes pictures 0 to count - 1 in order on a background thread into a fixed pool of frames;
 * take() hands the made ones out in that order and give() returns them to the free list. The maker
 * waits whenever no frame is free, so the pool bounds memory. One mutex and condition variable
 * guard both lists and the done, failed and stop flags. The destructor stops and joins the thread
 * before freeing the pool.
 */
#include "LuComposeQueue.h"

extern "C" {
#include <libavutil/frame.h>
}

LuComposeQueue::LuComposeQueue(std::vector<AVFrame *> pool, int count, Compose compose)
    : m_compose(std::move(compose))
    , m_count(count)
    , m_pool(std::move(pool))
    , m_free(m_pool.begin(), m_pool.end())
    , m_thread([this] { run(); })
{
}

LuComposeQueue::~LuComposeQueue()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stop = true;
    }
    m_changed.notify_all();
    // Joined before the frames are freed, since run() may still be composing into one.
    m_thread.join();
    for (AVFrame *&picture : m_pool)
        av_frame_free(&picture);
}

void LuComposeQueue::run()
{
    for (int index = 0; index < m_count; ++index) {
        AVFrame *picture = nullptr;
        {
            std::unique_lock<std::mutex> hold(m_lock);
            m_changed.wait(hold, [this] { return m_stop || !m_free.empty(); });
            if (m_stop)
                return;
            picture = m_free.front();
            m_free.pop_front();
        }
        // The encoder may still hold a reference to what it was given.
        QString error;
        if (av_frame_make_writable(picture) < 0)
            error = QStringLiteral("out of memory");
        else
            error = m_compose(index, picture);
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (error.isEmpty()) {
                m_ready.push_back(picture);
            } else {
                // The failed frame goes back to the free list, and the thread then ends.
                m_free.push_back(picture);
                m_error = error;
                m_failed = true;
            }
        }
        m_changed.notify_all();
        if (!error.isEmpty())
            return;
    }
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_done = true;
    }
    m_changed.notify_all();
}

AVFrame *LuComposeQueue::take(QString *error)
{
    std::unique_lock<std::mutex> hold(m_lock);
    m_changed.wait(hold, [this] { return m_failed || m_done || !m_ready.empty(); });
    // Pictures made before a failure are still handed out: if picture 2 of 3 fails, take() returns
    // 0 and 1, then null with the error.
    if (m_ready.empty()) {
        *error = m_failed ? m_error : QStringLiteral("no picture after the last");
        return nullptr;
    }
    AVFrame *picture = m_ready.front();
    m_ready.pop_front();
    return picture;
}

void LuComposeQueue::give(AVFrame *picture)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_free.push_back(picture);
    }
    m_changed.notify_all();
}
