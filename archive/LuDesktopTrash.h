#pragma once

#include <QString>

// The desktop's trash, as the desktops share it: a trashed file lies in the
// trash's files/ folder, and info/NAME.trashinfo says where it came from and
// when, so that the file manager lists it and puts it back. A file on the
// volume of the user's data folder goes to $XDG_DATA_HOME/Trash; a file on
// another volume to that volume's own trash ($topdir/.Trash/$uid where the
// administrator made a shared one, else $topdir/.Trash-$uid), never copied
// across volumes: a trash that cannot be used there is said, the file left.
class LuDesktopTrash
{
public:
    // The home trash: $XDG_DATA_HOME/Trash (~/.local/share/Trash).
    static QString homeTrash();
    // The trash a file at `path` would go to; empty with `error` when its
    // volume has none that may be used.
    static QString trashFor(const QString &path, QString *error);
    // Moves the file at `path` into its trash; false with `error` (the file
    // then stays where it was). `trashed` gets its path in the trash.
    static bool moveToTrash(const QString &path, QString *error, QString *trashed = nullptr);

private:
    // The root of the volume holding `path` (its mount point).
    static QString topOf(const QString &path);
    static bool usableFolder(const QString &folder, bool create, QString *error);
};
