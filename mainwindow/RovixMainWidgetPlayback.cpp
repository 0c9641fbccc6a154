// Playback across the channels of a recording: starting, stopping, switching
// and the transport controls of RovixMainWidget.
#include "RovixMainWidget.h"

#include "LuTripSession.h"

#include "HWDefaultSettings.h"
#include "HWDeviceTreeView.h"
#include "HWPlayWidget.h"
#include "LuChannelClock.h"
#include "LuCoverWidget.h"
#include "LuFileInfoModel.h"
#include "LuGsensorWidget.h"
#include "LuLog.h"
#include "LuProgressSlider.h"
#include "LuRecordingNavigator.h"
#include "LuShortcutOverlay.h"
#include "LuTripEvidence.h"
#include "LuTripIndex.h"
#include "RovixMainWidgetForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QSlider>
#include <QtDebug>

#include <algorithm>

namespace {
const char kAutoStopFalse[] = ".............auto stop is false";
}

// ---- starting and stopping -------------------------------------------------------

void RovixMainWidget::autoPlayFile(LuFileInfoModel *model, double startSeconds)
{
    if (!model)
        return;
    m_atListEnd = false;
    startMap();
    QMutexLocker lock(&playMutex);
    m_playing = LuRecordingNavigator::chooseChannels(model);

    static const int arrangementWith[] = {2, 1, 0};
    for (int i = 0; i < 3; ++i) {
        LuFileInfoModel *file = m_playing[i];
        if (!file)
            continue;
        qCDebug(lcPlayback) << "RovixMainWidget::autoPlayFile" << file->fileName();
        file->setPlayingMark(true);
        file->loadTrack();
        m_arrangement = arrangementWith[i];
        m_channelCount = i + 1;
    }

    m_maxSpeed = 0;
    showGsensorArea(m_playing[0]->hasGsensorData());
    layoutWindow();
    drawRoute();
    ui->widget_draw_gsensor->setFileModel(m_playing[0]);

    const auto all = panes();
    for (int i = 0; i < 3; ++i) {
        if (LuFileInfoModel *file = m_playing[i]) {
            all[i]->previewPath = file->previewPath();
            all[i]->openFile(file->filePath(), startSeconds);
        }
    }
    startChannelClock();
    ui->pushBtn_play->setChecked(true);
    setPlaybackControlsEnabled(true);
    m_playState = Playing;
    // The keys held by the window while the pictures were away, or never
    // given to anything, go back to the lead picture.
    if (!focusWidget() || focusWidget() == this)
        ui->widget_display_1->setFocus(Qt::OtherFocusReason);
}

void RovixMainWidget::stopPlay()
{
    m_atListEnd = false;
    if (m_playState == Stopped)
        return;
    qCDebug(lcPlayback) << "RovixMainWidget::stopPlay" << ui->widget_display_cover->geometry();
    ui->widget_display_cover->show();
    ui->widget_display_cover->raise();
    // Hiding the picture that has the keys would pass them on along the tab
    // chain to the map page, where Left and Right pan the map instead of
    // switching recordings. The window holds them until the pictures return.
    if (keysWithPictures())
        setFocus(Qt::OtherFocusReason);
    for (HWPlayWidget *pane : panes())
        pane->hide();
    {
        QMutexLocker lock(&playMutex);
        stopChannelClock();
        ui->widget_display_1->stopVideo();
        if (m_playing[1])
            ui->widget_display_2->stopVideo();
        if (m_playing[2])
            ui->widget_display_3->stopVideo();
        ui->widget_draw_gsensor->setFileModel(nullptr);
        m_playState = Stopped;
        for (LuFileInfoModel *file : m_playing)
            if (file)
                file->setPlayingMark(false);
        ui->treeView_filelist->refreshPlaying();
        m_playing = {{nullptr, nullptr, nullptr}};
        ui->pushBtn_play->setChecked(false);
        runMapScript(QStringLiteral("clearGPSLine()"));
        setPlaybackControlsEnabled(false);
        resetDashboard();
    }
    showGsensorArea(false);
    m_channelCount = 1;
    m_tripSecond = -1.0;
    updateTripOverview();
    layoutWindow();
}

bool RovixMainWidget::keysWithPictures() const
{
    QWidget *keys = focusWidget();
    for (HWPlayWidget *pane : panes())
        if (keys && (keys == pane || pane->isAncestorOf(keys)))
            return true;
    return false;
}

void RovixMainWidget::pausePlayback()
{
    QMutexLocker lock(&playMutex);
    m_clock->pause();
    ui->pushBtn_play->setChecked(false);
    m_playState = Paused;
}

