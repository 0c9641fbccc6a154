/*
 * Turns a trip's GPS speeds and G-sensor readings into harsh braking, harsh acceleration and
 * impact events. Speed samples are sorted and cleared of single-sample jumps, and the rate of each
 * close pair is checked against the thresholds. G readings are measured against their per-axis
 * median, taken as the resting reading. Both feed one Debouncer that merges the readings of a kind
 * into one event, and the result is sorted by start second. The timeline overload first places
 * each recording's samples on trip seconds.
 */
#include "LuTripEvents.h"

#include "LuGPSModel.h"
#include "LuTripTimeline.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr double kBrakingRate = -LuTripEvents::HarshBrakingG * LuTripEvents::KmhPerSecondPerG;
constexpr double kAccelerationRate = LuTripEvents::HarshAccelerationG * LuTripEvents::KmhPerSecondPerG;
// The smaller of the two rates: 0.35 g is about 12.36 km/h per second and 0.40 g about 14.12, so a
// jump must pass 12.36 both in and out.
constexpr double kGlitchRate = kAccelerationRate < -kBrakingRate ? kAccelerationRate : -kBrakingRate;

// Readings past a threshold into events, one per manoeuvre.
class Debouncer
{
public:
    explicit Debouncer(QVector<LuTripEvents::Event> &events)
        : m_events(events)
    {
    }

    void reading(LuTripEvents::Kind kind, double second, double value)
    {
        // Each kind keeps its own open event, so braking readings never extend an impact.
        Open &open = m_open[kind];
        // The gap is measured from the kind's last reading, not from the event's start, so
        // readings at 10, 12 and 14 s make one event at 10.
        if (open.index >= 0 && second - open.lastReading <= LuTripEvents::DebounceSeconds) {
            LuTripEvents::Event &e = m_events[open.index];
            if (std::fabs(value) > std::fabs(e.peak))
                e.peak = value;
        } else {
            open.index = m_events.size();
            m_events.append({kind, second, value});
        }
        open.lastReading = second;
    }

private:
    struct Open {
        int index = -1;
        double lastReading = 0;
    };
    QVector<LuTripEvents::Event> &m_events;
    // Indexed by Kind, which has three values.
    Open m_open[3];
};

bool near(const LuTripEvents::SpeedSample &a, const LuTripEvents::SpeedSample &b)
{
    const double dt = b.second - a.second;
    // A repeated or out-of-order second (dt 0 or less) gives no rate, which also keeps rate() from
    // dividing by zero.
    return dt > 0 && dt <= LuTripEvents::MaxSampleStep;
}

double rate(const LuTripEvents::SpeedSample &a, const LuTripEvents::SpeedSample &b)
{
    return (b.kmh - a.kmh) / (b.second - a.second);
}

// Samples a fix jump put far off both neighbours, in the same direction.
QVector<LuTripEvents::SpeedSample> withoutJumps(const QVector<LuTripEvents::SpeedSample> &s)
{
    QVector<LuTripEvents::SpeedSample> kept;
    kept.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        // The first and last samples have only one neighbour and are always kept.
        if (i > 0 && i + 1 < s.size() && near(s[i - 1], s[i]) && near(s[i], s[i + 1])) {
            const double in = rate(s[i - 1], s[i]);
            const double out = rate(s[i], s[i + 1]);
            // A sample is removed only when both rates are steep and of opposite sign: 50, 70, 50
            // km/h one second apart gives +20 then -20, and the 70 is dropped.
            if (std::fabs(in) >= kGlitchRate && std::fabs(out) >= kGlitchRate && (in > 0) != (out > 0))
                continue;
        }
        kept.append(s[i]);
    }
    return kept;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    // For an even count this picks the upper of the two middle values.
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}
}

QVector<LuTripEvents::Event> LuTripEvents::find(QVector<SpeedSample> speeds, QVector<GSample> gValues)
{
    QVector<Event> events;
    Debouncer debounce(events);

    const auto bySecond = [](const auto &a, const auto &b) { return a.second < b.second; };
    std::stable_sort(speeds.begin(), speeds.end(), bySecond);
    const QVector<SpeedSample> s = withoutJumps(speeds);
    for (int i = 1; i < s.size(); ++i) {
        if (!near(s[i - 1], s[i]))
            continue;
        const double r = rate(s[i - 1], s[i]);
        // The event is placed at the earlier sample of the pair, and its peak keeps the rate's
        // sign, negative for braking.
        if (r <= kBrakingRate)
            debounce.reading(HarshBraking, s[i - 1].second, r);
        else if (r >= kAccelerationRate)
            debounce.reading(HarshAcceleration, s[i - 1].second, r);
    }

    std::stable_sort(gValues.begin(), gValues.end(), bySecond);
    std::vector<double> xs, ys, zs;
    for (const GSample &g : gValues) {
        xs.push_back(g.x);
        ys.push_back(g.y);
        zs.push_back(g.z);
    }
    // At rest the sensor reads gravity along however the camera is tilted.
    const double rest[3] = {median(xs), median(ys), median(zs)};
    for (const GSample &g : gValues) {
        // The distance from rest over all three axes, so how the camera is tilted and which way
        // the jolt points do not matter.
        const double force = std::sqrt((g.x - rest[0]) * (g.x - rest[0]) + (g.y - rest[1]) * (g.y - rest[1])
                                       + (g.z - rest[2]) * (g.z - rest[2]));
        if (force >= ImpactG)
            debounce.reading(Impact, g.second, force);
    }

    std::stable_sort(events.begin(), events.end(), bySecond);
    return events;
}

QVector<LuTripEvents::Event> LuTripEvents::find(const LuTripTimeline &timeline,
                                                const QVector<QVector<LuGPSModel>> &tracks)
{
    QVector<SpeedSample> speeds;
    QVector<GSample> gValues;
    // Recordings beyond either the track list or the timeline are ignored.
    for (int r = 0; r < tracks.size() && r < timeline.count(); ++r) {
        const QVector<LuGPSModel> &track = tracks[r];
        // A recording whose sensor wrote only zeros adds no G values, so its zeros neither shift
        // the resting median nor count as readings.
        const bool sensed = std::any_of(track.cbegin(), track.cend(), [](const LuGPSModel &s) {
            return s.gsensorRawX() != 0 || s.gsensorRawY() != 0 || s.gsensorRawZ() != 0;
        });
        // At most lengthOf(r) + 1 samples of a recording are taken, each placed at its trip
        // second.
        for (int i = 0; i < track.size() && i <= timeline.lengthOf(r); ++i) {
            const double second = timeline.tripSecond(r, i);
            if (track[i].status() == 'A' && track[i].inRange())
                speeds.append({second, double(track[i].speedKmh())});
            if (sensed)
                gValues.append({second, track[i].gsensorX(), track[i].gsensorY(), track[i].gsensorZ()});
        }
    }
    return find(speeds, gValues);
}

const char *LuTripEvents::kindName(Kind kind)
{
    switch (kind) {
    case HarshBraking:
        return "harsh braking";
    case HarshAcceleration:
        return "harsh acceleration";
    case Impact:
        return "impact";
    }
    // Reached only for a value outside Kind.
    return "";
}
