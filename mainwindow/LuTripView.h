#pragma once

#include "LuTrackStatus.h"
#include "LuTripListRows.h"
#include "LuTripSession.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class HWDeviceTreeView;
class LuFileInfoModel;
class LuMapView;
class LuPlaybackSession;
class LuRecorderClock;
class LuRecordingList;
class LuTripPanel;

// The trips as the window shows them: a row per trip in the list (its
// clock, zone and distance once the background reader knows its tracks),
// and for the trip playing its panel (chart, events, clock) and its route
// on the map, the recording playing stronger.
class LuTripView : public QObject
{
    Q_OBJECT

public:
    LuTripView(HWDeviceTreeView *list, LuTripPanel *panel, LuMapView *map, LuTripSession &trips,
               const LuRecordingList &recordings, LuPlaybackSession &session, QObject *parent = nullptr);

    // How a file's track is asked for off the window's thread; its owner
    // draws the trip again when it arrives.
    void setTrackRequest(std::function<void(LuFileInfoModel *)> request) { m_requestTrack = std::move(request); }
    // The list's trips made again from its files.
    void rebuild();
    // The rows of trips the session has just made again. Thousands of
    // trips are described a slice per turn of the event loop, then shown.
    void showRows();
    // The panel and the route of the trip playing, or none.
    void updateOverview();
    // Where the trip playing is, on its chart and clock.
    void showPosition(double tripSecond);
    // Only the trip playing reads its files for the clock; the others show
    // what is known of them.
    LuRecorderClock clockOf(int trip) const;

signals:
    // The trip shown changed: its marks are to be drawn.
    void overviewShown();

private:
    void describeRows(int generation);
    void scheduleRowUpdate(int trip);
    void updateRows();
    void loadKnownTracks(int trip);
    void showPanel(int trip, const LuTripSession::Overview &overview);
    void trackStatusChanged(const QString &path, const LuTrackStatus &status);
    // What the list's background reader knows of a file's track.
    std::function<LuTrackStatus(const QString &)> statusOf() const;
    bool miles() const;

    HWDeviceTreeView *m_list;
    LuTripPanel *m_panel;
    LuMapView *m_map;
    LuTripSession &m_trips;
    const LuRecordingList &m_recordings;
    LuPlaybackSession &m_session;
    std::function<void(LuFileInfoModel *)> m_requestTrack;
    int m_clockSecond = -1;
    // Trips whose tracks became known, their rows described again together.
    QSet<int> m_rowsToUpdate;
    // The trip playing is drawn again after statuses came in.
    static constexpr int OverviewMs = 250;
    bool m_overviewDue = false;
    // The rows being described: trips per turn of the event loop, begun
    // again when the list or its trips change meanwhile.
    static constexpr int DescribeSlice = 300;
    int m_rowsGeneration = 0;
    int m_describedFor[2] = {-1, -1}; // the list's and the trips' revisions
    LuTripListRows::Sorted m_sorted;
    QVector<HWDeviceTreeView::TripRow> m_described;
    int m_describeAt = 0;
    int m_shownRemovals = 0;
};
