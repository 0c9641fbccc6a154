#pragma once

#include <QVector>

class LuGPSModel;
class LuTripTimeline;

// Harsh braking, harsh acceleration and impacts found in a trip's track.
//
// Thresholds, as fleet telematics commonly set them (insurers' driving
// scores, fleet trackers' default alerts):
//  - Harsh braking: a speed loss of 0.40 g or more, about 14 km/h in one
//    second. Everyday firm braking stays near 0.25-0.3 g; 0.4 g is where
//    fleets' "harsh" begins and emergency stops (0.7 g and up) lie well
//    beyond it.
//  - Harsh acceleration: 0.35 g or more, about 12.4 km/h in one second. Cars
//    reach it only with the pedal down hard, so the mark sits a little
//    below the braking one, as in most fleet defaults.
//  - Impact: a G-sensor reading 2.0 g or more away from the trip's resting
//    reading (gravity and the mount's tilt). Recorders lock a file at
//    1.5 g in their sensitive setting (a door slammed while parked) and at
//    2.5 g in their least sensitive one; 2 g, between the two, leaves out
//    potholes and speed bumps read once a second or so.
// Speed is read from GPS at about one sample a second. A single sample far
// off both its neighbours in the same direction (a fix that jumped) is not
// believed; samples more than MaxSampleStep apart (a gap in the fix) give
// no rate. The G-sensor's axes are not used for braking and acceleration:
// how the camera sits (and so which axis points forward) differs by car.
//
// One manoeuvre is one event: readings past a threshold that follow each
// other within DebounceSeconds count once, at the first of them, with the
// strongest value among them.
class LuTripEvents
{
public:
    static constexpr double StandardGravity = 9.80665; // m/s2
    static constexpr double KmhPerSecondPerG = StandardGravity * 3.6; // 35.3
    static constexpr double HarshBrakingG = 0.40;
    static constexpr double HarshAccelerationG = 0.35;
    static constexpr double ImpactG = 2.0;
    static constexpr double DebounceSeconds = 3.0;
    static constexpr double MaxSampleStep = 2.0;

    enum Kind { HarshBraking, HarshAcceleration, Impact };

    struct SpeedSample {
        double second; // on the trip's timeline
        double kmh;
    };
    struct GSample {
        double second;
        double x, y, z; // in g
    };
    struct Event {
        Kind kind;
        double second; // where it starts
        double peak; // km/h per second (signed) for speed events, g for impacts
    };

    // Events in time order. Samples may come in any order.
    static QVector<Event> find(QVector<SpeedSample> speeds, QVector<GSample> gValues = {});
    // From the tracks of a trip's recordings (one list per recording, one
    // sample a second from the file's start, as the player reads them),
    // placed on the trip's time line: a manoeuvre across two files is one.
    // Speeds from fixes only; G values from recordings whose sensor wrote any.
    static QVector<Event> find(const LuTripTimeline &timeline, const QVector<QVector<LuGPSModel>> &tracks);
    static const char *kindName(Kind kind);
};
