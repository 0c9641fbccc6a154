/*
 * Builds one file model per recording among the paths, each with its length read and whether its
 * container can be played, on whichever thread calls it. A Restore keeps only paths that still
 * exist. A Sort notes the folders and lets LuDropFilter split recordings from what is left out.
 */
#include "LuIntakeJob.h"

#include "LuFileInfoModel.h"
#include "LuMediaDuration.h"
#include "LuTrackProbe.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

LuIntakeJob::Result::~Result()
{
    // The Result owns any models still in it; the intake empties the list of those it hands to the
    // recording list.
    qDeleteAll(models);
}

std::unique_ptr<LuIntakeJob::Result> LuIntakeJob::run(const QStringList &paths, Mode mode, QThread *home,
                                                      const Progress &progress, const std::atomic_bool &cancelled)
{
    auto result = std::make_unique<Result>();
    QStringList recordings;
    if (mode == Restore) {
        for (const QString &path : paths)
            if (QFileInfo::exists(path))
                recordings << path;
    } else {
        for (const QString &path : paths)
            if (QFileInfo(path).isDir())
                result->folders << path;
        const LuDropFilter::Sorted sorted = LuDropFilter::sort(paths);
        recordings = sorted.recordings;
        result->leftOut = sorted.leftOut;
    }

    const int total = int(recordings.size());
    QElapsedTimer sinceSaid;
    sinceSaid.start();
    // Progress is said at 0 and then at most once per ProgressMs, never with the final count.
    if (progress)
        progress(0, total);
    result->models.reserve(total);
    for (int i = 0; i < total; ++i) {
        // The flag is checked before each file, so a cancelled result holds the models read so
        // far, which are deleted with it.
        if (cancelled) {
            result->cancelled = true;
            break;
        }
        if (progress && sinceSaid.elapsed() >= ProgressMs) {
            progress(i, total);
            sinceSaid.restart();
        }
        const QFileInfo info(recordings.at(i));
        auto *model = new LuFileInfoModel(info.fileName(), info.absoluteFilePath());
        const QString path = model->filePath();
        result->lengths.insert(path, LuMediaDuration::seconds(path));
        if (LuTrackProbe::checkContainer(path) != LuTrackStatus::NoReason)
            result->unplayable.insert(path);
        // The model was created on this thread, so it can be pushed from here to home.
        if (home && home != QThread::currentThread())
            model->moveToThread(home);
        result->models.append(model);
    }
    return result;
}
