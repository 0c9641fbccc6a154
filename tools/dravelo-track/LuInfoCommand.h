#pragma once

#include <QString>
#include <QStringList>

// `dravelo-track info VIDEO...`: the trip summary of each file, grouped and
// loaded exactly as the player does it (through the player's own track
// cache), one JSON object per line in the grouped order.
class LuInfoCommand
{
public:
    static const char *summary();
    static QString help();
    static int run(const QStringList &arguments);
};
