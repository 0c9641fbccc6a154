#pragma once

#include <QMap>
#include <QObject>
#include <QRect>
#include <QStringList>

class QSettings;

constexpr const char g_settingKey_language[] = "g_settingKey_language";
constexpr const char g_settingKey_mapType[] = "g_settingKey_mapType";
constexpr const char g_settingKey_speedUnit[] = "g_settingKey_speedUnit";
constexpr const char g_settingKey_snapDir[] = "g_settingKey_snapDir";
constexpr const char g_settingKey_archiveDir[] = "g_settingKey_archiveDir";
constexpr const char g_settingKey_libraryLocation[] = "g_settingKey_libraryLocation";
constexpr const char g_settingKey_videoDir[] = "g_settingKey_videoDir";
constexpr const char g_settingKey_volume[] = "g_settingKey_volume";
constexpr const char g_settingKey_windowRect[] = "g_settingKey_windowRect";
constexpr const char g_settingKey_windowMaximised[] = "g_settingKey_windowMaximised";
constexpr const char g_settingKey_keepOriginalSize[] = "g_settingKey_keepOriginalSize";
constexpr const char g_settingKey_last_filelist[] = "g_settingKey_last_filelist";
constexpr const char g_settingKey_last_capture_index[] = "g_settingKey_last_capture_index";
constexpr const char g_settingKey_mainsizes_0[] = "g_settingKey_mainsizes_0";
constexpr const char g_settingKey_mainsizes_1[] = "g_settingKey_mainsizes_1";
constexpr const char g_settingKey_rightsizes_0[] = "g_settingKey_rightsizes_0";
constexpr const char g_settingKey_rightsizes_1[] = "g_settingKey_rightsizes_1";
constexpr const char g_settingKey_create_rand_index[] = "g_settingKey_create_rand_index";
constexpr const char g_settingKey_create_time_index[] = "g_settingKey_create_time_index";
constexpr const char g_settingKey_screenSplitType[] = "g_settingKey_screenSplitType";
constexpr const char g_settingKey_videoSolution[] = "g_settingKey_videoSolution";
constexpr const char g_settingKey_channelNudges[] = "g_settingKey_channelNudges";
constexpr const char g_settingKey_clockCorrections[] = "g_settingKey_clockCorrections";
constexpr const char g_settingKey_recentFolders[] = "g_settingKey_recentFolders";
constexpr const char g_settingKey_importCardsUnasked[] = "g_settingKey_importCardsUnasked";
constexpr const char g_settingKey_pruneKeepDays[] = "g_settingKey_pruneKeepDays";
constexpr const char g_settingKey_pruneKeepBytes[] = "g_settingKey_pruneKeepBytes";
constexpr const char g_settingKey_mapFiles[] = "g_settingKey_mapFiles";
constexpr const char g_settingKey_mapNetworkOff[] = "g_settingKey_mapNetworkOff";
constexpr const char g_settingKey_mapTileCacheMB[] = "g_settingKey_mapTileCacheMB";
constexpr const char g_settingKey_mapTileUrl[] = "g_settingKey_mapTileUrl";
// The program version that last started with these settings: what tells a
// later start from a first one, kept where the settings live so that a
// cleared cache is not taken for a new installation.
constexpr const char g_settingKey_settingsVersion[] = "g_settingKey_settingsVersion";

// The persistent preferences. Every setter flushes at once; getters that
// compute a default for a missing key store it at once.
class HWDefaultSettings : public QObject
{
    Q_OBJECT

public:
    static HWDefaultSettings *instance();

    int language() const;
    void setLanguage(int language);
    int mapType();
    void setMapType(int mapType);
    // The offline map files (PMTiles, MBTiles) in the order given.
    QStringList mapFiles() const;
    void setMapFiles(const QStringList &files);
    // "Never use the network for maps".
    bool mapNetworkOff() const;
    void setMapNetworkOff(bool off);
    // The cap of the online tiles kept once seen, in MB.
    static constexpr int kDefaultMapTileCacheMB = 256;
    int mapTileCacheMB() const;
    void setMapTileCacheMB(int megabytes);
    // The online tile provider ("https://host/{z}/{x}/{y}.png"): the
    // OpenStreetMap one unless a deployment names its own.
    QString mapTileUrl() const;
    int speedUnit();
    void setSpeedUnit(int unit);