void RovixMainWidget::resumePlayback()
{
    QMutexLocker lock(&playMutex);
    m_clock->play();
    ui->pushBtn_play->setChecked(true);
    m_playState = Playing;
}

void RovixMainWidget::setPlaybackControlsEnabled(bool enabled)
{
    for (QWidget *control : std::initializer_list<QWidget *>{
             ui->pushBtn_capture, ui->pushBtn_fullscreen, ui->pushBtn_play, ui->pushBtn_stop, ui->pushBtn_lastFrame,
             ui->pushBtn_nextFrame, ui->pushBtn_zoom_in, ui->pushBtn_zoom_out, ui->pushBtn_speed_slow_2,
             ui->pushBtn_speed_slow_1, ui->pushBtn_speed_normal, ui->pushBtn_speed_fast_1, ui->pushBtn_speed_fast_2,
             ui->pushBtn_speed_fast_3, ui->horizontalSlider_progress})
        control->setEnabled(enabled);
}

void RovixMainWidget::doExit()
{
    qCDebug(lcPlayback) << "RovixMainWidget::doExit" << kAutoStopFalse;
    autoStop = false;
    stopPlay();
}

void RovixMainWidget::playStartSlot()
{
    ui->widget_display_cover->hide();
    qCDebug(lcPlayback) << "RovixMainWidget::playStartSlot" << ui->widget_display_cover->geometry();
}

void RovixMainWidget::updateVideoDurationSlot(float duration)
{
    LuFileInfoModel *lead = m_playing[0];
    if (!lead)
        return;
    autoStop = true;
    lead->setDuration(duration);
    // The player's own measure of the file may differ from its header's.
    if (m_tripSession->index().setLength(lead->filePath(), duration))
        showTripList();
    const int trip = playingTrip();
    const int seconds = int(trip >= 0 ? m_tripSession->index().timeline(trip).seconds() : duration);
    ui->horizontalSlider_progress->setRange(0, seconds);
    ui->label_duration->setText(formatPlayTime(seconds));
    updateTripOverview();
}

// ---- end of file and switching ------------------------------------------------------

void RovixMainWidget::playEndSlot()
{
    onStopPlay();
}

void RovixMainWidget::onStopPlay()
{
    qCDebug(lcPlayback) << "RovixMainWidget::onStopPlay";
    HWPlayWidget *leadPane = ui->widget_display_1;
    // Only the lead file's own end counts: a stop, or the end of a file that
    // was replaced, arrives here too. A file that fails to play never reports
    // a duration, and ends the same way as one played through.
    const bool leadEnded = m_playing[0] && leadPane->endedByItself() && (autoStop || leadPane->lastEndWasError());
    if (!leadEnded)
        return;
    qCDebug(lcPlayback) << "RovixMainWidget::onStopPlay" << m_playing[0]->fileName() << kAutoStopFalse;
    autoStop = false;
    const bool failed = leadPane->lastEndWasError();
    if (failed) {
        const QString name = m_playing[0]->fileName();
        const QString why = unplayableReason(m_playing[0]->filePath());
        if (m_playing[0] == m_chosenFile) {
            // What the user asked for cannot play: said, and nothing else
            // starts in its place.
            m_chosenFile = nullptr;
            notify(QCoreApplication::translate("RovixMainWidget", "无法播放 %1：%2").arg(name, why), true);
            stopPlay();
            return;
        }
        notify(QCoreApplication::translate("RovixMainWidget", "已跳过无法播放的 %1：%2").arg(name, why), false);
    }
    // A trip plays on into its next recording whatever the list's order;
    // after its last, the list's next recording.
    LuFileInfoModel *next = m_tripSession->nextInTrip(m_playing[0]->filePath());
    if (!next)
        next = LuRecordingNavigator::findNextRecording(m_recordings, m_playing, false);
    if (next) {
        requestSwitch(next, "RovixMainWidget::onStopPlay");
        return;
    }
    if (m_fullScreen)
        leaveFullScreen();
    if (failed) {
        stopPlay();
        return;
    }
    // The end of the list: the last picture, the route and the chart stay,
    // paused there; play starts the recording (or trip) again.
    pausePlayback();
    m_atListEnd = true;
}

