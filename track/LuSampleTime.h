#pragma once

#include <cmath>

// Where a picture stands in its file's track: the samples come one a
// second, sample n for the picture shown n seconds into the file. The
// dashboard shows the sample nearest to the picture; values that change
// smoothly (speed, place, heading) may be taken between the two samples
// around it. The player and the shared video both go through here, so that
// a frame of the video shows what the dashboard showed at that picture.
namespace LuSampleTime {

// The sample the dashboard shows at `fileSeconds`.
inline int nearest(double fileSeconds)
{
    return int(fileSeconds + 0.5);
}

// The sample at or before `fileSeconds`, and how far towards the next one
// the picture lies (0 up to, not including, 1).
inline int before(double fileSeconds, double *fraction)
{
    const double whole = std::floor(fileSeconds);
    *fraction = fileSeconds - whole;
    return int(whole);
}

}
