#pragma once

#include "LuDropFilter.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class LuFileInfoModel;
class QThread;

// What one intake reads from the disk, so that none of it happens on the
// window's thread: the recordings among the paths (a folder's at any
// depth), a file model of each (which looks for its channel files beside
// it), its length from the container's headers, and whether its container
// can be played at all. A card of thousands of files takes a while; the
// work says how far it is now and then, and stops early when cancelled.
class LuIntakeJob
{
public:
    enum Mode {
        Sort, // opened or dropped: folders walked, each file looked at
        Restore, // the list kept from the last start: the files still there
    };

    struct Result {
        Result() = default;
        Result(const Result &) = delete;
        Result &operator=(const Result &) = delete;
        // Deletes the models not taken out.
        ~Result();

        QStringList folders; // the folders among the paths
        QList<QPair<QString, LuDropFilter::Verdict>> leftOut;
        // In the order found; they live on the thread given to run() and
        // belong to the result until taken out.
        QList<LuFileInfoModel *> models;
        // By the model's path.
        QHash<QString, std::optional<double>> lengths;
        QSet<QString> unplayable;
        bool cancelled = false;
    };

    // Files looked at so far, of how many; called at the start and then at
    // most every ProgressMs.
    using Progress = std::function<void(int done, int total)>;
    static constexpr int ProgressMs = 100;

    // `home`: the thread the models are to live on (the caller's when null).
    static std::unique_ptr<Result> run(const QStringList &paths, Mode mode, QThread *home, const Progress &progress,
                                       const std::atomic_bool &cancelled);
};
