#pragma once

#include "LuRecorderClock.h"
#include "LuTripOverview.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>

class LuTripIndex;

// The clock of each trip's camera: the recorder's stamp, the movie's
// creation time and the first GPS fix of the trip, the zone derived from
// them, and the user's correction of that camera. The evidence is kept per
// trip (by its first file): the creation time is read from the file once,
// the fix as soon as a track of the trip is known.
class LuTripClocks
{
public:
    struct Sources {
        QDateTime recorder; // the stamp of the recording with the fix (or the first)
        QDateTime creation; // that file's creation time, as written
        QDateTime gpsUtc;   // its first fix, and where in the file
        double fixSecond = 0;
        QString file;
    };

    // A recording's first fix as known without its track loaded (kept
    // beside the track in the cache): its UTC time and the second it is in.
    struct FirstFix {
        QDateTime utc;
        double second = 0;
    };
    using FirstFixOf = std::function<FirstFix(const QString &path)>;
    void setKnownFixes(FirstFixOf firstFixOf) { m_firstFixOf = std::move(firstFixOf); }

    // `readFiles` false: only what is known already (the list asks for
    // hundreds of trips at once and must not read their files).
    Sources sources(const LuTripIndex &index, int trip, const LuTripOverview::ModelOf &modelOf, bool readFiles);
    LuRecorderClock clock(const LuTripIndex &index, int trip, const LuTripOverview::ModelOf &modelOf,
                          qint64 correction, bool readFiles);

private:
    QHash<QString, Sources> m_known;
    FirstFixOf m_firstFixOf;
};
