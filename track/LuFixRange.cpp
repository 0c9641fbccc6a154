#include "LuFixRange.h"

#include <cmath>

bool LuFixRange::nmea(double value, double maxDegrees)
{
    if (!(value >= 0.0) || value > maxDegrees * 100.0 + 60.0)
        return false;
    const double degrees = std::trunc(value / 100.0);
    return degrees + (value - degrees * 100.0) / 60.0 <= maxDegrees;
}