void RovixMainWidget::requestSwitch(LuFileInfoModel *target, const char *who, double startSeconds)
{
    qCDebug(lcPlayback) << who << kAutoStopFalse;
    autoStop = false;
    // Anything else played now (the next recording, a seek into another) is
    // no longer what the user chose.
    if (target != m_chosenFile)
        m_chosenFile = nullptr;
    // Within a trip the bar, the time and the dashboard go on from where
    // they are: the next recording's first reports replace them.
    const int trip = m_playing[0] ? m_tripSession->tripOf(m_playing[0]->filePath()) : -1;
    const bool sameTrip = target && trip >= 0 && m_tripSession->tripOf(target->filePath()) == trip;
    // No stop in between: every pane keeps its last picture until the next
    // file's first one replaces it, so that all channels change together
    // and without a gap. The end libmpv reports for each replaced file is
    // not a file's own end and starts nothing.
    {
        QMutexLocker lock(&playMutex);
        stopChannelClock();
        for (LuFileInfoModel *file : m_playing)
            if (file)
                file->setPlayingMark(false);
        m_playing = {{nullptr, nullptr, nullptr}};
    }
    if (!sameTrip)
        resetDashboard();
    if (!target)
        return;
    runMapScript(QStringLiteral("clearGPSLine()"));
    autoPlayFile(target, startSeconds);
    ui->treeView_filelist->refreshPlaying();
    const auto all = panes();
    for (int i = 1; i < 3; ++i)
        if (!m_playing[i])
            all[i]->stopVideo();
}

void RovixMainWidget::on_pushBtn_lastFrame_clicked()
{
    if (LuRecordingNavigator::nothingElseToPlay(m_recordings, m_playing[0]))
        return;
    LuFileInfoModel *target = LuRecordingNavigator::findPreviousRecording(m_recordings, m_playing);
    if (!target)
        return;
    switchKeepingPause(target, "RovixMainWidget::on_pushBtn_lastFrame_clicked");
}

void RovixMainWidget::switchKeepingPause(LuFileInfoModel *target, const char *who, double startSeconds)
{
    // Paused stays paused, into whichever recording the step lands.
    const bool paused = m_playState == Paused;
    requestSwitch(target, who, startSeconds);
    if (paused)
        pausePlayback();
}

void RovixMainWidget::on_pushBtn_nextFrame_clicked()
{
    if (LuRecordingNavigator::nothingElseToPlay(m_recordings, m_playing[0]))
        return;
    LuFileInfoModel *target = LuRecordingNavigator::findNextRecording(m_recordings, m_playing, true);
    if (!target)
        return;
    switchKeepingPause(target, "RovixMainWidget::on_pushBtn_nextFrame_clicked");
}

void RovixMainWidget::on_treeView_filelist_doubleClicked(QModelIndex index)
{
    // A trip plays from its start.
    if (index.data(HWDeviceTreeView::TripRole).isValid()) {
        seekTrip(0.0, index.data(HWDeviceTreeView::TripRole).toInt());
        return;
    }
    auto *model = index.data(HWDeviceTreeView::FileModelRole).value<LuFileInfoModel *>();
    if (!model || model == m_playing[0] || !m_recordings.contains(model))
        return;
    m_chosenFile = model;
    if (!m_playing[0]) {
        qCDebug(lcPlayback) << "RovixMainWidget::on_treeView_filelist_doubleClicked" << kAutoStopFalse;
        autoStop = false;
        autoPlayFile(model);
        ui->treeView_filelist->refreshPlaying();
        return;
    }
    requestSwitch(model, "RovixMainWidget::on_treeView_filelist_doubleClicked");
}

void RovixMainWidget::playSelectFile(const QString &path)
{
    m_chosenFile = nullptr;
    qCDebug(lcPlayback) << "RovixMainWidget::playSelectFile" << kAutoStopFalse;
    autoStop = false;
    stopPlay();
    const QFileInfo info(path);
    auto *model = new LuFileInfoModel(info.fileName(), info.absoluteFilePath());
    LuFileInfoModel *chosen = nullptr;
    for (LuFileInfoModel *file : qAsConst(m_recordings)) {
        if (file->filePath() == model->filePath())
            chosen = file;
    }
    const bool added = !chosen;
    if (chosen) {
        delete model;
    } else {
        m_recordings.append(model);
        m_tripSession->add(model);
        chosen = model;
    }
    for (LuFileInfoModel *file : qAsConst(m_recordings))
        if (file != chosen)
            file->setPlayingMark(false);
    autoPlayFile(chosen);
    if (added)
        showTripList();
    else
        ui->treeView_filelist->refreshPlaying();
}

// ---- transport controls ----------------------------------------------------------------

void RovixMainWidget::on_pushBtn_play_clicked()
{
    if (!m_playing[0]) {
        // A checkable button flips itself; with nothing loaded it must not.
        ui->pushBtn_play->setChecked(false);
        return;
    }
    if (m_playState == Playing) {
        pausePlayback();
    } else if (m_atListEnd) {
        m_atListEnd = false;
        seekAll(0.0);
        resumePlayback();
    } else {
        resumePlayback();
    }
}

