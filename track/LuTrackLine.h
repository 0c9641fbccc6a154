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
    // G-sensor readings in counts of 1/CountsPerG g, the one unit of every
    // layout's lines and of the track reader (LuGPSModel); set them from g
    // with setG(), never by cutting a reading to whole g.
    int gx = 0;
    int gy = 0;
    int gz = 0;
    static constexpr int CountsPerG = 256;

    // Readings in g (a recorder's 2.50 g is 640 counts), each rounded to the
    // nearest count; a value that is not a number or lies beyond what a
    // count can hold reads as 0.
    void setG(double x, double y, double z)
    {
        gx = gCounts(x);
        gy = gCounts(y);
        gz = gCounts(z);
    }
    static int gCounts(double g);

    // Signed decimal degrees as the line's unsigned ddmm.mmmm and letter.
    void setLatitude(double degrees) { latitude = toNmea(degrees, ns, 'N', 'S'); }
    void setLongitude(double degrees) { longitude = toNmea(degrees, ew, 'E', 'W'); }
    static double toNmea(double degrees, char &letter, char positive, char negative);

    // UTC seconds since 1970 as a proleptic Gregorian date and time; the
    // caller keeps them within years 1 to 9999.
    void setEpochTime(long long seconds);

    void setTime(int y, int mo, int d, int h, int mi, int s)
    {
        year = y;
        month = mo;
        day = d;
        hour = h;
        minute = mi;
        second = s;
    }
};

// Writes track lines: comma separated, C numeric convention, never cut.
// A line never holds a control character, which would end the reader's text
// early and lose every later field: a status that is not a letter is written
// as 'V', a hemisphere byte that is not a letter as 'N' or 'E' (a recorder
// without a fix often leaves them 0). What the track writer hands on has
// been through asWritten() first.
class LuTrackLine
{
public:
    enum Style {
        TwoDigitYear,   // "20" followed by the record's two-digit year
        TransportStream, // as TwoDigitYear plus a twelfth field "0.000000"
        FourDigitYear,  // the record carries the whole year
    };

    // The full line, ending in "\n", without a terminating NUL.
    // Inline, so that the extractor alone does not need Qt Core at run time.
    static QByteArray format(Style style, const LuTrackFix &fix)
    {
        char buffer[MaxLength];
        return QByteArray(buffer, format(style, fix, buffer));
    }
    // The same into `buffer` (at least MaxLength bytes); returns its length.
    static constexpr int MaxLength = 2048;
    static int format(Style style, const LuTrackFix &fix, char *buffer);

    // Whether the fix gives a line: every time field within its digits, the
    // position finite and where a fix can lie (LuFixRange). The writer
    // refuses any other fix; speed and course never refuse one (it writes
    // those outside LuFixRange as 0).
    static bool inRange(Style style, const LuTrackFix &fix);

    // The fix as the track writer writes it, for one that is inRange():
    // the status 'A' or 'V' and the hemispheres 'N'/'S' and 'E'/'W' (the
    // small letters read as capitals), anything else no fix ('V', no
    // position, 'N' and 'E'; the time, speed, course and G values kept);
    // a speed from 0 up and a course within LuFixRange, else 0; a position
    // whose minutes would print as 60.000000 carried to the next degree.
    // The reader negates only 'S' and 'W': a fix with 'w' written as read
    // would land on the other side of the globe.
    static LuTrackFix asWritten(const LuTrackFix &fix);
    // Its letters alone: false when they leave the fix without a position
    // (the status then 'V', the hemispheres 'N' and 'E').
    static bool lettersAsWritten(char &status, char &ns, char &ew);

    // The letters as written: `letter` itself when it is an ASCII letter,
    // else `otherwise`.
    static char letterOr(char letter, char otherwise)
    {
        return ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) ? letter : otherwise;
    }
};
