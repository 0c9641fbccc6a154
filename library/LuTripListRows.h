#pragma once

#include "HWDeviceTreeView.h"
#include "LuRecorderClock.h"

#include <QList>
#include <QVector>

#include <functional>

class LuFileInfoModel;
class LuTripIndex;

// What the list shows of each trip: its date and start-end time, then its
// length, channels, recordings and, once the tracks are known, distance.
class LuTripListRows
{
public:
    // The clock of a trip's camera: its correction and zone.
    using ClockOf = std::function<LuRecorderClock(int trip)>;

    // Rows in the index's trip order; files in the list's order within a
    // trip; files of undated trips as rows of their own.
    static QVector<HWDeviceTreeView::TripRow> build(const LuTripIndex &index, const QList<LuFileInfoModel *> &files,
                                                   bool miles, const ClockOf &clockOf);
    // The summary of one trip: its title, detail and key.
    static HWDeviceTreeView::TripRow describe(const LuTripIndex &index, int trip, const QList<LuFileInfoModel *> &files,
                                             bool miles, const LuRecorderClock &clock);
    // "1:02:03" or "12:03".
    static QString lengthText(double seconds);
};
