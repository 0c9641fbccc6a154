/*
 * Holds the recordings in display order and owns their models, keeping the trip session told of
 * every add, removal and regroup. Small changes go through add/adopt/remove followed by regroup.
 * Large batches use a three-step merge. beginMerge snapshots the list on its thread, the static
 * merge works on plain data anywhere, and finishMerge applies the result only if neither the
 * list's revision nor the trips' revision moved in between. Each change bumps m_revision, and each
 * loss of a model bumps m_removals, so holders of pointers can tell when to drop them.
 */
#include "LuRecordingList.h"

#include "HWDefaultSettings.h"
#include "LuChannelStart.h"
#include "LuFileInfoModel.h"
#include "LuLog.h"
#include "LuTripSession.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

#include <numeric>

LuRecordingList::LuRecordingList(LuTripSession &trips, HWDefaultSettings &settings)
    : m_trips(trips)
    , m_settings(settings)
{
}

LuRecordingList::~LuRecordingList()
{
    clear();
}

LuFileInfoModel *LuRecordingList::add(const QString &path)
{
    const QFileInfo info(path);
    // Ten thousand files at once: the look-up must not walk the list.
    if (LuFileInfoModel *known = m_trips.modelOf(QDir::toNativeSeparators(info.absoluteFilePath())))
        return known;
    // adopt checks the path again, so a model built here is never listed twice.
    return adopt(new LuFileInfoModel(info.fileName(), info.absoluteFilePath()));
}

LuFileInfoModel *LuRecordingList::adopt(LuFileInfoModel *model)
{
    // When the same model is adopted twice it is returned, not deleted.
    if (LuFileInfoModel *known = m_trips.modelOf(model->filePath())) {
        if (known != model)
            delete model;
        return known;
    }
    qCDebug(lcLibrary) << "LuRecordingList::add" << model->filePath();
    m_files.append(model);
    m_trips.add(model);
    ++m_revision;
    return model;
}

void LuRecordingList::remove(LuFileInfoModel *file)
{
    // Null or foreign pointers are ignored, so a stale pointer can never reach the delete below.
    if (!file || !m_files.contains(file))
        return;
    // Neighbours drop their links to this file so that walking prevFile/nextFile never lands on
    // the deleted model.
    if (LuFileInfoModel *prev = file->prevFile())
        prev->setNextFile(nullptr);
    if (LuFileInfoModel *next = file->nextFile())
        next->setPrevFile(nullptr);
    m_files.removeAll(file);
    m_trips.remove(file);
    ++m_revision;
    ++m_removals;
    delete file;
}

void LuRecordingList::clear()
{
    // The trips forget the models before they are deleted, so they never hold dangling pointers.
    m_trips.clear();
    qDeleteAll(m_files);
    m_files.clear();
    ++m_revision;
    ++m_removals;
}

QStringList LuRecordingList::paths() const
{
    QStringList paths;
    paths.reserve(m_files.size());
    for (const LuFileInfoModel *file : m_files)
        paths << file->filePath();
    return paths;
}

void LuRecordingList::regroup()
{
    LuFileInfoModel::groupRecordings(m_files);
    ++m_revision;
    QVector<LuFileInfoModel::Names> names;
    names.reserve(m_files.size());
    for (const LuFileInfoModel *file : qAsConst(m_files))
        names << file->names();
    // groupRecordings has already put m_files in display order, so the order is the identity
    // 0..n-1.
    QVector<int> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    const QStringList listed = paths();
    m_trips.rebuild(listed);
    keep(listed, nudgeKeys(names, order));
}

QStringList LuRecordingList::nudgeKeys(const QVector<LuFileInfoModel::Names> &names, const QVector<int> &order)
{
    QStringList keys;
    keys.reserve(order.size());
    for (const int i : order)
        keys << LuChannelStart::recordingKey({names.at(i).path, names.at(i).firstSibling, names.at(i).secondSibling});
    return keys;
}

void LuRecordingList::keep(const QStringList &paths, const QStringList &nudgeKeys)
{
    m_settings.setLastFileList(paths);
    // A nudge lives as long as its recording is in the list.
    m_settings.keepChannelNudgesOf(nudgeKeys);
}

LuRecordingList::Merge::~Merge()
{
    // The new files not taken into the list.
    for (int i = listed; i < files.size(); ++i)
        if (!finished || standsFor.value(i - listed, -1) != i)
            delete files.at(i);
}

QList<LuFileInfoModel *> LuRecordingList::Merge::takeNew()
{
    // Shrinking files to the listed part empties the destructor's loop, so the caller now owns the
    // returned models.
    const QVector<LuFileInfoModel *> added = files.mid(listed);
    files.resize(listed);
    return QList<LuFileInfoModel *>(added.cbegin(), added.cend());
}

