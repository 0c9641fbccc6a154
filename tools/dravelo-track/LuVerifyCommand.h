#pragma once

#include <QString>
#include <QStringList>

// dravelo-track verify FOLDER [--originals DIR] [-v]
class LuVerifyCommand
{
public:
    static const char *summary();
    static QString help();
    // Exit status: 0 every file matches, 1 a file differs or is missing (or
    // the manifest was edited), 2 usage or no readable manifest.
    static int run(const QStringList &arguments);
};
