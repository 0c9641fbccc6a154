#include "RovixMainWidget.h"

#include "AppConstants.h"
#include "DraveloMapKeys.h"
#include "HWDefaultSettings.h"
#include "HWDeviceTreeView.h"
#include "LuTrackStatusBoard.h"
#include "HWPlayWidget.h"
#include "LuAppSettingDialog.h"
#include "LuCatalogDatabase.h"
#include "LuCoverWidget.h"
#include "LuDashboardPanel.h"
#include "LuFileIntake.h"
#include "LuFileInfoModel.h"
#include "LuHttpServer.h"
#include "LuPlayerCore.h"
#include "LuLog.h"
#include "LuCardOffers.h"
#include "LuImportActions.h"
#include "LuArchiveCheckActions.h"
#include "LuCatalogService.h"
#include "LuLibraryActions.h"
#include "LuLibraryMode.h"
#include "LuLibraryView.h"
#include "LuMapPage.h"
#include "LuEvidenceActions.h"
#include "LuFullScreen.h"
#include "LuMapView.h"
#include "LuSnapshotTaker.h"
#include "LuNoticeBar.h"
#include "LuOpenMenu.h"
#include "LuProgressSlider.h"
#include "LuTitleBar.h"
#include "LuTripSession.h"
#include "LuUpdateNotice.h"
#include "LuPaneLayout.h"
#include "LuPopupMenus.h"
#include "LuRecordingList.h"
#include "RovixMainWidgetForm.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QtDebug>

#include <algorithm>



namespace {
const char kContext[] = "RovixMainWidget";

QString tr8(const char *source)
{
    return QCoreApplication::translate(kContext, source);
}
}

RovixMainWidget::RovixMainWidget(LuPlayerCore &core, QWidget *parent)
    : LuBasicWidget(parent)
    , m_core(core)
    , m_tracks(core.tracks())
    , m_trackPool(core.trackPool())
    , ui(new RovixMainWidgetForm)
    , m_session(&core.session())
    , m_tripSession(&core.trips())
    , m_list(&core.list())
{
    initTitleBar();
    ui->setupUi(this);
    ui->treeView_filelist->trackStatusBoard()->setTrackReading(m_tracks, m_trackPool);
    setupFrame();
    setupIntake();
    setupShortcuts();
    setAcceptDrops(true);
    qRegisterMetaType<LuGPSModel>("LuGPSModel");
    setupPanes();
    QMetaObject::connectSlotsByName(this);
    m_map = new LuMapView(ui->webview, this);
    m_dashboard = std::make_unique<LuDashboardPanel>(ui, m_map);
    m_menus = std::make_unique<LuPopupMenus>();
    connect(m_map, &LuMapView::ready, this, &RovixMainWidget::drawRoute);
    connect(m_map, &LuMapView::loadFailed, this, [this] {
        notify(tr8("地图页面无法加载，路线和位置暂不显示。详情见日志。"), true);
    });
    m_snapshots = new LuSnapshotTaker(this);
    connect(m_snapshots, &LuSnapshotTaker::said, this, &RovixMainWidget::notify);
    setupSession();
    setupEvidence();
    setupPaneConnections();
    setupRedaction();
    setupSpeedButtons();
    setupTripPanel();
    setupTitleBarConnections();
    setPlaybackControlsEnabled(false);
    m_dashboard->reset({});
    m_intake->restore();
    setupLibrary();
    showHint();
    qCDebug(lcPlayback) << "RovixMainWidget::RovixMainWidget";
    sendUsageRecord(LuHttpServer::buildServiceAddress());
}

void RovixMainWidget::setupFrame()
{
    m_notice = new LuNoticeBar(ui->widget_display_cover);
    m_fullScreen.reset(new LuFullScreen(
        this, {ui->widget_left, ui->widget_right, ui->label_main_split, ui->widget_navigate, m_titleBar}));
    ui->pushBtn_setting->hide();
    showTitle();
    if (HWDefaultSettings::instance()->gsensorAbsent()) {
        ui->widget_gsensor->hide();
        ui->label_gsensor_split->hide();
    }
    ui->widget_display_cover->show();
    ui->widget_display_cover->raise();
    m_titleBar->raise();
}

