#pragma once

#include "LuBasicWidget.h"
#include "LuCaptureNamer.h"
#include "LuTrackStatus.h"

#include <QList>
#include <QModelIndex>
#include <QMutex>
#include <QPair>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QVector>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class HWPlayWidget;
class LuChannelClock;
class LuExportDialog;
class LuFileInfoModel;
class LuRecorderClock;
class LuTripChart;
class LuTripEvidence;
class LuTripIndex;
class LuTripSession;
struct LuTrackPoint;
class QMenu;
class QTimer;
class LuNoticeBar;
class LuOpenMenu;
class RovixMainWidgetForm;
class LuShortcutOverlay;

// The player's single top-level window: the recording list and the files
// entering it, the three video panes and their arrangement, playback across
// the channels of a recording, and the dashboard beside the picture.
class RovixMainWidget : public LuBasicWidget
{
    Q_OBJECT

public:
    enum PlayState { Stopped = 0, Paused = 1, Playing = 2 };

    explicit RovixMainWidget(QWidget *parent = nullptr);
    ~RovixMainWidget() override;

    void addFilePath(const QString &path);
    // Takes the supported files among `paths` as from a drop: each is added,
    // the list rebuilt and the first one played.
    void openFiles(const QStringList &paths);
    void playSelectFile(const QString &path);

    static QString formatPlayTime(int seconds);

    // What plays and how, for the tests that drive the window.
    const QList<LuFileInfoModel *> &recordings() const { return m_recordings; }
    LuFileInfoModel *leadFile() const { return m_playing[0]; }
    LuFileInfoModel *secondFile() const { return m_playing[1]; }
    LuFileInfoModel *thirdFile() const { return m_playing[2]; }
    int playState() const { return m_playState; }
    // Played to the end of the list: paused on its last picture.
    bool atListEnd() const { return m_atListEnd; }
    int channelCount() const { return m_channelCount; }
    int arrangement() const { return m_arrangement; }
    bool isFullScreenMode() const { return m_fullScreen; }
    RovixMainWidgetForm *form() const { return ui; }
    LuChannelClock *channelClock() const { return m_clock; }
    // Trip seconds of the marks; negative when not set.
    double inMark() const;
    double outMark() const;
    LuExportDialog *exportDialog() const;
    const LuTripIndex &trips() const;
    // The trip playing and the second of it, or -1.
    int playingTrip() const;
    double playingTripSecond() const { return m_tripSecond; }
    // Where the window was at the last close, moved onto a screen that
    // exists now; maximised again if it was.
    void restorePlacement();
    // The note shown over the pictures (where a snapshot went, what failed).
    const LuNoticeBar *notice() const { return m_notice; }
    LuOpenMenu *openMenu() const { return m_openMenu; }

public slots:
    void on_pushBtn_open_dir_clicked();
    void slotUpdateFileAttribute(int64_t filesize, int width, int height);
    void slotLoadError();
    void mapLoadFinishedSlot(bool ok);
    void showAppSettingSlot();
    void willCloseSlot();
    void willDeleteFileSlot(QModelIndex index);
    void showCustomMenuSlot(void *data);
    void keepVideoAspectSlot();
    void on_pushBtn_pipe_clicked();
    // One of LuPaneLayout's arrangements, when the recording playing has it.
    void setArrangementSlot(int arrangement);
    void on_pushBtn_fullscreen_clicked();
    void onSplitMoved(int pos, int index);

    // Playback.
    void playStartSlot();
    void updateVideoDurationSlot(float duration);
    void updateVideoProgressSlot(float seconds);
    void playEndSlot();
    void onStopPlay();
    void doExit();
    void on_pushBtn_play_clicked();
    void on_pushBtn_stop_clicked();
    void on_pushBtn_lastFrame_clicked();
    void on_pushBtn_nextFrame_clicked();
    void on_treeView_filelist_doubleClicked(QModelIndex index);
    void on_pushBtn_speed_slow_2_clicked();
    void on_pushBtn_speed_slow_1_clicked();
    void on_pushBtn_speed_normal_clicked();
    void on_pushBtn_speed_fast_1_clicked();
    void on_pushBtn_speed_fast_2_clicked();
    void on_pushBtn_speed_fast_3_clicked();
    void on_horizontalSlider_volume_valueChanged(int value);
    void on_pushBtn_mute_clicked();
    void on_pushBtn_zoom_in_clicked();
    void on_pushBtn_zoom_out_clicked();
    void on_pushBtn_capture_clicked();
    void on_horizontalSlider_progress_sliderPressed();
    void on_horizontalSlider_progress_sliderReleased();
    void on_horizontalSlider_progress_valueChanged(int value);
    void posChangedSlot(double fraction);
    void playWidgetKeyEventSlot(int key);
    void stepForwardSlot();
    void stepBackwardSlot();
    void showChannelOffsetSlot();
    // The in and out marks of an evidence export, on the trip's bar.
    void setInMarkSlot();
    void setOutMarkSlot();
    void clearMarksSlot();
    void showExportDialogSlot();

    // Dashboard.
    void updateProgress(int index);
    void resetDashboard();

