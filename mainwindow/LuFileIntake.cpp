#include "LuFileIntake.h"

#include "HWDefaultSettings.h"
#include "LuDropFilter.h"
#include "LuFileInfoModel.h"
#include "LuLog.h"
#include "LuNoticeTexts.h"
#include "LuRecordingList.h"

#include <QFileInfo>
#include <QtDebug>

#include <algorithm>

LuFileIntake::LuFileIntake(LuRecordingList &list, QObject *parent)
    : QObject(parent)
    , m_list(list)
{
}

LuFileIntake::Taken LuFileIntake::take(const QStringList &paths)
{
    const LuDropFilter::Sorted sorted = LuDropFilter::sort(paths);
    for (const QString &path : paths)
        if (QFileInfo(path).isDir())
            HWDefaultSettings::instance()->addRecentFolder(path);
    for (const auto &file : sorted.leftOut)
        qCWarning(lcPlayback) << "LuFileIntake::take" << "not a recording, left out:" << file.first
                              << (file.second == LuDropFilter::Missing ? "(no such file)" : "(not a video)");
    if (!sorted.leftOut.isEmpty())
        emit leftOut(LuNoticeTexts::leftOut(sorted.leftOut));
    if (sorted.recordings.isEmpty())
        return {};
    Taken taken;
    for (const QString &path : sorted.recordings) {
        LuFileInfoModel *model = m_list.add(path);
        if (!taken.first)
            taken.first = model;
    }
    taken.chosen = sorted.recordings.size() == 1;
    regroup();
    return taken;
}

void LuFileIntake::restore()
{
    const QStringList stored = LuRecordingList::stored();
    for (const QString &path : stored)
        m_list.add(path);
    if (!stored.isEmpty())
        regroup();
}

void LuFileIntake::remove(LuFileInfoModel *file)
{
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

bool LuFileIntake::offers(const QStringList &paths)
{
    for (int i = 0; i < std::min(int(paths.size()), 16); ++i)
        if (QFileInfo(paths.at(i)).isDir() || LuDropFilter::classify(paths.at(i)) == LuDropFilter::Recording)
            return true;
    return false;
}