void RovixMainWidget::showTitle()
{
    // What plays, then the program: the desktop's task list and window
    // switcher show which recording this window holds.
    const QString program = QStringLiteral("Dravelo Player %1").arg(QLatin1String(AppConstants::kVersion));
    const LuFileInfoModel *lead = m_session ? m_session->lead() : nullptr;
    const QString title = lead ? QStringLiteral("%1 - %2").arg(lead->fileName(), program) : program;
    m_titleBar->setTitleContent(title, 9);
    setWindowTitle(title);
}

void RovixMainWidget::setupPanes()
{
    HWDefaultSettings *settings = HWDefaultSettings::instance();
    ui->horizontalSlider_volume->setValue(settings->volume());
    ui->widget_display_1->setVolume(ui->horizontalSlider_volume->value());
    ui->widget_display_2->setVolume(0);
    ui->widget_display_3->setVolume(0);
    ui->pushBtn_mute->setChecked(ui->horizontalSlider_volume->value() == 0);
    for (HWPlayWidget *pane : panes()) {
        pane->setKeepRatio(settings->keepOriginalSize());
        pane->hide();
    }
}

void RovixMainWidget::setupLibrary()
{
    openLibrary();
    m_libraryMode = new LuLibraryMode(ui->libraryView, ui->widget_display_cover, ui->tabs_list, ui->libraryPage, this);
    connect(ui->tabs_list, &QTabWidget::currentChanged, this, [this](int tab) {
        const bool chosen = ui->tabs_list->widget(tab) == ui->libraryPage;
        m_library->setShown(chosen);
        m_libraryMode->setChosen(chosen);
    });
    connect(m_session, &LuPlaybackSession::stateChanged, m_libraryMode,
            [this](LuPlaybackSession::State state) { m_libraryMode->setWatching(state != LuPlaybackSession::State::Stopped); });
    // A card imported from the open menu: the library looks at the archive
    // again.
    m_importActions = new LuImportActions(this);
    connect(m_openMenu, &LuOpenMenu::importCard, m_importActions, &LuImportActions::openDialog);
    connect(m_importActions, &LuImportActions::imported, this, [this] { m_library->reindex(); });
    setupArchiveCheck();
    setupArchiveUpkeep();
}

void RovixMainWidget::setupArchiveCheck()
{
    // What the checks found marks the library's drives; a recording found
    // damaged is played or exported only once the user says so.
    m_archiveCheck = new LuArchiveCheckActions(this);
    connect(m_openMenu, &LuOpenMenu::checkArchive, m_archiveCheck, &LuArchiveCheckActions::openDialog);
    connect(m_archiveCheck, &LuArchiveCheckActions::marksChanged, ui->libraryView, &LuLibraryView::setCheckMarks);
    connect(m_importActions, &LuImportActions::imported, m_archiveCheck, &LuArchiveCheckActions::readMarks);
    m_archiveCheck->guard(m_session);
    m_evidence->setBeforeExport(
        [this](const QStringList &files) { return m_archiveCheck->confirmUse(files, LuArchiveCheckActions::Export); });
    m_archiveCheck->readMarks();
}

