#pragma once

#include <QString>
#include <QStringList>

// The recordings under a folder: a camera's card or a copy of it, where the
// files lie in sub-folders of the camera's own making (DCIM/Movie,
// Normal/Front, Event/...). Named by their extension (.mp4, .mov, .ts in any
// letter case) or, whatever their name, holding a movie, a transport stream
// or an AVI. Qt Core only: the player and the command-line tools walk alike.
class LuRecordingFolder
{
public:
    struct Walk {
        QStringList recordings; // absolute paths, in path order
        QStringList others; // the other files found, for one summary
    };

    // Every file under `folder` at any depth, in path order. Hidden entries
    // (a desktop's trash, thumbnails caches) are not entered, nor folders
    // reached through a link: a link back up would never end.
    static QStringList files(const QString &folder);
    static Walk walk(const QString &folder);

    // Named as a recording: the extension anywhere after the first four
    // characters (a drive or the root folder, never the name).
    static bool hasRecordingName(const QString &path);
    // Named so, or holding one (read from its first bytes).
    static bool isRecording(const QString &file);
};
