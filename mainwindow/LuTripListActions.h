#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class HWDeviceTreeView;
class LuFileInfoModel;
class LuPlaybackSession;
class LuTrackCache;
class QThreadPool;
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
    // The tracks a route needs are loaded on `pool`, the document written
    // there too: the window's thread only asks and says how it went.
    LuTripListActions(HWDeviceTreeView *list, LuTripSession &trips, LuPlaybackSession &session, LuTrackCache &tracks,
                      QThreadPool &pool, NewMenu newMenu);

    void editClock(int trip);
    // Writes the route of the recordings (lead files) as GPX, KML or CSV,
    // asking where; routeWritten() follows once the file is there.
    void exportRoute(int trip, const QList<LuFileInfoModel *> &chosen, const QString &format);
    // The same to `target`, without asking.
    void writeRoute(int trip, const QList<LuFileInfoModel *> &chosen, const QString &format, const QString &target);

signals:
    // A camera's clock correction changed: what shows its time is redrawn.
    void clockChanged();
    // A dialog of ours closed: the window takes the keys back.
    void dialogClosed();
    // A route written: where, or why not, for the user (empty when written).
    void routeWritten(const QString &target, const QString &error);

private:
    void showMenu(const QPoint &pos);
    void written(const QString &target, const QString &error);

    HWDeviceTreeView *m_list;
    LuTripSession &m_trips;
    LuPlaybackSession &m_session;
    LuTrackCache &m_tracks;
    QThreadPool &m_pool;
    NewMenu m_newMenu;
};
