#pragma once

#include "LuEvidenceExport.h"
#include "LuRecorderClock.h"
#include "LuTripExportRange.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class LuFileInfoModel;
class LuTripIndex;

// What an evidence export of a trip needs besides the files: the in and out
// marks (they belong to one trip: marks set in another trip start over),
// the snapshots taken this session with the moment of each, and the export
// request of the marked range with its track, the snapshots in it and the
// clock applied.
class LuTripEvidence
{
public:
    // The model of a recording with its track loaded; null when unknown.
    using ModelFor = std::function<LuFileInfoModel *(const QString &path)>;

    // Trip seconds; a mark on the wrong side of the other clears that one.
    void setIn(const QString &tripKey, double second);
    void setOut(const QString &tripKey, double second);
    void clear();
    // The marks of `tripKey`, negative when not set or set in another trip.
    double in(const QString &tripKey) const;
    double out(const QString &tripKey) const;
    bool ready(const QString &tripKey) const { return in(tripKey) >= 0.0 && out(tripKey) > in(tripKey); }
    bool anyMark(const QString &tripKey) const { return in(tripKey) >= 0.0 || out(tripKey) >= 0.0; }

    void recordSnapshot(const QString &path, const QString &tripKey, double second);
    // Those of the marked range that are still on the disk.
    QStringList snapshotsInRange(const QString &tripKey) const;

    struct Prepared {
        LuTripExportRange::Plan plan;
        LuEvidenceExport::Request request; // all but the destination and the choices
        QDateTime filmStartUtc; // the UTC time at the export's 0, when the zone is known
        QString error;
    };
    // The request of the marked range of `trip` (keyed `tripKey`).
    Prepared prepare(const LuTripIndex &index, int trip, const QString &tripKey, const ModelFor &modelFor,
                     const LuRecorderClock &clock) const;

private:
    struct Snapshot {
        QString path;
        QString tripKey;
        double second;
    };
    QString m_trip;
    double m_in = -1.0;
    double m_out = -1.0;
    QVector<Snapshot> m_snapshots;
};
