/*
 * Joins the trip index and the clocks to a path-to-model map that the session points into but does
 * not own. Most queries check the trip number against the index and then delegate. loadedModel()
 * filters the map down to models whose track is loaded and is passed as the model lookup to the
 * overview, the clocks and the route export. Trip numbers refer to the last rebuild() or take() on
 * the index.
 */
#include "LuTripSession.h"

#include "LuFileInfoModel.h"
#include "LuTripIndex.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

// An empty lengthOf makes the index read the headers itself.
LuTripSession::LuTripSession(LengthOf lengthOf, CorrectionOf correctionOf)
    : m_index(new LuTripIndex(std::move(lengthOf)))
    , m_clocks(new LuTripClocks)
    , m_correctionOf(std::move(correctionOf))
{
}

LuTripSession::~LuTripSession() = default;

void LuTripSession::add(LuFileInfoModel *model)
{
    if (model)
        m_models.insert(model->filePath(), model);
}

void LuTripSession::remove(const LuFileInfoModel *model)
{
    // Removes the entry only when it still points to this model, so removing an old model does not
    // drop a newer one added under the same path.
    if (model && m_models.value(model->filePath()) == model)
        m_models.remove(model->filePath());
}

void LuTripSession::clear()
{
    // Only the models are dropped; the index keeps its trips until the next rebuild.
    m_models.clear();
}

const LuFileInfoModel *LuTripSession::loadedModel(const QString &path) const
{
    const LuFileInfoModel *model = modelOf(path);
    return model && model->trackLoaded() ? model : nullptr;
}

void LuTripSession::rebuild(const QStringList &paths)
{
    m_index->rebuild(paths);
}

int LuTripSession::tripOf(const QString &path) const
{
    // An empty path gives -1 without a lookup; such a path is never placed anyway, since empty
    // files are skipped when trips are arranged.
    return path.isEmpty() ? -1 : m_index->placeOf(path).trip;
}

LuFileInfoModel *LuTripSession::nextInTrip(const QString &path) const
{
    // Null when there is no next recording, or when its chosen file has no model.
    return modelOf(m_index->nextInTrip(path).path);
}

QString LuTripSession::cameraOf(int trip) const
{
    return trip >= 0 && trip < m_index->count() ? m_index->trip(trip).camera : QString();
}

void LuTripSession::setKnownTracks(std::function<LuTrackStatus(const QString &)> statusOf)
{
    m_clocks->setKnownFixes([statusOf = std::move(statusOf)](const QString &path) {
        LuTripClocks::FirstFix fix;
        const LuTrackStatus status = statusOf(path);
        // The fix stays empty unless the track is known to exist and its first-fix time is given.
        if (status.state != LuTrackStatus::Track || status.firstFixUtc.isEmpty())
            return fix;
        // The text is parsed as local-free digits and then marked as UTC rather than converted.
        fix.utc = QDateTime::fromString(status.firstFixUtc, QStringLiteral("yyyyMMddHHmmss"));
        fix.utc.setTimeSpec(Qt::UTC);
        fix.second = status.firstFixSecond;
        return fix;
    });
}

LuRecorderClock LuTripSession::clock(int trip, bool readFiles) const
{
    if (trip < 0 || trip >= m_index->count())
        return LuRecorderClock();
    // With no correctionOf the correction is 0.
    const qint64 correction = m_correctionOf ? m_correctionOf(cameraOf(trip)) : 0;
    return m_clocks->clock(*m_index, trip, [this](const QString &path) { return loadedModel(path); }, correction,
                           readFiles);
}

LuRecorderClock LuTripSession::clockWith(int trip, qint64 correction) const
{
    if (trip < 0 || trip >= m_index->count())
        return LuRecorderClock();
    // Unlike clock(), this always lets the files be read.
    return m_clocks->clock(*m_index, trip, [this](const QString &path) { return loadedModel(path); }, correction, true);
}

LuTripClocks::Sources LuTripSession::clockSources(int trip) const
{
    if (trip < 0 || trip >= m_index->count())
        return {};
    return m_clocks->sources(*m_index, trip, [this](const QString &path) { return loadedModel(path); }, true);
}

LuTripSession::Overview LuTripSession::overview(int trip, const QString &leadPath,
                                                const QList<LuFileInfoModel *> &listOrder,
                                                const std::function<bool(const QString &)> &hasNoTrack,
                                                const LuTripOverview::RoutePoints &routePoints) const
{
    Overview shown;
    if (trip < 0 || trip >= m_index->count())
        return shown;
    const auto loaded = [this](const QString &path) { return loadedModel(path); };
    const LuTripTimeline &timeline = m_index->timeline(trip);
    // This is -1 when leadPath is in no trip, which also leaves the playing range at 0 to 0.
    shown.recording = m_index->placeOf(leadPath).recording;
    shown.duration = timeline.seconds();
    shown.playingFrom = shown.recording >= 0 ? timeline.startOf(shown.recording) : 0.0;
    shown.playingTo = shown.recording >= 0 ? shown.playingFrom + timeline.lengthOf(shown.recording) : 0.0;
    shown.series = LuTripOverview::series(*m_index, trip, loaded, hasNoTrack);
    shown.events = LuTripOverview::events(*m_index, trip, shown.series, loaded);
    shown.clock = clock(trip, true);
    // Route parts are made only when the trip has more than one recording; otherwise they stay
    // empty.
    if (shown.series.recordings > 1)
        shown.routeParts = LuTripOverview::routeParts(*m_index, trip, loaded, routePoints);
    // The trip's files keep the list's order.
    for (LuFileInfoModel *file : listOrder)
        if (m_index->placeOf(file->filePath()).trip == trip)
            shown.files << file;
    return shown;
}

LuTripSession::Route LuTripSession::route(int trip, const QStringList &chosen, const QString &format) const
{
    Route route;
    if (trip < 0 || trip >= m_index->count())
        return route;
    route.leads = LuTripRouteExport::leads(*m_index, trip, chosen);
    // The comparison is case-sensitive, and any other text selects GPX.
    route.format = format == QLatin1String("KML")   ? LuTripRouteExport::Kml
                   : format == QLatin1String("CSV") ? LuTripRouteExport::Csv
                                                    : LuTripRouteExport::Gpx;
    // Beside the recordings, where the driver looks for them.
    const QFileInfo first(route.leads.value(0));
    // For example, a first lead of /d/A.MP4 in GPX suggests /d/A.gpx; completeBaseName drops only
    // the last suffix.
    route.suggestedPath =
        first.dir().filePath(first.completeBaseName() + QLatin1Char('.') + LuTripRouteExport::suffix(route.format));
    return route;
}

QList<LuFileInfoModel *> LuTripSession::routeFiles(const Route &route) const
{
    QList<LuFileInfoModel *> files;
    for (const QString &path : route.leads)
        if (LuFileInfoModel *model = modelOf(path))
            files << model;
    return files;
}

QVector<LuTripRouteExport::Segment> LuTripSession::routeSegments(const Route &route) const
{
    return LuTripRouteExport::segments(route.leads, [this](const QString &path) { return loadedModel(path); });
}
