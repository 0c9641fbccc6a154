#pragma once

#include "LuRedactionMode.h"

#include <QObject>

#include <array>

class HWPlayWidget;
class LuEvidenceActions;
class LuPlaybackSession;
class LuTripSession;

// Hiding bystanders on a pane's paused picture, over the marked range:
// the range measured off the window's thread, then the editing panel over
// the pane asked for, kept in step with the session's position. The video
// to send hides the regions of its own range.
class LuBystanderActions : public QObject
{
    Q_OBJECT

public:
    LuBystanderActions(LuPlaybackSession &session, LuTripSession &trips, LuEvidenceActions &evidence,
                       const std::array<HWPlayWidget *, 3> &panes, QObject *parent = nullptr);

    LuRedactionMode *mode() const { return m_mode; }
    // Opens the panel over `pane` when the marked range holds its channel.
    void hideOn(HWPlayWidget *pane);

signals:
    // A problem for the user, in the user's language.
    void said(const QString &text, bool problem);

private:
    void connectSession();
    // The range is measured: the panel opens, at the picture shown when
    // it lies in the range, else at the range's start.
    void enter(HWPlayWidget *pane, const LuRedactionMode::Setup &setup, double markIn, double markOut);

    LuPlaybackSession &m_session;
    LuTripSession &m_trips;
    LuEvidenceActions &m_evidence;
    std::array<HWPlayWidget *, 3> m_panes;
    LuRedactionMode *m_mode;
};
