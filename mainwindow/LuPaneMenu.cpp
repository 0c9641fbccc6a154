/*
 * Builds the panes' context menu afresh on each right click and runs the dialog for the side
 * channels' offsets. Its entries connect straight to the transport, stage, evidence and bystander
 * objects it was given by reference; it keeps no state of its own beyond those references.
 * dialogClosed follows every run of the offsets dialog.
 */
#include "LuPaneMenu.h"

#include "HWDefaultSettings.h"
#include "HWPlayWidget.h"
#include "LuBystanderActions.h"
#include "LuChannelOffsetDialog.h"
#include "LuEvidenceActions.h"
#include "LuFileInfoModel.h"
#include "LuPaneLayout.h"
#include "LuPaneStage.h"
#include "LuPlaybackSession.h"
#include "LuPopupMenus.h"
#include "LuTransportControls.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMenu>

namespace {
QString tr8(const char *source)
{
    return QCoreApplication::translate("RovixMainWidget", source);
}
}

LuPaneMenu::LuPaneMenu(QWidget *window, HWPlayWidget *lead, LuPlaybackSession &session, HWDefaultSettings &settings, LuPopupMenus &menus,
                       LuTransportControls &transport, LuPaneStage &stage, LuEvidenceActions &evidence,
                       LuBystanderActions &bystanders)
    : QObject(window)
    , m_window(window)
    , m_lead(lead)
    , m_session(session)
    , m_settings(settings)
    , m_menus(menus)
    , m_transport(transport)
    , m_stage(stage)
    , m_evidence(evidence)
    , m_bystanders(bystanders)
{
}

void LuPaneMenu::popUp(HWPlayWidget *pane)
{
    // No menu while stopped, while the lead pane reports full screen, or without a pane.
    if (m_session.state() == LuPlaybackSession::State::Stopped || m_lead->isFullScreen() || !pane)
        return;
    QMenu *menu = m_menus.create(pane);
    menu->addAction(tr8("播放/暂停"), &m_transport, &LuTransportControls::togglePlay);
    menu->addAction(tr8("停止"), &m_transport, &LuTransportControls::stop);
    // The label names the mode the toggle leads to, judged by the lead pane's flag; the toggle
    // then sets all three panes.
    menu->addAction(m_lead->isKeepRatio() ? tr8("铺满屏幕") : tr8("保持画面比例"), &m_stage,
                    &LuPaneStage::toggleKeepRatio);
    menu->addAction(tr8("拍照"), &m_transport, &LuTransportControls::capture);
    // The bool picks the stepping direction: true for this entry, false for the next.
    menu->addAction(tr8("下一帧"), this, [this] { m_session.step(true); });
    menu->addAction(tr8("上一帧"), this, [this] { m_session.step(false); });
    // Offsets are offered only when a second channel plays.
    if (m_session.playing()[1])
        menu->addAction(tr8("通道偏移…"), this, &LuPaneMenu::showChannelOffsets);
    // Only the arrangements the current channel count offers, with the current one marked; a pick
    // goes through setArrangement, which checks it again.
    LuPopupMenus::addArrangements(menu, LuPaneLayout::arrangements(m_stage.channelCount()), m_stage.arrangement(),
                                  [this](int arrangement) { m_stage.setArrangement(arrangement); });
    m_evidence.addTo(menu);
    menu->addAction(tr8("遮挡路人…"), this, [this, pane] { m_bystanders.hideOn(pane); })
        ->setEnabled(m_evidence.in() >= 0 && m_evidence.out() > m_evidence.in());
    menu->addAction(tr8("全屏"), &m_stage, &LuPaneStage::toggleFullScreen);
    // Blocks until an entry is chosen or the menu is dismissed.
    menu->exec(QCursor::pos());
}

void LuPaneMenu::showChannelOffsets()
{
    // The same guard as the menu entry, since this can also be called directly.
    if (m_session.state() == LuPlaybackSession::State::Stopped || !m_session.playing()[1])
        return;
    // Taken once, so every nudge of this dialog is kept for the recording that was playing when it
    // opened.
    const QString key = m_session.recordingKey();
    QMap<int, int> nudges = m_settings.channelNudges(key);
    QVector<LuChannelOffsetDialog::Channel> channels;
    // Indices 1 and 2 are the side channels; an empty one is skipped, and each starts from its
    // stored nudge, 0 when there is none.
    for (size_t i = 1; i < 3; ++i)
        if (LuFileInfoModel *side = m_session.playing()[i])
            channels.append({side->channel(), side->fileName(), nudges.value(side->channel())});
    LuChannelOffsetDialog dialog(channels, m_window);
    // `nudges` is captured by reference and lives until this function returns, after exec; each
    // change writes the whole map back under the key.
    connect(&dialog, &LuChannelOffsetDialog::framesChanged, this, [this, key, &nudges](int channel, int frames) {
        // Applied at once, so that the user sees the pictures move.
        nudges.insert(channel, frames);
        m_settings.setChannelNudges(key, nudges);
        m_session.applyNudges();
    });
    dialog.exec();
    // Sent whether the dialog was accepted or not.
    emit dialogClosed();
}