    // The window's normal place and size at the last close (empty: never
    // kept), and whether it was maximised over them.
    QRect windowRect() const;
    bool windowMaximised() const;
    void setWindowPlacement(const QRect &normal, bool maximised);
    QString snapDir();
    void setSnapDir(const QString &dir);
    // Where imported cards go and what the library lists: the user's
    // videos folder's "Dravelo Archive" until chosen.
    QString archiveDir();
    void setArchiveDir(const QString &dir);
    // The library the window shows: empty for the file in the user's data
    // folder, else an office's server by its name (a libpq URI or
    // connection string, never with a password). Where this machine mounts
    // the archive stays archiveDir().
    QString libraryLocation() const;
    void setLibraryLocation(const QString &location);
    // The library named when the player was started (--db): shown until the
    // settings choose one, and never stored.
    void setLibraryForThisRun(const QString &location);
    // A card with recordings new to the archive, mounted while the window
    // runs, is imported without asking (off: the window asks).
    bool importCardsUnasked() const;
    void setImportCardsUnasked(bool unasked);
    // The rule by which the archive's old drives go to the trash, as
    // dravelo-track prune takes it: the days kept, the bytes the archive is
    // kept within; 0 for no limit of that kind. Both 0 (the default): no
    // drive goes.
    int pruneKeepDays() const;
    qint64 pruneKeepBytes() const;
    void setPruneRule(int keepDays, qint64 keepBytes);
    QString videoDir() const;
    void setVideoDir(const QString &dir);
    int volume() const;
    void setVolume(int volume);
    bool keepOriginalSize() const;
    void setKeepOriginalSize(bool keep);
    QStringList lastFileList() const;
    void setLastFileList(const QStringList &files);
    // The same from any thread, through a store of its own on the same
    // file: a list of thousands of files takes a while to write.
    void setLastFileListAside(const QStringList &files) const;
    // The folders recordings were last taken from (a card, a copy of one),
    // the latest first; the same folder named again moves to the front.
    static constexpr int kRecentFolders = 8;
    QStringList recentFolders() const;
    void addRecentFolder(const QString &folder);
    // The arrangement of the panes the user last chose (LuPaneLayout's
    // numbers), or -1 when never chosen.
    int paneArrangement() const;
    void setPaneArrangement(int arrangement);
    // Per recording (its key), frames by which a channel (1 front, 2 rear,
    // 3 interior) is shown later (positive) or earlier than its stamp says.
    QMap<int, int> channelNudges(const QString &recording) const;
    void setChannelNudges(const QString &recording, const QMap<int, int> &frames);
    // Drops the nudges of recordings no longer in the list.
    void keepChannelNudgesOf(const QStringList &recordings);
    // Per camera (a trip's camera key), seconds added to what its clock
    // says: kept while the camera's files come and go.
    qint64 clockCorrection(const QString &camera) const;
    void setClockCorrection(const QString &camera, qint64 seconds);
    int lastCaptureIndex() const;
    void setLastCaptureIndex(int index);

    int createRandIndex();
    qint64 createTimeIndex();

    // The recorders this player supports have no G-sensor setting of their own.
    int gsensorAbsent() const { return 1; }

    // The program version that last started with these settings; empty when
    // none has said so (settings written by hand or by an earlier build).
    QString settingsVersion() const;
    void setSettingsVersion(const QString &version);

    // Removes the user's preferences of the display and the list; the
    // installation's identity stays, and so do the archive, the library,
    // the recent folders and whatever else is not a preference of the view.
    void resetPreferences();

private:
    HWDefaultSettings();
    void store(const char *key, const QVariant &value);

    QSettings *m_settings;
    QString m_libraryForThisRun;
};
