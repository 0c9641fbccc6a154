#pragma once

#include "LuBasicWidget.h"
#include "LuPlaybackSession.h"
#include "LuTrackCache.h"
#include "LuTrackStatus.h"

#include <QList>
#include <QModelIndex>
#include <QPair>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>
#include <QVector>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class HWPlayWidget;
class LuPlayerCore;
class LuChannelClock;
class LuExportDialog;
class LuFileInfoModel;
class LuMapView;
class LuLibraryActions;
class LuLibraryMode;
class LuImportActions;
class LuArchiveCheckActions;
class LuAppSettingDialog;
class LuCardOffers;
class LuPruneActions;
class LuDashboardPanel;
class LuPopupMenus;
class LuFileIntake;
struct LuGsensorSeries;
class LuFullScreen;
class LuSnapshotTaker;
class LuTripView;
class LuRecordingList;
class LuEvidenceActions;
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
class LuRedactionMode;

// The player's single top-level window: the recording list and the files
// entering it, the three video panes and their arrangement, playback across
// the channels of a recording, and the dashboard beside the picture.
class RovixMainWidget : public LuBasicWidget
{
    Q_OBJECT

public:
    enum PlayState { Stopped = 0, Paused = 1, Playing = 2 };

    // Shows what `core` holds and forwards the user's acts to it; `core`
    // outlives the window.
    explicit RovixMainWidget(LuPlayerCore &core, QWidget *parent = nullptr);
    ~RovixMainWidget() override;

    // Takes the supported files among `paths` as from a drop: each is added,
    // the list rebuilt and the first one played.
    void openFiles(const QStringList &paths);
    void playSelectFile(const QString &path);


    // What plays and how, for the tests that drive the window.
    const QList<LuFileInfoModel *> &recordings() const;
    LuFileInfoModel *leadFile() const { return playing()[0]; }
    LuFileInfoModel *secondFile() const { return playing()[1]; }
    LuFileInfoModel *thirdFile() const { return playing()[2]; }
    int playState() const { return int(m_session->state()); }
    // Played to the end of the list: paused on its last picture.
    bool atListEnd() const { return m_session->atListEnd(); }
    LuPlaybackSession *session() const { return m_session; }
    int channelCount() const { return m_channelCount; }
    int arrangement() const { return m_arrangement; }
    bool isFullScreenMode() const;
    RovixMainWidgetForm *form() const { return ui; }
    LuChannelClock *channelClock() const { return m_session->clock(); }
    // Trip seconds of the marks; negative when not set.
    double inMark() const;
    double outMark() const;
    LuExportDialog *exportDialog() const;
    const LuTripIndex &trips() const;
    // The trip playing and the second of it, or -1.
    int playingTrip() const { return m_session->playingTrip(); }
    double playingTripSecond() const { return m_session->tripSecond(); }
    // Where the window was at the last close, moved onto a screen that
    // exists now; maximised again if it was.
    void restorePlacement();
    // The note shown over the pictures (where a snapshot went, what failed).
    const LuNoticeBar *notice() const { return m_notice; }
    LuOpenMenu *openMenu() const { return m_openMenu; }
    // The library beside the list, made again when another is chosen.
    LuLibraryActions *library() const { return m_library; }
    LuArchiveCheckActions *archiveCheck() const { return m_archiveCheck; }
    LuImportActions *importActions() const { return m_importActions; }
    // Cards coming in, and old drives let go by the settings' rule.
    LuCardOffers *cardOffers() const { return m_cardOffers; }
    LuPruneActions *prune() const { return m_prune; }
    // Hiding bystanders on a pane's paused picture, over the marked range.
    LuRedactionMode *redaction() const;
    void hideBystanders(HWPlayWidget *pane);
    // Whether the library is browsed in the picture area.
    LuLibraryMode *libraryMode() const { return m_libraryMode; }
    // Lets go of the library shown and opens the one the settings name,
    // without a restart.
    void switchLibrary();
    // Posts the usage record to the service at `serviceAddress` (nothing
    // when empty); an answer asking for an update is said in the notice.
    void sendUsageRecord(const QString &serviceAddress);

    // The next arrangement of the panes (P, the pictures' menu). No button
    // of that name: a plain function, so that the wiring by name at start
    // finds nothing to complain of.
    void on_pushBtn_pipe_clicked();

public slots:
    void on_pushBtn_open_dir_clicked();
    void slotUpdateFileAttribute(int64_t filesize, int width, int height);
    void showAppSettingSlot();
    void willCloseSlot();
    void willDeleteFileSlot(QModelIndex index);
    void showCustomMenuSlot(void *data);
    void keepVideoAspectSlot();
    // One of LuPaneLayout's arrangements, when the recording playing has it.
    void setArrangementSlot(int arrangement);
    void on_pushBtn_fullscreen_clicked();

