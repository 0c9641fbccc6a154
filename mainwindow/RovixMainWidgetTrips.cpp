// Trips in RovixMainWidget: the list of trips, and the position bar over a
// whole trip that lands in the right recording at the right second.
#include "RovixMainWidget.h"

#include "HWDefaultSettings.h"
#include "HWDeviceTreeView.h"
#include "LuChannelClock.h"
#include "LuFileInfoModel.h"
#include "LuLog.h"
#include "LuRecorderClock.h"
#include "LuTripIndex.h"
#include "LuTripListRows.h"
#include "RovixMainWidgetForm.h"

#include <QtDebug>

void RovixMainWidget::showTripList()
{
    QStringList paths;
    paths.reserve(m_recordings.size());
    for (const LuFileInfoModel *file : qAsConst(m_recordings))
        paths << file->filePath();
    m_trips->rebuild(paths);
    const bool miles = HWDefaultSettings::instance()->speedUnit() == 1;
    ui->treeView_filelist->setTripRows(
        LuTripListRows::build(*m_trips, m_recordings, miles, [this](int trip) { return clockOfTrip(trip); }));
}

LuRecorderClock RovixMainWidget::clockOfTrip(int trip) const
{
    if (trip < 0 || trip >= m_trips->count())
        return LuRecorderClock();
    return LuRecorderClock(HWDefaultSettings::instance()->clockCorrection(m_trips->trip(trip).camera));
}

int RovixMainWidget::playingTrip() const
{
    return m_playing[0] ? m_trips->placeOf(m_playing[0]->filePath()).trip : -1;
}

LuFileInfoModel *RovixMainWidget::modelOf(const QString &path) const
{
    if (path.isEmpty())
        return nullptr;
    for (LuFileInfoModel *file : m_recordings)
        if (file->filePath() == path)
            return file;
    return nullptr;
}

void RovixMainWidget::seekTrip(double tripSecond, int trip)
{
    LuFileInfoModel *lead = m_playing[0];
    if (trip < 0)
        trip = playingTrip();
    if (trip < 0) {
        // A file in no trip: its own seconds.
        if (lead)
            m_clock->seek(tripSecond);
        return;
    }
    const LuTripIndex::Target target = m_trips->targetAt(trip, tripSecond, lead ? lead->filePath() : QString());
    LuFileInfoModel *model = modelOf(target.path);
    if (!model)
        return;
    if (model == lead) {
        m_clock->seek(target.seconds);
        return;
    }
    qCDebug(lcPlayback) << "RovixMainWidget::seekTrip" << tripSecond << "->" << target.path << target.seconds;
    if (!lead) {
        autoStop = false;
        autoPlayFile(model, target.seconds);
        ui->treeView_filelist->refreshPlaying();
        return;
    }
    requestSwitch(model, "RovixMainWidget::seekTrip", target.seconds);
}
