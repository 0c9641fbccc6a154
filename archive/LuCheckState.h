#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QString>

// What checks of an archive found, and how far the last one came:
// ".dravelo-check.state" in the archive's root (beside the import log, so
// that every machine mounting the archive sees it), or, when the archive
// cannot be written there, a file of the user's cache named after the
// archive's path. JSON lines, appended as each file is checked:
//   {"type":"pass","started":"2026-12-14T08:00:00Z","since":""}
//   {"type":"file","path":"cam/2024/01/31/x.MP4","finding":"damaged",
//    "size":734003,"mtime":1706695502000,"sha256":"<hex>",
//    "checked":"2026-12-14T08:00:05Z","imported":"2026-12-13T21:04:05Z",
//    "message":"..."}
//   {"type":"end","finished":"2026-12-14T08:10:00Z"}
// A pass without its end was stopped: the next check of the same kind
// (the same `since`) takes over the findings of its files that are still
// as they were (size and modification time) and reads only the rest. The
// latest line of a path is what is known of it: the library shows what
// the last check found. A line cut by a crash is passed over.
class LuCheckState
{
public:
    enum Finding {
        Ok,
        Damaged, // its bytes differ from those the import verified
        Missing, // imported, and no longer there
        Unreadable, // there, but it cannot be opened or read
        NotImported, // in the archive, but no import verified it
    };

    struct FileLine {
        QString path; // below the archive root
        Finding finding = Ok;
        qint64 size = -1; // as found; -1 when missing
        qint64 mtimeMs = 0;
        QByteArray sha256; // as read, when it was
        QDateTime checked;
        // When the import the finding was measured against took place:
        // another time in the log means the file was imported again since.
        QDateTime imported;
        QString message;
    };

    struct Known {
        // Every path's latest line.
        QHash<QString, FileLine> latest;
        // The last pass, when it has no end: its `since` and its lines.
        bool stopped = false;
        QString since;
        QHash<QString, FileLine> stoppedPass;
    };

    static QString fileName();
    // Where the state of `archiveRoot` is kept on this machine.
    static QString pathFor(const QString &archiveRoot);
    static Known read(const QString &statePath);

    static const char *nameOf(Finding finding);

    explicit LuCheckState(const QString &statePath);

    // Starts a new pass: the file is written again with only the latest
    // line of each path (so that it does not grow with every pass), then
    // the pass's header.
    bool startPass(const Known &known, const QString &since);
    // Goes on with the stopped pass: lines are appended to it.
    bool resumePass();
    // Appended and flushed: a check killed after this line starts after
    // this file.
    bool append(const FileLine &line);
    bool finishPass();
    QString errorString() const { return m_error; }

private:
    bool write(const QByteArray &line);

    QString m_path;
    QFile m_file;
    QString m_error;
};
