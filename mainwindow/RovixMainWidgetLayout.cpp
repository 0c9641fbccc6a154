// The frame of RovixMainWidget: where the panes, the cover and the side
// panels go, the pane arrangements and full screen.
#include "RovixMainWidget.h"

#include "HWDefaultSettings.h"
#include "HWPlayWidget.h"
#include "LuMapView.h"
#include "LuCoverWidget.h"
#include "LuFullScreen.h"
#include "LuPaneLayout.h"
#include "LuTitleBar.h"
#include "LuPlacementKeeper.h"
#include "RovixMainWidgetForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QWindow>

void RovixMainWidget::resizeEvent(QResizeEvent *event)
{
    LuBasicWidget::resizeEvent(event);
    layoutWindow();
}

void RovixMainWidget::showEvent(QShowEvent *event)
{
    LuBasicWidget::showEvent(event);
    layoutWindow();
    // The players start once the window is on screen: it shows without
    // waiting for them, and they are ready before a file is asked for.
    if (!m_playersStarted) {
        m_playersStarted = true;
        startEnginesWhenOnScreen(0);
    }
}

// The web engine and the players take a moment to start: they wait until the
// window is really on the screen, so that it never waits for them.
void RovixMainWidget::startEnginesWhenOnScreen(int attempt)
{
    QTimer::singleShot(attempt == 0 ? 0 : 10, this, [this, attempt] {
        const bool exposed = windowHandle() && windowHandle()->isExposed();
        if (!exposed && attempt < 50) {
            startEnginesWhenOnScreen(attempt + 1);
            return;
        }
        m_map->start();
        for (HWPlayWidget *pane : panes())
            pane->startPlayer();
    });
}

void RovixMainWidget::restorePlacement()
{
    LuPlacementKeeper(this, m_titleBar, m_fullScreen.get()).restore();
}

void RovixMainWidget::savePlacement()
{
    LuPlacementKeeper(this, m_titleBar, m_fullScreen.get()).save();
}

void RovixMainWidget::layoutWindow()
{
    const int n = ui->widget_navigate->height();
    ui->widget_navigate->setGeometry(0, 0, width(), n);
    if (m_fullScreen->active()) {
        const QRect whole(0, 0, width(), height());
        layoutPanes(whole);
        ui->widget_display_cover->setGeometry(whole);
        return;
    }
    const int top = n + 2;
    const int r = ui->widget_right->width();
    ui->widget_right->setGeometry(width() - r, top, r, height() - top);
    ui->widget_left->setGeometry(0, top, ui->widget_right->x(), ui->widget_right->height());
    ui->label_main_split->setGeometry(ui->widget_right->x() - 2, top, 2, ui->widget_right->height());
    // The display area is wherever the layouts put the black area; make them
    // place it now rather than at the next event loop turn.
    ui->gridLayout_12->activate();
    ui->gridLayout_19->activate();
    QRect area = ui->widget_dispMan->geometry();
    area.translate(0, top);
    layoutPanes(area);
    ui->widget_display_cover->setGeometry(area);
}

void RovixMainWidget::layoutPanes(const QRect &area)
{
    const auto all = panes();
    const std::array<bool, 3> keep{{all[0]->isKeepRatio(), all[1]->isKeepRatio(), all[2]->isKeepRatio()}};
    const LuPaneLayout::Panes placed = LuPaneLayout::arrange(area, m_channelCount, m_arrangement, keep);
    for (int i = 0; i < 3; ++i) {
        all[i]->setGeometry(placed[i].rect);
        // A pane without a file stays hidden until its player reports the
        // start; one set aside by the arrangement is hidden now.
        if (!placed[i].visible)
            all[i]->hide();
        else if (playState() != Stopped && playing()[i] && (all[i]->playing() || all[i]->showsFailure()))
            all[i]->show();
    }
    if (ui->widget_display_cover->isVisible())
        ui->widget_display_cover->raise();
}

void RovixMainWidget::on_pushBtn_pipe_clicked()
{
    if (playState() == Stopped || m_channelCount == 1)
        return;
    setArrangementSlot(LuPaneLayout::nextArrangement(m_channelCount, m_arrangement));
}

void RovixMainWidget::setArrangementSlot(int arrangement)
{
    if (playState() == Stopped || !LuPaneLayout::arrangements(m_channelCount).contains(arrangement))
        return;
    m_arrangement = arrangement;
    HWDefaultSettings::instance()->setPaneArrangement(arrangement);
    layoutWindow();
}

void RovixMainWidget::keepVideoAspectSlot()
{
    const bool keep = !ui->widget_display_1->isKeepRatio();
    for (HWPlayWidget *pane : panes())
        pane->setKeepRatio(keep);
    HWDefaultSettings::instance()->setKeepOriginalSize(keep);
    layoutWindow();
}

void RovixMainWidget::on_pushBtn_fullscreen_clicked()
{
    // Paused pictures are looked at full screen too.
    if (m_fullScreen->active())
        leaveFullScreen();
    else if (playState() != Stopped)
        enterFullScreen();
}

bool RovixMainWidget::isFullScreenMode() const
{
    return m_fullScreen->active();
}

void RovixMainWidget::enterFullScreen()
{
    m_fullScreen->enter();
    for (HWPlayWidget *pane : panes())
        pane->isFullscreen = true;
    // The keys may have been with a widget that is now hidden (the map
    // page takes them when clicked): full screen shows only the pictures,
    // so they go to the lead one.
    ui->widget_display_1->setFocus(Qt::OtherFocusReason);
    layoutWindow();
}

void RovixMainWidget::leaveFullScreen()
{
    m_fullScreen->leave();
    for (HWPlayWidget *pane : panes())
        pane->isFullscreen = false;
    layoutWindow();
    m_titleBar->raise();
}