std::unique_ptr<LuRecordingList::Merge> LuRecordingList::beginMerge(const QList<LuFileInfoModel *> &models,
                                                                    const LuTripIndex::Lengths &lengths) const
{
    auto merge = std::make_unique<Merge>();
    merge->names.reserve(m_files.size() + models.size());
    merge->files.reserve(m_files.size() + models.size());
    for (LuFileInfoModel *file : m_files) {
        merge->names << file->names();
        merge->files << file;
    }
    merge->listed = merge->files.size();
    for (LuFileInfoModel *model : models) {
        merge->names << model->names();
        merge->files << model;
    }
    // Both revisions are captured here for finishMerge to compare against.
    merge->revision = m_revision;
    merge->tripRevision = m_trips.index().revision();
    merge->known = m_trips.index().known();
    merge->models = m_trips.models();
    merge->given = lengths;
    return merge;
}

void LuRecordingList::merge(Merge &merge, const HWDefaultSettings &settings)
{
    // A file listed already, or given twice, stands for itself once.
    QHash<QString, int> byPath;
    byPath.reserve(merge.names.size());
    for (int i = 0; i < merge.listed; ++i)
        byPath.insert(merge.names.at(i).path, i);
    QVector<LuFileInfoModel::Names> names = merge.names.mid(0, merge.listed);
    QVector<int> taken; // index in `names` -> index in merge.names
    taken.reserve(merge.names.size());
    for (int i = 0; i < merge.listed; ++i)
        taken << i;
    // A duplicate within the batch maps to its first occurrence, because that one entered byPath
    // first. With listed = 2, entry 2 repeating entry 0's path and entry 3 new, standsFor = [0, 3]
    // and taken = [0, 1, 3].
    for (int i = merge.listed; i < merge.names.size(); ++i) {
        const auto known = byPath.constFind(merge.names.at(i).path);
        if (known != byPath.constEnd()) {
            merge.standsFor << *known;
            continue;
        }
        byPath.insert(merge.names.at(i).path, i);
        merge.models.insert(merge.names.at(i).path, merge.files.at(i));
        merge.standsFor << i;
        names << merge.names.at(i);
        taken << i;
    }
    merge.grouping = LuFileInfoModel::groupNames(names);
    // Indexes into merge.names from here on.
    for (int &i : merge.grouping.order)
        i = taken.at(i);
    for (LuFileInfoModel::Grouping::Link &link : merge.grouping.links) {
        link.rear = taken.at(link.rear);
        // -1 marks a missing channel and is kept as is, since taken has no entry for it.
        link.front = link.front >= 0 ? taken.at(link.front) : -1;
        link.interior = link.interior >= 0 ? taken.at(link.interior) : -1;
    }
    merge.paths.reserve(merge.grouping.order.size());
    for (const int i : qAsConst(merge.grouping.order))
        merge.paths << merge.names.at(i).path;
    merge.nudgeKeys = nudgeKeys(merge.names, merge.grouping.order);
    // known is moved out, so a Merge cannot be merged twice with the same snapshot.
    merge.trips = LuTripIndex::group(merge.paths, std::move(merge.known), merge.given);
    // setLastFileListAside is called on a const settings, so it can be used off the window's
    // thread.
    settings.setLastFileListAside(merge.paths);
}

QList<LuFileInfoModel *> LuRecordingList::finishMerge(Merge &merge)
{
    // On refusal, finished stays false and the Merge's destructor deletes every new model. The
    // caller can call takeNew and begin again.
    if (merge.revision != m_revision || !m_trips.index().take(std::move(merge.trips), merge.tripRevision))
        return {};
    merge.finished = true;
    QList<LuFileInfoModel *> files;
    files.reserve(merge.grouping.order.size());
    for (const int i : qAsConst(merge.grouping.order))
        files << merge.files.at(i);
    // The list's order becomes grouping.order, which already holds merge.names indexes after the
    // remapping in merge.
    m_files = files;
    QList<LuFileInfoModel *> standing;
    standing.reserve(merge.standsFor.size());
    for (const int i : qAsConst(merge.standsFor))
        standing << merge.files.at(i);
    m_trips.setModels(std::move(merge.models));
    LuFileInfoModel::applyLinks(merge.files, merge.grouping);
    ++m_revision;
    // The list itself was kept by the merge.
    m_settings.keepChannelNudgesOf(merge.nudgeKeys);
    return standing;
}

// Paths whose files were deleted or moved since the last start are dropped. The stored setting
// itself is left unchanged.
QStringList LuRecordingList::stored() const
{
    QStringList existing;
    for (const QString &path : m_settings.lastFileList())
        if (QFileInfo::exists(path))
            existing << path;
    return existing;
}
