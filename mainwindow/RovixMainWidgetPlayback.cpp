// Playback across the channels of a recording in RovixMainWidget: starting,
// stopping, the end of a file and switching to another.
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
#include "LuNoticeTexts.h"
#include "LuProgressSlider.h"
#include "LuRecordingNavigator.h"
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
    const LuFileInfoModel *lead = m_playing[0];
    ui->widget_draw_gsensor->setSeries({lead->gsensorXValues(), lead->gsensorYValues(), lead->gsensorZValues(),
                                        lead->gsensorResolution()});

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
        ui->widget_draw_gsensor->clearSeries();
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
        const QString why = LuNoticeTexts::unplayable(m_playing[0]->filePath());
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