void RovixMainWidget::on_pushBtn_stop_clicked()
{
    qCDebug(lcPlayback) << "RovixMainWidget::on_pushBtn_stop_clicked" << kAutoStopFalse;
    autoStop = false;
    stopPlay();
}

void RovixMainWidget::setSpeed(QObject *button, float factor)
{
    QPushButton *buttons[] = {ui->pushBtn_speed_slow_2, ui->pushBtn_speed_slow_1, ui->pushBtn_speed_normal,
                              ui->pushBtn_speed_fast_1, ui->pushBtn_speed_fast_2, ui->pushBtn_speed_fast_3};
    if (m_playState == Stopped) {
        // Undo the button's own toggle: the checked one stays the speed in force.
        for (QPushButton *b : buttons)
            if (b == button)
                b->setChecked(!b->isChecked());
        return;
    }
    // Every channel at the speed chosen: the clock keeps them together.
    m_clock->setSpeed(factor);
    for (QPushButton *b : buttons)
        b->setChecked(b == button);
}

void RovixMainWidget::on_pushBtn_speed_slow_2_clicked()
{
    setSpeed(ui->pushBtn_speed_slow_2, 0.25f);
}

void RovixMainWidget::on_pushBtn_speed_slow_1_clicked()
{
    setSpeed(ui->pushBtn_speed_slow_1, 0.5f);
}

void RovixMainWidget::on_pushBtn_speed_normal_clicked()
{
    setSpeed(ui->pushBtn_speed_normal, 1.0f);
}

void RovixMainWidget::on_pushBtn_speed_fast_1_clicked()
{
    setSpeed(ui->pushBtn_speed_fast_1, 3.0f);
}

void RovixMainWidget::on_pushBtn_speed_fast_2_clicked()
{
    setSpeed(ui->pushBtn_speed_fast_2, 15.0f);
}

void RovixMainWidget::on_pushBtn_speed_fast_3_clicked()
{
    setSpeed(ui->pushBtn_speed_fast_3, 60.0f);
}

void RovixMainWidget::on_horizontalSlider_volume_valueChanged(int value)
{
    ui->widget_display_1->setVolume(value);
    ui->widget_display_2->setVolume(0);
    ui->widget_display_3->setVolume(0);
    ui->pushBtn_mute->setChecked(value == 0);
    HWDefaultSettings::instance()->setVolume(value);
}

void RovixMainWidget::on_pushBtn_mute_clicked()
{
    if (ui->pushBtn_mute->isChecked()) {
        savedVolume = ui->horizontalSlider_volume->value();
        ui->horizontalSlider_volume->setValue(0);
    } else {
        ui->horizontalSlider_volume->setValue(savedVolume);
    }
}

void RovixMainWidget::zoomAll(bool in)
{
    for (HWPlayWidget *pane : panes()) {
        if (in)
            pane->zoomStepUp();
        else
            pane->on_pushBtn_zoomMin_clicked();
    }
}

void RovixMainWidget::on_pushBtn_zoom_in_clicked()
{
    zoomAll(false);
}

void RovixMainWidget::on_pushBtn_zoom_out_clicked()
{
    zoomAll(true);
}

void RovixMainWidget::on_pushBtn_capture_clicked()
{
    if (m_playState == Stopped)
        return;
    HWDefaultSettings *settings = HWDefaultSettings::instance();
    const QString folder = settings->snapDir();
    int number = LuCaptureNamer::firstNumber(settings->lastCaptureIndex(), folder);
    if (!QDir().mkpath(folder)) {
        qCWarning(lcPlayback) << "RovixMainWidget::on_pushBtn_capture_clicked" << "cannot create" << folder;
        notify(QCoreApplication::translate("RovixMainWidget", "拍照失败：无法创建文件夹 %1").arg(QDir::toNativeSeparators(folder)),
               true);
        return;
    }
    m_shotFolder = folder;
    m_shotFailures.clear();
    m_shotsPending = 0;
    for (const LuFileInfoModel *file : m_playing)
        m_shotsPending += file ? 1 : 0;
    const auto all = panes();
    for (int i = 0; i < 3; ++i) {
        LuFileInfoModel *file = m_playing[i];
        if (!file)
            continue;
        const QString path = m_captureNamer.takeFreePath(folder, file->nameWithoutSuffix(), number);
        settings->setLastCaptureIndex(number);
        qCDebug(lcPlayback) << "RovixMainWidget::on_pushBtn_capture_clicked" << path;
        all[i]->captureImage(path);
        if (playingTrip() >= 0)
            m_evidence->recordSnapshot(path, tripKeyOf(playingTrip()), m_tripSecond);
        ++number;
    }
}

