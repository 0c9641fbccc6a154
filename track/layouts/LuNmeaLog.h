#pragma once

#include "LuTrackLine.h"

#include <QtGlobal>

#include <functional>
#include <string>
#include <vector>

// The GPS log text some recorders keep in a box: NMEA sentences, each
// optionally led by "[time code in ms]", one or more per line; or records of
// the bracketed form
//   YYMMDDhhmmss[1][N][ddmmmmmm][E][dddmmmmmm][alt][km/h][course][C...]+xxx+yyy...
// Fed line by line; hands out one fix per time stamp, in the order found.
//
// NMEA: the RMC and GGA sentences of one time stamp make one fix; the fix is
// complete with an RMC of status 'A' (or none) and a position, and the
// position of the last sentence of the time stamp wins. An RMC of status 'V'
// gives a no-fix line (its date and time, no position) so that the track
// keeps its seconds. Checksums are not checked (recorders get them wrong).
// Bracketed records are fixes of their own, handed out after the NMEA ones.
class LuNmeaLog
{
public:
    struct Fix {
        char status = 'V';
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        double latitude = 0; // ddmm.mmmm, unsigned
        char ns = 'N';
        double longitude = 0; // dddmm.mmmm, unsigned
        char ew = 'E';
        double speedKnots = 0;
        double course = 0;
        qint64 timeCode = -1; // ms, from the "[...]" before the RMC; -1: none
    };
    using Sink = std::function<void(const Fix &)>;

    explicit LuNmeaLog(Sink sink);

    // The first fix (or no-fix second) of a piece of text; false when none.
    static bool firstFix(const char *text, size_t length, Fix &fix);
    // The fix as a track line's values (no G values).
    static LuTrackFix trackFix(const Fix &fix);
    // One line of text, without its line end (NUL bytes end nothing).
    void feed(const char *line, size_t length);
    // Hands out what is still pending.
    void finish();

private:
    struct Pending {
        bool open = false;
        double time = 0; // the sentence time as a number, to group sentences
        bool hasDate = false;
        bool hasPosition = false;
        bool noFix = false; // an RMC of status 'V' was seen
        Fix fix;
    };

    void sentence(const char *begin, const char *end, qint64 timeCode);
    void bracketRecords(const char *begin, const char *end);
    void close();

    Sink m_sink;
    Pending m_pending;
    std::vector<Fix> m_bracketed;
};
