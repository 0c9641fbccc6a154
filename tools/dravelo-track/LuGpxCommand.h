#pragma once

#include <QString>
#include <QStringList>

// dravelo-track gpx VIDEO... -o FILE.gpx [-v]
class LuGpxCommand
{
public:
    static const char *summary();
    static QString help();
    // Exit status: 0 GPX written, 1 no video holds a track, 2 usage or I/O error.
    static int run(const QStringList &arguments);
};
