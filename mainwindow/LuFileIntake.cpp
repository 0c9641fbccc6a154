/*
 * Takes paths into the recording list one take at a time, in the order they were asked for. A
 * small take of named files runs inline when nothing is pending. Any other take is queued, and
 * startNext hands the head of the queue to LuIntakeJob::run on the single reader thread, then
 * queues the result back to apply on this object's thread. apply adopts the models into the list
 * and calls `then`; with more than AtOnce models it starts a merge aside instead, and that take
 * holds m_running until finishAside starts the next. The destructor sets the shared cancel flag
 * and waits for the reader.
 */
#include "LuFileIntake.h"

#include "HWDefaultSettings.h"
#include "LuDropFilter.h"
#include "LuFileInfoModel.h"
#include "LuLog.h"
#include "LuMediaDuration.h"
#include "LuNoticeTexts.h"
#include "LuRecordingList.h"

#include <QFileInfo>
#include <QPointer>
#include <QtDebug>

#include <algorithm>

LuFileIntake::LuFileIntake(LuRecordingList &list, QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_cancelled(std::make_shared<std::atomic_bool>(false))
{
    // One thread means reads and merges run one after another, never side by side, which keeps
    // takes in order.
    m_reader.setMaxThreadCount(1);
}

LuFileIntake::~LuFileIntake()
{
    *m_cancelled = true;
    // Waits for any read or merge under way, since their lambdas capture this and touch m_list.
    m_reader.waitForDone();
}

void LuFileIntake::take(const QStringList &paths, Then then)
{
    enqueue({paths, LuIntakeJob::Sort, std::move(then)});
}

void LuFileIntake::restore()
{
    const QStringList stored = HWDefaultSettings::instance()->lastFileList();
    if (!stored.isEmpty())
        enqueue({stored, LuIntakeJob::Restore, {}});
}

void LuFileIntake::enqueue(Waiting waiting)
{
    // A small take is at most AtOnce paths with no folder among them: 3 named files run inline,
    // while 17 files or a single folder go to the reader.
    const bool few = waiting.paths.size() <= AtOnce
                     && std::none_of(waiting.paths.cbegin(), waiting.paths.cend(),
                                     [](const QString &path) { return QFileInfo(path).isDir(); });
    // Runs inline only when no take is running or waiting, so an inline take cannot join the list
    // ahead of earlier ones.
    if (few && !busy()) {
        // This flag is never set, so the inline run cannot be cancelled; with no home thread and
        // no progress callback, the models stay on this thread.
        const std::atomic_bool never{false};
        const std::unique_ptr<LuIntakeJob::Result> result =
            LuIntakeJob::run(waiting.paths, waiting.mode, nullptr, {}, never);
        apply(*result, waiting.mode, waiting.then);
        return;
    }
    m_waiting.append(std::move(waiting));
    startNext();
}

void LuFileIntake::startNext()
{
    // Only one take runs at a time; the one finishing calls startNext again.
    if (m_running)
        return;
    // finished is said only when nothing runs and the queue is empty.
    if (m_waiting.isEmpty()) {
        emit finished();
        return;
    }
    m_running = true;
    m_current = m_waiting.takeFirst();
    qCDebug(lcPlayback) << "LuFileIntake::startNext" << m_current.paths.size() << "paths";
    // The job touches this object only through queued calls; the
    // destructor waits for it, so that they always find it alive.
    const std::shared_ptr<std::atomic_bool> cancelled = m_cancelled;
    QThread *home = thread();
    // Paths and mode are copied into the job, because m_current is replaced when the result comes
    // back.
    m_reader.start([this, paths = m_current.paths, mode = m_current.mode, cancelled, home] {
        const auto said = [this](int done, int total) {
            QMetaObject::invokeMethod(this, [this, done, total] { emit progress(done, total); }, Qt::QueuedConnection);
        };
        // Passing home makes the job move each model to this object's thread before the result is
        // queued back.
        std::shared_ptr<LuIntakeJob::Result> result = LuIntakeJob::run(paths, mode, home, said, *cancelled);
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                // m_current is cleared before apply, and its `then` is carried along in `done`.
                const Waiting done = std::exchange(m_current, {});
                m_running = false;
                // apply returns false when the take went aside; m_running is set again so no take
                // starts until finishAside clears it.
                if (!apply(*result, done.mode, done.then)) {
                    m_running = true;
                    return;
                }
                startNext();
            },
            Qt::QueuedConnection);
    });
}

struct LuFileIntake::Aside {
    std::unique_ptr<LuRecordingList::Merge> merge;
    LuIntakeJob::Mode mode = LuIntakeJob::Sort;
    Then then;
    QSet<QString> unplayable;
};

