// The channels of a recording on one clock: the window hands the clock the
// panes of each recording with their start offsets, and forwards the
// user's steps and nudges to it.
#include "RovixMainWidget.h"

#include "HWDefaultSettings.h"
#include "HWPlayWidget.h"
#include "LuChannelClock.h"
#include "LuChannelOffsetDialog.h"
#include "LuChannelStart.h"
#include "LuFileInfoModel.h"
#include "RovixMainWidgetForm.h"

#include <QTimer>

namespace {
// Several looks a second: a drift is seen within a few frames.
constexpr int kSuperviseMs = 100;
// Until a pane has told its frame rate, the usual one of dash cameras.
constexpr double kDefaultFrame = 1.0 / 30.0;
}

void RovixMainWidget::setupChannelClock()
{
    m_clock = new LuChannelClock(this);
    // Side files that end before the lead hold their last picture; the
    // lead's last picture stays until the next recording's first replaces it.
    for (HWPlayWidget *pane : panes())
        pane->setHoldLastPicture(true);
    // A side file that cannot be decoded never starts: its pane comes up
    // black with its note, in its place among the others.
    for (HWPlayWidget *side : {ui->widget_display_2, ui->widget_display_3})
        connect(side, &HWPlayWidget::playEndSignal, this, [this, side] {
            if (side->showsFailure() && m_playState != Stopped)
                layoutWindow();
        });
    m_superviseTimer = new QTimer(this);
    m_superviseTimer->setInterval(kSuperviseMs);
    connect(m_superviseTimer, &QTimer::timeout, m_clock, &LuChannelClock::supervise);
}

QString RovixMainWidget::playingRecordingKey() const
{
    LuFileInfoModel *lead = m_playing[0];
    if (!lead)
        return {};
    return LuChannelStart::recordingKey({lead->filePath(), lead->firstSiblingPath(), lead->secondSiblingPath()});
}

double RovixMainWidget::channelOffset(int index) const
{
    LuFileInfoModel *lead = m_playing[0];
    LuFileInfoModel *side = m_playing[index];
    if (!lead || !side)
        return 0.0;
    const QMap<int, int> nudges = HWDefaultSettings::instance()->channelNudges(playingRecordingKey());
    const auto all = panes();
    const double leadFrame = all[0]->frameInterval() > 0 ? all[0]->frameInterval() : kDefaultFrame;
    const double sideFrame = all[index]->frameInterval() > 0 ? all[index]->frameInterval() : kDefaultFrame;
    // A channel nudged later by n frames shows, at a given lead time, what
    // it recorded n frames earlier.
    return LuChannelStart::offsetBetween(lead->fileName(), side->fileName())
           + nudges.value(side->channel()) * sideFrame - nudges.value(lead->channel()) * leadFrame;
}

void RovixMainWidget::startChannelClock()
{
    QVector<LuChannelClock::Side> sides;
    const auto all = panes();
    for (int i = 1; i < 3; ++i)
        if (m_playing[i])
            sides.append({all[i], channelOffset(i)});
    m_clock->setChannels(all[0], sides);
    m_superviseTimer->start();
}

void RovixMainWidget::stopChannelClock()
{
    m_superviseTimer->stop();
    m_clock->clear();
}

void RovixMainWidget::stepFrames(bool forward)
{
    if (m_playState == Stopped)
        return;
    if (m_playState == Playing)
        pausePlayback();
    m_clock->step(forward);
}

void RovixMainWidget::stepForwardSlot()
{
    stepFrames(true);
}

void RovixMainWidget::stepBackwardSlot()
{
    stepFrames(false);
}

void RovixMainWidget::showChannelOffsetSlot()
{
    if (m_playState == Stopped || !m_playing[1])
        return;
    const QString key = playingRecordingKey();
    QMap<int, int> nudges = HWDefaultSettings::instance()->channelNudges(key);
    QVector<LuChannelOffsetDialog::Channel> channels;
    for (int i = 1; i < 3; ++i)
        if (LuFileInfoModel *side = m_playing[i])
            channels.append({side->channel(), side->fileName(), nudges.value(side->channel())});
    LuChannelOffsetDialog dialog(channels, this);
    connect(&dialog, &LuChannelOffsetDialog::framesChanged, this, [this, key, &nudges](int channel, int frames) {
        // Applied at once, so that the user sees the pictures move.
        nudges.insert(channel, frames);
        HWDefaultSettings::instance()->setChannelNudges(key, nudges);
        int side = 0;
        for (int i = 1; i < 3; ++i) {
            if (!m_playing[i])
                continue;
            if (m_playing[i]->channel() == channel)
                m_clock->setOffset(side, channelOffset(i));
            ++side;
        }
    });
    dialog.exec();
    takeKeysBack();
}
