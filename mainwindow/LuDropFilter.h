#pragma once

#include <QList>
#include <QPair>
#include <QStringList>

class QMimeData;

// Which dragged, opened or named files the player takes: recordings by
// their extension (.mp4, .mov, .ts in any letter case), and, whatever they
// are named, files that hold what the desktop entry offers to open (an MP4
// or MOV box structure, a transport stream, an AVI), read from their first
// bytes. What is left out is said, with the reason.
class LuDropFilter
{
public:
    enum Verdict {
        Recording,
        Missing, // no such file
        NotARecording, // a folder, a picture, a text...
        EvidenceExport, // a folder an evidence export wrote: no drive of a camera's
    };
    struct Sorted {
        QStringList recordings; // absolute paths, in the order given
        QList<QPair<QString, Verdict>> leftOut;
    };

    static bool isSupportedPath(const QString &path);
    // The local paths of the drag's URLs that name supported files, in order.
    static QStringList supportedPaths(const QMimeData *data);
    // Every local path of the drag's URLs, in order.
    static QStringList localPaths(const QMimeData *data);

    // Looks at the file (and its first bytes when its name does not tell).
    static Verdict classify(const QString &path);
    static Sorted sort(const QStringList &paths);
};
