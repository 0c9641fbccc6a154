/*
 * Lays the files of several channels on one timeline, in seconds from the earliest valid timestamp
 * among them. place gives each file's start, and pieces and end take those starts alongside the
 * same files, so both must be indexed in the same way. pieces cuts a requested range into offsets
 * within each file, end finds where the last readable file stops, and rangeName turns a range into
 * a file-name fragment.
 */
#include "LuExportPlan.h"

#include <algorithm>
#include <cmath>
#include <limits>

QVector<QVector<double>> LuExportPlan::place(const QVector<QVector<File>> &channels)
{
    QDateTime earliest;
    for (const QVector<File> &files : channels)
        for (const File &f : files)
            if (f.stamp.isValid() && (!earliest.isValid() || f.stamp < earliest))
                earliest = f.stamp;
    // Gives NaN when the file has no valid stamp or no file has one.
    const auto byStamp = [&](const File &f) {
        return f.stamp.isValid() && earliest.isValid() ? earliest.msecsTo(f.stamp) / 1000.0
                                                       : std::numeric_limits<double>::quiet_NaN();
    };

    QVector<QVector<double>> starts;
    for (const QVector<File> &files : channels) {
        QVector<double> channel;
        for (int i = 0; i < files.size(); ++i) {
            const double stamped = byStamp(files[i]);
            if (i == 0) {
                // An unstamped first file starts at 0.
                channel.append(std::isnan(stamped) ? 0.0 : stamped);
                continue;
            }
            const double follows = channel.last() + files[i - 1].duration;
            // Example: the previous file starts at 0 and lasts 60, so follows is 60. A stamp of
            // 300 lies beyond JoinTolerance, so the file starts at 300; a stamp within tolerance
            // joins at 60.
            const bool paused = !std::isnan(stamped) && std::abs(stamped - follows) > JoinTolerance;
            channel.append(paused ? stamped : follows);
        }
        starts.append(channel);
    }
    return starts;
}

QVector<LuExportPlan::Piece> LuExportPlan::pieces(const QVector<File> &files, const QVector<double> &starts,
                                                  double from, double to)
{
    QVector<Piece> result;
    for (int i = 0; i < files.size(); ++i) {
        const File &f = files[i];
        const double start = starts.value(i);
        double end = start + f.duration;
        // An unreadable file has no known length, so it runs to the next file's start, or without
        // end when it is the last.
        if (!f.readable)
            end = i + 1 < files.size() ? starts.value(i + 1) : std::numeric_limits<double>::infinity();
        // Half-open: a file that ends where the range starts adds nothing,
        // nor one that starts where it ends. An unreadable file of unknown
        // length that starts inside the range is still part of it.
        const bool overlaps = start < to && (end > from || (!f.readable && end == start && start >= from));
        if (!overlaps)
            continue;
        Piece piece;
        piece.file = i;
        piece.damaged = !f.readable;
        piece.from = std::max(0.0, from - start);
        // Example: a file running from 100 to 160 with a range of 120–200 gives from 20 and to -1,
        // meaning up to the file's end; a range of 120–150 gives to 50.
        piece.to = to >= end ? -1 : to - start;
        result.append(piece);
    }
    return result;
}

double LuExportPlan::end(const QVector<QVector<File>> &channels, const QVector<QVector<double>> &starts)
{
    // Unreadable files are skipped; with none readable, the end is 0.
    double last = 0;
    for (int c = 0; c < channels.size(); ++c)
        for (int i = 0; i < channels[c].size(); ++i)
            if (channels[c][i].readable)
                last = std::max(last, starts.value(c).value(i) + channels[c][i].duration);
    return last;
}

QString LuExportPlan::rangeName(const QDateTime &clockStart, double from, double to)
{
    const QChar dash(0x2013);
    // Without a clock the name gives seconds to one decimal, joined by an en dash.
    if (!clockStart.isValid())
        return QStringLiteral("%1 s%2%3 s").arg(from, 0, 'f', 1).arg(dash).arg(to, 0, 'f', 1);
    // The clock shows whole seconds; so does the name.
    const QDateTime first = clockStart.addSecs(qint64(std::floor(from)));
    const QDateTime last = clockStart.addSecs(qint64(std::floor(to)));
    // The end leaves out its date when it falls on the same day as the start.
    const QString endPattern = first.date() == last.date() ? QStringLiteral("HHmmss") : QStringLiteral("yyyyMMdd_HHmmss");
    return first.toString(QStringLiteral("yyyyMMdd_HHmmss")) + dash + last.toString(endPattern);
}