void RovixMainWidget::openLibrary()
{
    // A drive, or a moment of it, plays as files taken into the list do.
    const auto play = [this](const QStringList &paths, const QString &file, double second) {
        m_intake->take(paths, [this, file, second](const LuFileIntake::Taken &taken) {
            LuFileInfoModel *from = file.isEmpty() ? nullptr : modelOf(file);
            m_session->start(from ? from : taken.first, from ? second : 0.0, true);
        });
    };
    const QString chosen = HWDefaultSettings::instance()->libraryLocation();
    const QString location = chosen.isEmpty() ? LuCatalogDatabase::defaultPath() : chosen;
    m_library = new LuLibraryActions(ui->libraryView, m_map, location, play, this);
    // The index reads new recordings' tracks through the player's cache and
    // pool (the core outlives the window), after the window's own requests.
    m_library->service()->setTrackReading(&m_tracks, &m_trackPool, LuTrackCache::IndexPriority);
    connect(m_library, &LuLibraryActions::wantsShown, this, [this] { ui->tabs_list->setCurrentWidget(ui->libraryPage); });
    // What writes the library is offered only to an account that may.
    m_openMenu->setImportOffered(m_library->writable());
    connect(m_library, &LuLibraryActions::writableChanged, m_openMenu, &LuOpenMenu::setImportOffered);
    if (m_cardOffers) {
        m_cardOffers->setOffered(m_library->writable());
        connect(m_library, &LuLibraryActions::writableChanged, m_cardOffers, &LuCardOffers::setOffered);
    }
    m_library->start();
    if (ui->tabs_list->currentWidget() == ui->libraryPage)
        m_library->setShown(true);
}

void RovixMainWidget::switchLibrary()
{
    qCDebug(lcPlayback) << "RovixMainWidget::switchLibrary";
    // The old library's threads end on their own; playback goes on.
    m_library->retire();
    delete m_library;
    m_library = nullptr;
    ui->libraryView->startOver();
    m_map->clearDrives();
    openLibrary();
}

void RovixMainWidget::sendUsageRecord(const QString &serviceAddress)
{
    // Asynchronous, so the window never waits; the answer may come at any
    // moment, so the notice it asks for is a note over the pictures, not a
    // dialog that takes the keys from whatever the user is doing then.
    auto *client = new LuHttpServer(serviceAddress, this);
    client->uploadUseRecord([this](bool ok, const QJsonObject &answer, const QString &remark) {
        if (LuUpdateNotice::onAnswer(ok, answer, remark))
            notify(LuUpdateNotice::message(), false);
    });
}

RovixMainWidget::~RovixMainWidget()
{
    // The core outlives the window: it no longer tells it anything, nor
    // drives its panes; the list's reads for the view end here.
    disconnect(m_session, nullptr, this, nullptr);
    m_session->setPanes({{nullptr, nullptr, nullptr}});
    m_core.setLengthOf({});
    ui->treeView_filelist->trackStatusBoard()->stop();
    m_trackPool.waitForDone();
    shutdownPlayers();
    delete ui;
}

std::array<HWPlayWidget *, 3> RovixMainWidget::panes() const
{
    return {{ui->widget_display_1, ui->widget_display_2, ui->widget_display_3}};
}

void RovixMainWidget::setupShortcuts()
{
    auto *settingsShortcut = new QShortcut(QKeySequence(QStringLiteral("ctrl+,")), this);
    connect(settingsShortcut, &QShortcut::activated, this, &RovixMainWidget::showAppSettingSlot);
    auto *openShortcut = new QShortcut(QKeySequence(QStringLiteral("ctrl+n")), this);
    connect(openShortcut, &QShortcut::activated, m_openMenu, &LuOpenMenu::chooseFiles);
    auto *folderShortcut = new QShortcut(QKeySequence(QStringLiteral("ctrl+shift+n")), this);
    connect(folderShortcut, &QShortcut::activated, m_openMenu, &LuOpenMenu::chooseFolder);
}

