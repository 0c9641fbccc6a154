#include "LuPlaybackView.h"

#include "HWDeviceTreeView.h"
#include "HWPlayWidget.h"
#include "LuCoverWidget.h"
#include "LuDashboardPanel.h"
#include "LuFileInfoModel.h"
#include "LuGsensorSeries.h"
#include "LuGsensorWidget.h"
#include "LuLog.h"
#include "LuMapView.h"
#include "LuNoticeTexts.h"
#include "LuPaneStage.h"
#include "LuPlaybackSession.h"
#include "LuProgressSlider.h"
#include "LuTransportControls.h"
#include "LuTripIndex.h"
#include "LuTripSession.h"
#include "LuTripView.h"
#include "RovixMainWidgetForm.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtDebug>

using State = LuPlaybackSession::State;

namespace {
QString trText(const char *text)
{
    return QCoreApplication::translate("RovixMainWidget", text);
}
}

LuPlaybackView::LuPlaybackView(QWidget *window, RovixMainWidgetForm *form, LuPlaybackSession &session,
                               LuTripSession &trips, LuPaneStage &stage, LuDashboardPanel &dashboard, LuMapView &map,
                               LuTransportControls &transport)
    : QObject(window)
    , m_window(window)
    , ui(form)
    , m_session(session)
    , m_trips(trips)
    , m_stage(stage)
    , m_dashboard(dashboard)
    , m_map(map)
    , m_transport(transport)
{
    connectSession();
    connectLead(ui->widget_display_1);
}

void LuPlaybackView::connectSession()
{
    const auto all = ui->panes();
    m_session.setPanes({{all[0], all[1], all[2]}});
    connect(&m_session, &LuPlaybackSession::trackArrived, this, &LuPlaybackView::trackArrived);
    connect(&m_session, &LuPlaybackSession::recordingChanged, this, &LuPlaybackView::showRecording);
    connect(&m_session, &LuPlaybackSession::stopped, this, &LuPlaybackView::showStopped);
    connect(&m_session, &LuPlaybackSession::stateChanged, this,
            [this](State state) { ui->pushBtn_play->setChecked(state == State::Playing); });
    connect(&m_session, &LuPlaybackSession::lengthChanged, this, &LuPlaybackView::showLength);
    connect(&m_session, &LuPlaybackSession::positionChanged, this, &LuPlaybackView::showPosition);
    connect(&m_session, &LuPlaybackSession::sampleSecondChanged, this,
            [this](int second) { m_dashboard.showSecond(second); });
    connect(&m_session, &LuPlaybackSession::playFailed, this, &LuPlaybackView::showPlayFailure);
    connect(&m_session, &LuPlaybackSession::listEndReached, this, [this] {
        if (m_stage.fullScreen())
            m_stage.leaveFullScreen();
    });
    // Side files that end before the lead hold their last picture; the
    // lead's last picture stays until the next recording's first replaces it.
    for (HWPlayWidget *pane : all)
        pane->setHoldLastPicture(true);
    // A side file that cannot be decoded never starts: its pane comes up
    // black with its note, in its place among the others.
    for (HWPlayWidget *side : {all[1], all[2]})
        connect(side, &HWPlayWidget::playEndSignal, this, [this, side] {
            if (side->showsFailure() && m_session.state() != State::Stopped)
                m_stage.layout();
        });
}

void LuPlaybackView::connectLead(HWPlayWidget *lead)
{
    connect(lead, &HWPlayWidget::playStartSignal, this, [this] {
        ui->widget_display_cover->hide();
        takeKeysForPictures();
    });
    connect(lead, &HWPlayWidget::sigUpdateFileAttribute, this, [this](int64_t, int width, int height) {
        LuFileInfoModel *file = m_session.playing()[0];
        if (!file)
            return;
        file->setVideoSize(width, height);
        m_dashboard.showFileFacts(QFileInfo(file->filePath()).size(), width, height);
    });
    // What the lead pane plays is what the session goes by: its position,
    // its end, and its own length only (a side file's would stretch the trip).
    connect(lead, &HWPlayWidget::updateVideoProgressSignal, &m_session, &LuPlaybackSession::leadPosition);
    connect(lead, &HWPlayWidget::updateVideoDurationSignal, &m_session, &LuPlaybackSession::leadLength);
    connect(lead, &HWPlayWidget::playEndSignal, &m_session, [this, lead] {
        qCDebug(lcPlayback) << "LuPlaybackView lead ended" << lead->endedByItself() << lead->lastEndWasError();
        m_session.leadEnded(lead->endedByItself(), lead->lastEndWasError());
    });
    connect(lead, &HWPlayWidget::playerUnavailableSignal, this, &LuPlaybackView::showPlayerUnavailable);
}

void LuPlaybackView::showRecording(bool sameTrip)
{
    // Within a trip the bar, the time and the dashboard go on from where
    // they are: the next recording's first reports replace them.
    LuFileInfoModel *lead = m_session.lead();
    if (!sameTrip)
        m_dashboard.reset(lead->samples());
    else
        m_dashboard.setSamples(lead->samples());
    m_map.clearRoute();
    m_map.start();
    m_stage.showChannels(m_session.channelCount());
    m_dashboard.showGsensorArea(lead->hasGsensorData());
    m_stage.layout();
    drawRoute();
    ui->widget_draw_gsensor->setSeries(gsensorSeriesOf(*lead));
    ui->treeView_filelist->refreshPlaying();
    m_transport.setEnabled(true);
    takeKeysForPictures();
}

