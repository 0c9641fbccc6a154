#pragma once

#include <QString>
#include <QStringList>

// dravelo-track import SOURCE... --to ARCHIVE [--camera NAME] [--json]
//                      [--delete-verified] [-v]
class LuImportCommand
{
public:
    static const char *summary();
    static QString help();
    // Exit status: 0 every file verified in the archive, 1 all imported but
    // some could not be deleted from the source, 2 usage, 3 the import failed
    // or stopped.
    static int run(const QStringList &arguments);
};
