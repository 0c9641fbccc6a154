#include "RovixMainWidget.h"

#include "AppConstants.h"
#include "DraveloMapKeys.h"
#include "HWDefaultSettings.h"
#include "HWDeviceTreeView.h"
#include "HWPlayWidget.h"
#include "LuAppSettingDialog.h"
#include "LuBystanderActions.h"
#include "LuCoverWidget.h"
#include "LuDashboardPanel.h"
#include "LuFileInfoModel.h"
#include "LuFileIntake.h"
#include "LuLog.h"
#include "LuMapPage.h"
#include "LuMapView.h"
#include "LuNoticeBar.h"
#include "LuOpenMenu.h"
#include "LuPaneMenu.h"
#include "LuPaneStage.h"
#include "LuPlaybackView.h"
#include "LuPlayerCore.h"
#include "LuPopupMenus.h"
#include "LuRecordingList.h"
#include "LuSnapshotTaker.h"
#include "LuTitleBar.h"
#include "LuTrackStatusBoard.h"
#include "LuTransportControls.h"
#include "LuTripView.h"
#include "LuWindowKeys.h"
#include "RovixMainWidgetForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QtDebug>

namespace {
QString tr8(const char *source)
{
    return QCoreApplication::translate("RovixMainWidget", source);
}
}

RovixMainWidget::RovixMainWidget(LuPlayerCore &core, QWidget *parent)
    : LuBasicWidget(parent)
    , m_core(core)
    , ui(new RovixMainWidgetForm)
    , m_session(&core.session())
    , m_tripSession(&core.trips())
    , m_list(&core.list())
{
    initTitleBar();
    ui->setupUi(this);
    ui->treeView_filelist->trackStatusBoard()->setTrackReading(core.tracks(), core.trackPool());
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
    connect(m_map, &LuMapView::loadFailed, this,
            [this] { notify(tr8("地图页面无法加载，路线和位置暂不显示。详情见日志。"), true); });
    m_snapshots = new LuSnapshotTaker(this);
    connect(m_snapshots, &LuSnapshotTaker::said, this, &RovixMainWidget::notify);
    setupEvidence();
    setupControls();
    setupPaneConnections();
    setupTripPanel();
    m_transport->setEnabled(false);
    m_dashboard->reset({});
    m_intake->restore();
    showHint();
    qCDebug(lcPlayback) << "RovixMainWidget::RovixMainWidget";
}

RovixMainWidget::~RovixMainWidget()
{
    // The core outlives the window: it no longer tells it anything, nor
    // drives its panes; the list's reads for the view end here.
    disconnect(m_session, nullptr, this, nullptr);
    m_session->setPanes({{nullptr, nullptr, nullptr}});
    m_core.setLengthOf({});
    ui->treeView_filelist->trackStatusBoard()->stop();
    m_core.trackPool().waitForDone();
    m_playback->shutdownPlayers();
    delete ui;
}

void RovixMainWidget::setupFrame()
{
    m_notice = new LuNoticeBar(ui->widget_display_cover);
    m_stage = new LuPaneStage(this, ui, m_titleBar, *m_session, m_core.settings());
    ui->pushBtn_setting->hide();
    showTitle();
    connect(m_session, &LuPlaybackSession::recordingChanged, this, &RovixMainWidget::showTitle);
    connect(m_session, &LuPlaybackSession::stopped, this, &RovixMainWidget::showTitle);
    if (m_core.settings().gsensorAbsent()) {
        ui->widget_gsensor->hide();
        ui->label_gsensor_split->hide();
    }
    ui->widget_display_cover->show();
    ui->widget_display_cover->raise();
    m_titleBar->raise();
    connect(m_titleBar, &LuTitleBar::signalShowAppSetting, this, &RovixMainWidget::showAppSettingSlot);
    connect(m_titleBar, &LuTitleBar::signalButtonCloseClicked, this, &QWidget::close);
}

