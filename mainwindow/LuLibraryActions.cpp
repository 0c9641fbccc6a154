/*
 * Links the library view, the map's bridge and the catalog service. Filter changes and map moves
 * become numbered questions to the service, and an answer is shown only if its number is still the
 * last one kept for its kind: drives, routes, near or trip files. A successful open applies access
 * and reindexes, while coming back online, a change by another process or a finished index asks
 * the lists again. Routes go to the map only while the library is shown. Playing takes two steps:
 * play() asks for the trip's files, and their answer calls the player.
 */
#include "LuLibraryActions.h"

#include "HWDefaultSettings.h"
#include "LuCatalogService.h"
#include "LuLibraryView.h"
#include "LuLog.h"
#include "LuMapBridge.h"
#include "LuMapPoints.h"
#include "LuMapView.h"

#include <QFileInfo>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {
// The routes as the page's showDrives() takes them.
QJsonArray drivesJson(const QVector<LuCatalogQuery::Route> &routes)
{
    // Each route becomes {id, parts}, one point array per unbroken part of the drive; the id goes
    // as a double because JSON numbers are doubles.
    QJsonArray drives;
    for (const LuCatalogQuery::Route &route : routes) {
        QJsonArray parts;
        for (const QVector<LuCatalogTrip::Point> &part : route.parts) {
            QJsonArray points;
            for (const LuCatalogTrip::Point &pt : part)
                points.append(LuMapPoints::point(pt.longitude, pt.latitude));
            parts.append(points);
        }
        drives.append(QJsonObject{{QStringLiteral("id"), double(route.tripId)}, {QStringLiteral("parts"), parts}});
    }
    return drives;
}
}

