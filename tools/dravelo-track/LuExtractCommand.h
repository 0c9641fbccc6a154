#pragma once

#include <QString>
#include <QStringList>

// dravelo-track extract VIDEO -o TRACKFILE [-v]
class LuExtractCommand
{
public:
    static const char *summary();
    static QString help();
    // Exit status: 0 track written, 1 no track in the video, 2 usage or I/O error.
    static int run(const QStringList &arguments);
};
