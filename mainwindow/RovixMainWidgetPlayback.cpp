// What RovixMainWidget draws of the playback session: the panes, the cover,
// the controls and the dashboard follow what the session says; the user's
// requests go to it.
#include "RovixMainWidget.h"

#include "HWDefaultSettings.h"
#include "LuDashboardPanel.h"
#include "HWDeviceTreeView.h"
#include "HWPlayWidget.h"
#include "LuCoverWidget.h"
#include "LuFileInfoModel.h"
#include "LuFullScreen.h"
#include "LuGsensorWidget.h"
#include "LuLog.h"
#include "LuMapView.h"
#include "LuNoticeTexts.h"
#include "LuPaneLayout.h"
#include "LuTripView.h"
#include "LuPlaybackSession.h"
#include "LuProgressSlider.h"
#include "LuRecordingList.h"
#include "RovixMainWidgetForm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QtDebug>

using State = LuPlaybackSession::State;

void RovixMainWidget::setupSession()
{
    const auto all = panes();
    m_session->setPanes({{all[0], all[1], all[2]}});
    connect(m_session, &LuPlaybackSession::trackArrived, this, &RovixMainWidget::trackArrived);
    connect(m_session, &LuPlaybackSession::recordingChanged, this, &RovixMainWidget::showRecording);
    connect(m_session, &LuPlaybackSession::stopped, this, &RovixMainWidget::showStopped);
    connect(m_session, &LuPlaybackSession::stateChanged, this,
            [this](State state) { ui->pushBtn_play->setChecked(state == State::Playing); });
    connect(m_session, &LuPlaybackSession::lengthChanged, this, &RovixMainWidget::showLength);
    connect(m_session, &LuPlaybackSession::positionChanged, this, &RovixMainWidget::showPosition);
    connect(m_session, &LuPlaybackSession::sampleSecondChanged, this,
            [this](int second) { m_dashboard->showSecond(second); });
    connect(m_session, &LuPlaybackSession::playFailed, this, &RovixMainWidget::showPlayFailure);
    connect(m_session, &LuPlaybackSession::passedOver, this, &RovixMainWidget::showPassedOver);
    connect(m_session, &LuPlaybackSession::listEndReached, this, [this] {
        if (m_fullScreen->active())
            leaveFullScreen();
    });
    // Side files that end before the lead hold their last picture; the
    // lead's last picture stays until the next recording's first replaces it.
    for (HWPlayWidget *pane : all)
        pane->setHoldLastPicture(true);
    // A side file that cannot be decoded never starts: its pane comes up
    // black with its note, in its place among the others.
    for (HWPlayWidget *side : {all[1], all[2]})
        connect(side, &HWPlayWidget::playEndSignal, this, [this, side] {
            if (side->showsFailure() && playState() != Stopped)
                layoutWindow();
        });
}

void RovixMainWidget::showRecording(bool sameTrip)
{
    // Within a trip the bar, the time and the dashboard go on from where
    // they are: the next recording's first reports replace them.
    LuFileInfoModel *lead = m_session->lead();
    showTitle();
    if (!sameTrip)
        m_dashboard->reset(lead->samples());
    else
        m_dashboard->setSamples(lead->samples());
    m_map->clearRoute();
    m_map->start();
    m_channelCount = std::max(1, m_session->channelCount());
    m_arrangement = LuPaneLayout::startArrangement(m_channelCount, HWDefaultSettings::instance()->paneArrangement());
    m_dashboard->showGsensorArea(lead->hasGsensorData());
    layoutWindow();
    drawRoute();
    ui->widget_draw_gsensor->setSeries(gsensorSeriesOf(*lead));
    ui->treeView_filelist->refreshPlaying();
    setPlaybackControlsEnabled(true);
    takeKeysForPictures();
}

void RovixMainWidget::takeKeysForPictures()
{
    // Keys held by nobody, by the window while the pictures were away, or
    // by a widget no longer shown go to the lead picture. Given to it while
    // it is hidden they would go nowhere: the window holds them meanwhile,
    // and its keys do the same.
    QWidget *keys = focusWidget();
    if (keys && keys != this && keys->isVisible() && (!isActiveWindow() || QApplication::focusWidget()))
        return;
    if (ui->widget_display_1->isVisible())
        ui->widget_display_1->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void RovixMainWidget::showStopped()
{
    ui->widget_display_cover->show();
    ui->widget_display_cover->raise();
    showTitle();
    // Hiding the picture that has the keys would pass them on along the tab
    // chain to the map page, where Left and Right pan the map instead of
    // switching recordings. The window holds them until the pictures return.
    if (keysWithPictures())
        setFocus(Qt::OtherFocusReason);
    for (HWPlayWidget *pane : panes())
        pane->hide();
    ui->widget_draw_gsensor->clearSeries();
    ui->treeView_filelist->refreshPlaying();
    m_map->clearRoute();
    setPlaybackControlsEnabled(false);
    m_dashboard->reset({});
    m_dashboard->showGsensorArea(false);
    m_channelCount = 1;
    if (m_fullScreen->active() && m_session->lastEnding() == LuPlaybackSession::Ending::Failure)
        leaveFullScreen();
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
    m_session->stop();
}

void RovixMainWidget::playStartSlot()
{
    ui->widget_display_cover->hide();
    takeKeysForPictures();
}

void RovixMainWidget::updateVideoDurationSlot(float duration)
{
    m_session->leadLength(duration);
}

void RovixMainWidget::showLength(int seconds, bool tripsChanged)
{
    // The session made the trips again with the measured length.
    if (tripsChanged)
        m_tripView->showRows();
    ui->horizontalSlider_progress->setRange(0, seconds);
    m_dashboard->showLength(seconds);
    updateTripOverview();
}

void RovixMainWidget::updateVideoProgressSlot(float seconds)
{
    m_session->leadPosition(seconds);
}

void RovixMainWidget::playEndSlot()
{
    HWPlayWidget *lead = ui->widget_display_1;
    qCDebug(lcPlayback) << "RovixMainWidget::onStopPlay" << lead->endedByItself() << lead->lastEndWasError();
    m_session->leadEnded(lead->endedByItself(), lead->lastEndWasError());
}

void RovixMainWidget::showPlayFailure(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    notify(QCoreApplication::translate("RovixMainWidget", "无法播放 %1：%2").arg(name, LuNoticeTexts::unplayable(path)), true);
}

// ---- the user's requests --------------------------------------------------------------

void RovixMainWidget::on_pushBtn_play_clicked()
{
    // A checkable button flips itself; with nothing loaded it must not.
    if (!m_session->togglePlay())
        ui->pushBtn_play->setChecked(false);
}

void RovixMainWidget::on_pushBtn_stop_clicked()
{
    m_session->stop();
}

void RovixMainWidget::on_pushBtn_lastFrame_clicked()
{
    m_session->previous();
}

void RovixMainWidget::on_pushBtn_nextFrame_clicked()
{
    m_session->next();
}

void RovixMainWidget::on_treeView_filelist_doubleClicked(QModelIndex index)
{
    // A trip plays from its start.
    if (index.data(HWDeviceTreeView::TripRole).isValid())
        m_session->seekTrip(0.0, index.data(HWDeviceTreeView::TripRole).toInt());
    else
        m_session->choose(index.data(HWDeviceTreeView::FileModelRole).value<LuFileInfoModel *>());
}

void RovixMainWidget::playSelectFile(const QString &path)
{
    const int before = m_list->files().size();
    LuFileInfoModel *chosen = m_list->add(path);
    if (m_list->files().size() != before)
        showTripList();
    m_session->start(chosen);
}
