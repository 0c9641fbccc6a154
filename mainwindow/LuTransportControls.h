#pragma once

#include <QObject>

class HWDefaultSettings;
class LuEvidenceActions;
class LuPlaybackSession;
class LuSnapshotTaker;
class QPushButton;
class RovixMainWidgetForm;

// The transport controls under the pictures: play and pause, stop, the
// previous and next recording, speed, volume and mute, zoom, snapshots and
// the position bar. Each act goes to the playback session; the controls
// follow what it accepted.
class LuTransportControls : public QObject
{
    Q_OBJECT

public:
    // The volume of the settings is on the slider already: only a change
    // of it is kept.
    LuTransportControls(RovixMainWidgetForm *ui, LuPlaybackSession &session, HWDefaultSettings &settings,
                        LuSnapshotTaker &snapshots, LuEvidenceActions &evidence, QObject *parent = nullptr);

    void togglePlay();
    void stop();
    void previous();
    void next();
    // Zooms every pane a step in (true) or back to the whole picture.
    void zoom(bool in);
    // One snapshot per pane playing, kept with the evidence of the trip.
    void capture();
    // The volume a step down or up (9 and 0).
    void stepVolume(int step);
    // A click on the bar at `fraction` of its length.
    void seekToFraction(double fraction);
    // Nothing plays: the controls are greyed.
    void setEnabled(bool enabled);

private:
    void connectButtons();
    void setSpeed(QPushButton *button, float factor);
    void setVolume(int value);
    void toggleMute();

    RovixMainWidgetForm *ui;
    LuPlaybackSession &m_session;
    HWDefaultSettings &m_settings;
    LuSnapshotTaker &m_snapshots;
    LuEvidenceActions &m_evidence;
    // The level before a mute, given back by the next unmute.
    int m_savedVolume = 0;
};
