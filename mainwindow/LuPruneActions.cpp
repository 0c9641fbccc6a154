/*
 * Queues prune jobs, real or dry runs, and runs them one at a time on a QThread, each with its own
 * LuCatalogPrune. apply() and tryRule() add a job and call next(), which starts the first queued
 * job when no thread runs. done() comes back on the object's thread through a queued call, deletes
 * the thread, reports by signal and calls next() again.
 */
#include "LuPruneActions.h"

#include "HWDefaultSettings.h"
#include "LuLog.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThread>
#include <QtDebug>

namespace {
QString tr8(const char *source, int n = -1)
{
    return QCoreApplication::translate("LuPruneActions", source, nullptr, n);
}
}

LuPruneActions::LuPruneActions(Place library, Place archive, QObject *parent)
    : QObject(parent)
    , m_library(std::move(library))
    , m_archive(std::move(archive))
{
    // Registered so that a Result can go through queued connections.
    qRegisterMetaType<LuCatalogPrune::Result>();
}

LuPruneActions::~LuPruneActions()
{
    m_queue.clear();
    // The queue is emptied first so that no further job starts, then a run in progress is waited
    // for.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

std::optional<LuCatalogPrune::Rule> LuPruneActions::ruleOf(int keepDays, qint64 keepBytes)
{
    LuCatalogPrune::Rule rule;
    // Zero or less means no limit of that kind: ruleOf(0, 0) gives none, ruleOf(30, 0) keeps
    // thirty days with no byte limit.
    if (keepDays > 0)
        rule.keepDays = keepDays;
    if (keepBytes > 0)
        rule.keepBytes = keepBytes;
    if (!rule.keepDays && !rule.keepBytes)
        return std::nullopt;
    return rule;
}

void LuPruneActions::apply()
{
    HWDefaultSettings *settings = HWDefaultSettings::instance();
    if (!ruleOf(settings->pruneKeepDays(), settings->pruneKeepBytes()))
        return;
    // The rule is read when the run begins: one asked twice runs once.
    for (const Job &queued : qAsConst(m_queue))
        if (!queued.dryRun)
            return;
    // Days and bytes stay zero here: next() reads them from the settings when the job starts.
    m_queue << Job{false, 0, 0};
    next();
}

void LuPruneActions::tryRule(int keepDays, qint64 keepBytes)
{
    m_queue << Job{true, keepDays, keepBytes};
    next();
}

void LuPruneActions::next()
{
    // One run at a time: a job queued while another runs waits until done() calls next().
    if (m_thread || m_queue.isEmpty())
        return;
    Job job = m_queue.takeFirst();
    if (!job.dryRun) {
        job.keepDays = HWDefaultSettings::instance()->pruneKeepDays();
        job.keepBytes = HWDefaultSettings::instance()->pruneKeepBytes();
    }
    std::optional<LuCatalogPrune::Rule> rule = ruleOf(job.keepDays, job.keepBytes);
    // A job with no rule is dropped and the queue goes on.
    if (!rule) {
        next();
        return;
    }
    rule->dryRun = job.dryRun;
    // The places are asked for on the window's thread, before the worker starts.
    const QString library = m_library();
    const QString archive = m_archive();
    qCInfo(lcUi) << "LuPruneActions:" << (job.dryRun ? "trying" : "applying") << "keep days" << job.keepDays
                 << "keep bytes" << job.keepBytes << "in" << archive;
    m_thread = QThread::create([this, job, rule = *rule, library, archive] {
        LuCatalogPrune prune(library, archive);
        const LuCatalogPrune::Result result = prune.run(rule);
        // The thread is waited for before this object goes.
        QMetaObject::invokeMethod(
            this, [this, job, result] { done(job, result); }, Qt::QueuedConnection);
    });
    m_thread->start();
}

void LuPruneActions::done(const Job &job, const LuCatalogPrune::Result &result)
{
    // The worker posted this call as its last step, so the wait only covers the thread's end.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    if (job.dryRun) {
        emit tried(job.keepDays, job.keepBytes, result);
    } else {
        if (!result.ok)
            qCWarning(lcUi).noquote() << "LuPruneActions: the rule's prune failed:" << result.error << result.failed;
        const QString size = QLocale().formattedDataSize(result.bytesFreed, 1, QLocale::DataSizeSIFormat);
        // The freed size is said only when drives went; a failure is said apart, as a problem.
        if (!result.drives.isEmpty())
            emit said(tr8("已按规则将 %n 个旧行程移到废纸篓（%1）。", result.drives.size()).arg(size), false);
        if (!result.ok)
            emit said(tr8("未能按规则让旧行程全部离开存档：%1").arg(result.error), true);
        emit applied(result);
    }
    next();
}
