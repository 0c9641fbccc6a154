#pragma once

#include "LuTrackCache.h"
#include "LuTrackSummary.h"

#include <QFileInfo>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>
#include <QVector>

class QThreadPool;

#include <atomic>
#include <memory>

// One added video file: its channel and sibling channel files (front, rear,
// interior of the same moment, as LuRecordingName names them), and, once
// loaded, its track (LuTrackCache) with the routes, statistics and G-sensor
// series derived from it (LuTrackSummary).
//
// The track is loaded once, either where the caller is (loadTrack) or on a
// worker thread (loadTrackAsync), whose result this object takes over on
// its own thread: the track's accessors change only there, all at once.
class LuFileInfoModel : public QObject
{
    Q_OBJECT

public:
    LuFileInfoModel(const QString &fileName, const QString &absoluteFilePath, QObject *parent = nullptr);
    ~LuFileInfoModel() override;

    // Candidate paths of the other channel files of the same moment, most
    // likely first (LuRecordingName::siblingPaths); a name without a channel
    // marker gives its own path twice. Sets `channel` when the name carries
    // a channel marker.
    static QStringList getBackPath(const QString &filePath, int &channel);
    // Sorts by path (code units) and links front <-> rear <-> interior.
    static void groupRecordings(QList<LuFileInfoModel *> &list);

    // The same grouping worked out on what a file is known by alone, so
    // that a long list is grouped off the window's thread and the result
    // applied on it (applyLinks).
    struct Names {
        QString path;
        int channel = 0;
        QString firstSibling;
        QString secondSibling;
    };
    Names names() const { return {m_filePath, m_channel, m_firstSiblingPath, m_secondSiblingPath}; }
    struct Grouping {
        // Indexes into the names, in the list's order.
        QVector<int> order;
        // Each rear with its front and interior (-1: none), in the order
        // their links are set.
        struct Link {
            int rear;
            int front;
            int interior;
        };
        QVector<Link> links;
    };
    static Grouping groupNames(const QVector<Names> &names);
    // `files` in the order of the names the grouping was worked out on.
    static void applyLinks(const QVector<LuFileInfoModel *> &files, const Grouping &grouping);
    // The container kind the extractor is told, from the file name.
    static int containerKind(const QString &fileName);

    int channelCount() const;

    // Loads the track once: from the cache, or by extracting it from the
    // video, on the calling thread. It may wait for an extraction of the
    // same video: not for the window's thread.
    void loadTrack(LuTrackCache &cache);
    // The same on a thread of `pool`, ahead of the list's background reads
    // (LuTrackCache::RequestPriority); trackLoadFinished() follows on this
    // object's thread once the result is in place (at once, queued, when
    // the track is already loaded). Requests made while one is under way
    // are answered by its signal. The object may be deleted meanwhile; the
    // cache must outlive the pool's work.
    void loadTrackAsync(LuTrackCache &cache, QThreadPool &pool);
    bool trackLoadPending() const { return m_asyncPending; }

    const QString &fileName() const { return m_fileName; }
    const QString &filePath() const { return m_filePath; }
    const QString &previewPath() const { return m_previewPath; }
    const QString &nameWithoutSuffix() const { return m_nameWithoutSuffix; }
    const QString &trackPath() const { return m_trackPath; }
    bool playingMark() const { return m_playingMark; }
    void setPlayingMark(bool playing) { m_playingMark = playing; }
    QPersistentModelIndex listIndex() const { return m_listIndex; }
    void setListIndex(const QModelIndex &index) { m_listIndex = index; }
    const QFileInfo &fileInfo() const { return m_fileInfo; }

    bool trackLoaded() const { return m_trackLoaded; }
    // The layout the track was extracted with by this model; empty when the
    // track came from the cache (or there is none).
    const QString &trackLayout() const { return m_trackLayout; }
    const LuTrackSummary &summary() const { return m_summary; }
    const QVector<LuGPSModel> &samples() const { return m_summary.samples(); }
    float maxSpeed() const { return m_summary.maxSpeed(); }
    float averageSpeed() const { return m_summary.averageSpeed(); }
    float distance() const { return m_summary.distance(); }
    // The video's length once the player measured it, the track's span
    // before.
    float duration() const { return m_videoDuration >= 0 ? m_videoDuration : m_summary.duration(); }
    void setDuration(float seconds) { m_videoDuration = seconds; }
    const QString &startTimeText() const { return m_summary.startTimeText(); }
    const QString &endTimeText() const { return m_summary.endTimeText(); }
    int videoWidth() const { return m_videoWidth; }
    int videoHeight() const { return m_videoHeight; }
    void setVideoSize(int width, int height)
    {
        m_videoWidth = width;
        m_videoHeight = height;
    }
    const QList<float> &gsensorXValues() const { return m_summary.gsensorXValues(); }
    const QList<float> &gsensorYValues() const { return m_summary.gsensorYValues(); }
    const QList<float> &gsensorZValues() const { return m_summary.gsensorZValues(); }
    bool hasGsensorData() const { return m_summary.hasGsensorData(); }
    bool gsensorResolution() const { return m_gsensorResolution; }

    int foundFiles() const { return m_foundFiles; }
    int channel() const { return m_channel; }
    const QString &firstSiblingPath() const { return m_firstSiblingPath; }
    const QString &secondSiblingPath() const { return m_secondSiblingPath; }
    LuFileInfoModel *prevFile() const { return m_prevFile; }
    LuFileInfoModel *nextFile() const { return m_nextFile; }
    void setPrevFile(LuFileInfoModel *file) { m_prevFile = file; }
    void setNextFile(LuFileInfoModel *file) { m_nextFile = file; }

signals:
    void trackLoadFinished();

private:
    struct Owner;
    void take(const LuTrackCache::Track &track);
    void finishAsync(const LuTrackCache::Track &track);

    QString m_fileName;
    QString m_filePath;
    QString m_previewPath;
    QString m_nameWithoutSuffix;
    QString m_trackPath;
    bool m_playingMark = false;
    QPersistentModelIndex m_listIndex;
    QFileInfo m_fileInfo;

    std::atomic<bool> m_trackLoaded{false};
    QString m_trackLayout;
    QMutex m_loadLock;
    LuTrackSummary m_summary;
    float m_videoDuration = -1;
    int m_videoWidth = 0;
    int m_videoHeight = 0;
    bool m_gsensorResolution = false;
    bool m_asyncPending = false;
    // Shared with the worker of an asynchronous load: it hands its result
    // over only while this object lives.
    std::shared_ptr<Owner> m_owner;

    int m_foundFiles = 1;
    int m_channel = 0;
    QString m_firstSiblingPath;
    QString m_secondSiblingPath;
    LuFileInfoModel *m_prevFile = nullptr;
    LuFileInfoModel *m_nextFile = nullptr;
};

Q_DECLARE_METATYPE(LuFileInfoModel *)