bool LuFileIntake::apply(LuIntakeJob::Result &result, LuIntakeJob::Mode mode, const Then &then)
{
    // A cancelled result leaves the list alone; its models stay in the Result and are deleted with
    // it.
    if (result.cancelled)
        return true;
    for (const QString &folder : qAsConst(result.folders))
        HWDefaultSettings::instance()->addRecentFolder(folder);
    for (const auto &file : qAsConst(result.leftOut))
        qCWarning(lcPlayback) << "LuFileIntake::take" << "not a recording, left out:" << file.first
                              << (file.second == LuDropFilter::Missing ? "(no such file)" : "(not a video)");
    if (!result.leftOut.isEmpty())
        emit leftOut(LuNoticeTexts::leftOut(result.leftOut));

    // A take of more than AtOnce models is merged on the reader instead: 500 recordings go aside,
    // while 16 join here.
    if (result.models.size() > AtOnce) {
        auto aside = std::make_shared<Aside>();
        // Emptying result.models keeps the Result's destructor from deleting the models handed to
        // the merge.
        aside->merge = m_list.beginMerge(std::exchange(result.models, {}), result.lengths);
        aside->mode = mode;
        aside->then = then;
        aside->unplayable = result.unplayable;
        mergeAside(aside);
        return false;
    }
    Taken taken;
    const int before = m_list.files().size();
    for (LuFileInfoModel *model : std::exchange(result.models, {})) {
        const QString path = model->filePath();
        LuFileInfoModel *listed = m_list.adopt(model);
        // A length is kept only when adopt returns the very model given; otherwise m_lengths is
        // left as it was.
        if (listed == model)
            m_lengths.insert(path, result.lengths.value(path));
        if (!taken.first)
            taken.first = listed;
        taken.recordings << path;
        if (result.unplayable.contains(path))
            taken.unplayable << path;
    }
    // Only a Sort take of exactly one recording is chosen; a restored single file is not.
    taken.chosen = mode == LuIntakeJob::Sort && taken.recordings.size() == 1;
    // The list kept from the last start is kept again without the files
    // gone since.
    if (taken.first || mode == LuIntakeJob::Restore || m_list.files().size() != before)
        regroup();
    if (then)
        then(taken);
    return true;
}

void LuFileIntake::mergeAside(std::shared_ptr<Aside> aside)
{
    // As with a read: queued back to this object, which waits for the
    // reader's thread as it goes.
    m_reader.start([this, aside] {
        // The merge itself runs on the reader thread, with the list's settings.
        LuRecordingList::merge(*aside->merge, m_list.settings());
        QMetaObject::invokeMethod(this, [this, aside] { finishAside(aside); }, Qt::QueuedConnection);
    });
}

void LuFileIntake::finishAside(const std::shared_ptr<Aside> &aside)
{
    LuRecordingList::Merge &merge = *aside->merge;
    const QList<LuFileInfoModel *> standing = m_list.finishMerge(merge);
    if (standing.isEmpty()) {
        // The list changed meanwhile (a file removed, one opened alone):
        // merged again with what it holds now.
        aside->merge = m_list.beginMerge(merge.takeNew(), merge.given);
        // m_running stays set across the retry, so waiting takes still wait.
        mergeAside(aside);
        return;
    }
    Taken taken;
    taken.first = standing.first();
    for (int n = 0; n < standing.size(); ++n) {
        // Names from merge.listed onward line up one for one with the standing models.
        const QString &path = merge.names.at(merge.listed + n).path;
        taken.recordings << path;
        if (aside->unplayable.contains(path))
            taken.unplayable << path;
    }
    taken.chosen = aside->mode == LuIntakeJob::Sort && taken.recordings.size() == 1;
    emit listChanged(m_list.files().isEmpty());
    if (aside->then)
        aside->then(taken);
    // Only here does an aside take end and let the next waiting take start.
    m_running = false;
    startNext();
}

void LuFileIntake::remove(LuFileInfoModel *file)
{
    // A null file or one not in the list is ignored: no regroup and no listChanged.
    if (!file || !m_list.files().contains(file))
        return;
    m_list.remove(file);
    regroup();
}

void LuFileIntake::regroup()
{
    m_list.regroup();
    emit listChanged(m_list.files().isEmpty());
}

std::optional<double> LuFileIntake::lengthOf(const QString &path)
{
    const auto known = m_lengths.find(path);
    // A length read at intake is handed out once and then erased; a second call for the same path
    // reads the file again.
    if (known == m_lengths.end())
        return LuMediaDuration::seconds(path);
    const std::optional<double> seconds = *known;
    m_lengths.erase(known);
    return seconds;
}

bool LuFileIntake::offers(const QStringList &paths)
{
    // Only the first 16 paths are looked at, stopping at the first folder or recording; 1000 paths
    // whose only recording is the 20th give false.
    for (int i = 0; i < std::min(int(paths.size()), 16); ++i)
        if (QFileInfo(paths.at(i)).isDir() || LuDropFilter::classify(paths.at(i)) == LuDropFilter::Recording)
            return true;
    return false;
}