    // Playback.
    void playStartSlot();
    void updateVideoDurationSlot(float duration);
    void updateVideoProgressSlot(float seconds);
    void playEndSlot();
    void doExit();
    void on_pushBtn_play_clicked();
    void on_pushBtn_stop_clicked();
    void on_pushBtn_lastFrame_clicked();
    void on_pushBtn_nextFrame_clicked();
    void on_treeView_filelist_doubleClicked(QModelIndex index);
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

    // Map page.
    void drawRoute();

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
    void takeRecordings(const QStringList &paths);
    // How to add recordings, while the list is empty and nothing is read.
    void showHint();
    void showPassedOver(const QStringList &paths, bool gaveUp);
    void playerUnavailableSlot(const QString &reason);
    void setupFrame();
    // "NAME - Dravelo Player V…" while NAME plays in the large pane.
    void showTitle();
    void setupIntake();
    void setupPanes();
    void setupShortcuts();
    void setupPaneConnections();
    void setupTitleBarConnections();
    void setupLibrary();
    void setupArchiveCheck();
    void setupArchiveUpkeep();
    void connectArchiveRules(LuAppSettingDialog *dialog);
    void openLibrary();
    void layoutWindow();
    void layoutPanes(const QRect &area);
    void enterFullScreen();
    void leaveFullScreen();
    void shutdownPlayers();
    void takeKeysBack();
    bool keysWithPictures() const;
    void takeKeysForPictures();

    // The playback session and what the window draws of it.
    void setupSession();
    void setupEvidence();
    void setupRedaction();
    const LuPlaybackSession::Playing &playing() const { return m_session->playing(); }
    void showRecording(bool sameTrip);
    void showStopped();
    void showLength(int seconds, bool tripsChanged);
    void showPosition(double tripSecond, int shownSecond, double fileSecond);
    void showPlayFailure(const QString &path);
    void setPlaybackControlsEnabled(bool enabled);
    // The keys of the window and of the pictures (HWPlayWidget::keyCombination);
    // false for one the window has no use for.
    bool runKey(int combination);
    // Shift with an arrow: a seek within the trip.
    bool runSeekKey(int key);
    // 9 and 0: the volume a step down or up.
    void stepVolume(int step);
    void showShortcuts();
    void savePlacement();
    LuFileInfoModel *modelOf(const QString &path) const;
    void showTripList();
    void setupTripPanel();
    void showMarks();
    const LuFileInfoModel *loadedModel(const QString &path) const;
    void updateTripOverview();
    LuRecorderClock clockOfTrip(int trip) const;
    // Stays the same across rebuilds of the list: its first file.
    void setupSpeedButtons();
    void setSpeed(QObject *button, float factor);
    void zoomAll(bool in);
    static LuGsensorSeries gsensorSeriesOf(const LuFileInfoModel &file);
    // A track the session asked for is in: what shows it is drawn again.
    void trackArrived(LuFileInfoModel *file);
    void startEnginesWhenOnScreen(int attempt);
    std::array<HWPlayWidget *, 3> panes() const;

    // Every reader of tracks shares them: the list's background reads, the
    // session's requests, the exports.
    LuPlayerCore &m_core;
    LuTrackCache &m_tracks;
    QThreadPool &m_trackPool;
    RovixMainWidgetForm *ui;
    std::unique_ptr<LuFullScreen> m_fullScreen;
    LuPlaybackSession *const m_session;
    std::unique_ptr<LuDashboardPanel> m_dashboard;
    std::unique_ptr<LuPopupMenus> m_menus;
    // Panes shown and how they are arranged.
    int m_channelCount = 1;
    int m_arrangement = 1;

    LuShortcutOverlay *m_shortcuts = nullptr;
    static constexpr int kVolumeStep = 10;
    int savedVolume = 0;

    bool m_playersStarted = false;
    LuMapView *m_map = nullptr;
    LuLibraryActions *m_library = nullptr;
    LuLibraryMode *m_libraryMode = nullptr;
    LuImportActions *m_importActions = nullptr;
    LuArchiveCheckActions *m_archiveCheck = nullptr;
    LuCardOffers *m_cardOffers = nullptr;
    LuPruneActions *m_prune = nullptr;
    LuSnapshotTaker *m_snapshots = nullptr;
    // The list's files as trips, and what is asked of them.
    LuTripSession *const m_tripSession;
    LuRecordingList *const m_list;
    LuTripView *m_tripView = nullptr;
    LuNoticeBar *m_notice = nullptr;
    LuOpenMenu *m_openMenu = nullptr;
    LuFileIntake *m_intake = nullptr;
    // The recordings of the last take played, and those of them that cannot
    // be played at all: what a failed run is said of.
    QStringList m_lastTaken;
    QStringList m_lastTakenUnplayable;
    bool m_playerProblemShown = false;
    // The export marks and this session's snapshots.
    LuEvidenceActions *m_evidence = nullptr;
    LuRedactionMode *m_redaction = nullptr;
};
