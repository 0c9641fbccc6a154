#pragma once

#include <QString>
#include <QStringList>

// `dravelo-track rename-camera ARCHIVE OLD NEW [--db LIBRARY]`: a camera
// folder of the archive renamed, with its import log, check state, the
// names remembered for its cards and the library, in one step a kill
// cannot split (LuCameraRename).
class LuRenameCameraCommand
{
public:
    static const char *summary();
    static QString help();
    // Exit status: 0 renamed, 2 wrong usage or refused (nothing renamed),
    // 3 renamed in the archive while the library could not follow (the
    // next command on the archive brings it along).
    static int run(const QStringList &arguments);

    // What every command on an archive does first: a rename a killed
    // process left is finished or undone (with the library it named), and
    // said on standard error.
    // False (and said) when the archive is not whole yet; a library that
    // cannot follow yet is said, and the command goes on.
    static bool finishEarlierRename(const QString &archive);
};
