#pragma once

#include <QObject>
#include <QPointer>
#include <QThread>

#include <functional>

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;

// The life cycle of a dialog's long job, the same for the import of a card
// and the export of evidence: the job started on a worker thread of its
// own, its progress on the dialog's bar, Cancel (the job stops at its next
// check; until it has, the dialog says it is cancelling and takes no new
// step text), and its end, after which the dialog's choices and Start are
// back and its outcome is shown. The dialog keeps what is its own: its
// choices, the words for each step and for each outcome.
//
// The cancel button says "Cancel" while a job runs and "Close" otherwise.
// Escape or the window's close while a job runs follow the dialog's policy.
class LuDialogJob : public QObject
{
    Q_OBJECT

public:
    enum ClosePolicy {
        // The job is cancelled and the dialog stays, to say what came of it.
        CancelAndStay,
        // The job is cancelled and waited for (its last words taken), then
        // the dialog closes: nothing it did is lost by closing.
        CancelAndClose,
    };
    struct Controls {
        QPushButton *cancel = nullptr;
        QProgressBar *progress = nullptr; // 0..1000, shown from the first start
        QLabel *status = nullptr; // the step, the cancel, the outcome
    };
    // `setEditable(false)` takes the dialog's choices and its Start away
    // while a job runs; `setEditable(true)` gives them back.
    LuDialogJob(QDialog *dialog, const Controls &controls, ClosePolicy policy,
                std::function<void(bool editable)> setEditable);
    // Cancels a job still running and waits for its thread.
    ~LuDialogJob() override;

    // The worker's thread runs the job.
    bool isRunning() const { return m_thread && m_thread->isRunning(); }
    // Cancel was asked and the job has not said its end yet.
    bool isCancelling() const { return m_cancelling; }

    // Runs `job` (a QObject with a thread-safe cancel() and a finished
    // signal) on a new worker thread: `run` is called there once it
    // starts, finished ends the thread, and the job goes with it. Connect
    // the job's reports to the dialog (queued) before. `statusText` is
    // shown until the job says its first step.
    template<class Job>
    void start(Job *job, std::function<void()> run, const QString &statusText);

    // The job's progress, `done` of `total`, on the bar.
    void setProgress(qint64 done, qint64 total);
    // The dialog's step text, unless a cancel is under way.
    void sayStep(const QString &text);
    // The job has said how it ended (on the dialog's thread): `outcome` is
    // shown, a completed job fills the bar, and the dialog is ready again.
    void ended(bool completed, const QString &outcome);

    // Cancels a running job; false when none runs.
    bool cancel();
    // For the dialog's reject() and close event: whether it may close now,
    // after what its policy does to a running job.
    bool mayClose();
    // Cancels and waits for the worker; with `deliver`, what the job sent
    // the dialog last is taken before it returns.
    void stop(bool deliver);

private:
    QThread *prepare(const QString &statusText);

    QDialog *m_dialog;
    Controls m_controls;
    ClosePolicy m_policy;
    std::function<void(bool)> m_setEditable;
    QThread *m_thread = nullptr;
    std::function<void()> m_cancelJob;
    bool m_cancelling = false;
};

template<class Job>
void LuDialogJob::start(Job *job, std::function<void()> run, const QString &statusText)
{
    QThread *thread = prepare(statusText);
    job->moveToThread(thread);
    m_cancelJob = [job = QPointer<Job>(job)] {
        if (job)
            job->cancel();
    };
    connect(thread, &QThread::started, job, std::move(run));
    connect(job, &Job::finished, thread, &QThread::quit);
    connect(thread, &QThread::finished, job, &QObject::deleteLater);
    thread->start();
}
