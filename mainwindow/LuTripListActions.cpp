/*
 * Gives the trip list a context menu to play the trip from its start or the clicked file, to
 * correct the camera's clock, and to export the route of the trip or of the selected recordings as
 * GPX, KML or CSV. An export asks for a target file, loads the recordings' tracks through
 * LuTrackLoads, then builds and writes the document on the thread pool and reports back on the
 * application's thread through written() and routeWritten. dialogClosed follows the save dialog
 * whether or not a file was picked, but follows the clock dialog only when it was accepted.
 */
#include "LuTripListActions.h"

#include "HWDefaultSettings.h"
#include "HWDeviceTreeView.h"
#include "LuFileInfoModel.h"
#include "LuLog.h"
#include "LuPlaybackSession.h"
#include "LuRecorderClock.h"
#include "LuTripClockDialog.h"
#include "LuTripIndex.h"
#include "LuTripRouteExport.h"
#include "LuTripSession.h"
#include "LuTrackLoads.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <QMenu>
#include <QSaveFile>
#include <QtDebug>

namespace {
// `n` picks a plural form when the text has one; -1 means none.
QString trText(const char *text, int n = -1)
{
    return QCoreApplication::translate("RovixMainWidget", text, nullptr, n);
}
}

LuTripListActions::LuTripListActions(HWDeviceTreeView *list, LuTripSession &trips, LuPlaybackSession &session,
                                     LuTrackCache &tracks, QThreadPool &pool, NewMenu newMenu)
    : QObject(list)
    , m_list(list)
    , m_trips(trips)
    , m_session(session)
    , m_tracks(tracks)
    , m_pool(pool)
    , m_newMenu(std::move(newMenu))
{
    // With a custom policy the list emits the position of the click in viewport coordinates, which
    // indexAt() takes and the menu maps back to the screen.
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, &LuTripListActions::showMenu);
}

void LuTripListActions::showMenu(const QPoint &pos)
{
    HWDeviceTreeView *list = m_list;
    const QModelIndex index = list->indexAt(pos);
    if (!index.isValid())
        return;
    // A trip row carries its trip number; a file row's trip comes from the session by its path and
    // overrides it.
    int trip = index.data(HWDeviceTreeView::TripRole).isValid() ? index.data(HWDeviceTreeView::TripRole).toInt() : -1;
    auto *file = index.data(HWDeviceTreeView::FileModelRole).value<LuFileInfoModel *>();
    if (file)
        trip = m_trips.tripOf(file->filePath());
    // A row of no trip gets no menu.
    if (trip < 0)
        return;
    // The recordings chosen: the files selected in this trip, else the trip.
    QList<LuFileInfoModel *> chosen;
    // selectedIndexes() gives one index per selected cell, so a file with several columns would
    // appear more than once without the contains() check; files of other trips are skipped.
    for (const QModelIndex &selected : list->selectionModel()->selectedIndexes()) {
        auto *model = selected.data(HWDeviceTreeView::FileModelRole).value<LuFileInfoModel *>();
        if (model && m_trips.tripOf(model->filePath()) == trip && !chosen.contains(model))
            chosen << model;
    }
    QMenu *menu = m_newMenu(list);
    // The menu pops up without blocking, so these actions run later with the trip number and file
    // taken now; `this` as context drops them if this object goes first.
    menu->addAction(trText("从头播放此行程"), this, [this, trip] { m_session.seekTrip(0.0, trip); });
    if (file)
        menu->addAction(trText("播放此文件"), this, [this, file] { m_session.choose(file); });
    menu->addSeparator();
    menu->addAction(trText("录像时钟…"), this, [this, trip] { editClock(trip); });
    menu->addSeparator();
    // Only the wording; an empty choice means the whole trip.
    const QString scope = chosen.isEmpty() ? trText("行程") : trText("所选录像");
    for (const QString &format : {QStringLiteral("GPX"), QStringLiteral("KML"), QStringLiteral("CSV")})
        menu->addAction(trText("导出%1路线为 %2…").arg(scope, format), this,
                        [this, trip, chosen, format] { exportRoute(trip, chosen, format); });
    menu->popup(list->viewport()->mapToGlobal(pos));
}

