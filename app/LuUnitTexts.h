#pragma once

#include <QString>
#include <QtGlobal>

// Units and measures as the window shows them, in the user's language: the
// speed unit, file sizes, compass points, seconds. Qt Core only, so that
// every piece of the interface words them alike.
class LuUnitTexts
{
public:
    // 0 km/h, 1 mph (the settings' numbering).
    static QString speedUnit(int unit);
    // Below a megabyte in kilobytes (a non-empty file never reads "0 KB"),
    // below ten megabytes with one decimal, above in whole megabytes; a
    // kilobyte 1000 bytes and a megabyte 10^6, as the command line, the
    // import and the desktop's file manager count them.
    static QString fileSize(qint64 bytes);
    // One of the eight points nearest to `heading` (degrees clockwise from
    // north, any number of turns either way): N, NE, E, ...
    static QString compassPoint(double heading);
    // "+5 s", for a number of whole seconds after something.
    static QString secondsAfter(double seconds);
};
