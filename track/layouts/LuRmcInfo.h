#pragma once

#include "LuTrackLine.h"

#include <QtGlobal>

// RMCINFO: the 80-byte little-endian fix record that most recorders embed.
// Values that are not finite (a NaN or an infinity in the float
// fields) are read as 0, so that no track line ever carries "nan" or "inf".
struct LuRmcInfo {
    static constexpr int Size = 80;

    int hour = 0;
    int minute = 0;
    int second = 0;
    int year = 0; // years after 2000
    int month = 0;
    int day = 0;
    char status = 0;
    char ns = 0;
    char ew = 0;
    float latitude = 0; // ddmm.mmmm, unsigned
    float longitude = 0; // dddmm.mmmm, unsigned
    float speed = 0; // knots
    float course = 0;
    int gx = 0;
    int gy = 0;
    int gz = 0;

    static LuRmcInfo fromBytes(const uchar *record);

    // Most recorders store the years after 2000 (21), some the whole year
    // (2021): a year past 1000 becomes its last three digits, so that both
    // give the same line.
    void foldFullYear()
    {
        if (year > 1000)
            year %= 1000;
    }

    // When the status is not 'V' and the latitude or the longitude is exactly
    // 0, the status becomes 'V' and both coordinates 0.
    void applyZeroPositionRule();

    // The status and hemisphere letters as the track line holds them
    // (LuTrackLine::lettersAsWritten), no position when they leave none:
    // before the jump filter, so that a letter the line would not carry (a
    // 't', or an 'n' the filter would take for south) never becomes the
    // reference the next fixes are measured against.
    void applyLetterRule();

    // Both positions where a fix can lie (LuFixRange); speed and course
    // are the line writer's.
    bool positionInRange() const;

    // The values of the track line (floats widened to double).
    LuTrackFix toFix() const;
};
