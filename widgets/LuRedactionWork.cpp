/*
 * Runs one follow or suggest job at a time on a QThread made by start(), on a copy of the job's
 * list, sharing an atomic cancel flag with the follower or suggester. Progress and the result
 * reach the owner's thread as queued calls guarded by a QPointer, so nothing is emitted once the
 * object is gone. The finishing call joins and deletes the thread before emitting finished(), so
 * running() is already false in any slot connected to it.
 */
#include "LuRedactionWork.h"

#include "LuRegionFollower.h"

#include <QPointer>
#include <QThread>

LuRedactionWork::LuRedactionWork(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<LuRedactRegionList>();
}

LuRedactionWork::~LuRedactionWork()
{
    if (m_thread) {
        cancel();
        m_thread->wait();
        delete m_thread;
    }
}

void LuRedactionWork::cancel()
{
    if (m_cancel)
        *m_cancel = true;
}

bool LuRedactionWork::start(const Job &job)
{
    if (m_thread)
        return false;
    // Each job gets a fresh, cleared flag, and the worker holds its own shared copy of it.
    m_cancel = std::make_shared<std::atomic_bool>(false);
    const std::shared_ptr<std::atomic_bool> cancel = m_cancel;
    QPointer<LuRedactionWork> self(this);
    m_thread = QThread::create([self, job, cancel] {
        // Told at most a few times a second's worth of frames: the window
        // has no use for every one.
        int lastTold = -1;
        const auto tell = [self, &lastTold](int done, int total) {
            // Throttle: a report less than 5 frames after the last one sent is dropped, except the
            // final one. With total 100, once 10 is sent, 11 to 14 are dropped, 15 goes, and 100
            // always goes.
            if (done != total && lastTold >= 0 && done - lastTold < 5)
                return;
            lastTold = done;
            QMetaObject::invokeMethod(
                self.data(), [self, done, total] { if (self) emit self->progress(done, total); },
                Qt::QueuedConnection);
        };
        LuRedactRegionList list = job.list;
        QString error;
        bool ok = false;
        bool cancelled = false;
        if (job.kind == Follow) {
            LuRegionFollower follower(job.files, list.frameRate());
            follower.setCancelFlag(cancel.get());
            follower.setProgress(tell);
            ok = follower.follow(&list, job.channel, job.ids, &error);
            cancelled = follower.cancelled();
        } else {
            LuRedactSuggester suggester(job.files, list.frameRate(), job.options);
            suggester.setCancelFlag(cancel.get());
            suggester.setProgress(tell);
            ok = suggester.load(&error) && suggester.suggest(&list, job.channel, job.from, job.to, &error);
            cancelled = !ok && *cancel;
        }
        // On failure or cancel, the job's original list goes back and partial work is dropped.
        if (!ok)
            list = job.list;
        QMetaObject::invokeMethod(
            self.data(),
            [self, ok, cancelled, list, error] {
                if (!self)
                    return;
                // This call is queued by the worker's last statement, so wait() returns as soon as
                // that function ends, and the thread is freed on the owner's thread.
                self->m_thread->wait();
                delete self->m_thread;
                self->m_thread = nullptr;
                emit self->finished(ok, cancelled, list, error);
            },
            Qt::QueuedConnection);
    });
    m_thread->start();
    return true;
}
