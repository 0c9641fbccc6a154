// Trips in RovixMainWidget: the list of trips, and the position bar over a
// whole trip that lands in the right recording at the right second.
#include "RovixMainWidget.h"

#include "HWDefaultSettings.h"
#include "HWDeviceTreeView.h"
#include "HWPlayWidget.h"
#include "LuPlaybackSession.h"
#include "LuFileInfoModel.h"
#include "LuLog.h"
#include "LuRecorderClock.h"
#include "LuTripIndex.h"
#include "LuTripSession.h"
#include "LuMapView.h"
#include "LuTrackStatusBoard.h"
#include "HWAlertDialog.h"
#include "LuTripClockDialog.h"
#include "LuTripListActions.h"
#include "LuTripListRows.h"
#include "LuRecordingList.h"
#include "LuTripOverview.h"
#include "LuTripRouteExport.h"
#include "LuTripPanel.h"
#include "RovixMainWidgetForm.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QSaveFile>
#include <QTimer>
#include <QtDebug>

#include <cmath>
#include <utility>

namespace {
QString trText(const char *text, int n = -1)
{
    return QCoreApplication::translate("RovixMainWidget", text, nullptr, n);
}
}

void RovixMainWidget::showTripList()
{
    const QStringList paths = m_list->paths();
    m_tripSession->rebuild(paths);
    const bool miles = HWDefaultSettings::instance()->speedUnit() == 1;
    ui->treeView_filelist->setTripRows(LuTripListRows::build(m_tripSession->index(), m_list->files(), miles,
                                                             [this](int trip) { return clockOfTrip(trip); }, statusOf()));
    // The list changed: what the trip playing needs is read first, what
    // left the list is not read at all.
    ui->treeView_filelist->trackStatusBoard()->retain(QSet<QString>(paths.cbegin(), paths.cend()));
    if (playing()[0])
        updateTripOverview();
}

const LuTripIndex &RovixMainWidget::trips() const
{
    return m_tripSession->index();
}

LuRecorderClock RovixMainWidget::clockOfTrip(int trip) const
{
    // Only the trip playing reads its files for the clock; the others show
    // what is known of them.
    return m_tripSession->clock(trip, trip == playingTrip());
}

const LuFileInfoModel *RovixMainWidget::loadedModel(const QString &path) const
{
    return m_tripSession->loadedModel(path);
}

LuFileInfoModel *RovixMainWidget::modelOf(const QString &path) const
{
    return m_tripSession->modelOf(path);
}

void RovixMainWidget::setupTripPanel()
{
    auto *actions = new LuTripListActions(ui->treeView_filelist, *m_tripSession, *m_session,
                                          [this](QWidget *parent) { return newMenu(parent); });
    connect(actions, &LuTripListActions::dialogClosed, this, &RovixMainWidget::takeKeysBack);
    connect(actions, &LuTripListActions::clockChanged, this, [this] {
        showTripList();
        if (playing()[0])
            updateTripOverview();
    });
    connect(ui->widget_trip, &LuTripPanel::seekRequested, this, [this](double second) { m_session->seekTrip(second); });
    LuTrackStatusBoard *board = ui->treeView_filelist->trackStatusBoard();
    m_tripSession->setKnownTracks([board](const QString &path) { return board->knownStatus(path); });
    connect(ui->treeView_filelist, &HWDeviceTreeView::statusesShown, this, [this](const QStringList &paths) {
        for (const QString &path : paths) {
            const int trip = m_tripSession->tripOf(path);
            if (trip >= 0)
                scheduleTripRowUpdate(trip);
        }
    });
    connect(board, &LuTrackStatusBoard::statusChanged, this,
            [this](const QString &path, const LuTrackStatus &status) {
                const int trip = playingTrip();
                const int of = m_tripSession->tripOf(path);
                if (of >= 0 && of != trip)
                    scheduleTripRowUpdate(of);
                if (trip < 0 || of != trip)
                    return;
                // The background reader left the track in the cache: taking
                // it from there is quick.
                if (status.state == LuTrackStatus::Track)
                    if (LuFileInfoModel *model = modelOf(path))
                        model->loadTrack();
                updateTripOverview();
            });
}

