#include "RovixMainWidget.h"

#include "AppConstants.h"
#include "DraveloMapKeys.h"
#include "HWDefaultSettings.h"
#include "HWAlertDialog.h"
#include "HWDeviceTreeView.h"
#include "HWPlayWidget.h"
#include "LuAppSettingDialog.h"
#include "LuChannelStart.h"
#include "LuCoverWidget.h"
#include "LuDropFilter.h"
#include "LuFileInfoModel.h"
#include "LuHttpServer.h"
#include "LuLog.h"
#include "LuMapPage.h"
#include "LuNoticeBar.h"
#include "LuProgressSlider.h"
#include "LuTitleBar.h"
#include "LuTripEvidence.h"
#include "LuTripIndex.h"
#include "LuTripSession.h"
#include "LuUpdateNotice.h"
#include "LuPaneLayout.h"
#include "RovixMainWidgetForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QStandardItemModel>
#include <QWebEngineView>
#include <QtDebug>

#include <algorithm>

namespace {
const char kAutoStopFalse[] = ".............auto stop is false";
const char kContext[] = "RovixMainWidget";

QString tr8(const char *source)
{
    return QCoreApplication::translate(kContext, source);
}
}

RovixMainWidget::RovixMainWidget(QWidget *parent)
    : LuBasicWidget(parent)
    , ui(new RovixMainWidgetForm)
    , m_tripSession(new LuTripSession)
    , m_evidence(new LuTripEvidence)
{
    initTitleBar();
    ui->setupUi(this);
    m_notice = new LuNoticeBar(ui->widget_display_cover);
    m_titleBar->raise();
    ui->pushBtn_setting->hide();

    const QString title = QStringLiteral("Dravelo Player %1").arg(QLatin1String(AppConstants::kVersion));
    m_titleBar->setTitleContent(title, 9);
    setWindowTitle(title);

    setupShortcuts();
    setAcceptDrops(true);
    setToolTips();
    qRegisterMetaType<LuGPSModel>("LuGPSModel");

    HWDefaultSettings *settings = HWDefaultSettings::instance();
    ui->horizontalSlider_volume->setValue(settings->volume());
    ui->widget_display_1->setVolume(ui->horizontalSlider_volume->value());
    ui->widget_display_2->setVolume(0);
    ui->widget_display_3->setVolume(0);
    ui->pushBtn_mute->setChecked(ui->horizontalSlider_volume->value() == 0);

    QMetaObject::connectSlotsByName(this);
    setupChannelClock();
    setupPaneConnections();
    setupTripPanel();
    setupTitleBarConnections();
    connect(ui->webview, &QWebEngineView::loadFinished, this, &RovixMainWidget::mapLoadFinishedSlot);
    setPlaybackControlsEnabled(false);
    resetDashboard();

    if (settings->gsensorAbsent()) {
        ui->widget_gsensor->hide();
        ui->label_gsensor_split->hide();
    }

    const bool keep = settings->keepOriginalSize();
    for (HWPlayWidget *pane : panes())
        pane->setKeepRatio(keep);
    for (HWPlayWidget *pane : panes())
        pane->hide();
    ui->widget_display_cover->show();
    ui->widget_display_cover->raise();
    m_titleBar->raise();

    restoreFileList();
    qCDebug(lcPlayback) << "RovixMainWidget::RovixMainWidget";
    checkClientIdentify();
}

void RovixMainWidget::checkClientIdentify()
{
    // Lives as long as the process; asynchronous, so the window never waits.
    auto *client = new LuHttpServer;
    client->uploadUseRecord([](bool ok, const QJsonObject &answer, const QString &remark) {
        if (LuUpdateNotice::onAnswer(ok, answer, remark))
            HWAlertDialog::information(nullptr, LuUpdateNotice::title(), LuUpdateNotice::message());
    });
}