LuLibraryActions::LuLibraryActions(LuLibraryView *view, LuMapView *map, LuCatalogService *service, Player player,
                                   QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_map(map)
    , m_service(service)
    , m_player(std::move(player))
{
    // The service's threads are let go with the view they answer.
    m_service->setParent(this);
    connect(m_view, &LuLibraryView::filterChanged, this, &LuLibraryActions::ask);
    connect(m_view, &LuLibraryView::playRequested, this, &LuLibraryActions::play);
    connect(m_view, &LuLibraryView::rebuildRequested, this,
            [this] { m_service->rebuild(HWDefaultSettings::instance()->archiveDir()); });
    // applyAccess runs before reindex so the view's read-only state and writableChanged are
    // settled first; reindex itself skips indexing while the service may not be written.
    connect(m_service, &LuCatalogService::opened, this, [this](bool ok, const QString &message, bool damaged) {
        if (!ok) {
            // Away, not refused: the offline line says so already.
            if (!m_service->offline())
                m_view->showProblem(message, damaged);
            return;
        }
        applyAccess();
        reindex();
    });
    connect(m_service, &LuCatalogService::wentOffline, m_view, &LuLibraryView::showOffline);
    connect(m_service, &LuCatalogService::backOnline, this, [this] {
        m_view->showOnline();
        applyAccess();
        ask();
    });
    connect(m_service, &LuCatalogService::changed, this, &LuLibraryActions::ask);
    connect(m_service, &LuCatalogService::indexProgress, m_view, &LuLibraryView::showIndexProgress);
    // Only an index run that found no damage is followed by asking the lists again.
    connect(m_service, &LuCatalogService::indexed, this, [this](const LuCatalogIndexer::Result &result) {
        m_view->showIndexed(result);
        if (!result.damaged)
            ask();
    });
    // The request number drops answers to older questions, so after several quick filter changes
    // only the last one's days are shown.
    connect(m_service, &LuCatalogService::drivesAnswered, this,
            [this](int request, const QVector<LuCatalogQuery::Day> &days) {
                if (request == m_drivesAsked)
                    m_view->showDays(days);
            });
    // Routes are also dropped while the library is hidden, since setShown(false) has cleared them
    // from the map.
    connect(m_service, &LuCatalogService::routesAnswered, this,
            [this](int request, const QVector<LuCatalogQuery::Route> &routes) {
                if (request == m_routesAsked && m_shown)
                    m_map->showDrives(drivesJson(routes), m_fitRoutes);
            });
    connect(m_service, &LuCatalogService::nearAnswered, this,
            [this](int request, const QVector<LuCatalogQuery::Moment> &moments, qint64 total) {
                if (request == m_nearAsked)
                    m_view->showNear(moments, total);
            });
    // The view is kept even while hidden, so askRoutesInView can ask for it once the library is
    // shown again.
    connect(m_map->bridge(), &LuMapBridge::viewChanged, this, [this](double s, double w, double n, double e) {
        m_viewKnown = true;
        m_mapView[0] = s;
        m_mapView[1] = w;
        m_mapView[2] = n;
        m_mapView[3] = e;
        if (m_shown)
            askRoutes(s, w, n, e, false);
    });
    // A click on a line plays the drive from its first file: no file, second 0.
    connect(m_map->bridge(), &LuMapBridge::driveClicked, this, [this](qint64 trip) { play(trip, QString(), 0.0); });
    connect(m_map->bridge(), &LuMapBridge::nearAsked, this, [this](double latitude, double longitude) {
        // Within a street's width of the point, over the drives the filters
        // let through.
        m_nearPlace = {latitude, longitude, 100.0};
        // Each new place starts again from one page of answers; moreRequested grows the limit from
        // here.
        m_nearLimit = LuCatalogQuery::DefaultLimit;
        m_nearAsked = m_service->askNear(m_nearPlace, m_view->filter(), m_nearLimit);
        emit wantsShown();
    });
    // The next page is the answer again with more of it: the same order,
    // whatever came or went meanwhile.
    connect(m_view, &LuLibraryView::moreRequested, this, [this] {
        m_nearLimit += LuCatalogQuery::DefaultLimit;
        m_nearAsked = m_service->askNear(m_nearPlace, m_view->filter(), m_nearLimit);
    });
    connect(m_view, &LuLibraryView::backToDrives, this, [this] { m_nearAsked = 0; });
    connect(m_view, &LuLibraryView::renameCameraRequested, this, &LuLibraryActions::renameCamera);
    connect(m_service, &LuCatalogService::cameraRenamed, this,
            [this](bool ok, const QString &from, const QString &to, const QString &message) {
                if (!ok) {
                    // The rename's own words stay in the log and follow as detail.
                    qCWarning(lcUi).noquote() << "LuLibraryActions: camera folder" << from << "not renamed" << to << message;
                    m_view->showProblem(tr("相机文件夹“%1”没有重命名。").arg(LuLibraryView::cameraText(from)) +
                                            QLatin1Char(' ') + message,
                                        false);
                    return;
                }
                ask();
            });
    connect(m_service, &LuCatalogService::questionFailed, this, [this](int, const QString &message, bool damaged) {
        // Offline, the last lists stay as they were, under the offline line.
        if (!m_service->offline())
            m_view->showProblem(message, damaged);
    });
    // An empty list means the trip has no files left in the archive. Otherwise the moment's file
    // is looked for by its relative path.
    connect(m_service, &LuCatalogService::tripFilesAnswered, this,
            [this](int request, qint64, const QStringList &paths) {
                if (request != m_filesAsked)
                    return;
                if (paths.isEmpty()) {
                    m_view->showProblem(tr("这次行程的文件已不在存档中。"), false);
                    return;
                }
                // The moment's file among the drive's, where this machine has it.
                QString from;
                // The slash keeps "cam/x.mp4" from matching ".../xcam/x.mp4". If several paths
                // match, the last one wins. If none does, playing starts at 0 from the first file.
                for (const QString &path : paths)
                    if (!m_playFile.isEmpty() && path.endsWith(QLatin1Char('/') + m_playFile))
                        from = path;
                m_player(paths, from, from.isEmpty() ? 0.0 : m_playSecond);
            });
}

LuLibraryActions::~LuLibraryActions() = default;

void LuLibraryActions::retire()
{
    m_service->retire();
}

// The lists are asked at once; opened then reindexes, and a finished index asks them again.
void LuLibraryActions::start()
{
    m_service->open();
    ask();
}

bool LuLibraryActions::writable() const
{
    return m_writable;
}

// The view gets the access and server flags on every call, but writableChanged fires only on a
// change. Since m_writable starts true, the first signal comes only if the library turns out
// read-only.
void LuLibraryActions::applyAccess()
{
    m_view->setReadOnly(!m_service->writable(), m_service->isServer());
    if (m_writable == m_service->writable())
        return;
    m_writable = m_service->writable();
    emit writableChanged(m_writable);
}

// m_askName replaces the dialog when set. A cancelled dialog gives an empty name and renames
// nothing, and so does a name that only differs by spaces, such as " cam " for "cam".
void LuLibraryActions::renameCamera(const QString &folder)
{
    const QString shown = LuLibraryView::cameraText(folder);
    const QString name = m_askName ? m_askName(folder, shown)
                                   : QInputDialog::getText(m_view, tr("重命名相机文件夹"),
                                                           tr("“%1”的新名称：").arg(shown), QLineEdit::Normal, folder);
    if (name.trimmed().isEmpty() || name.trimmed() == folder)
        return;
    m_service->renameCamera(HWDefaultSettings::instance()->archiveDir(), folder, name.trimmed());
}

// The folder is handed over before the writable check, so a read-only library still knows where
// its files are.
void LuLibraryActions::reindex()
{
    const QString archive = HWDefaultSettings::instance()->archiveDir();
    m_service->setArchiveFolder(archive);
    if (!m_service->writable())
        return;
    if (!QFileInfo(archive).isDir()) {
        // An office's drives are listed all the same: this machine only
        // has nothing of its own to add.
        if (!m_service->isServer())
            m_view->showNoArchive();
        return;
    }
    m_service->index(archive);
}

void LuLibraryActions::setShown(bool shown)
{
    m_shown = shown;
    if (shown)
        askRoutesInView();
    else
        m_map->clearDrives();
}

// A speed unit of 1 shows miles. While the near list is on screen, the drive list is not asked, so
// the near answer stays in place.
void LuLibraryActions::ask()
{
    m_view->setMiles(HWDefaultSettings::instance()->speedUnit() == 1);
    if (!m_view->showingNear())
        m_drivesAsked = m_service->askDrives(m_view->filter());
    if (m_shown)
        askRoutesInView();
}

// Until the map reports a view, the whole world is asked for with fitting on.
void LuLibraryActions::askRoutesInView()
{
    // Before the map has said where it looks: everywhere, and the map is
    // fitted to what comes.
    if (m_viewKnown)
        askRoutes(m_mapView[0], m_mapView[1], m_mapView[2], m_mapView[3], false);
    else
        askRoutes(-90.0, -180.0, 90.0, 180.0, true);
}

// The bridge gives longitudes in −180..180, so a view from 170 to −170 arrives with west > east.
void LuLibraryActions::askRoutes(double south, double west, double north, double east, bool fit)
{
    // A view across the date line is asked as the whole round of it.
    if (west > east) {
        west = -180.0;
        east = 180.0;
    }
    LuCatalogTrip::Box box;
    box.add(south, west);
    box.add(north, east);
    m_fitRoutes = fit;
    // About a thousandth of the view between points: finer than a pixel
    // of the map, and a country's drives stay a few points each.
    const double metres = std::max(north - south, (east - west) * 0.7) * 111195.0;
    m_routesAsked = m_service->askRoutes(box, m_view->filter(), std::max(10.0, metres / 1000.0), 1000);
}

// The file and second are kept for the answer to this question. A newer play replaces the request
// number, so files still coming for an earlier trip are ignored.
void LuLibraryActions::play(qint64 tripId, const QString &file, double second)
{
    qCDebug(lcPlayback) << "LuLibraryActions::play" << tripId << file << second;
    m_playFile = file;
    m_playSecond = second;
    m_filesAsked = m_service->askTripFiles(tripId);
}
