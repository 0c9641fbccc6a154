#pragma once

#include <QString>
#include <QStringList>

// dravelo-track export VIDEO... --from S --to S -o FOLDER [--no-track] [-v]
class LuExportCommand
{
public:
    static const char *summary();
    static QString help();
    // Exit status: 0 exported, 1 exported with damaged recordings skipped,
    // 2 usage, an input that cannot be read, or an export that failed.
    static int run(const QStringList &arguments);
};
