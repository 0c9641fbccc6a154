#pragma once

#include "LuFileInfoModel.h"
#include "LuTripIndex.h"
#include "LuTripSession.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class HWDefaultSettings;

// The recordings the user added, in the order the list shows them (by
// path, the channel files of a moment linked to each other), kept for the
// next start in `settings`; the trips know every file in it. It owns the
// files' models.
class LuRecordingList
{
public:
    LuRecordingList(LuTripSession &trips, HWDefaultSettings &settings);
    ~LuRecordingList();
    LuRecordingList(const LuRecordingList &) = delete;
    LuRecordingList &operator=(const LuRecordingList &) = delete;

    const QList<LuFileInfoModel *> &files() const { return m_files; }
    // Changes with every change of the list.
    int revision() const { return m_revision; }
    // Changes with every file that leaves the list (whose model is gone).
    int removals() const { return m_removals; }
    // The file at `path`, added unless it is there already.
    LuFileInfoModel *add(const QString &path);
    // `model` made elsewhere (off the window's thread), taken into the list;
    // when its file is there already, the listed one, and `model` is
    // deleted.
    LuFileInfoModel *adopt(LuFileInfoModel *model);
    // Unlinks `file` from its channel files and deletes it.
    void remove(LuFileInfoModel *file);
    void clear();
    // Sorts and links the channel files after adding or removing, groups
    // the trips again, keeps the list for the next start, and the channel
    // nudges of its recordings only.
    void regroup();
    QStringList paths() const;

    // Thousands of files taken at once are merged off the window's thread:
    // begun here (what the list holds now, as plain data), worked out
    // anywhere (merge: the order, the channels' links and the trips), and
    // finished here, where the list takes the new files; they are in no
    // list until then, and are deleted with the merge unless taken.
    struct Merge {
        Merge() = default;
        Merge(const Merge &) = delete;
        Merge &operator=(const Merge &) = delete;
        ~Merge();
        // Begun: the list's files, then the new ones.
        QVector<LuFileInfoModel::Names> names;
        QVector<LuFileInfoModel *> files; // looked at on the list's thread only
        int listed = 0;
        int revision = 0;
        int tripRevision = 0;
        LuTripIndex::Known known;
        LuTripSession::Models models;
        LuTripIndex::Lengths given;
        // Worked out: each file the listed one stands for (itself when new
        // to the list); the files in the list's order; the trips.
        QVector<int> standsFor;
        LuFileInfoModel::Grouping grouping;
        QStringList paths;
        QStringList nudgeKeys;
        LuTripIndex::Grouping trips;
        bool finished = false;
        // The new files, for a merge begun again: this one deletes none.
        QList<LuFileInfoModel *> takeNew();
    };
    // `models` made elsewhere, their lengths as read there.
    std::unique_ptr<Merge> beginMerge(const QList<LuFileInfoModel *> &models, const LuTripIndex::Lengths &lengths) const;
    // Also keeps the merged list for the next start in `settings`, unless
    // the merge is begun again (which keeps it then).
    static void merge(Merge &merge, const HWDefaultSettings &settings);
    const HWDefaultSettings &settings() const { return m_settings; }
    // The listed file each new one stands for, in their order; none (and
    // nothing changed) when the list or its trips changed since the merge
    // was begun: begin it again then.
    QList<LuFileInfoModel *> finishMerge(Merge &merge);
    // The list kept at the last start, its files that still exist.
    QStringList stored() const;

private:
    LuTripSession &m_trips;
    HWDefaultSettings &m_settings;
    QList<LuFileInfoModel *> m_files;
    // Changes with every change of the list.
    int m_revision = 0;
    int m_removals = 0;

    static QStringList nudgeKeys(const QVector<LuFileInfoModel::Names> &names, const QVector<int> &order);
    void keep(const QStringList &paths, const QStringList &nudgeKeys);
};