void RovixMainWidget::on_horizontalSlider_progress_sliderPressed()
{
    qCDebug(lcPlayback) << "RovixMainWidget::on_horizontalSlider_progress_sliderPressed";
    sliderPressed = true;
}

void RovixMainWidget::on_horizontalSlider_progress_sliderReleased()
{
    qCDebug(lcPlayback) << "RovixMainWidget::on_horizontalSlider_progress_sliderReleased";
    sliderPressed = false;
    // A drag that ended in another recording of the trip goes there now,
    // once, rather than loading every file it passed.
    seekAll(ui->horizontalSlider_progress->value());
}

void RovixMainWidget::seekAll(double tripSecond)
{
    seekTrip(tripSecond);
}

void RovixMainWidget::on_horizontalSlider_progress_valueChanged(int value)
{
    if (!sliderPressed || !m_playing[0])
        return;
    // While dragging, only within the recording playing.
    const int trip = playingTrip();
    if (trip >= 0 && m_tripSession->index().targetAt(trip, value, m_playing[0]->filePath()).path != m_playing[0]->filePath())
        return;
    seekAll(value);
}

void RovixMainWidget::posChangedSlot(double fraction)
{
    seekAll(ui->horizontalSlider_progress->maximum() * fraction);
}

void RovixMainWidget::playWidgetKeyEventSlot(int key)
{
    runKey(key);
}

bool RovixMainWidget::runKey(int combination)
{
    const int modifiers = combination & int(Qt::KeyboardModifierMask);
    if (modifiers & ~int(Qt::ShiftModifier))
        return false;
    const bool shift = modifiers != 0;
    switch (combination & ~int(Qt::KeyboardModifierMask)) {
    case Qt::Key_Space:
        on_pushBtn_play_clicked();
        break;
    case Qt::Key_Left:
        if (shift)
            seekTripBy(-5);
        else
            on_pushBtn_lastFrame_clicked();
        break;
    case Qt::Key_Right:
        if (shift)
            seekTripBy(5);
        else
            on_pushBtn_nextFrame_clicked();
        break;
    case Qt::Key_Down:
        if (shift)
            seekTripBy(-60);
        else
            on_pushBtn_zoom_in_clicked();
        break;
    case Qt::Key_Up:
        if (shift)
            seekTripBy(60);
        else
            on_pushBtn_zoom_out_clicked();
        break;
    case Qt::Key_Home:
        seekTripClamped(0);
        break;
    case Qt::Key_End:
        seekTripClamped(ui->horizontalSlider_progress->maximum());
        break;
    case Qt::Key_Period:
        stepForwardSlot();
        break;
    case Qt::Key_Comma:
        stepBackwardSlot();
        break;
    case Qt::Key_I:
        setInMarkSlot();
        break;
    case Qt::Key_O:
        setOutMarkSlot();
        break;
    case Qt::Key_P:
        on_pushBtn_pipe_clicked();
        break;
    case Qt::Key_M:
        ui->pushBtn_mute->click();
        break;
    case Qt::Key_9:
        ui->horizontalSlider_volume->setValue(ui->horizontalSlider_volume->value() - kVolumeStep);
        break;
    case Qt::Key_0:
        ui->horizontalSlider_volume->setValue(ui->horizontalSlider_volume->value() + kVolumeStep);
        break;
    case Qt::Key_F:
        on_pushBtn_fullscreen_clicked();
        break;
    case Qt::Key_Question:
    case Qt::Key_F1:
        showShortcuts();
        break;
    default:
        return false;
    }
    return true;
}

void RovixMainWidget::seekTripBy(double seconds)
{
    // A file in no trip has no trip second: its own seconds on the bar.
    const double now = m_tripSecond >= 0.0 ? m_tripSecond : double(ui->horizontalSlider_progress->value());
    seekTripClamped(now + seconds);
}

void RovixMainWidget::seekTripClamped(double tripSecond)
{
    if (!m_playing[0])
        return;
    // The last second rather than the very end, so that the trip's last
    // picture stays to be looked at instead of the trip ending at once.
    const double last = std::max(0.0, double(ui->horizontalSlider_progress->maximum()) - 1.0);
    seekTrip(std::clamp(tripSecond, 0.0, last));
}

void RovixMainWidget::showShortcuts()
{
    if (!m_shortcuts)
        m_shortcuts = new LuShortcutOverlay(this);
    m_shortcuts->popUp();
}
