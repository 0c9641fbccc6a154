#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class HWDefaultSettings;
class LuFileInfoModel;
class LuTripSession;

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
    // The file at `path`, added unless it is there already.
    LuFileInfoModel *add(const QString &path);
    // `model` made elsewhere (off the window's thread), taken into the list;
    // when its file is there already, the listed one, and `model` is
    // deleted.
    LuFileInfoModel *adopt(LuFileInfoModel *model);
    // Unlinks `file` from its channel files and deletes it.
    void remove(LuFileInfoModel *file);
    void clear();
    // Sorts and links the channel files after adding or removing, keeps the
    // list for the next start, and the channel nudges of its recordings only.
    void regroup();
    QStringList paths() const;
    // The list kept at the last start, its files that still exist.
    QStringList stored() const;

private:
    LuTripSession &m_trips;
    HWDefaultSettings &m_settings;
    QList<LuFileInfoModel *> m_files;
};
