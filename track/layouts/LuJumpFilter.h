#pragma once

#include "LuRmcInfo.h"

// The jump filter of the "gps0" and "gps " decoders: a fix that
// lies more than (n + 1) x 40 m from the last accepted one is replaced by a
// copy of that one, where n counts the records written since it.
// One filter per decoding call.
class LuJumpFilter
{
public:
    // Returns the record to write in place of `record`.
    LuRmcInfo pass(const LuRmcInfo &record);

    // Haversine distance in metres (sphere of diameter 12756274 m), the
    // angles rounded to single precision. Prints its inputs and result.
    static float filterDistance(float lat1, float lon1, float lat2, float lon2);

    // ddmm.mmmm to signed decimal degrees in single precision; negative
    // unless the letter is `positive` ('N' or 'E').
    static float toDegrees(float value, char letter, char positive);

private:
    bool m_hasReference = false;
    float m_refLatitude = 0;
    float m_refLongitude = 0;
    LuRmcInfo m_accepted;
    long long m_n = 0;
};
