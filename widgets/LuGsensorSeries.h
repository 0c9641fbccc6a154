#pragma once

#include <QList>

// What the G-sensor curve draws: one value per second and axis, in g. The
// fine flag tells which of the recorder's two scales the counts came in;
// the values are already converted, so it only describes them.
struct LuGsensorSeries
{
    QList<float> x;
    QList<float> y;
    QList<float> z;
    bool fineResolution = false;

    // A series of zeros only (or none) says nothing a curve could show.
    bool hasValues() const
    {
        for (const QList<float> *axis : {&x, &y, &z})
            for (float v : *axis)
                if (v != 0)
                    return true;
        return false;
    }
};
