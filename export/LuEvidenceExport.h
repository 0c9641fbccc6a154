#pragma once

#include "LuExportManifest.h"
#include "LuSha256.h"
#include "LuTrackPoint.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>

class LuChannelExport;
class LuExportJournal;

// The evidence export of one range: every channel cut without re-encoding,
// the track of the range as GPX and CSV, the snapshots given, and
// manifest.json with the SHA-256 digest of every original and exported file.
// Runs wherever run() is called: moved to a QThread, its signals reach the
// interface queued; cancel() may be called from any thread.
//
// Files are written under hidden temporary names (".front.mp4.partial") and
// renamed once complete and on the disk; manifest.json comes last. A failed
// or cancelled export removes everything it wrote, finished or not, and
// names the reason: the destination is only ever left with a complete
// export or without one.
//
// A damaged recording inside the range (one the demuxer cannot read, often
// the last file of a power cut) does not stop the export: it is skipped, its
// digest and the reason go into the manifest with status "damaged", and its
// channel is written as numbered parts (front-1.mp4, front-2.mp4) so that no
// output joins across the gap it leaves. Files of one channel with different
// stream formats are likewise written as parts. A recording that is gone or
// cannot be read at all stops the export: the driver should put the card
// back, not lose the channel.
class LuEvidenceExport : public QObject
{
    Q_OBJECT

public:
    enum Status {
        Ok,
        Cancelled,
        BadRequest,
        SourceMissing,
        SourceUnreadable,
        DestinationNotWritable,
        DiskFull,
        NothingToExport, // the range covers no readable recording
        Failed,
    };
    Q_ENUM(Status)

    // What the job is at, for an interface that words it in its own
    // language; progress() says the same in English.
    enum Stage {
        Reading, // subject: a recording's file name
        Cutting, // subject: the channel's name
        Hashing, // subject: an exported file, relative to the folder
        HashingOriginals,
        Writing, // subject: the file's name
        Copying, // subject: the file's name
        MakingFilm,
    };
    Q_ENUM(Stage)

    struct Channel {
        QString name; // "front", "rear", "interior": the output's name
        QStringList files; // consecutive recordings, in order
    };
    // A cut channel as the side-by-side film gets it: the file, and the
    // seconds of the timeline at which its first picture lies.
    struct FilmChannel {
        QString path;
        double start = 0;
    };
    // Told now and then, on the thread that makes the film, how much of it
    // is made: 0 to 1.
    using FilmProgress = std::function<void(double fraction)>;
    // Makes the film of `channels` side by side into `output`; answers an
    // error text, empty when done. The film needs Qt Gui, which this class
    // does without: LuSideBySideEncoder::forExport() makes one.
    using FilmMaker = std::function<QString(const QVector<FilmChannel> &channels, const QString &output,
                                            const std::atomic_bool *cancel, const FilmProgress &progress)>;

    struct Request {
        QVector<Channel> channels;
        double from = 0; // seconds from the start of the earliest recording
        double to = 0;
        QString destination; // a folder; created when missing
        bool includeVideo = true;
        bool includeTrack = true;
        bool includeSnapshots = true;
        // The track; with trackStartUtc (the UTC time at timeline 0) only
        // the points of the range are written, without it all of them.
        QVector<LuTrackPoint> track;
        QDateTime trackStartUtc;
        // The recorder's local time (its clock, corrected) at timeline 0:
        // names the track by the range's local times.
        QDateTime clockStart;
        QStringList snapshots; // image files, copied into snapshots/
        QString mapPicture; // an image of the range's route, copied as map.png
        QJsonValue timeOffsets; // recorded as given
        // When set, side-by-side.mp4 of every channel's (first) part too,
        // listed in the manifest as kind "film".
        FilmMaker sideBySide;
        // The video to send, made of the cut channels like the film when
        // given (LuShareEncoder::forExport()), and listed as derived with
        // these details (its range, overlay elements, layout).
        FilmMaker shareVideo;
        QJsonObject shareDetails;
        // The regions hidden in the video to send (a region file's JSON),
        // written beside it as regions.json and listed as derived with
        // these details (how they were hidden), so that verify covers them.
        QByteArray shareRegions;
        QJsonObject shareRegionsDetails;
        QString programName = QStringLiteral("Dravelo Player");
        QString programVersion;
    };

    explicit LuEvidenceExport(const Request &request, QObject *parent = nullptr);

    void cancel()
    {
        m_cancel = true;
        m_stopHashing = true;
    }

    Status status() const { return m_status; }
    QString message() const { return m_message; }
    // The manifest as written (valid when the export succeeded).
    const LuExportManifest &manifest() const { return m_manifest; }
    // Recordings skipped as damaged, with the reason.
    QStringList damaged() const { return m_damaged; }
    // Where the range really ends: the request's end, or the end of the
    // recordings when it asked for more (known once run() has read them).
    double rangeEnd() const { return m_rangeEnd; }

public slots:
    void run();

signals:
    void progress(qint64 done, qint64 total, const QString &text);
    // When the stage or its subject changes, before the progress() it brings.
    void stageChanged(LuEvidenceExport::Stage stage, const QString &subject);
    void finished(bool ok, const QString &message);
    // Right after finished(): how it ended, and the damaged recordings
    // skipped (each with its reason).
    void ended(LuEvidenceExport::Status status, const QString &message, const QStringList &damaged);

private:
    bool prepare(QVector<LuChannelExport> &channels, LuExportJournal &journal);
    bool exportTrack(LuExportJournal &journal);
    bool exportSnapshots(LuExportJournal &journal);
    bool exportFilm(const QVector<LuChannelExport> &channels, LuExportJournal &journal);
    bool recordOriginals(const QVector<LuChannelExport> &channels, const QVector<LuSha256::Result> &hashes,
                         LuExportJournal &journal);
    bool writeManifest(LuExportJournal &journal);
    void report(qint64 done, qint64 total, Stage stage, const QString &subject);

    Request m_request;
    std::atomic_bool m_cancel{false};
    // Stops the originals' hashing: on cancel, and when the export fails.
    std::atomic_bool m_stopHashing{false};
    Status m_status = Failed;
    QString m_message;
    LuExportManifest m_manifest;
    QStringList m_damaged;
    double m_rangeEnd = 0;
    qint64 m_filmBytes = 0; // the films' share of the progress
    Stage m_stage = Reading;
    QString m_subject;
    bool m_stageShown = false;
};
