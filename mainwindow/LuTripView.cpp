#include "LuMapPoints.h"
#include "LuTripView.h"

#include "HWDefaultSettings.h"
#include "HWDeviceTreeView.h"
#include "LuDashboardState.h"
#include "LuFileInfoModel.h"
#include "LuMapView.h"
#include "LuPlaybackSession.h"
#include "LuRecorderClock.h"
#include "LuRecordingList.h"
#include "LuTrackStatusBoard.h"
#include "LuTripChart.h"
#include "LuTripIndex.h"
#include "LuTripListRows.h"
#include "LuTripOverview.h"
#include "LuTripPanel.h"
#include "LuTripSession.h"

#include <QTimer>

#include <algorithm>
#include <utility>

LuTripView::LuTripView(HWDeviceTreeView *list, LuTripPanel *panel, LuMapView *map, LuTripSession &trips,
                       const LuRecordingList &recordings, LuPlaybackSession &session, QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_panel(panel)
    , m_map(map)
    , m_trips(trips)
    , m_recordings(recordings)
    , m_session(session)
{
    connect(m_panel, &LuTripPanel::seekRequested, &m_session, [this](double second) { m_session.seekTrip(second); });
    LuTrackStatusBoard *board = m_list->trackStatusBoard();
    m_trips.setKnownTracks([board](const QString &path) { return board->knownStatus(path); });
    connect(m_list, &HWDeviceTreeView::statusesShown, this, [this](const QStringList &paths) {
        for (const QString &path : paths) {
            const int trip = m_trips.tripOf(path);
            if (trip >= 0)
                scheduleRowUpdate(trip);
        }
    });
    connect(board, &LuTrackStatusBoard::statusChanged, this, &LuTripView::trackStatusChanged);
}

bool LuTripView::miles() const
{
    return HWDefaultSettings::instance()->speedUnit() == 1;
}

std::function<LuTrackStatus(const QString &)> LuTripView::statusOf() const
{
    LuTrackStatusBoard *board = m_list->trackStatusBoard();
    return [board](const QString &path) { return board->knownStatus(path); };
}

LuRecorderClock LuTripView::clockOf(int trip) const
{
    return m_trips.clock(trip, trip == m_session.playingTrip());
}

void LuTripView::rebuild()
{
    m_trips.rebuild(m_recordings.paths());
    showRows();
}

void LuTripView::showRows()
{
    m_sorted = LuTripListRows::sort(m_trips.index(), m_recordings.files());
    m_described.clear();
    m_described.reserve(m_trips.index().count() + 1);
    m_describeAt = 0;
    m_describedFor[0] = m_recordings.revision();
    m_describedFor[1] = m_trips.index().revision();
    describeRows(++m_rowsGeneration);
}

void LuTripView::describeRows(int generation)
{
    if (generation != m_rowsGeneration)
        return; // shown again since
    if (m_describedFor[0] != m_recordings.revision() || m_describedFor[1] != m_trips.index().revision()) {
        showRows();
        return;
    }
    const LuTripIndex &index = m_trips.index();
    const bool mi = miles();
    const auto known = statusOf();
    // Rows of a file that left the list must go at once: its model is gone.
    const bool atOnce = m_recordings.removals() != m_shownRemovals;
    for (int described = 0; m_describeAt < index.count() && (atOnce || described < DescribeSlice); ++m_describeAt) {
        const QList<LuFileInfoModel *> &files = m_sorted.byTrip.at(m_describeAt);
        if (files.isEmpty())
            continue;
        m_described.append(LuTripListRows::describe(index, m_describeAt, files, mi, clockOf(m_describeAt), known));
        ++described;
    }
    if (m_describeAt < index.count()) {
        QTimer::singleShot(0, this, [this, generation] { describeRows(generation); });
        return;
    }
    if (!m_sorted.loose.isEmpty())
        m_described.append(LuTripListRows::looseRow(m_sorted.loose));
    m_sorted = {};
    m_shownRemovals = m_recordings.removals();
    m_list->setTripRows(std::exchange(m_described, {}));
    // The list changed: what the trip playing needs is read first, what
    // left the list is not read at all.
    const QStringList paths = m_recordings.paths();
    m_list->trackStatusBoard()->retain(QSet<QString>(paths.cbegin(), paths.cend()));
    if (m_session.lead())
        updateOverview();
}

void LuTripView::trackStatusChanged(const QString &path, const LuTrackStatus &status)
{
    const int trip = m_session.playingTrip();
    const int of = m_trips.tripOf(path);
    if (of >= 0 && of != trip)
        scheduleRowUpdate(of);
    if (trip < 0 || of != trip)
        return;
    // The background reader left the track in the cache: it is taken from
    // there off the window's thread.
    if (status.state == LuTrackStatus::Track && m_requestTrack)
        if (LuFileInfoModel *model = m_trips.modelOf(path))
            m_requestTrack(model);
    // Statuses of a long trip arrive by the thousand, and the overview looks
    // at every file of the trip: drawn again a few times a second at most.
    if (m_overviewDue)
        return;
    m_overviewDue = true;
    QTimer::singleShot(OverviewMs, this, [this] {
        m_overviewDue = false;
        updateOverview();
    });
}

void LuTripView::scheduleRowUpdate(int trip)
{
    // Statuses arrive one file after the other: the rows they change are
    // described again together, a little later.
    const bool first = m_rowsToUpdate.isEmpty();
    m_rowsToUpdate.insert(trip);
    if (first)
        QTimer::singleShot(200, this, &LuTripView::updateRows);
}

void LuTripView::updateRows()
{
    const QSet<int> trips = std::exchange(m_rowsToUpdate, {});
    QHash<int, QList<LuFileInfoModel *>> files;
    for (LuFileInfoModel *file : m_recordings.files()) {
        const int trip = m_trips.tripOf(file->filePath());
        if (trips.contains(trip))
            files[trip].append(file);
    }
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        m_list->updateTripRow(
            LuTripListRows::describe(m_trips.index(), it.key(), it.value(), miles(), clockOf(it.key()), statusOf()));
}

void LuTripView::showPosition(double tripSecond)
{
    if (tripSecond < 0.0 || !m_panel->isVisible())
        return;
    m_panel->chart()->setPosition(tripSecond);
    // The clock shows whole seconds: worked out once a second, not at
    // every picture.
    if (int(tripSecond) == m_clockSecond)
        return;
    m_clockSecond = int(tripSecond);
    const int trip = m_session.playingTrip();
    m_panel->setClockText(clockOf(trip).format(m_trips.index().timeline(trip).clockAt(tripSecond)));
}

void LuTripView::updateOverview()
{
    const int trip = m_session.playingTrip();
    emit overviewShown();
    if (trip < 0 || !m_session.lead()) {
        m_panel->hide();
        m_panel->chart()->clear();
        return;
    }
    loadKnownTracks(trip);
    LuTrackStatusBoard *board = m_list->trackStatusBoard();
    const bool mapDatum = m_map->usesMapDatum();
    const LuTripSession::Overview overview = m_trips.overview(
        trip, m_session.lead()->filePath(), m_recordings.files(),
        [board](const QString &path) {
            const LuTrackStatus::State state = board->status(path).state;
            return state == LuTrackStatus::NoTrack || state == LuTrackStatus::Unreadable;
        },
        [mapDatum](const LuFileInfoModel &m) { return LuMapPoints::route(m.samples(), mapDatum); });
    showPanel(trip, overview);

    // The map: every recording's part, the one playing stronger.
    if (!overview.routeParts.isEmpty())
        m_map->showTripRoute(overview.routeParts, overview.recording);
    // The list's summary of the trip: its zone and distance once known.
    m_list->updateTripRow(LuTripListRows::describe(m_trips.index(), trip, overview.files, miles(), overview.clock, statusOf()));
    // What the trip needs next is read first.
    m_list->trackStatusBoard()->prefer(LuTripOverview::nearestFirst(m_trips.index(), trip, overview.recording));
}

void LuTripView::loadKnownTracks(int trip)
{
    // Tracks the list already knows are in the cache, taken from there off
    // the window's thread.
    LuTrackStatusBoard *board = m_list->trackStatusBoard();
    for (const LuTrip::Recording &recording : m_trips.index().trip(trip).recordings) {
        LuFileInfoModel *model = m_trips.modelOf(recording.leadPath());
        if (model && m_requestTrack && !model->trackLoaded() && !model->trackLoadPending()
            && board->status(model->filePath()).state == LuTrackStatus::Track)
            m_requestTrack(model);
    }
}

void LuTripView::showPanel(int trip, const LuTripSession::Overview &overview)
{
    LuTripPanel::Trip shown;
    shown.duration = overview.duration;
    shown.series = overview.series;
    shown.events = overview.events;
    shown.clock = overview.clock;
    shown.mph = miles();
    shown.unit = LuDashboardState::unitText(shown.mph);
    shown.playingFrom = overview.playingFrom;
    shown.playingTo = overview.playingTo;
    m_panel->showTrip(shown);
    const double second = std::max(0.0, m_session.tripSecond());
    m_panel->chart()->setPosition(m_session.tripSecond());
    m_panel->setClockText(overview.clock.format(m_trips.index().timeline(trip).clockAt(second)));
    m_clockSecond = int(m_session.tripSecond());
    m_panel->show();
}
