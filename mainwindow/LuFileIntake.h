#pragma once

#include "LuIntakeJob.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class LuFileInfoModel;
class LuRecordingList;

// Recordings entering the list, however they come (the open dialog, a
// folder or a card, a drop, the command line, another start handing its
// files over, the list kept from the last start): the recordings among
// the paths join it, the folders among them are kept as recent ones, and
// what is not a recording is said once, in one summary.
//
// A few named files are looked at at once. Folders and long lists are read
// off the window's thread (a card of thousands of files, or a slow one,
// takes a while), saying how far they are; takes join the list in the
// order they were asked for.
class LuFileIntake : public QObject
{
    Q_OBJECT

public:
    explicit LuFileIntake(LuRecordingList &list, QObject *parent = nullptr);
    // Stops a read under way; what it found is dropped.
    ~LuFileIntake() override;

    struct Taken {
        // The first recording taken, to play; null when none was.
        LuFileInfoModel *first = nullptr;
        // One file was named: that one is wanted, not whatever follows it.
        bool chosen = false;
        // Every recording taken (new to the list or in it already), and
        // those whose container cannot be played at all.
        QStringList recordings;
        QStringList unplayable;
    };
    using Then = std::function<void(const Taken &)>;

    // At most this many paths, none of them a folder, are taken at once;
    // and at most this many recordings read aside join the list at once
    // (more are grouped aside too).
    static constexpr int AtOnce = 16;

    // `then` runs once the recordings are in the list: before this returns
    // for a few named files, later for the rest.
    void take(const QStringList &paths, Then then = {});
    // The list kept from the last start, its files that still exist.
    void restore();
    void remove(LuFileInfoModel *file);
    // A take is being read or waits for one that is.
    bool busy() const { return m_running || !m_waiting.isEmpty(); }
    // A file's length as read when it came in (once), else read now: what
    // the trips are built from.
    std::optional<double> lengthOf(const QString &path);
    // Whether a drag of `paths` holds anything to take: a look at the first
    // few files' first bytes, never at thousands of them.
    static bool offers(const QStringList &paths);

signals:
    void listChanged(bool empty);
    // The summary of the files left out, for the user.
    void leftOut(const QString &text);
    // A long take: files looked at so far, of how many.
    void progress(int done, int total);
    // Nothing is left to read.
    void finished();

private:
    struct Waiting {
        QStringList paths;
        LuIntakeJob::Mode mode = LuIntakeJob::Sort;
        Then then;
    };
    void enqueue(Waiting waiting);
    void startNext();
    // False when the take goes on aside: the next waits for it.
    bool apply(LuIntakeJob::Result &result, LuIntakeJob::Mode mode, const Then &then);
    void regroup();
    // Thousands of files: the list's order and trips worked out on the
    // reader's thread, the files taken into the list back here.
    struct Aside;
    void mergeAside(std::shared_ptr<Aside> aside);
    void finishAside(const std::shared_ptr<Aside> &aside);

    LuRecordingList &m_list;
    QList<Waiting> m_waiting;
    // The take being read, its `then` kept on this thread.
    Waiting m_current;
    bool m_running = false;
    QHash<QString, std::optional<double>> m_lengths;
    std::shared_ptr<std::atomic_bool> m_cancelled;
    // One read at a time, in order.
    QThreadPool m_reader;
};
