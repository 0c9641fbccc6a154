/*
 * Splits ddmm.mmmm values into whole degrees and minutes, and checks that such a value names a
 * place within a degree bound.
 */
#include "LuFixRange.h"

#include <cmath>

void LuFixRange::split(double value, double &degrees, double &minutes)
{
    degrees = std::floor(value / 100.0);
    minutes = value - degrees * 100.0;
    // value / 100 may round up to the next whole number (3999.9999999999995)
    // or down below it.
    if (minutes < 0.0) {
        degrees -= 1.0;
        minutes += 100.0;
    } else if (minutes >= 100.0) {
        degrees += 1.0;
        minutes -= 100.0;
    }
}

bool LuFixRange::nmea(double value, double maxDegrees)
{
    // A NaN fails the first test.
    if (!(value >= 0.0) || value > maxDegrees * 100.0 + 60.0)
        return false;
    double degrees, minutes;
    split(value, degrees, minutes);
    // With a 90-degree bound, 9030 splits into 90 and 30, which is 90.5 degrees, so it is refused.
    return minutes < 60.0 && degrees + minutes / 60.0 <= maxDegrees;
}
