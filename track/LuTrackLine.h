#pragma once

#include <QByteArray>

// One fix as the decoders hand it to the track-line writer.
struct LuTrackFix {
    char status = 'V';
    int year = 0; // two digits after a literal "20", or four digits (FourDigitYear)
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    double latitude = 0; // unsigned ddmm.mmmm
    char ns = 'N';
    double longitude = 0; // unsigned dddmm.mmmm
    char ew = 'E';
    double speedKnots = 0;
    double course = 0;
    int gx = 0;
    int gy = 0;
    int gz = 0;
};

// Writes track lines: comma separated, C numeric convention, never cut.
class LuTrackLine
{
public:
    enum Style {
        TwoDigitYear,   // "20" followed by the record's two-digit year
        TransportStream, // as TwoDigitYear plus a twelfth field "0.000000"
        FourDigitYear,  // the record carries the whole year
    };

    // The full line, ending in "\n", without a terminating NUL.
    static QByteArray format(Style style, const LuTrackFix &fix);
};
