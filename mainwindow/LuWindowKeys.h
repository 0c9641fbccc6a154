#pragma once

#include <QObject>

class LuBystanderActions;
class LuEvidenceActions;
class LuPaneStage;
class LuPlaybackSession;
class LuShortcutOverlay;
class LuTransportControls;
class RovixMainWidgetForm;
class QWidget;

// The keys of the window, the same whether the window or a picture has
// them (HWPlayWidget::keyCombination): what each does, seeks within the
// trip with Shift, and the list of them all.
class LuWindowKeys : public QObject
{
    Q_OBJECT

public:
    LuWindowKeys(QWidget *window, RovixMainWidgetForm *ui, LuPlaybackSession &session, LuTransportControls &transport,
                 LuPaneStage &stage, LuEvidenceActions &evidence, LuBystanderActions &bystanders);

    // False for a key the window has no use for.
    bool run(int combination);
    void showShortcuts();

private:
    // Shift with an arrow: a seek within the trip.
    bool runSeek(int key);

    static constexpr int kVolumeStep = 10;
    QWidget *m_window;
    RovixMainWidgetForm *ui;
    LuPlaybackSession &m_session;
    LuTransportControls &m_transport;
    LuPaneStage &m_stage;
    LuEvidenceActions &m_evidence;
    LuBystanderActions &m_bystanders;
    LuShortcutOverlay *m_shortcuts = nullptr;
};
