#pragma once

#include <QString>
#include <QStringList>

// `dravelo-track trips VIDEO... [--json]`: the drives the videos make, one
// line each, from their names and their containers' headers only.
class LuTripsCommand
{
public:
    static const char *summary();
    static QString help();
    // Exit status: 0 trips printed, 2 usage error or a file that cannot be read.
    static int run(const QStringList &arguments);
};
