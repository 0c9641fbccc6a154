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
#include "LuMapPage.h"
#include "LuTrackStatusBoard.h"
#include "LuTripEvents.h"
#include "LuTripListRows.h"
#include "LuTripOverview.h"
#include "LuTripPanel.h"
#include "RovixMainWidgetForm.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QtDebug>

#include <cmath>

namespace {
QString trText(const char *text, int n = -1)
{
    return QCoreApplication::translate("RovixMainWidget", text, nullptr, n);
}
}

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
    // The list changed: what the trip playing needs is read first, what
    // left the list is not read at all.
    ui->treeView_filelist->trackStatusBoard()->retain(QSet<QString>(paths.cbegin(), paths.cend()));
    if (m_playing[0])
        updateTripOverview();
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

void RovixMainWidget::setupTripPanel()
{
    connect(ui->widget_trip, &LuTripPanel::seekRequested, this, [this](double second) { seekTrip(second); });
    connect(ui->treeView_filelist->trackStatusBoard(), &LuTrackStatusBoard::statusChanged, this,
            [this](const QString &path, const LuTrackStatus &status) {
                const int trip = playingTrip();
                if (trip < 0 || m_trips->placeOf(path).trip != trip)
                    return;
                // The background reader left the track in the cache: taking
                // it from there is quick.
                if (status.state == LuTrackStatus::Track)
                    if (LuFileInfoModel *model = modelOf(path))
                        model->loadTrack();
                updateTripOverview();
            });
}

void RovixMainWidget::updateTripOverview()
{
    const int trip = playingTrip();
    LuTripPanel *panel = ui->widget_trip;
    if (trip < 0 || !m_playing[0]) {
        panel->hide();
        panel->chart()->clear();
        return;
    }
    const LuTripIndex::Place place = m_trips->placeOf(m_playing[0]->filePath());
    const LuTripTimeline &timeline = m_trips->timeline(trip);
    // Tracks the list already knows are in the cache: quick to take.
    LuTrackStatusBoard *board = ui->treeView_filelist->trackStatusBoard();
    for (const LuTrip::Recording &recording : m_trips->trip(trip).recordings) {
        LuFileInfoModel *model = modelOf(recording.leadPath());
        if (model && !model->trackLoaded() && board->status(model->filePath()).state == LuTrackStatus::Track)
            model->loadTrack();
    }
    const auto loaded = [this](const QString &path) -> const LuFileInfoModel * {
        const LuFileInfoModel *model = modelOf(path);
        return model && model->trackLoaded() ? model : nullptr;
    };
    const LuTripOverview::Series series = LuTripOverview::series(*m_trips, trip, loaded);

    // The chart, in the unit of the dashboard.
    const bool mph = HWDefaultSettings::instance()->speedUnit() == 1;
    const double factor = mph ? 1.0 / 1.609344 : 1.0;
    QVector<LuTripChart::Point> points;
    points.reserve(series.speeds.size() + series.gValues.size());
    for (const LuTripEvents::SpeedSample &s : series.speeds)
        points.append({s.second, s.kmh * factor, false, 0.0});
    for (const LuTripEvents::GSample &g : series.gValues)
        points.append({g.second, std::nan(""), true, std::sqrt(g.x * g.x + g.y * g.y + g.z * g.z)});
    QVector<LuTripChart::Gap> gaps;
    for (const auto &gap : series.gaps)
        gaps.append({gap.first, gap.second});
    LuTripChart *chart = panel->chart();
    chart->setSpeedUnit(speedUnitText());
    chart->setTrip(timeline.seconds(), points, gaps);
    chart->setHighlight(timeline.startOf(place.recording), timeline.startOf(place.recording) + timeline.lengthOf(place.recording));
    chart->setPosition(m_tripSecond);

    // The events, with the time of the recorder's clock and the place.
    const LuRecorderClock clock = clockOfTrip(trip);
    const QVector<LuTripEvents::Event> events = LuTripEvents::find(series.speeds, series.gValues);
    QVector<LuTripChart::Mark> marks;
    QVector<LuTripPanel::Event> listed;
    for (const LuTripEvents::Event &e : events) {
        QString what;
        switch (e.kind) {
        case LuTripEvents::HarshBraking:
            what = trText("急刹车 %1 %2/s").arg(std::abs(e.peak * factor), 0, 'f', 1).arg(speedUnitText());
            break;
        case LuTripEvents::HarshAcceleration:
            what = trText("急加速 +%1 %2/s").arg(std::abs(e.peak * factor), 0, 'f', 1).arg(speedUnitText());
            break;
        case LuTripEvents::Impact:
            what = trText("碰撞 %1 g").arg(e.peak, 0, 'f', 1);
            break;
        }
        const LuTripTimeline::Position at = timeline.at(e.second);
        QString where;
        if (const LuFileInfoModel *model = loaded(m_trips->trip(trip).recordings.at(at.recording).leadPath())) {
            const int i = int(at.seconds);
            if (i >= 0 && i < model->samples().size() && model->samples().at(i).status() == 'A')
                where = QStringLiteral("%1, %2")
                            .arg(model->samples().at(i).wgsLatitude(), 0, 'f', 5)
                            .arg(model->samples().at(i).wgsLongitude(), 0, 'f', 5);
        }
        const QString when = clock.format(timeline.clockAt(e.second));
        const QString text = where.isEmpty() ? QStringLiteral("%1  %2").arg(when, what)
                                             : QStringLiteral("%1  %2  %3").arg(when, what, where);
        marks.append({e.second, int(e.kind), text});
        listed.append({e.second, int(e.kind), text});
    }
    chart->setMarks(marks);
    panel->setEvents(listed);

    panel->setStatusText(series.knownRecordings < series.recordings
                             ? trText("路线：已读取 %1/%2 段录像").arg(series.knownRecordings).arg(series.recordings)
                             : trText("路线：%n 段录像", series.recordings));
    panel->setClockText(clock.format(timeline.clockAt(std::max(0.0, m_tripSecond))));
    panel->show();

    // The map: every recording's part, the one playing stronger.
    if (series.recordings > 1) {
        const bool mapDatum = LuMapPage::usesMapDatum(m_mapType);
        const QString parts = LuTripOverview::routeParts(*m_trips, trip, loaded, [mapDatum](const LuFileInfoModel &m) {
            return mapDatum ? m.baiduRouteText() : m.osmRouteText();
        });
        runMapScript(QStringLiteral("initTripLine(%1, %2, '#5298ff')").arg(parts).arg(place.recording));
    }
    // What the trip needs next is read first.
    ui->treeView_filelist->trackStatusBoard()->prefer(LuTripOverview::nearestFirst(*m_trips, trip, place.recording));
}
