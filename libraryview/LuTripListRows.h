#pragma once

#include "HWDeviceTreeView.h"
#include "LuRecorderClock.h"
#include "LuTrackStatus.h"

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

    // What is known of a file's track without loading it (its distance
    // kept in the cache).
    using StatusOf = std::function<LuTrackStatus(const QString &path)>;

    // The list's files by trip, in the list's order within each (files of
    // undated trips, or of none, in `loose`): what build() describes, for
    // describing a long list a slice of trips at a time.
    struct Sorted {
        QVector<QList<LuFileInfoModel *>> byTrip;
        QList<LuFileInfoModel *> loose;
    };
    static Sorted sort(const LuTripIndex &index, const QList<LuFileInfoModel *> &files);
    // The row of files of no trip, last in the list.
    static HWDeviceTreeView::TripRow looseRow(const QList<LuFileInfoModel *> &loose);

    // Rows in the index's trip order; files in the list's order within a
    // trip; files of undated trips as rows of their own.
    static QVector<HWDeviceTreeView::TripRow> build(const LuTripIndex &index, const QList<LuFileInfoModel *> &files,
                                                   bool miles, const ClockOf &clockOf, const StatusOf &statusOf = {});
    // The summary of one trip: its title, detail and key.
    static HWDeviceTreeView::TripRow describe(const LuTripIndex &index, int trip, const QList<LuFileInfoModel *> &files,
                                             bool miles, const LuRecorderClock &clock, const StatusOf &statusOf = {});
    // "1:02:03" or "12:03".
    static QString lengthText(double seconds);
    // The end of a span of the recorder's times that starts at `start`:
    // "09:12:40 (UTC+8)", with its date when it lies on another day.
    static QString endText(const LuRecorderClock &clock, const QDateTime &start, const QDateTime &end);
};
