// Trips in RovixMainWidget: the list of trips, and the position bar over a
// whole trip that lands in the right recording at the right second.
#include "RovixMainWidget.h"

#include "HWDefaultSettings.h"
#include "HWDeviceTreeView.h"
#include "HWPlayWidget.h"
#include "LuChannelClock.h"
#include "LuFileInfoModel.h"
#include "LuLog.h"
#include "LuRecorderClock.h"
#include "LuTripIndex.h"
#include "LuTripSession.h"
#include "LuMapPage.h"
#include "LuTrackStatusBoard.h"
#include "HWAlertDialog.h"
#include "LuTripClockDialog.h"
#include "LuTripListRows.h"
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
    QStringList paths;
    paths.reserve(m_recordings.size());
    for (const LuFileInfoModel *file : qAsConst(m_recordings))
        paths << file->filePath();
    m_tripSession->rebuild(paths);
    const bool miles = HWDefaultSettings::instance()->speedUnit() == 1;
    ui->treeView_filelist->setTripRows(LuTripListRows::build(m_tripSession->index(), m_recordings, miles,
                                                             [this](int trip) { return clockOfTrip(trip); }, statusOf()));
    // The list changed: what the trip playing needs is read first, what
    // left the list is not read at all.
    ui->treeView_filelist->trackStatusBoard()->retain(QSet<QString>(paths.cbegin(), paths.cend()));
    if (m_playing[0])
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

int RovixMainWidget::playingTrip() const
{
    return m_playing[0] ? m_tripSession->tripOf(m_playing[0]->filePath()) : -1;
}

LuFileInfoModel *RovixMainWidget::modelOf(const QString &path) const
{
    return m_tripSession->modelOf(path);
}

void RovixMainWidget::seekTrip(double tripSecond, int trip)
{
    LuFileInfoModel *lead = m_playing[0];
    if (trip < 0)
        trip = playingTrip();
    if (trip < 0) {
        // A file in no trip: its own seconds.
        if (lead) {
            m_clock->seek(tripSecond);
            updateProgress(int(tripSecond));
        }
        return;
    }
    const LuTripIndex::Target target = m_tripSession->index().targetAt(trip, tripSecond, lead ? lead->filePath() : QString());
    LuFileInfoModel *model = modelOf(target.path);
    if (!model)
        return;
    if (model == lead) {
        m_clock->seek(target.seconds);
        // The dashboard shows the second asked for at once, also while the
        // handle is dragged.
        updateProgress(int(target.seconds));
        return;
    }
    qCDebug(lcPlayback) << "RovixMainWidget::seekTrip" << tripSecond << "->" << target.path << target.seconds;
    if (!lead) {
        autoStop = false;
        autoPlayFile(model, target.seconds);
        ui->treeView_filelist->refreshPlaying();
        return;
    }
    switchKeepingPause(model, "RovixMainWidget::seekTrip", target.seconds);
}

