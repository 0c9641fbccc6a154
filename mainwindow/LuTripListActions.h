#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class HWDeviceTreeView;
class LuFileInfoModel;
class LuPlaybackSession;
class LuTrackCache;
class LuTripSession;
class QMenu;
class QWidget;

// The list's menu of a trip: play it from its start or play a file of it,
// correct its camera's clock, write its route (or the route of the files
// chosen in it) as GPX, KML or CSV.
class LuTripListActions : public QObject
{
    Q_OBJECT

public:
    // A menu in the program's colours, the only one open.
    using NewMenu = std::function<QMenu *(QWidget *parent)>;
    LuTripListActions(HWDeviceTreeView *list, LuTripSession &trips, LuPlaybackSession &session, LuTrackCache &tracks,
                      NewMenu newMenu);

    void editClock(int trip);
    // Writes the route of the recordings (lead files) as GPX, KML or CSV.
    void exportRoute(int trip, const QList<LuFileInfoModel *> &chosen, const QString &format);

signals:
    // A camera's clock correction changed: what shows its time is redrawn.
    void clockChanged();
    // A dialog of ours closed: the window takes the keys back.
    void dialogClosed();

private:
    void showMenu(const QPoint &pos);

    HWDeviceTreeView *m_list;
    LuTripSession &m_trips;
    LuPlaybackSession &m_session;
    LuTrackCache &m_tracks;
    NewMenu m_newMenu;
};