void LuTripListActions::editClock(int trip)
{
    // Checked again because the trip number was taken when the menu opened and the list may have
    // changed since.
    if (trip < 0 || trip >= m_trips.index().count())
        return;
    const QString camera = m_trips.cameraOf(trip);
    const LuTripClocks::Sources s = m_trips.clockSources(trip);
    LuTripClockDialog::Sources shown;
    shown.camera = camera;
    shown.recorder = s.recorder;
    shown.creation = s.creation;
    shown.gpsUtc = s.gpsUtc;
    shown.fixSecond = s.fixSecond;
    const QDateTime start = m_trips.index().trip(trip).startTime();
    // The dialog calls this with each correction it tries and shows the trip's start as the
    // corrected clock would give it.
    LuTripClockDialog dialog(shown, HWDefaultSettings::instance()->clockCorrection(camera),
                             [this, trip, start](qint64 correction) {
                                 return m_trips.clockWith(trip, correction)
                                     .format(start, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                             },
                             m_list->window());
    // Cancelled: nothing is kept and no signal is sent.
    if (dialog.exec() != QDialog::Accepted)
        return;
    emit dialogClosed();
    HWDefaultSettings::instance()->setClockCorrection(camera, dialog.correction());
    // Everything that shows the camera's time shows it corrected.
    emit clockChanged();
}

void LuTripListActions::exportRoute(int trip, const QList<LuFileInfoModel *> &chosen, const QString &format)
{
    if (trip < 0 || trip >= m_trips.index().count())
        return;
    QStringList chosenPaths;
    for (const LuFileInfoModel *model : chosen)
        chosenPaths << model->filePath();
    // Made here for the suggested path and the file suffix; writeRoute() makes it again from the
    // same inputs.
    const LuTripSession::Route route = m_trips.route(trip, chosenPaths, format);
    const QString suffix = LuTripRouteExport::suffix(route.format);
    const QString target = QFileDialog::getSaveFileName(m_list->window(), trText("导出路线"), route.suggestedPath,
                                                        QStringLiteral("%1 (*.%2)").arg(format, suffix));
    emit dialogClosed();
    // An empty target means the dialog was cancelled.
    if (!target.isEmpty())
        writeRoute(trip, chosen, format, target);
}

void LuTripListActions::writeRoute(int trip, const QList<LuFileInfoModel *> &chosen, const QString &format,
                                   const QString &target)
{
    if (trip < 0 || trip >= m_trips.index().count())
        return;
    QStringList chosenPaths;
    for (const LuFileInfoModel *model : chosen)
        chosenPaths << model->filePath();
    const LuTripSession::Route route = m_trips.route(trip, chosenPaths, format);
    // The clock is taken with its second argument true only when this trip is the one playing.
    const LuRecorderClock clock = m_trips.clock(trip, trip == m_session.playingTrip());
    // The list may change while the tracks load: the route keeps the
    // recordings it named, by path.
    auto *loads = new LuTrackLoads(m_trips.routeFiles(route), m_tracks, m_pool, this);
    connect(loads, &LuTrackLoads::loaded, this, [this, loads, route, clock, target] {
        // deleteLater, not delete, because this runs inside the loads object's own signal.
        loads->deleteLater();
        const QVector<LuTripRouteExport::Segment> segments = m_trips.routeSegments(route);
        const QString name = QFileInfo(route.leads.value(0)).completeBaseName();
        // The write outlives this call on the pool, so it holds only a guarded pointer to this
        // object.
        const QPointer<LuTripListActions> self(this);
        m_pool.start([self, segments, name, format = route.format, clock, target] {
            const QByteArray bytes = LuTripRouteExport::document(segments, name, format, clock);
            QSaveFile out(target);
            // QSaveFile writes to a temporary file and replaces the target only on commit(); a
            // failed open or short write skips commit(), and the old file is left as it was.
            const bool ok = out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
            const QString error = ok ? QString() : out.errorString();
            // Told on the application's thread, to this object if it is
            // still there.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, target, error] {
                    if (self)
                        self->written(target, error);
                },
                Qt::QueuedConnection);
        });
    });
    loads->start();
}

void LuTripListActions::written(const QString &target, const QString &error)
{
    // An empty error means the file was written.
    if (error.isEmpty())
        qCInfo(lcUi) << "LuTripListActions::exportRoute written to" << target;
    else
        qCWarning(lcUi) << "LuTripListActions::exportRoute" << target << error;
    // The window says a failure in its notice: it may come long after the
    // user asked, and must not take the keys from what they do now.
    emit routeWritten(target, error.isEmpty() ? QString() : trText("无法写入文件：%1").arg(error));
}