void RovixMainWidget::showTitle()
{
    // What plays, then the program: the desktop's task list and window
    // switcher show which recording this window holds.
    const QString program = QStringLiteral("Dravelo Player %1").arg(QLatin1String(AppConstants::kVersion));
    const LuFileInfoModel *lead = m_session->lead();
    const QString title = lead ? QStringLiteral("%1 - %2").arg(lead->fileName(), program) : program;
    m_titleBar->setTitleContent(title, 9);
    setWindowTitle(title);
}

void RovixMainWidget::setupPanes()
{
    const HWDefaultSettings &settings = m_core.settings();
    ui->horizontalSlider_volume->setValue(settings.volume());
    ui->widget_display_1->setVolume(ui->horizontalSlider_volume->value());
    ui->widget_display_2->setVolume(0);
    ui->widget_display_3->setVolume(0);
    ui->pushBtn_mute->setChecked(ui->horizontalSlider_volume->value() == 0);
    for (HWPlayWidget *pane : ui->panes()) {
        pane->setKeepRatio(settings.keepOriginalSize());
        pane->hide();
    }
}

// The parts that draw the session and take the user's acts on the panes.
void RovixMainWidget::setupControls()
{
    m_transport = new LuTransportControls(ui, *m_session, m_core.settings(), *m_snapshots, *m_evidence, this);
    m_playback = new LuPlaybackView(this, ui, *m_session, *m_tripSession, *m_stage, *m_dashboard, *m_map, *m_transport);
    connect(m_playback, &LuPlaybackView::said, this, &RovixMainWidget::notify);
    connect(m_session, &LuPlaybackSession::passedOver, this, &RovixMainWidget::showPassedOver);
    connect(m_map, &LuMapView::ready, m_playback, &LuPlaybackView::drawRoute);
    m_bystanders = new LuBystanderActions(*m_session, *m_tripSession, *m_evidence, ui->panes(), this);
    connect(m_bystanders, &LuBystanderActions::said, this, &RovixMainWidget::notify);
    m_keys = new LuWindowKeys(this, ui, *m_session, *m_transport, *m_stage, *m_evidence, *m_bystanders);
    connect(m_bystanders->mode(), &LuRedactionMode::keyUnhandled, m_keys, &LuWindowKeys::run);
    m_paneMenu = new LuPaneMenu(this, ui->widget_display_1, *m_session, m_core.settings(), *m_menus, *m_transport,
                                *m_stage, *m_evidence, *m_bystanders);
    connect(m_paneMenu, &LuPaneMenu::dialogClosed, this, &RovixMainWidget::takeKeysBack);
}

LuRedactionMode *RovixMainWidget::redaction() const
{
    return m_bystanders->mode();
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
    for (HWPlayWidget *pane : ui->panes()) {
        // A click on a picture gives it the keys, as in any player.
        pane->setFocusPolicy(Qt::ClickFocus);
        connect(pane, &HWPlayWidget::enterFullscreenSignal, m_stage, &LuPaneStage::toggleFullScreen);
        connect(pane, &HWPlayWidget::showCustomMenuSignal, m_paneMenu,
                [this](void *data) { m_paneMenu->popUp(static_cast<HWPlayWidget *>(data)); });
        connect(pane, &HWPlayWidget::playWidgetKeyEventSignal, m_keys, &LuWindowKeys::run);
        connect(pane, &HWPlayWidget::changePipeSignal, m_stage, &LuPaneStage::nextArrangement);
        connect(pane, &HWPlayWidget::captureFinishedSignal, m_snapshots, &LuSnapshotTaker::finished);
        // A finished command may have changed which rows are marked as playing.
        connect(pane, &HWPlayWidget::commandFinishedSignal, ui->treeView_filelist->viewport(),
                QOverload<>::of(&QWidget::update));
    }
    connect(ui->treeView_filelist, &HWDeviceTreeView::willDeleteFileSignal, this,
            &RovixMainWidget::willDeleteFileSlot);
}

