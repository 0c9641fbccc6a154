#pragma once

#include "LuRecorderClock.h"
#include "LuTrackStatus.h"
#include "LuTripClocks.h"
#include "LuTripOverview.h"
#include "LuTripRouteExport.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class LuFileInfoModel;
class LuTrackCache;
class LuTripIndex;

// The files of the list as trips, and what the window asks of them: the
// file behind a path, the trip a file belongs to, the trip's clock with the
// camera's stored correction, what the trip panel and the map show of it,
// its route as a file, the recording after the one playing. The files stay
// the list's; the session only knows them, kept up to date by add/remove.
class LuTripSession
{
public:
    using LengthOf = std::function<std::optional<double>(const QString &)>;
    // The clock correction the user gave a camera, in seconds.
    using CorrectionOf = std::function<qint64(const QString &camera)>;
    // `lengthOf`: how a file's length is read (its headers when not given);
    // `correctionOf`: the stored corrections (none when not given).
    explicit LuTripSession(LengthOf lengthOf = {}, CorrectionOf correctionOf = {});
    ~LuTripSession();

    void add(LuFileInfoModel *model);
    void remove(const LuFileInfoModel *model);
    void clear();
    bool contains(const QString &path) const { return m_models.contains(path); }
    // The files by path, for a long list's files added elsewhere (a
    // worker, which never looks at them) and handed back whole.
    using Models = QHash<QString, LuFileInfoModel *>;
    const Models &models() const { return m_models; }
    void setModels(Models models) { m_models = std::move(models); }
    LuFileInfoModel *modelOf(const QString &path) const { return m_models.value(path); }
    // The file only once its track is loaded.
    const LuFileInfoModel *loadedModel(const QString &path) const;

    // What is known of a file's track without loading it (the list's
    // background reader): the clocks take the first fix from there.
    void setKnownTracks(std::function<LuTrackStatus(const QString &)> statusOf);

    // The trips of `paths` (the list's files, in its order).
    void rebuild(const QStringList &paths);
    LuTripIndex &index() { return *m_index; }
    const LuTripIndex &index() const { return *m_index; }
    // -1 for a file in no trip.
    int tripOf(const QString &path) const;
    LuFileInfoModel *nextInTrip(const QString &path) const;
    QString cameraOf(int trip) const;

    // The trip's clock with the camera's stored correction (or `correction`
    // when given). `readFiles`: its files may be read for the clock's
    // evidence (the trip playing); otherwise only what is known shows.
    LuRecorderClock clock(int trip, bool readFiles) const;
    LuRecorderClock clockWith(int trip, qint64 correction) const;
    LuTripClocks::Sources clockSources(int trip) const;

    // What the panel and the map show of the trip playing `leadPath`.
    struct Overview {
        double duration = 0;
        int recording = -1; // the one playing, in trip order
        double playingFrom = 0;
        double playingTo = 0;
        LuTripOverview::Series series;
        QVector<LuTripOverview::Located> events;
        LuRecorderClock clock;
        // A part per recording (LuTripOverview::routeParts); empty for a
        // single recording.
        QJsonArray routeParts;
        // The trip's files in the list, for its row.
        QList<LuFileInfoModel *> files;
    };
    Overview overview(int trip, const QString &leadPath, const QList<LuFileInfoModel *> &listOrder,
                      const std::function<bool(const QString &)> &hasNoTrack,
                      const LuTripOverview::RoutePoints &routePoints) const;

    // A route export: the recordings' lead files, its format and the file
    // suggested beside them.
    struct Route {
        QStringList leads;
        LuTripRouteExport::Format format = LuTripRouteExport::Gpx;
        QString suggestedPath;
    };
    // `format`: "GPX", "KML" or "CSV"; `chosen`: files of the trip, or none
    // for the whole trip.
    Route route(int trip, const QStringList &chosen, const QString &format) const;
    // The models of the route's leads, whose tracks it is made of: loaded
    // first (LuTrackLoads), then taken by routeSegments().
    QList<LuFileInfoModel *> routeFiles(const Route &route) const;
    QVector<LuTripRouteExport::Segment> routeSegments(const Route &route) const;

private:
    QHash<QString, LuFileInfoModel *> m_models;
    std::unique_ptr<LuTripIndex> m_index;
    std::unique_ptr<LuTripClocks> m_clocks;
    CorrectionOf m_correctionOf;
};