void RovixMainWidget::setupPaneConnections()
{
    HWPlayWidget *lead = ui->widget_display_1;
    connect(lead, &HWPlayWidget::playStartSignal, this, &RovixMainWidget::playStartSlot);
    connect(lead, &HWPlayWidget::sigUpdateFileAttribute, this, &RovixMainWidget::slotUpdateFileAttribute);
    connect(lead, &HWPlayWidget::updateVideoProgressSignal, this, &RovixMainWidget::updateVideoProgressSlot);
    connect(lead, &HWPlayWidget::playEndSignal, this, &RovixMainWidget::playEndSlot);
    connect(lead, &HWPlayWidget::playerUnavailableSignal, this, &RovixMainWidget::playerUnavailableSlot);
    // The lead's own length only: a side file's would stretch the trip.
    connect(lead, &HWPlayWidget::updateVideoDurationSignal, this, &RovixMainWidget::updateVideoDurationSlot);
    for (HWPlayWidget *pane : panes()) {
        // A click on a picture gives it the keys, as in any player.
        pane->setFocusPolicy(Qt::ClickFocus);
        connect(pane, &HWPlayWidget::enterFullscreenSignal, this, &RovixMainWidget::on_pushBtn_fullscreen_clicked);
        connect(pane, &HWPlayWidget::showCustomMenuSignal, this, &RovixMainWidget::showCustomMenuSlot);
        connect(pane, &HWPlayWidget::playWidgetKeyEventSignal, this, &RovixMainWidget::playWidgetKeyEventSlot);
        connect(pane, &HWPlayWidget::changePipeSignal, this, &RovixMainWidget::on_pushBtn_pipe_clicked);
        connect(pane, &HWPlayWidget::captureFinishedSignal, m_snapshots, &LuSnapshotTaker::finished);
        // A finished command may have changed which rows are marked as playing.
        connect(pane, &HWPlayWidget::commandFinishedSignal, ui->treeView_filelist->viewport(),
                QOverload<>::of(&QWidget::update));
    }
    connect(ui->treeView_filelist, &HWDeviceTreeView::willDeleteFileSignal, this,
            &RovixMainWidget::willDeleteFileSlot);
    connect(ui->horizontalSlider_progress, &LuProgressSlider::posChangedSignal, this,
            &RovixMainWidget::posChangedSlot);
}

void RovixMainWidget::setupTitleBarConnections()
{
    connect(m_titleBar, &LuTitleBar::signalShowAppSetting, this, &RovixMainWidget::showAppSettingSlot);
    connect(m_titleBar, &LuTitleBar::signalButtonCloseClicked, this, &RovixMainWidget::willCloseSlot);
}

// ---- file intake -----------------------------------------------------------

void RovixMainWidget::on_pushBtn_open_dir_clicked()
{
    QMenu *menu = m_menus->create(this);
    m_openMenu->fill(menu);
    menu->exec(ui->pushBtn_open_dir->mapToGlobal(QPoint(0, ui->pushBtn_open_dir->height())));
    takeKeysBack();
}

void RovixMainWidget::willDeleteFileSlot(QModelIndex index)
{
    auto *model = index.data(HWDeviceTreeView::FileModelRole).value<LuFileInfoModel *>();
    if (!model || !m_list->files().contains(model))
        return;
    m_session->forget(model);
    // A file the user chose and still waited for loses it here (the pointer
    // nulls itself), so the removed file never starts.
    m_intake->remove(model);
}

void RovixMainWidget::slotUpdateFileAttribute(int64_t filesize, int width, int height)
{
    Q_UNUSED(filesize);
    LuFileInfoModel *lead = playing()[0];
    if (!lead)
        return;
    lead->setVideoSize(width, height);
    m_dashboard->showFileFacts(QFileInfo(lead->filePath()).size(), width, height);
}

void RovixMainWidget::showCustomMenuSlot(void *data)
{
    auto *pane = static_cast<HWPlayWidget *>(data);
    if (playState() == Stopped || ui->widget_display_1->isFullScreen() || !pane)
        return;
    QMenu *menu = m_menus->create(pane);
    menu->addAction(tr8("播放/暂停"), this, &RovixMainWidget::on_pushBtn_play_clicked);
    menu->addAction(tr8("停止"), this, &RovixMainWidget::on_pushBtn_stop_clicked);
    menu->addAction(ui->widget_display_1->isKeepRatio() ? tr8("铺满屏幕") : tr8("保持画面比例"), this,
                    &RovixMainWidget::keepVideoAspectSlot);
    menu->addAction(tr8("拍照"), this, &RovixMainWidget::on_pushBtn_capture_clicked);
    menu->addAction(tr8("下一帧"), this, &RovixMainWidget::stepForwardSlot);
    menu->addAction(tr8("上一帧"), this, &RovixMainWidget::stepBackwardSlot);
    if (playing()[1])
        menu->addAction(tr8("通道偏移…"), this, &RovixMainWidget::showChannelOffsetSlot);
    LuPopupMenus::addArrangements(menu, LuPaneLayout::arrangements(m_channelCount), m_arrangement,
                                  [this](int arrangement) { setArrangementSlot(arrangement); });
    m_evidence->addTo(menu);
    menu->addAction(tr8("遮挡路人…"), this, [this, pane] { hideBystanders(pane); })
        ->setEnabled(inMark() >= 0 && outMark() > inMark());
    menu->addAction(tr8("全屏"), this, &RovixMainWidget::on_pushBtn_fullscreen_clicked);
    menu->exec(QCursor::pos());
}