void RovixMainWidget::on_pushBtn_open_dir_clicked()
{
    QMenu *menu = m_menus->create(this);
    m_openMenu->fill(menu);
    menu->exec(ui->pushBtn_open_dir->mapToGlobal(QPoint(0, ui->pushBtn_open_dir->height())));
    takeKeysBack();
}

void RovixMainWidget::on_treeView_filelist_doubleClicked(QModelIndex index)
{
    // A trip plays from its start.
    if (index.data(HWDeviceTreeView::TripRole).isValid())
        m_session->seekTrip(0.0, index.data(HWDeviceTreeView::TripRole).toInt());
    else
        m_session->choose(index.data(HWDeviceTreeView::FileModelRole).value<LuFileInfoModel *>());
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

// ---- window events -------------------------------------------------------------

void RovixMainWidget::resizeEvent(QResizeEvent *event)
{
    LuBasicWidget::resizeEvent(event);
    m_stage->layout();
}

void RovixMainWidget::showEvent(QShowEvent *event)
{
    LuBasicWidget::showEvent(event);
    m_stage->layout();
    // The players start once the window is on screen: it shows without
    // waiting for them, and they are ready before a file is asked for.
    if (!m_playersStarted) {
        m_playersStarted = true;
        m_playback->startWhenOnScreen();
    }
}

void RovixMainWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        m_dashboard->redraw();
    }
    // Activated without a widget to take the keys: the pictures take them.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && playState() != Stopped)
        m_playback->takeKeysForPictures();
    LuBasicWidget::changeEvent(event);
}

void RovixMainWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (m_stage->fullScreen())
            m_stage->leaveFullScreen();
        return;
    }
    // The window holds the keys while a switch hides the pictures: the same
    // keys do the same there.
    if (!m_keys->run(HWPlayWidget::keyCombination(event)))
        LuBasicWidget::keyPressEvent(event);
}

void RovixMainWidget::closeEvent(QCloseEvent *event)
{
    qCDebug(lcPlayback) << "RovixMainWidget::closeEvent";
    m_stage->savePlacement();
    m_session->stop();
    // libmpv must let go of the panes' windows before they are destroyed.
    m_playback->shutdownPlayers();
    event->accept();
    QCoreApplication::exit(0);
}

void RovixMainWidget::restorePlacement()
{
    m_stage->restorePlacement();
}

void RovixMainWidget::showAppSettingSlot()
{
    qCDebug(lcPlayback) << "RovixMainWidget::showAppSettingSlot";
    // Deletes itself once closed.
    auto *dialog = new LuAppSettingDialog(this);
    // Every choice shows at once, playing or paused: the unit (and its
    // wording) in the dashboard, the trip rows and the chart; the map page
    // in the user's language and of the map chosen.
    const auto showUnit = [this] {
        m_dashboard->redraw();
        m_tripView->rebuild();
    };
    connect(dialog, &LuAppSettingDialog::languageChanged, this, showUnit);
    connect(dialog, &LuAppSettingDialog::speedUnitChanged, this, showUnit);
    connect(dialog, &LuAppSettingDialog::languageChanged, m_map, &LuMapView::reload);
    connect(dialog, &LuAppSettingDialog::mapTypeChanged, m_map, &LuMapView::reload);
    connect(dialog, &LuAppSettingDialog::mapSourcesChanged, m_map, &LuMapView::reload);
    dialog->setMapAvailability([](int mapType) {
        return !LuMapPage::choose(mapType, 1, DraveloMapKeys::kHasGoogleKey, DraveloMapKeys::kHasBaiduKey).fellBack;
    });
    emit settingsOpened(dialog);
    dialog->exec();
    takeKeysBack();
}

void RovixMainWidget::takeKeysBack()
{
    // Nor does it stack one that a menu opened over the window: such a
    // dialog keeps the keys, and stays in front.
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
