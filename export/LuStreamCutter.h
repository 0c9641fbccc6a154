#pragma once

#include <QMap>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>

// Cuts one channel's range out of its recordings without re-encoding: the
// packets of every video and audio stream are copied from the key frame at
// or before the in point up to the out point, and several consecutive files
// of the channel are joined into one output with continuous timestamps, so
// that the frame after a join follows the last frame before it.
//
// The output starts at that key frame (time 0), not at the in point: the
// picture a player shows first is one the recorder really wrote, and the
// range actually copied is reported back for the manifest. Frames are cut
// by presentation time, half-open: a frame at or after the out point is left
// out. Frames shown after the out point but decoded before a frame shown
// before it (the references of B-frames) are copied too, and the output's
// edit list ends the presentation at the out point: every frame kept
// decodes to its own picture.
//
// The output's moov box stays at the end: moving it to the front would
// write every byte a second time.
class LuStreamCutter
{
public:
    enum Status {
        Ok,
        Cancelled,
        SourceMissing, // a recording is gone (card removed, file moved)
        SourceUnreadable, // a recording exists but cannot be read
        SourceDamaged, // a recording cannot be demuxed, at open or on the way
        CannotJoin, // a recording's streams differ from the first one's
        DestinationNotWritable,
        DiskFull,
        Failed, // anything else: see the message
    };
    // Seconds from a file's first timestamp (what a player shows as 0).
    struct Segment {
        QString path;
        double from = 0;
        double to = -1; // < 0: to the end of the file
    };
    struct Range {
        double from = 0;
        double to = 0;
    };
    struct Result {
        Status status = Failed;
        QString message;
        // The segment that stopped the cut (SourceDamaged, CannotJoin,
        // SourceMissing, SourceUnreadable); -1 otherwise.
        int failedSegment = -1;
        // What was copied of each segment, in order; a damaged segment that
        // was read in part has its entry too.
        QVector<Range> used;
        // Whether the output file is complete and in place. A cut stopped
        // by a damaged or unjoinable segment keeps what it had copied before.
        bool written = false;
        double duration = 0; // seconds of the output
        bool ok() const { return status == Ok; }
    };

    void setCancelFlag(const std::atomic_bool *cancel) { m_cancel = cancel; }
    // Called now and then with the seconds of output written so far.
    void setProgress(std::function<void(double)> progress) { m_progress = std::move(progress); }
    // Container tags of the output ("title", "comment", "creation_time"...).
    // Without "creation_time" the first recording's own is kept.
    void setMetadata(const QString &key, const QString &value) { m_metadata.insert(key, value); }

    // Writes `outputPath` as `container` ("mp4" or "mov"; the name's suffix
    // does not matter). An output that is not complete is removed.
    Result cut(const QVector<Segment> &segments, const QString &outputPath, const QString &container = QStringLiteral("mp4"));

    static QString statusName(Status status);

private:
    const std::atomic_bool *m_cancel = nullptr;
    std::function<void(double)> m_progress;
    QMap<QString, QString> m_metadata;
};
