// Recording names from outside (a card, a folder, a drop), one a line, as
// the name parsers and the trip grouping take them: "PATH" or
// "PATH<tab>SECONDS", the seconds being a length as the media length reader
// gives it (a figure it would never give counts as none). What must hold:
// stamps are real times, channels are channels, sibling names read back as
// the other channels of the same camera and moment, the file list and the
// channel clock read each name as the name reader does, and every file
// lands in exactly one trip, in order, with finite lengths.
#include "FuzzInput.h"
#include "LuChannelStart.h"
#include "LuFileInfoModel.h"
#include "LuMediaDuration.h"
#include "LuRecordingName.h"
#include "LuTripGrouper.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <cmath>
#include <limits>

namespace {
// No more names than a full card's folder: the grouping is what is tried.
constexpr int kMaxNames = 256;
const qint64 kLastStamp = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC).toSecsSinceEpoch();

void checkName(const QString &path)
{
    const LuRecordingName name(path);
    if (name.channel() < 0 || name.channel() > 3)
        fuzzFailure("channel out of range", path);
    if (name.camera().isEmpty())
        fuzzFailure("no camera", path);
    if (name.hasStamp()) {
        const QDateTime stamp = name.stamp();
        if (name.stampSeconds() < 0 || name.stampSeconds() > kLastStamp || !stamp.isValid()
            || stamp.toSecsSinceEpoch() != name.stampSeconds())
            fuzzFailure("stamp out of range", path);
    }

    // The sibling names: other channels of the same camera, within two
    // seconds, never the name itself, and in the name's folder.
    // A channel read from the folder has no marker to swap: its siblings
    // are in the other channels' folders.
    const QStringList siblings = name.siblingPaths();
    if ((name.channel() == 0 || name.channelMarker().isEmpty()) != siblings.isEmpty() || siblings.size() > 100)
        fuzzFailure("siblings: a number no name gives", path);
    for (const QString &s : siblings) {
        const LuRecordingName sibling(s);
        if (s == path || sibling.folder() != name.folder() || sibling.channel() == 0
            || sibling.channel() == name.channel() || sibling.camera() != name.camera()
            || sibling.hasStamp() != name.hasStamp()
            || (name.hasStamp() && qAbs(sibling.stampSeconds() - name.stampSeconds()) > 2))
            fuzzFailure("siblings: a name that is no other channel of the moment", s);
    }

    // The file list's look-up forwards to it: a name without a channel
    // stands in for both of its siblings.
    int channel = -1;
    const QStringList candidates = LuFileInfoModel::getBackPath(path, channel);
    if (channel != (name.channel() == 0 ? -1 : name.channel()))
        fuzzFailure("sibling look-up: another channel", path);
    if (candidates != (name.channel() == 0 ? QStringList{path, path} : siblings))
        fuzzFailure("sibling look-up: other names", path);

    const QDateTime start = LuChannelStart::stampOf(name.fileName());
    if (start != name.stamp() || (start.isValid() && start.timeSpec() != Qt::UTC))
        fuzzFailure("channel start not the name's stamp on the recorder's clock", path);
}

void checkTrips(const QVector<LuTrip> &trips, const QVector<LuTripGrouper::File> &files)
{
    QHash<QString, int> placed;
    bool undatedSeen = false;
    qint64 lastTripStart = std::numeric_limits<qint64>::min();
    for (const LuTrip &trip : trips) {
        if (trip.recordings.isEmpty())
            fuzzFailure("an empty trip");
        if (trip.dated && undatedSeen)
            fuzzFailure("a dated trip after the undated ones");
        undatedSeen = !trip.dated;
        if (trip.dated) {
            if (trip.recordings.first().start < lastTripStart)
                fuzzFailure("trips out of order");
            lastTripStart = trip.recordings.first().start;
        }
        if (!std::isfinite(trip.seconds()))
            fuzzFailure("a trip of no finite length");
        qint64 lastStart = std::numeric_limits<qint64>::min();
        for (const LuTrip::Recording &r : trip.recordings) {
            if (r.start < lastStart)
                fuzzFailure("recordings out of order");
            lastStart = r.start;
            if (!(r.seconds >= 0 && r.seconds <= LuMediaDuration::MaxSeconds) || r.endMsecs() < r.start * 1000)
                fuzzFailure("a recording's length out of range", r.leadPath());
            if (r.leadPath().isEmpty())
                fuzzFailure("a recording without its lead file");
            for (int c = 0; c < LuTrip::ChannelSlots; ++c) {
                const QString &path = r.files[size_t(c)];
                if (path.isEmpty())
                    continue;
                const LuRecordingName name(path);
                if (name.channel() != c || name.camera() != trip.camera || name.hasStamp() != trip.dated)
                    fuzzFailure("a file in a slot, trip or camera not its own", path);
                ++placed[path];
            }
        }
    }
    QSet<QString> paths;
    for (const LuTripGrouper::File &f : files)
        paths.insert(f.path);
    // Only a user's copy given beside its original may be left out.
    for (const QString &path : qAsConst(paths)) {
        const LuRecordingName name(path);
        const bool copyOfGiven = !name.copyOf().isEmpty() && paths.contains(name.folder() + name.copyOf());
        if (!placed.contains(path) && !copyOfGiven)
            fuzzFailure("a file lost by the grouping", path);
    }
    for (auto it = placed.cbegin(); it != placed.cend(); ++it)
        if (it.value() != 1 || !paths.contains(it.key()))
            fuzzFailure("a file placed other than once, or made up", it.key());
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = [] {
        silenceDiagnostics();
        return true;
    }();
    (void)quiet;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    QVector<LuTripGrouper::File> files;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (files.size() == kMaxNames)
            break;
        const int tab = line.indexOf(QLatin1Char('\t'));
        LuTripGrouper::File f{tab < 0 ? line : line.left(tab), std::nullopt};
        // A listing holds no empty names.
        if (f.path.isEmpty())
            continue;
        bool ok = false;
        const double seconds = tab < 0 ? 0 : line.mid(tab + 1).toDouble(&ok);
        if (ok && seconds > 0 && seconds <= LuMediaDuration::MaxSeconds)
            f.seconds = seconds;
        checkName(f.path);
        files.append(f);
    }
    for (int i = 1; i < files.size(); ++i) {
        const QString lead = files[i - 1].path.mid(files[i - 1].path.lastIndexOf(QDir::separator()) + 1);
        const QString side = files[i].path.mid(files[i].path.lastIndexOf(QDir::separator()) + 1);
        const double there = LuChannelStart::offsetBetween(lead, side);
        if (!std::isfinite(there) || there != -LuChannelStart::offsetBetween(side, lead))
            fuzzFailure("channel offsets that do not mirror", lead + QLatin1Char(' ') + side);
    }
    checkTrips(LuTripGrouper::group(files), files);
    return 0;
}
