#include "LuRecordingList.h"

#include "HWDefaultSettings.h"
#include "LuChannelStart.h"
#include "LuFileInfoModel.h"
#include "LuLog.h"
#include "LuTripSession.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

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
    return adopt(new LuFileInfoModel(info.fileName(), info.absoluteFilePath()));
}

LuFileInfoModel *LuRecordingList::adopt(LuFileInfoModel *model)
{
    if (LuFileInfoModel *known = m_trips.modelOf(model->filePath())) {
        if (known != model)
            delete model;
        return known;
    }
    qCDebug(lcLibrary) << "LuRecordingList::add" << model->filePath();
    m_files.append(model);
    m_trips.add(model);
    return model;
}

void LuRecordingList::remove(LuFileInfoModel *file)
{
    if (!file || !m_files.contains(file))
        return;
    if (LuFileInfoModel *prev = file->prevFile())
        prev->setNextFile(nullptr);
    if (LuFileInfoModel *next = file->nextFile())
        next->setPrevFile(nullptr);
    m_files.removeAll(file);
    m_trips.remove(file);
    delete file;
}

void LuRecordingList::clear()
{
    m_trips.clear();
    qDeleteAll(m_files);
    m_files.clear();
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
    m_settings.setLastFileList(paths());
    // A nudge lives as long as its recording is in the list.
    QStringList keys;
    for (const LuFileInfoModel *file : qAsConst(m_files))
        keys << LuChannelStart::recordingKey({file->filePath(), file->firstSiblingPath(), file->secondSiblingPath()});
    m_settings.keepChannelNudgesOf(keys);
}

QStringList LuRecordingList::stored() const
{
    QStringList existing;
    for (const QString &path : m_settings.lastFileList())
        if (QFileInfo::exists(path))
            existing << path;
    return existing;
}