void RovixMainWidget::scheduleTripRowUpdate(int trip)
{
    // Statuses arrive one file after the other: the rows they change are
    // described again together, a little later.
    const bool first = m_tripRowsToUpdate.isEmpty();
    m_tripRowsToUpdate.insert(trip);
    if (first)
        QTimer::singleShot(200, this, &RovixMainWidget::updateTripRows);
}

void RovixMainWidget::updateTripRows()
{
    const QSet<int> trips = std::exchange(m_tripRowsToUpdate, {});
    QHash<int, QList<LuFileInfoModel *>> files;
    for (LuFileInfoModel *file : m_list->files()) {
        const int trip = m_tripSession->tripOf(file->filePath());
        if (trips.contains(trip))
            files[trip].append(file);
    }
    const bool mph = HWDefaultSettings::instance()->speedUnit() == 1;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        ui->treeView_filelist->updateTripRow(
            LuTripListRows::describe(m_tripSession->index(), it.key(), it.value(), mph, clockOfTrip(it.key()), statusOf()));
}

std::function<LuTrackStatus(const QString &)> RovixMainWidget::statusOf() const
{
    LuTrackStatusBoard *board = ui->treeView_filelist->trackStatusBoard();
    return [board](const QString &path) { return board->knownStatus(path); };
}

void RovixMainWidget::updateTripOverview()
{
    const int trip = playingTrip();
    LuTripPanel *panel = ui->widget_trip;
    // The bar shows the marks of the trip playing only.
    showMarks();
    if (trip < 0 || !playing()[0]) {
        panel->hide();
        panel->chart()->clear();
        return;
    }
    // Tracks the list already knows are in the cache: quick to take.
    LuTrackStatusBoard *board = ui->treeView_filelist->trackStatusBoard();
    for (const LuTrip::Recording &recording : m_tripSession->index().trip(trip).recordings) {
        LuFileInfoModel *model = modelOf(recording.leadPath());
        if (model && !model->trackLoaded() && board->status(model->filePath()).state == LuTrackStatus::Track)
            model->loadTrack();
    }
    const bool mph = HWDefaultSettings::instance()->speedUnit() == 1;
    const bool mapDatum = m_map->usesMapDatum();
    const LuTripSession::Overview overview = m_tripSession->overview(
        trip, playing()[0]->filePath(), m_list->files(),
        [board](const QString &path) {
            const LuTrackStatus::State state = board->status(path).state;
            return state == LuTrackStatus::NoTrack || state == LuTrackStatus::Unreadable;
        },
        [mapDatum](const LuFileInfoModel &m) { return mapDatum ? m.baiduRouteText() : m.osmRouteText(); });
    LuTripPanel::Trip shown;
    shown.duration = overview.duration;
    shown.series = overview.series;
    shown.events = overview.events;
    shown.clock = overview.clock;
    shown.mph = mph;
    shown.unit = speedUnitText();
    shown.playingFrom = overview.playingFrom;
    shown.playingTo = overview.playingTo;
    panel->showTrip(shown);
    panel->chart()->setPosition(playingTripSecond());
    panel->setClockText(
        overview.clock.format(m_tripSession->index().timeline(trip).clockAt(std::max(0.0, playingTripSecond()))));
    m_clockSecond = int(playingTripSecond());
    panel->show();

    // The map: every recording's part, the one playing stronger.
    if (!overview.routeParts.isEmpty())
        m_map->showTripRoute(overview.routeParts, overview.recording);
    // The list's summary of the trip: its zone and distance once known.
    ui->treeView_filelist->updateTripRow(
        LuTripListRows::describe(m_tripSession->index(), trip, overview.files, mph, overview.clock, statusOf()));
    // What the trip needs next is read first.
    ui->treeView_filelist->trackStatusBoard()->prefer(
        LuTripOverview::nearestFirst(m_tripSession->index(), trip, overview.recording));
}
