#pragma once

#include "LuBasicWidget.h"
#include "LuPlaybackSession.h"

#include <QList>
#include <QModelIndex>
#include <QStringList>

#include <memory>

class LuAppSettingDialog;
class LuBystanderActions;
class LuDashboardPanel;
class LuEvidenceActions;
class LuExportDialog;
class LuFileInfoModel;
class LuFileIntake;
class LuMapView;
class LuNoticeBar;
class LuOpenMenu;
class LuPaneMenu;
class LuPaneStage;
class LuPlaybackView;
class LuPlayerCore;
class LuPopupMenus;
class LuRecordingList;
class LuRedactionMode;
class LuSnapshotTaker;
class LuTransportControls;
class LuTripIndex;
class LuTripSession;
class LuTripView;
class LuWindowKeys;
class RovixMainWidgetForm;

// The player's single top-level window: it shows what the player's core
// holds (the list, the trips, the playback session) and forwards the
// user's acts to it. What it shows is drawn by parts of its own, each made
// in a named step: the panes' stage, the playback view, the transport
// controls, the keys and the pictures' menu, the evidence marks, hiding
// bystanders, the trip view; the library and the archive's upkeep beside
// it are made by the application.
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
    LuFileInfoModel *leadFile() const { return m_session->playing()[0]; }
    LuFileInfoModel *secondFile() const { return m_session->playing()[1]; }
    LuFileInfoModel *thirdFile() const { return m_session->playing()[2]; }
    int playState() const { return int(m_session->state()); }
    LuPlaybackSession *session() const { return m_session; }
    const LuTripIndex &trips() const;
    RovixMainWidgetForm *form() const { return ui; }
    // Where the window was at the last close, moved onto a screen that
    // exists now; maximised again if it was.
    void restorePlacement();
    // The note shown over the pictures (where a snapshot went, what failed).
    const LuNoticeBar *notice() const { return m_notice; }
    LuOpenMenu *openMenu() const { return m_openMenu; }
    LuMapView *map() const { return m_map; }
    // Where recordings enter the list, read off the window's thread.
    LuFileIntake *intake() const { return m_intake; }
    // The panes' arrangement and full screen; the controls under them.
    LuPaneStage *stage() const { return m_stage; }
    LuTransportControls *transport() const { return m_transport; }
    // The export marks and this session's snapshots.
    LuEvidenceActions *evidence() const { return m_evidence; }
    // Hiding bystanders on a pane's paused picture, over the marked range.
    LuRedactionMode *redaction() const;

public slots:
    // Says in the window (and the log) what happened: a note, or a problem
    // the user must act on.
    void notify(const QString &text, bool problem);
    void on_pushBtn_open_dir_clicked();
    void on_treeView_filelist_doubleClicked(QModelIndex index);
    void willDeleteFileSlot(QModelIndex index);
    void showAppSettingSlot();

signals:
    // The settings dialog is about to show: what follows its choices
    // connects to it.
    void settingsOpened(LuAppSettingDialog *dialog);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setupFrame();
    // "NAME - Dravelo Player V…" while NAME plays in the large pane.
    void showTitle();
    void setupPanes();
    void setupIntake();
    // Takes the recordings among `paths`, says what was left out; the first
    // one taken plays.
    void takeRecordings(const QStringList &paths);
    // How to add recordings, while the list is empty and nothing is read.
    void showHint();
    void showPassedOver(const QStringList &paths, bool gaveUp);
    void setupEvidence();
    void setupControls();
    void setupShortcuts();
    void setupPaneConnections();
    void setupTripPanel();
    // The bar and the chart show the marks of the trip playing only.
    void showMarks();
    // Without a window manager nobody gives the keys back to the window
    // when a dialog of ours closes.
    void takeKeysBack();

    // Every reader of tracks shares the core's cache and pool: the list's
    // background reads, the session's requests, the exports.
    LuPlayerCore &m_core;
    RovixMainWidgetForm *ui;
    LuPlaybackSession *const m_session;
    // The list's files as trips, and what is asked of them.
    LuTripSession *const m_tripSession;
    LuRecordingList *const m_list;
    std::unique_ptr<LuDashboardPanel> m_dashboard;
    std::unique_ptr<LuPopupMenus> m_menus;
    bool m_playersStarted = false;
    LuMapView *m_map = nullptr;
    LuSnapshotTaker *m_snapshots = nullptr;
    LuPaneStage *m_stage = nullptr;
    LuPlaybackView *m_playback = nullptr;
    LuTransportControls *m_transport = nullptr;
    LuWindowKeys *m_keys = nullptr;
    LuPaneMenu *m_paneMenu = nullptr;
    LuEvidenceActions *m_evidence = nullptr;
    LuBystanderActions *m_bystanders = nullptr;
    LuTripView *m_tripView = nullptr;
    LuNoticeBar *m_notice = nullptr;
    LuOpenMenu *m_openMenu = nullptr;
    LuFileIntake *m_intake = nullptr;
    // The recordings of the last take played, and those of them that cannot
    // be played at all: what a failed run is said of.
    QStringList m_lastTaken;
    QStringList m_lastTakenUnplayable;
};
