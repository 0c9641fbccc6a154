/*
 * Turns the files of a recording list into one summary row per trip, plus a last row for files
 * that belong to no dated trip. sort() groups the files by the index's trip number, keeping the
 * list's order within each group. build() calls describe() for every trip that has files and then
 * adds looseRow() for the rest. describe() makes a trip's title from the recorder clock, a key
 * from its camera and first recording, and a detail line. The detail's distance comes from loaded
 * tracks or from the StatusOf callback, counted through each recording's lead file.
 */
#include "LuTripListRows.h"

#include "LuFileInfoModel.h"
#include "LuTripIndex.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>

#include <bitset>
#include <cmath>

namespace {
QString tr(const char *text, int n = -1)
{
    // Texts are translated in this class's own context; an n of -1 leaves them without plural
    // forms.
    return QCoreApplication::translate("LuTripListRows", text, nullptr, n);
}
}

QString LuTripListRows::lengthText(double seconds)
{
    // Negative times count as zero, and the value is rounded to whole seconds. For example, 3723.4
    // s becomes 3723, giving "1:02:03", while 723 s gives "12:03".
    const int s = int(std::lround(std::max(0.0, seconds)));
    if (s >= 3600)
        return QString::asprintf("%d:%02d:%02d", s / 3600, (s / 60) % 60, s % 60);
    return QString::asprintf("%d:%02d", s / 60, s % 60);
}

QString LuTripListRows::endText(const LuRecorderClock &clock, const QDateTime &start, const QDateTime &end)
{
    // Past midnight the end is another day's: its date is said too.
    const bool sameDay = clock.local(start).date() == clock.local(end).date();
    return clock.format(end, sameDay ? QStringLiteral("HH:mm:ss") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

LuTripListRows::Sorted LuTripListRows::sort(const LuTripIndex &index, const QList<LuFileInfoModel *> &files)
{
    // The list's own order inside each trip.
    Sorted sorted;
    // Sized to the trip count so it can be indexed by trip number; trips without files keep empty
    // lists.
    sorted.byTrip.resize(index.count());
    for (LuFileInfoModel *file : files) {
        const LuTripIndex::Place place = index.placeOf(file->filePath());
        // Files of undated trips join those with no trip in the loose group.
        if (place.valid() && index.trip(place.trip).dated)
            sorted.byTrip[place.trip].append(file);
        else
            sorted.loose.append(file);
    }
    return sorted;
}

HWDeviceTreeView::TripRow LuTripListRows::looseRow(const QList<LuFileInfoModel *> &loose)
{
    HWDeviceTreeView::TripRow row;
    row.files = loose;
    return row;
}

QVector<HWDeviceTreeView::TripRow> LuTripListRows::build(const LuTripIndex &index, const QList<LuFileInfoModel *> &files,
                                                         bool miles, const ClockOf &clockOf, const StatusOf &statusOf)
{
    const Sorted sorted = sort(index, files);
    QVector<HWDeviceTreeView::TripRow> rows;
    // One slot per trip, plus one for the loose row.
    rows.reserve(index.count() + 1);
    for (int t = 0; t < index.count(); ++t) {
        if (sorted.byTrip[t].isEmpty())
            continue;
        // A clock is asked for only for trips that have listed files.
        rows.append(describe(index, t, sorted.byTrip[t], miles, clockOf(t), statusOf));
    }
    if (!sorted.loose.isEmpty())
        rows.append(looseRow(sorted.loose));
    return rows;
}

HWDeviceTreeView::TripRow LuTripListRows::describe(const LuTripIndex &index, int t, const QList<LuFileInfoModel *> &files,
                                                   bool miles, const LuRecorderClock &clock, const StatusOf &statusOf)
{
    const LuTrip &trip = index.trip(t);
    HWDeviceTreeView::TripRow row;
    row.trip = t;
    row.files = files;
    // The key is the camera, "@", and the start of the first recording, or 0 when the trip has
    // none.
    row.key = trip.camera + QLatin1Char('@') + QString::number(trip.recordings.isEmpty() ? 0 : trip.recordings.first().start);
    const QDateTime start = clock.local(trip.startTime());
    row.title = QStringLiteral("%1  %2 – %3")
                    .arg(start.toString(QStringLiteral("yyyy-MM-dd")), start.toString(QStringLiteral("HH:mm:ss")),
                         endText(clock, trip.startTime(), trip.endTime()));
    // Distance once every recording's track is known.
    double metres = 0.0;
    bool known = true;
    int leads = 0;
    int unreadable = 0;
    for (const LuFileInfoModel *file : files) {
        const LuTripIndex::Place place = index.placeOf(file->filePath());
        // Only the file that is its recording's lead path counts, so each recording adds its
        // distance once, however many of its files are listed.
        if (trip.recordings.at(place.recording).leadPath() != file->filePath())
            continue;
        ++leads;
        if (file->trackLoaded()) {
            metres += file->distance();
            continue;
        }
        const LuTrackStatus status = statusOf ? statusOf(file->filePath()) : LuTrackStatus();
        if (status.state == LuTrackStatus::Track)
            metres += status.distance;
        else if (status.state == LuTrackStatus::Pending)
            known = false;
        else if (status.state == LuTrackStatus::Unreadable)
            ++unreadable;
        // A recording without a track, or that cannot be read, adds nothing.
    }
    // Files that cannot be read have no length of their own to show, only
    // the one assumed for them.
    if (leads > 0 && unreadable == leads) {
        row.detail = tr("%n 段录像无法读取", unreadable);
        return row;
    }
    QStringList parts;
    parts << lengthText(index.timeline(t).seconds());
    // Channels are counted as the set bits of the mask; for example, a mask of 0b101 means 2
    // channels.
    parts << tr("%n 路", int(std::bitset<32>(unsigned(trip.channelMask())).count()));
    parts << tr("%n 段录像", trip.recordings.size());
    if (unreadable > 0)
        parts << tr("其中 %n 段无法读取", unreadable);
    if (known)
        parts << (miles ? QStringLiteral("%1 mi").arg(metres / 1609.344, 0, 'f', 1)
                        : QStringLiteral("%1 km").arg(metres / 1000.0, 0, 'f', 1));
    row.detail = parts.join(QStringLiteral(" · "));
    return row;
}