void RovixMainWidget::setupTripPanel()
{
    ui->treeView_filelist->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->treeView_filelist, &QWidget::customContextMenuRequested, this, &RovixMainWidget::showListMenu);
    connect(ui->widget_trip, &LuTripPanel::seekRequested, this, [this](double second) { seekTrip(second); });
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
                        requestTrack(model);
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
    for (LuFileInfoModel *file : qAsConst(m_recordings)) {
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
    if (trip < 0 || !m_playing[0]) {
        panel->hide();
        panel->chart()->clear();
        return;
    }
    // Tracks the list already knows are in the cache: quick to take.
    LuTrackStatusBoard *board = ui->treeView_filelist->trackStatusBoard();
    for (const LuTrip::Recording &recording : m_tripSession->index().trip(trip).recordings) {
        LuFileInfoModel *model = modelOf(recording.leadPath());
        if (model && !model->trackLoaded() && board->status(model->filePath()).state == LuTrackStatus::Track)
            requestTrack(model);
    }
    const bool mph = HWDefaultSettings::instance()->speedUnit() == 1;
    const bool mapDatum = LuMapPage::usesMapDatum(m_mapType);
    const LuTripSession::Overview overview = m_tripSession->overview(
        trip, m_playing[0]->filePath(), m_recordings,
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
    panel->chart()->setPosition(m_tripSecond);
    panel->setClockText(
        overview.clock.format(m_tripSession->index().timeline(trip).clockAt(std::max(0.0, m_tripSecond))));
    m_clockSecond = int(m_tripSecond);
    panel->show();

    // The map: every recording's part, the one playing stronger.
    if (!overview.routeParts.isEmpty())
        runMapScript(QStringLiteral("initTripLine(%1, %2, '#5298ff')").arg(overview.routeParts).arg(overview.recording));
    // The list's summary of the trip: its zone and distance once known.
    ui->treeView_filelist->updateTripRow(
        LuTripListRows::describe(m_tripSession->index(), trip, overview.files, mph, overview.clock, statusOf()));
    // What the trip needs next is read first.
    ui->treeView_filelist->trackStatusBoard()->prefer(
        LuTripOverview::nearestFirst(m_tripSession->index(), trip, overview.recording));
}

void RovixMainWidget::showListMenu(const QPoint &pos)
{
    HWDeviceTreeView *list = ui->treeView_filelist;
    const QModelIndex index = list->indexAt(pos);
    if (!index.isValid())
        return;
    int trip = index.data(HWDeviceTreeView::TripRole).isValid() ? index.data(HWDeviceTreeView::TripRole).toInt() : -1;
    auto *file = index.data(HWDeviceTreeView::FileModelRole).value<LuFileInfoModel *>();
    if (file)
        trip = m_tripSession->tripOf(file->filePath());
    if (trip < 0)
        return;
    // The recordings chosen: the files selected in this trip, else the trip.
    QList<LuFileInfoModel *> chosen;
    for (const QModelIndex &selected : list->selectionModel()->selectedIndexes()) {
        auto *model = selected.data(HWDeviceTreeView::FileModelRole).value<LuFileInfoModel *>();
        if (model && m_tripSession->tripOf(model->filePath()) == trip && !chosen.contains(model))
            chosen << model;
    }
    QMenu *menu = newMenu(list);
    menu->addAction(trText("从头播放此行程"), this, [this, trip] { seekTrip(0.0, trip); });
    if (file)
        menu->addAction(trText("播放此文件"), this, [this, file] {
            if (m_recordings.contains(file))
                on_treeView_filelist_doubleClicked(ui->treeView_filelist->indexOfFile(file));
        });
    menu->addSeparator();
    menu->addAction(trText("录像时钟…"), this, [this, trip] { editTripClock(trip); });
    menu->addSeparator();
    const QString scope = chosen.isEmpty() ? trText("行程") : trText("所选录像");
    for (const QString &format : {QStringLiteral("GPX"), QStringLiteral("KML"), QStringLiteral("CSV")})
        menu->addAction(trText("导出%1路线为 %2…").arg(scope, format), this,
                        [this, trip, chosen, format] { exportRoute(trip, chosen, format); });
    menu->popup(list->viewport()->mapToGlobal(pos));
}

void RovixMainWidget::editTripClock(int trip)
{
    if (trip < 0 || trip >= m_tripSession->index().count())
        return;
    const QString camera = m_tripSession->cameraOf(trip);
    const LuTripClocks::Sources s = m_tripSession->clockSources(trip);
    LuTripClockDialog::Sources shown;
    shown.camera = camera;
    shown.recorder = s.recorder;
    shown.creation = s.creation;
    shown.gpsUtc = s.gpsUtc;
    shown.fixSecond = s.fixSecond;
    const QDateTime start = m_tripSession->index().trip(trip).startTime();
    LuTripClockDialog dialog(shown, HWDefaultSettings::instance()->clockCorrection(camera),
                             [this, trip, start](qint64 correction) {
                                 return m_tripSession->clockWith(trip, correction)
                                     .format(start, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                             },
                             this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    takeKeysBack();
    HWDefaultSettings::instance()->setClockCorrection(camera, dialog.correction());
    // Everything that shows the camera's time shows it corrected.
    showTripList();
    if (m_playing[0])
        updateTripOverview();
}

void RovixMainWidget::exportRoute(int trip, const QList<LuFileInfoModel *> &chosen, const QString &format)
{
    if (trip < 0 || trip >= m_tripSession->index().count())
        return;
    QStringList chosenPaths;
    for (const LuFileInfoModel *model : chosen)
        chosenPaths << model->filePath();
    const LuTripSession::Route route = m_tripSession->route(trip, chosenPaths, format);
    const QString suffix = LuTripRouteExport::suffix(route.format);
    const QString target = QFileDialog::getSaveFileName(this, trText("导出路线"), route.suggestedPath,
                                                        QStringLiteral("%1 (*.%2)").arg(format, suffix));
    takeKeysBack();
    if (target.isEmpty())
        return;
    const QByteArray bytes = m_tripSession->routeDocument(route, clockOfTrip(trip));
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        qCWarning(lcUi) << "RovixMainWidget::exportRoute" << target << out.errorString();
        HWAlertDialog::information(this, trText("导出路线"), trText("无法写入文件：%1").arg(out.errorString()));
        return;
    }
    qCInfo(lcUi) << "RovixMainWidget::exportRoute" << route.leads.size() << "recordings to" << target;
}

void RovixMainWidget::advanceNearEnd(double seconds)
{
    // The lead's last picture is on the screen: the next recording of the
    // trip is asked for now, so that its first picture replaces the last one
    // as soon as it can, rather than once the end of the file has been
    // noticed a frame later. Paused, stepping or seeking, nothing happens.
    LuFileInfoModel *lead = m_playing[0];
    if (m_playState != Playing || !lead || sliderPressed || m_clock->isWaitingForSeek())
        return;
    HWPlayWidget *pane = ui->widget_display_1;
    const double duration = pane->fileDuration();
    const double frame = pane->frameInterval();
    if (duration <= 0.0 || frame <= 0.0 || seconds < duration - 1.5 * frame || !pane->settled())
        return;
    LuFileInfoModel *next = m_tripSession->nextInTrip(lead->filePath());
    if (next)
        requestSwitch(next, "RovixMainWidget::advanceNearEnd");
}
