// The channels of a recording in RovixMainWidget: frame steps and the
// user's nudges of a channel against the others.
#include "RovixMainWidget.h"

#include "HWDefaultSettings.h"
#include "LuChannelOffsetDialog.h"
#include "LuFileInfoModel.h"

void RovixMainWidget::stepForwardSlot()
{
    m_session->step(true);
}

void RovixMainWidget::stepBackwardSlot()
{
    m_session->step(false);
}

void RovixMainWidget::showChannelOffsetSlot()
{
    if (playState() == Stopped || !playing()[1])
        return;
    const QString key = m_session->recordingKey();
    QMap<int, int> nudges = HWDefaultSettings::instance()->channelNudges(key);
    QVector<LuChannelOffsetDialog::Channel> channels;
    for (int i = 1; i < 3; ++i)
        if (LuFileInfoModel *side = playing()[i])
            channels.append({side->channel(), side->fileName(), nudges.value(side->channel())});
    LuChannelOffsetDialog dialog(channels, this);
    connect(&dialog, &LuChannelOffsetDialog::framesChanged, this, [this, key, &nudges](int channel, int frames) {
        // Applied at once, so that the user sees the pictures move.
        nudges.insert(channel, frames);
        HWDefaultSettings::instance()->setChannelNudges(key, nudges);
        m_session->applyNudges();
    });
    dialog.exec();
    takeKeysBack();
}