    // Map page.
    void loadMap();
    void drawRoute();
    void slotLoadFinished(const QUrl &url, const QString &html);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Says in the window (and the log) what happened: a note, or a problem
    // the user must act on.
    void notify(const QString &text, bool problem);
    // Takes the recordings among `paths`, says what was left out; the first
    // one taken plays. False when none was taken.
    bool takeRecordings(const QStringList &paths);
    void playerUnavailableSlot(const QString &reason);
    void captureFinishedSlot(const QString &path, bool ok, const QString &error);
    void setupShortcuts();
    void setupPaneConnections();
    void setupTitleBarConnections();
    void setToolTips();
    void restoreFileList();
    void rebuildFileList();
    void layoutWindow();
    void layoutPanes(const QRect &area);
    void enterFullScreen();
    void leaveFullScreen();
    void shutdownPlayers();
    void takeKeysBack();
    bool keysWithPictures() const;

    void setupChannelClock();
    void startChannelClock();
    void stopChannelClock();
    void stepFrames(bool forward);
    QString playingRecordingKey() const;
    // The start offset of the pane at `index` (1 or 2) against the lead.
    double channelOffset(int index) const;

    void autoPlayFile(LuFileInfoModel *model, double startSeconds = 0.0);
    void stopPlay();
    void pausePlayback();
    void resumePlayback();
    void setPlaybackControlsEnabled(bool enabled);
    void requestSwitch(LuFileInfoModel *target, const char *who, double startSeconds = 0.0);
    void switchKeepingPause(LuFileInfoModel *target, const char *who, double startSeconds = 0.0);
    // The keys of the window and of the pictures (HWPlayWidget::keyCombination);
    // false for one the window has no use for.
    bool runKey(int combination);
    // Seeks within the trip playing, kept inside it.
    void seekTripBy(double seconds);
    void seekTripClamped(double tripSecond);
    void showShortcuts();
    void savePlacement();
    LuFileInfoModel *modelOf(const QString &path) const;
    // Plays a second of the trip playing (or of `trip`): a seek within the
    // recording playing, a switch to another one.
    void seekTrip(double tripSecond, int trip = -1);
    // At the lead's last picture inside a trip: the next recording now.
    void advanceNearEnd(double seconds);
    void showTripList();
    void setupTripPanel();
    void showListMenu(const QPoint &pos);
    void addMarkActions(QMenu *menu);
    void addArrangementActions(QMenu *menu);
    void showMarks();
    // A picture of the map with only this route; its path, or empty.
    QString grabRangeMap(const QVector<LuTrackPoint> &track);
    QMenu *newMenu(QWidget *parent);
    void editTripClock(int trip);
    // Writes the route of the recordings (lead files) as GPX, KML or CSV.
    void exportRoute(int trip, const QList<LuFileInfoModel *> &chosen, const QString &format);
    const LuFileInfoModel *loadedModel(const QString &path) const;
    void updateTripOverview();
    void scheduleTripRowUpdate(int trip);
    void updateTripRows();
    // What the list's background reader knows of a file's track.
    std::function<LuTrackStatus(const QString &)> statusOf() const;
    LuRecorderClock clockOfTrip(int trip) const;
    // Stays the same across rebuilds of the list: its first file.
    QString tripKeyOf(int trip) const;
    void advanceAfterEnd();
    void setSpeed(QObject *button, float factor);
    void seekAll(double tripSecond);
    void zoomAll(bool in);
    void runMapScript(const QString &script);
    QString speedUnitText();
    void showGsensorArea(bool show);
    void startMap();
    void startEnginesWhenOnScreen(int attempt);
    void checkClientIdentify();
    std::array<HWPlayWidget *, 3> panes() const;

    RovixMainWidgetForm *ui;
    bool m_fullScreen = false;
    QRect m_restoreRect;
    QString m_windowStyle;
    QList<LuFileInfoModel *> m_recordings;
    // Lead, second and third file of the recording playing; not owned.
    std::array<LuFileInfoModel *, 3> m_playing{{nullptr, nullptr, nullptr}};
    int m_channelCount = 1;
    int m_arrangement = 1;
    float m_maxSpeed = 0;

    int m_playState = Stopped;
    LuShortcutOverlay *m_shortcuts = nullptr;
    static constexpr int kVolumeStep = 10;
    bool autoStop = true;
    bool sliderPressed = false;
    int savedVolume = 0;
    QMutex playMutex;

    QPointer<QMenu> m_currentMenu;
    bool m_playersStarted = false;
    // The map type the loaded page really is (the stored one, unless its
    // provider has no key in this build).
    int m_mapType = 0;
    bool m_fallbackLogged = false;
    bool m_mapStarted = false;
    LuCaptureNamer m_captureNamer;
    LuChannelClock *m_clock = nullptr;
    // The list's files as trips, and what is asked of them.
    std::unique_ptr<LuTripSession> m_tripSession;
    double m_tripSecond = -1.0;
    int m_clockSecond = -1;
    QSet<int> m_tripRowsToUpdate; // trips whose tracks became known
    LuNoticeBar *m_notice = nullptr;
    LuOpenMenu *m_openMenu = nullptr;
    bool m_playerProblemShown = false;
    // The pictures of the snapshot on its way: how many are still to come,
    // the folder, and those that failed.
    int m_shotsPending = 0;
    QString m_shotFolder;
    QStringList m_shotFailures;
    // The file the user chose to play: if it cannot be played, the window
    // says so instead of passing on to another one.
    QPointer<LuFileInfoModel> m_chosenFile;
    // Paused on the last picture of the list's last recording.
    bool m_atListEnd = false;
    // The export marks and this session's snapshots.
    std::unique_ptr<LuTripEvidence> m_evidence;
    QPointer<LuExportDialog> m_exportDialog;
    QTimer *m_superviseTimer = nullptr;
};
