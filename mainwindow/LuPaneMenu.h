#pragma once

#include <QObject>

class HWDefaultSettings;
class HWPlayWidget;
class LuBystanderActions;
class LuEvidenceActions;
class LuPaneStage;
class LuPlaybackSession;
class LuPopupMenus;
class LuTransportControls;
class QWidget;

// The pictures' own menu (a right click on a pane): playback, the
// pictures' aspect and arrangement, the channels' offsets, the evidence
// marks, hiding bystanders and full screen.
class LuPaneMenu : public QObject
{
    Q_OBJECT

public:
    LuPaneMenu(QWidget *window, HWPlayWidget *lead, LuPlaybackSession &session, HWDefaultSettings &settings, LuPopupMenus &menus,
               LuTransportControls &transport, LuPaneStage &stage, LuEvidenceActions &evidence,
               LuBystanderActions &bystanders);

    // Shown at the pointer over `pane` while something plays.
    void popUp(HWPlayWidget *pane);
    // The user's nudges of the side channels against the lead, applied as
    // they change and kept per recording.
    void showChannelOffsets();

signals:
    // A dialog of it closed: the keys go back to the window.
    void dialogClosed();

private:
    QWidget *m_window;
    HWPlayWidget *m_lead;
    LuPlaybackSession &m_session;
    HWDefaultSettings &m_settings;
    LuPopupMenus &m_menus;
    LuTransportControls &m_transport;
    LuPaneStage &m_stage;
    LuEvidenceActions &m_evidence;
    LuBystanderActions &m_bystanders;
};
