/*
 * Runs one dialog job on a worker thread and keeps the dialog's controls in step with it.
 * prepare() locks the dialog's choices and shows the bar; the job's reports arrive through
 * setProgress() and sayStep(), and ended() gives the controls back. cancel() keeps the status on
 * its cancelling text until ended() runs. stop() is the only place where the thread is quit,
 * joined and deleted.
 */
#include "LuDialogJob.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

LuDialogJob::LuDialogJob(QDialog *dialog, const Controls &controls, ClosePolicy policy,
                         std::function<void(bool editable)> setEditable)
    : QObject(dialog)
    , m_dialog(dialog)
    , m_controls(controls)
    , m_policy(policy)
    , m_setEditable(std::move(setEditable))
{
    m_controls.cancel->setText(tr("关闭"));
    m_controls.progress->setRange(0, 1000);
    m_controls.progress->setValue(0);
    m_controls.progress->hide();
}

LuDialogJob::~LuDialogJob()
{
    stop(false);
}

QThread *LuDialogJob::prepare(const QString &statusText)
{
    // A thread left over from an earlier run is cancelled, joined and deleted before a new one is
    // made.
    stop(false);
    m_cancelling = false;
    m_thread = new QThread(this);
    m_setEditable(false);
    m_controls.cancel->setText(tr("取消"));
    m_controls.progress->setValue(0);
    m_controls.progress->show();
    m_controls.status->setText(statusText);
    return m_thread;
}

void LuDialogJob::setProgress(qint64 done, qint64 total)
{
    // Scaled to the bar's 0..1000 range: done 3 of total 8 gives 3000 / 8 = 375. A total of zero
    // or less leaves the bar unchanged.
    if (total > 0)
        m_controls.progress->setValue(int(qBound<qint64>(0, done * 1000 / total, 1000)));
}

void LuDialogJob::sayStep(const QString &text)
{
    // "Cancelling" stays until the job has stopped.
    if (!m_cancelling)
        m_controls.status->setText(text);
}

void LuDialogJob::ended(bool completed, const QString &outcome)
{
    m_controls.status->setText(outcome);
    if (completed)
        m_controls.progress->setValue(1000);
    m_controls.cancel->setText(tr("关闭"));
    m_cancelling = false;
    m_setEditable(true);
}

bool LuDialogJob::cancel()
{
    if (!isRunning())
        return false;
    if (m_cancelJob)
        m_cancelJob();
    m_cancelling = true;
    m_controls.status->setText(tr("正在取消…"));
    return true;
}

bool LuDialogJob::mayClose()
{
    if (!isRunning())
        return true;
    if (m_policy == CancelAndStay) {
        cancel();
        return false;
    }
    stop(true);
    return true;
}

void LuDialogJob::stop(bool deliver)
{
    if (!m_thread)
        return;
    if (m_cancelJob)
        m_cancelJob();
    m_thread->quit();
    m_thread->wait();
    // Queued calls that the job posted to the dialog, such as its final ended report, are
    // delivered here before the thread is deleted, so a closing dialog still takes its outcome.
    if (deliver)
        QCoreApplication::sendPostedEvents(m_dialog, QEvent::MetaCall);
    delete m_thread;
    m_thread = nullptr;
    m_cancelJob = nullptr;
}