RovixMainWidget::~RovixMainWidget()
{
    shutdownPlayers();
    qDeleteAll(m_recordings);
    m_recordings.clear();
    m_tripSession->clear();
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
    connect(openShortcut, &QShortcut::activated, this, &RovixMainWidget::on_pushBtn_open_dir_clicked);
}

void RovixMainWidget::setupPaneConnections()
{
    HWPlayWidget *lead = ui->widget_display_1;
    connect(lead, &HWPlayWidget::playStartSignal, this, &RovixMainWidget::playStartSlot);
    connect(lead, &HWPlayWidget::sigUpdateFileAttribute, this, &RovixMainWidget::slotUpdateFileAttribute);
    connect(lead, &HWPlayWidget::updateVideoProgressSignal, this, &RovixMainWidget::updateVideoProgressSlot);
    connect(lead, &HWPlayWidget::playEndSignal, this, &RovixMainWidget::playEndSlot);
    connect(lead, &HWPlayWidget::playerUnavailableSignal, this, &RovixMainWidget::playerUnavailableSlot);
    for (HWPlayWidget *pane : panes()) {
        // A click on a picture gives it the keys, as in any player.
        pane->setFocusPolicy(Qt::ClickFocus);
        connect(pane, &HWPlayWidget::updateVideoDurationSignal, this, &RovixMainWidget::updateVideoDurationSlot);
        connect(pane, &HWPlayWidget::enterFullscreenSignal, this, &RovixMainWidget::on_pushBtn_fullscreen_clicked);
        connect(pane, &HWPlayWidget::showCustomMenuSignal, this, &RovixMainWidget::showCustomMenuSlot);
        connect(pane, &HWPlayWidget::playWidgetKeyEventSignal, this, &RovixMainWidget::playWidgetKeyEventSlot);
        connect(pane, &HWPlayWidget::changePipeSignal, this, &RovixMainWidget::on_pushBtn_pipe_clicked);
        connect(pane, &HWPlayWidget::captureFinishedSignal, this, &RovixMainWidget::captureFinishedSlot);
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

void RovixMainWidget::setToolTips()
{
    ui->pushBtn_open_dir->setToolTip(tr8("添加文件"));
    ui->pushBtn_fullscreen->setToolTip(tr8("全屏播放"));
    ui->pushBtn_capture->setToolTip(tr8("抓拍图片"));
    ui->pushBtn_lastFrame->setToolTip(tr8("上一个"));
    ui->pushBtn_play->setToolTip(tr8("播放/暂停"));
    ui->pushBtn_nextFrame->setToolTip(tr8("下一个"));
    ui->pushBtn_stop->setToolTip(tr8("停止"));
    ui->pushBtn_zoom_in->setToolTip(tr8("缩小"));
    ui->pushBtn_zoom_out->setToolTip(tr8("放大"));
    ui->pushBtn_mute->setToolTip(tr8("静音"));
    ui->pushBtn_speed_slow_2->setToolTip(tr8("慢放(较慢)"));
    ui->pushBtn_speed_slow_1->setToolTip(tr8("慢放"));
    ui->pushBtn_speed_normal->setToolTip(tr8("普通速度"));
    ui->pushBtn_speed_fast_1->setToolTip(tr8("快放"));
    ui->pushBtn_speed_fast_2->setToolTip(tr8("快放(较快)"));
    ui->pushBtn_speed_fast_3->setToolTip(tr8("快放(非常快)"));
}

// ---- file intake -----------------------------------------------------------

void RovixMainWidget::restoreFileList()
{
    const QStringList stored = HWDefaultSettings::instance()->lastFileList();
    for (const QString &path : stored) {
        if (QFileInfo::exists(path))
            addFilePath(path);
    }
    if (!stored.isEmpty())
        rebuildFileList();
}

void RovixMainWidget::addFilePath(const QString &path)
{
    const QFileInfo info(path);
    qCDebug(lcPlayback) << "RovixMainWidget::addFilePath" << path << info.fileName() << info.absoluteFilePath();
    // Ten thousand files at once: the look-up must not walk the list.
    if (m_tripSession->contains(QDir::toNativeSeparators(info.absoluteFilePath())))
        return;
    auto *model = new LuFileInfoModel(info.fileName(), info.absoluteFilePath());
    if (m_tripSession->contains(model->filePath())) {
        delete model;
        return;
    }
    // Only the files playing carry the mark.
    for (LuFileInfoModel *file : m_playing)
        if (file)
            file->setPlayingMark(false);
    m_recordings.append(model);
    m_tripSession->add(model);
}

void RovixMainWidget::rebuildFileList()
{
    LuFileInfoModel::groupRecordings(m_recordings);
    QStringList paths;
    paths.reserve(m_recordings.size());
    for (const LuFileInfoModel *file : qAsConst(m_recordings))
        paths << file->filePath();
    HWDefaultSettings::instance()->setLastFileList(paths);
    // A nudge lives as long as its recording is in the list.
    QStringList keys;
    for (const LuFileInfoModel *file : qAsConst(m_recordings))
        keys << LuChannelStart::recordingKey({file->filePath(), file->firstSiblingPath(), file->secondSiblingPath()});
    HWDefaultSettings::instance()->keepChannelNudgesOf(keys);
    showTripList();
}

void RovixMainWidget::openFiles(const QStringList &paths)
{
    takeRecordings(paths);
}

void RovixMainWidget::on_pushBtn_open_dir_clicked()
{
    HWDefaultSettings *settings = HWDefaultSettings::instance();
    const QStringList files = QFileDialog::getOpenFileNames(
        this, tr8("打开文件"), settings->videoDir(),
        tr8("录像") + QStringLiteral(" (*.mp4 *.MP4 *.mov *.MOV *.ts *.TS *.avi *.AVI);;") + tr8("所有文件")
            + QStringLiteral(" (*)"));
    takeKeysBack();
    if (files.isEmpty())
        return;
    if (takeRecordings(files))
        settings->setVideoDir(QFileInfo(files.first()).absolutePath());
}

void RovixMainWidget::dragEnterEvent(QDragEnterEvent *event)
{
    // Named as a recording, or holding one: a look at the first few files'
    // first bytes, never at thousands of them.
    bool any = !LuDropFilter::supportedPaths(event->mimeData()).isEmpty();
    const QStringList paths = LuDropFilter::localPaths(event->mimeData());
    for (int i = 0; !any && i < std::min(int(paths.size()), 16); ++i)
        any = LuDropFilter::classify(paths.at(i)) == LuDropFilter::Recording;
    if (any)
        event->acceptProposedAction();
}

void RovixMainWidget::dropEvent(QDropEvent *event)
{
    const QStringList paths = LuDropFilter::localPaths(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    takeRecordings(paths);
}

void RovixMainWidget::willDeleteFileSlot(QModelIndex index)
{
    if (!index.isValid())
        return;
    auto *model = index.data(HWDeviceTreeView::FileModelRole).value<LuFileInfoModel *>();
    if (!model || !m_recordings.contains(model))
        return;
    if (model == m_playing[0] || model == m_playing[1] || model == m_playing[2]) {
        qCDebug(lcPlayback) << "RovixMainWidget::willDeleteFileSlot" << kAutoStopFalse;
        autoStop = false;
        stopPlay();
    }
    if (LuFileInfoModel *prev = model->prevFile())
        prev->setNextFile(nullptr);
    if (LuFileInfoModel *next = model->nextFile())
        next->setPrevFile(nullptr);
    m_recordings.removeAll(model);
    m_tripSession->remove(model);
    // A switch still waiting for the lead pane's end report loses its target
    // here (the pointer nulls itself), so the removed file never starts.
    delete model;
    rebuildFileList();
}

void RovixMainWidget::slotUpdateFileAttribute(int64_t filesize, int width, int height)
{
    Q_UNUSED(filesize);
    LuFileInfoModel *lead = m_playing[0];
    if (!lead)
        return;
    lead->setVideoSize(width, height);
    ui->label_resolution->setText(QStringLiteral("%1 * %2").arg(width).arg(height));
    const qint64 bytes = QFileInfo(lead->filePath()).size();
    ui->label_file_size->setText(QStringLiteral("%1 MB").arg(bytes / 1024 / 1024));
}

QMenu *RovixMainWidget::newMenu(QWidget *parent)
{
    // One menu at a time, in the program's colours.
    if (m_currentMenu)
        m_currentMenu->deleteLater();
    auto *menu = new QMenu(parent);
    m_currentMenu = menu;
    QFile sheet(QStringLiteral(":/images/images/appMenuSheet.css"));
    if (sheet.open(QIODevice::ReadOnly))
        menu->setStyleSheet(menu->styleSheet() + QString::fromUtf8(sheet.readAll()));
    return menu;
}

void RovixMainWidget::showCustomMenuSlot(void *data)
{
    auto *pane = static_cast<HWPlayWidget *>(data);
    if (m_playState == Stopped || ui->widget_display_1->isFullScreen() || !pane)
        return;
    QMenu *menu = newMenu(pane);
    menu->addAction(tr8("播放/暂停"), this, &RovixMainWidget::on_pushBtn_play_clicked);
    menu->addAction(tr8("停止"), this, &RovixMainWidget::on_pushBtn_stop_clicked);
    menu->addAction(ui->widget_display_1->isKeepRatio() ? tr8("铺满屏幕") : tr8("保持画面比例"), this,
                    &RovixMainWidget::keepVideoAspectSlot);
    menu->addAction(tr8("拍照"), this, &RovixMainWidget::on_pushBtn_capture_clicked);
    menu->addAction(tr8("下一帧"), this, &RovixMainWidget::stepForwardSlot);
    menu->addAction(tr8("上一帧"), this, &RovixMainWidget::stepBackwardSlot);
    if (m_playing[1])
        menu->addAction(tr8("通道偏移…"), this, &RovixMainWidget::showChannelOffsetSlot);
    addArrangementActions(menu);
    addMarkActions(menu);
    menu->addAction(tr8("全屏"), this, &RovixMainWidget::on_pushBtn_fullscreen_clicked);
    menu->exec(QCursor::pos());
}

void RovixMainWidget::addArrangementActions(QMenu *menu)
{
    const QList<int> arrangements = LuPaneLayout::arrangements(m_channelCount);
    if (arrangements.isEmpty())
        return;
    QMenu *sub = menu->addMenu(tr8("画面排列 (P)"));
    for (const int arrangement : arrangements) {
        static const char *const kNames[] = {"全部画面", "两个画面并排", "仅画面 1", "仅画面 2", "仅画面 3"};
        QAction *action = sub->addAction(tr8(kNames[arrangement]), this,
                                         [this, arrangement] { setArrangementSlot(arrangement); });
        action->setCheckable(true);
        action->setChecked(arrangement == m_arrangement);
    }
}

// ---- window events -------------------------------------------------------------

void RovixMainWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        setToolTips();
    }
    LuBasicWidget::changeEvent(event);
}

void RovixMainWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (m_fullScreen)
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
    auto *dialog = new LuAppSettingDialog(this, [this](bool reloadMap) {
        if (m_playState == Stopped)
            resetDashboard();
        if (reloadMap)
            loadMap();
    });
    dialog->setMapAvailability([](int mapType) {
        return !LuMapPage::choose(mapType, 1, DraveloMapKeys::kHasGoogleKey, DraveloMapKeys::kHasBaiduKey).fellBack;
    });
    dialog->exec();
    takeKeysBack();
}

void RovixMainWidget::takeKeysBack()
{
    // Without a window manager nobody gives the keys back to the window
    // when a dialog of ours closes.
    if (isVisible()) {
        raise();
        activateWindow();
    }
}
