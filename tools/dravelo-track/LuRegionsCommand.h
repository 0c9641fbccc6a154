#pragma once

#include <QString>
#include <QStringList>

// "dravelo-track regions": region files for the video to send made,
// followed, accepted and shown without the window.
class LuRegionsCommand
{
public:
    static const char *summary();
    static QString help();
    static int run(const QStringList &arguments);
};
