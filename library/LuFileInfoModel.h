#pragma once

#include "LuGPSModel.h"

#include <QFileInfo>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>
#include <QVector>

// One added video file: its channel and sibling channel files (front, rear,
// interior of the same moment), and, once loaded, its track with the routes,
// statistics and G-sensor series derived from it.
class LuFileInfoModel : public QObject
{
    Q_OBJECT

public:
    LuFileInfoModel(const QString &fileName, const QString &absoluteFilePath, QObject *parent = nullptr);
    ~LuFileInfoModel() override;

    // Candidate paths of the other channel files of the same moment, most
    // likely first. Sets `channel` when the name carries a channel marker.
    static QStringList getBackPath(const QString &filePath, int &channel);
    // Sorts by path (code units) and links front <-> rear <-> interior.
    static void groupRecordings(QList<LuFileInfoModel *> &list);
    // The container kind the extractor is told, from the file name.
    static int containerKind(const QString &fileName);

    int channelCount() const;

    // Loads the track once: from the cache, or by extracting it from the video.
    void loadTrack();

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
    const QVector<LuGPSModel> &samples() const { return m_samples; }
    const QString &baiduRouteText() const { return m_baiduRouteText; }
    const QString &googleRouteText() const { return m_googleRouteText; }
    const QString &osmRouteText() const { return m_osmRouteText; }
    float maxSpeed() const { return m_maxSpeed; }
    float averageSpeed() const { return m_averageSpeed; }
    float distance() const { return m_distance; }
    float duration() const { return m_duration; }
    void setDuration(float seconds) { m_duration = seconds; }
    const QString &startTimeText() const { return m_startTimeText; }
    const QString &endTimeText() const { return m_endTimeText; }
    int videoWidth() const { return m_videoWidth; }
    int videoHeight() const { return m_videoHeight; }
    void setVideoSize(int width, int height)
    {
        m_videoWidth = width;
        m_videoHeight = height;
    }
    const QList<float> &gsensorXValues() const { return m_gsensorXValues; }
    const QList<float> &gsensorYValues() const { return m_gsensorYValues; }
    const QList<float> &gsensorZValues() const { return m_gsensorZValues; }
    bool hasGsensorData() const { return m_hasGsensorData; }
    bool gsensorResolution() const { return m_gsensorResolution; }

    int foundFiles() const { return m_foundFiles; }
    int channel() const { return m_channel; }
    const QString &firstSiblingPath() const { return m_firstSiblingPath; }
    const QString &secondSiblingPath() const { return m_secondSiblingPath; }
    LuFileInfoModel *prevFile() const { return m_prevFile; }
    LuFileInfoModel *nextFile() const { return m_nextFile; }
    void setPrevFile(LuFileInfoModel *file) { m_prevFile = file; }
    void setNextFile(LuFileInfoModel *file) { m_nextFile = file; }

private:
    bool findCachedTrack();
    bool extractTrack();
    void readTrack();
    void deriveStatistics();

    QString m_fileName;
    QString m_filePath;
    QString m_previewPath;
    QString m_nameWithoutSuffix;
    QString m_trackPath;
    bool m_playingMark = false;
    QPersistentModelIndex m_listIndex;
    QFileInfo m_fileInfo;

    bool m_trackLoaded = false;
    QString m_trackLayout;
    QMutex m_loadLock;
    QVector<LuGPSModel> m_samples;
    QString m_baiduRouteText;
    QString m_googleRouteText;
    QString m_osmRouteText;
    float m_maxSpeed = 0;
    float m_averageSpeed = 0;
    float m_distance = 0;
    float m_duration = 0;
    QString m_startTimeText;
    QString m_endTimeText;
    int m_videoWidth = 0;
    int m_videoHeight = 0;
    QList<float> m_gsensorXValues;
    QList<float> m_gsensorYValues;
    QList<float> m_gsensorZValues;
    bool m_hasGsensorData = false;
    bool m_gsensorResolution = false;

    int m_foundFiles = 1;
    int m_channel = 0;
    QString m_firstSiblingPath;
    QString m_secondSiblingPath;
    LuFileInfoModel *m_prevFile = nullptr;
    LuFileInfoModel *m_nextFile = nullptr;
};

Q_DECLARE_METATYPE(LuFileInfoModel *)
