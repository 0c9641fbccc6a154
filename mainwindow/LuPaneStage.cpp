/*
 * Places the window's parts and the three video panes, and keeps the channel count and arrangement
 * that LuPaneLayout turns into rectangles. layout() is the one path: it finds the display area
 * (the whole window in full screen, otherwise where the grid layouts put the black area), then
 * layoutPanes asks LuPaneLayout and shows or hides each pane. Changes of arrangement, aspect or
 * full screen store what they must and call layout() again. showChannels sets a new recording's
 * count and starting arrangement, which take effect at the next layout.
 */
#include "LuPaneStage.h"

#include "HWDefaultSettings.h"
#include "HWPlayWidget.h"
#include "LuCoverWidget.h"
#include "LuFullScreen.h"
#include "LuPaneLayout.h"
#include "LuPlacementKeeper.h"
#include "LuPlaybackSession.h"
#include "LuTitleBar.h"
#include "RovixMainWidgetForm.h"

#include <QGridLayout>
#include <QLabel>

#include <algorithm>

LuPaneStage::LuPaneStage(QWidget *window, RovixMainWidgetForm *form, LuTitleBar *titleBar,
                         LuPlaybackSession &session, HWDefaultSettings &settings)
    : QObject(window)
    , m_window(window)
    , ui(form)
    , m_titleBar(titleBar)
    , m_session(session)
    , m_settings(settings)
    , m_fullScreen(new LuFullScreen(
          window, {ui->widget_left, ui->widget_right, ui->label_main_split, ui->widget_navigate, titleBar}))
{
}

LuPaneStage::~LuPaneStage() = default;

void LuPaneStage::layout()
{
    const int width = m_window->width();
    const int height = m_window->height();
    const int n = ui->widget_navigate->height();
    // The navigation bar spans the top at its own height in both modes.
    ui->widget_navigate->setGeometry(0, 0, width, n);
    // In full screen the panes and the cover take the whole window; the side areas are left as
    // they are.
    if (m_fullScreen->active()) {
        const QRect whole(0, 0, width, height);
        layoutPanes(whole);
        ui->widget_display_cover->setGeometry(whole);
        return;
    }
    // Below the bar and a 2-pixel gap. The right area keeps its width at the right edge, the left
    // one fills up to it and the 2-pixel split line takes the left area's last two columns: width
    // 1200 and r 300 give the right area at x 900, the split at 898.
    const int top = n + 2;
    const int r = ui->widget_right->width();
    ui->widget_right->setGeometry(width - r, top, r, height - top);
    ui->widget_left->setGeometry(0, top, ui->widget_right->x(), ui->widget_right->height());
    ui->label_main_split->setGeometry(ui->widget_right->x() - 2, top, 2, ui->widget_right->height());
    // The display area is wherever the layouts put the black area; make them
    // place it now rather than at the next event loop turn.
    ui->gridLayout_12->activate();
    ui->gridLayout_19->activate();
    QRect area = ui->widget_dispMan->geometry();
    // The black area's geometry is within the left area, which starts at `top`: shifted into
    // window coordinates.
    area.translate(0, top);
    layoutPanes(area);
    ui->widget_display_cover->setGeometry(area);
}

void LuPaneStage::layoutPanes(const QRect &area)
{
    const auto all = ui->panes();
    // Each pane's own keep-ratio flag decides its shape.
    const std::array<bool, 3> keep{{all[0]->isKeepRatio(), all[1]->isKeepRatio(), all[2]->isKeepRatio()}};
    const LuPaneLayout::Panes placed = LuPaneLayout::arrange(area, m_channelCount, m_arrangement, keep);
    // While stopped no pane is shown here, only placed or hidden.
    const bool stopped = m_session.state() == LuPlaybackSession::State::Stopped;
    for (size_t i = 0; i < 3; ++i) {
        all[i]->setGeometry(placed[i].rect);
        // A pane without a file stays hidden until its player reports the
        // start; one set aside by the arrangement is hidden now.
        if (!placed[i].visible)
            all[i]->hide();
        else if (!stopped && m_session.playing()[i] && (all[i]->playing() || all[i]->showsFailure()))
            all[i]->show();
    }
    // A visible cover is put back above the panes.
    if (ui->widget_display_cover->isVisible())
        ui->widget_display_cover->raise();
}

void LuPaneStage::showChannels(int channels)
{
    // At least one channel. The remembered arrangement is used if this count offers it: two
    // channels with 4 remembered fall back to 1.
    m_channelCount = std::max(1, channels);
    m_arrangement = LuPaneLayout::startArrangement(m_channelCount, m_settings.paneArrangement());
}

void LuPaneStage::showStopped()
{
    // One channel makes the next layout give the lead pane the whole area; full screen is left
    // only when playback ended in failure.
    m_channelCount = 1;
    if (m_fullScreen->active() && m_session.lastEnding() == LuPlaybackSession::Ending::Failure)
        leaveFullScreen();
}

void LuPaneStage::nextArrangement()
{
    // Nothing to step through with one channel or while stopped.
    if (m_session.state() == LuPlaybackSession::State::Stopped || m_channelCount == 1)
        return;
    setArrangement(LuPaneLayout::nextArrangement(m_channelCount, m_arrangement));
}

void LuPaneStage::setArrangement(int arrangement)
{
    // An arrangement this count does not offer is ignored; an accepted one is remembered for the
    // recordings that follow.
    if (m_session.state() == LuPlaybackSession::State::Stopped
        || !LuPaneLayout::arrangements(m_channelCount).contains(arrangement))
        return;
    m_arrangement = arrangement;
    m_settings.setPaneArrangement(arrangement);
    layout();
}

void LuPaneStage::toggleKeepRatio()
{
    // The opposite of the lead pane's flag, set on all three, so panes that differed are made
    // equal.
    const bool keep = !ui->widget_display_1->isKeepRatio();
    for (HWPlayWidget *pane : ui->panes())
        pane->setKeepRatio(keep);
    m_settings.setKeepOriginalSize(keep);
    layout();
}

void LuPaneStage::toggleFullScreen()
{
    // Leaving is always possible; entering only while something plays.
    if (m_fullScreen->active())
        leaveFullScreen();
    else if (m_session.state() != LuPlaybackSession::State::Stopped)
        enterFullScreen();
}

bool LuPaneStage::fullScreen() const
{
    return m_fullScreen->active();
}

void LuPaneStage::enterFullScreen()
{
    m_fullScreen->enter();
    for (HWPlayWidget *pane : ui->panes())
        pane->isFullscreen = true;
    // The keys may have been with a widget that is now hidden (the map
    // page takes them when clicked): full screen shows only the pictures,
    // so they go to the lead one.
    ui->widget_display_1->setFocus(Qt::OtherFocusReason);
    layout();
}

void LuPaneStage::leaveFullScreen()
{
    m_fullScreen->leave();
    for (HWPlayWidget *pane : ui->panes())
        pane->isFullscreen = false;
    // Laid out before the title bar is raised, so it lies above the panes just placed.
    layout();
    m_titleBar->raise();
}

void LuPaneStage::restorePlacement()
{
    // A keeper built on the spot from the window, the title bar and the full-screen helper.
    LuPlacementKeeper(m_window, m_titleBar, m_fullScreen.get()).restore();
}

void LuPaneStage::savePlacement()
{
    LuPlacementKeeper(m_window, m_titleBar, m_fullScreen.get()).save();
}
