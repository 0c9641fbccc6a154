#pragma once

#include <QObject>

class HWPlayWidget;
class LuDashboardPanel;
class LuFileInfoModel;
class LuMapView;
class LuPaneStage;
class LuPlaybackSession;
class LuTransportControls;
class LuTripSession;
class LuTripView;
class RovixMainWidgetForm;
class QWidget;
struct LuGsensorSeries;

// What the window draws of the playback session: the panes, the cover,
// the controls, the dashboard, the route and the trip's overview follow
// what the session says, and the lead pane's reports (length, position,
// end) go to the session straight away. A track the session asked for is
// drawn once it is in.
class LuPlaybackView : public QObject
{
    Q_OBJECT

public:
    LuPlaybackView(QWidget *window, RovixMainWidgetForm *ui, LuPlaybackSession &session, LuTripSession &trips,
                   LuPaneStage &stage, LuDashboardPanel &dashboard, LuMapView &map, LuTransportControls &transport);

    // Made after the view: the list's rows and the trip's chart.
    void setTripView(LuTripView *tripView) { m_tripView = tripView; }
    // The route of what plays; a trip of several recordings shows its
    // whole route.
    void drawRoute();
    // Keys held by nobody, by the window while the pictures were away, or
    // by a widget no longer shown go to the lead picture.
    void takeKeysForPictures();
    // The web engine and the players take a moment to start: they wait
    // until the window is really on the screen, so that it never waits for
    // them.
    void startWhenOnScreen(int attempt = 0);
    // libmpv lets go of the panes' windows before they are destroyed.
    void shutdownPlayers();

signals:
    // Something for the user: a note, or a problem to act on.
    void said(const QString &text, bool problem);

private:
    void connectSession();
    void connectLead(HWPlayWidget *lead);
    void showRecording(bool sameTrip);
    void showStopped();
    void showLength(int seconds, bool tripsChanged);
    void showPosition(double tripSecond, int shownSecond);
    void showPlayFailure(const QString &path);
    void showPlayerUnavailable(const QString &reason);
    void trackArrived(LuFileInfoModel *file);
    bool keysWithPictures() const;
    static LuGsensorSeries gsensorSeriesOf(const LuFileInfoModel &file);

    QWidget *m_window;
    RovixMainWidgetForm *ui;
    LuPlaybackSession &m_session;
    LuTripSession &m_trips;
    LuPaneStage &m_stage;
    LuDashboardPanel &m_dashboard;
    LuMapView &m_map;
    LuTransportControls &m_transport;
    LuTripView *m_tripView = nullptr;
    bool m_playerProblemShown = false;
};