void LuPlaybackView::takeKeysForPictures()
{
    // Given to the lead picture while it is hidden they would go nowhere:
    // the window holds them meanwhile, and its keys do the same.
    QWidget *keys = m_window->focusWidget();
    if (keys && keys != m_window && keys->isVisible() && (!m_window->isActiveWindow() || QApplication::focusWidget()))
        return;
    if (ui->widget_display_1->isVisible())
        ui->widget_display_1->setFocus(Qt::OtherFocusReason);
    else
        m_window->setFocus(Qt::OtherFocusReason);
}

void LuPlaybackView::showStopped()
{
    ui->widget_display_cover->show();
    ui->widget_display_cover->raise();
    // Hiding the picture that has the keys would pass them on along the tab
    // chain to the map page, where Left and Right pan the map instead of
    // switching recordings. The window holds them until the pictures return.
    if (keysWithPictures())
        m_window->setFocus(Qt::OtherFocusReason);
    for (HWPlayWidget *pane : ui->panes())
        pane->hide();
    ui->widget_draw_gsensor->clearSeries();
    ui->treeView_filelist->refreshPlaying();
    m_map.clearRoute();
    m_transport.setEnabled(false);
    m_dashboard.reset({});
    m_dashboard.showGsensorArea(false);
    m_stage.showStopped();
    if (m_tripView)
        m_tripView->updateOverview();
    m_stage.layout();
}

bool LuPlaybackView::keysWithPictures() const
{
    QWidget *keys = m_window->focusWidget();
    for (HWPlayWidget *pane : ui->panes())
        if (keys && (keys == pane || pane->isAncestorOf(keys)))
            return true;
    return false;
}

void LuPlaybackView::showLength(int seconds, bool tripsChanged)
{
    // The session made the trips again with the measured length.
    if (tripsChanged && m_tripView)
        m_tripView->showRows();
    ui->horizontalSlider_progress->setRange(0, seconds);
    m_dashboard.showLength(seconds);
    if (m_tripView)
        m_tripView->updateOverview();
}

void LuPlaybackView::showPosition(double tripSecond, int shownSecond)
{
    m_dashboard.showPosition(shownSecond, !m_session.scrubbing());
    if (m_tripView)
        m_tripView->showPosition(tripSecond);
}

void LuPlaybackView::showPlayFailure(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    emit said(trText("无法播放 %1：%2").arg(name, LuNoticeTexts::unplayable(path)), true);
}

void LuPlaybackView::showPlayerUnavailable(const QString &reason)
{
    // Every pane fails alike: said once.
    if (m_playerProblemShown)
        return;
    m_playerProblemShown = true;
    qCWarning(lcPlayback) << "LuPlaybackView player unavailable" << reason;
    emit said(trText("无法启动视频播放组件 (libmpv)，录像无法播放。请重新安装本程序。详情：%1").arg(reason), true);
}

// A track has come in: what shows it is drawn again, when its file still
// plays.
void LuPlaybackView::trackArrived(LuFileInfoModel *file)
{
    if (!file || m_session.state() == State::Stopped)
        return;
    if (file == m_session.playing()[0]) {
        const bool shown = !ui->widget_gsensor->isHidden();
        m_dashboard.showGsensorArea(file->hasGsensorData());
        if (shown != !ui->widget_gsensor->isHidden())
            m_stage.layout();
        ui->widget_draw_gsensor->setSeries(gsensorSeriesOf(*file));
        m_dashboard.setSamples(file->samples());
        drawRoute();
        return;
    }
    // Another recording of the trip playing: its part of the route and the
    // chart. One that could not be loaded is not asked for again from here.
    const int trip = m_session.playingTrip();
    if (file->trackLoaded() && trip >= 0 && m_trips.tripOf(file->filePath()) == trip && m_tripView)
        m_tripView->updateOverview();
}

LuGsensorSeries LuPlaybackView::gsensorSeriesOf(const LuFileInfoModel &file)
{
    return {file.gsensorXValues(), file.gsensorYValues(), file.gsensorZValues(), file.gsensorResolution()};
}

void LuPlaybackView::drawRoute()
{
    LuFileInfoModel *lead = m_session.playing()[0];
    if (!lead)
        return;
    const int trip = m_session.playingTrip();
    if (trip >= 0 && m_trips.index().trip(trip).recordings.size() > 1) {
        if (m_tripView)
            m_tripView->updateOverview();
    } else {
        m_map.showRoute(*lead);
    }
    // A page loaded again (language, map type) has no marker until told.
    m_dashboard.redrawIfShowing();
}

void LuPlaybackView::startWhenOnScreen(int attempt)
{
    QTimer::singleShot(attempt == 0 ? 0 : 10, this, [this, attempt] {
        const bool exposed = m_window->windowHandle() && m_window->windowHandle()->isExposed();
        if (!exposed && attempt < 50) {
            startWhenOnScreen(attempt + 1);
            return;
        }
        m_map.start();
        for (HWPlayWidget *pane : ui->panes())
            pane->startPlayer();
    });
}

void LuPlaybackView::shutdownPlayers()
{
    for (HWPlayWidget *pane : ui->panes())
        pane->shutdownPlayer();
}
