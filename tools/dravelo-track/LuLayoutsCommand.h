#pragma once

#include <QString>
#include <QStringList>

// `dravelo-track layouts`: every recorder layout the extractor reads, one per
// line (name, then description), in the order they are tried.
class LuLayoutsCommand
{
public:
    static const char *summary();
    static QString help();
    static int run(const QStringList &arguments);
};
