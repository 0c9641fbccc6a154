#pragma once

#include "LuExportManifest.h"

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
    // The last line: whether the export stands, and how many files say so.
    static QString verdict(const LuExportManifest::Verification &v);
};