// ---- window events -------------------------------------------------------------

void RovixMainWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        m_dashboard->redraw();
    }
    // Activated without a widget to take the keys: the pictures take them.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && playState() != Stopped)
        takeKeysForPictures();
    LuBasicWidget::changeEvent(event);
}

void RovixMainWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (m_fullScreen->active())
            leaveFullScreen();
        return;
    }
    // The window holds the keys while a switch hides the pictures: the same
    // keys do the same there.
    if (!runKey(HWPlayWidget::keyCombination(event)))
        LuBasicWidget::keyPressEvent(event);
}

void RovixMainWidget::shutdownPlayers()
{
    for (HWPlayWidget *pane : panes())
        pane->shutdownPlayer();
}

void RovixMainWidget::willCloseSlot()
{
    savePlacement();
    doExit();
    shutdownPlayers();
    QCoreApplication::exit(0);
}

void RovixMainWidget::closeEvent(QCloseEvent *event)
{
    qCDebug(lcPlayback) << "RovixMainWidget::closeEvent";
    savePlacement();
    doExit();
    // libmpv must let go of the panes' windows before they are destroyed.
    shutdownPlayers();
    event->accept();
    QCoreApplication::exit(0);
}

void RovixMainWidget::showAppSettingSlot()
{
    HWDefaultSettings::instance()->mapType();
    qCDebug(lcPlayback) << "RovixMainWidget::showAppSettingSlot";
    // Deletes itself once closed.
    auto *dialog = new LuAppSettingDialog(this);
    // Every choice shows at once, playing or paused: the unit (and its
    // wording) in the dashboard, the trip rows and the chart; the map page
    // in the user's language and of the map chosen.
    const auto showUnit = [this] {
        m_dashboard->redraw();
        showTripList();
    };
    connect(dialog, &LuAppSettingDialog::languageChanged, this, showUnit);
    connect(dialog, &LuAppSettingDialog::speedUnitChanged, this, showUnit);
    connect(dialog, &LuAppSettingDialog::languageChanged, m_map, &LuMapView::reload);
    connect(dialog, &LuAppSettingDialog::mapTypeChanged, m_map, &LuMapView::reload);
    connect(dialog, &LuAppSettingDialog::mapSourcesChanged, m_map, &LuMapView::reload);
    connect(dialog, &LuAppSettingDialog::archiveFolderChanged, this, [this] {
        m_library->reindex();
        m_archiveCheck->readMarks();
    });
    connect(dialog, &LuAppSettingDialog::libraryLocationChanged, this, &RovixMainWidget::switchLibrary);
    dialog->setMapAvailability([](int mapType) {
        return !LuMapPage::choose(mapType, 1, DraveloMapKeys::kHasGoogleKey, DraveloMapKeys::kHasBaiduKey).fellBack;
    });
    connectArchiveRules(dialog);
    dialog->exec();
    takeKeysBack();
}

void RovixMainWidget::takeKeysBack()
{
    // Without a window manager nobody gives the keys back to the window
    // when a dialog of ours closes, nor stacks one that a menu opened over
    // the window: such a dialog keeps them, and stays in front.
    if (!isVisible())
        return;
    for (QDialog *dialog : findChildren<QDialog *>()) {
        if (dialog->isWindow() && dialog->isVisible()) {
            dialog->raise();
            dialog->activateWindow();
            return;
        }
    }
    raise();
    activateWindow();
}
