/*
 * Groups recording files into trips. Each path is kept once, and copies of given originals are
 * dropped. Stamped files are sorted by camera, stamp, channel and path, gathered per camera into
 * moments of channel files, turned into recordings with a length, and chained into trips by gap
 * and overlap. Lengths missing from every header are filled in during chaining. Trips are then
 * sorted by first start and camera, and each unstamped file is appended, in path order, as an
 * undated trip of its own.
 */
#include "LuTripGrouper.h"

#include "LuRecordingName.h"
#include "LuTripLog.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
// A stamped file reduced to what sorting and gathering need; camera is an index into the camera
// names, in first-seen order.
struct Entry {
    int file; // index into the input
    int camera;
    int channel;
    qint64 stamp;
};

// A recording while its channel files are gathered.
struct Moment {
    // -1 marks a slot without a file; the Unmarked slot holds a file that makes up the whole
    // moment.
    std::array<int, LuTrip::ChannelSlots> files{{-1, -1, -1, -1}};
    std::array<qint64, LuTrip::ChannelSlots> stamps{};
    qint64 firstStamp = 0;
    int lead() const
    {
        // Front first, then rear and interior, with unmarked last.
        for (int c : {LuTrip::Front, LuTrip::Rear, LuTrip::Interior, LuTrip::Unmarked})
            if (files[size_t(c)] >= 0)
                return c;
        return LuTrip::Unmarked;
    }
};

double median(std::vector<double> values)
{
    const size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + long(mid), values.end());
    if (values.size() % 2)
        return values[mid];
    const double upper = values[mid];
    // Called only with at least one value. For an even count nth_element leaves the lower half
    // before mid, so its maximum is the lower middle: 58, 60, 61, 62 averages 60 and 61 into 60.5.
    return (*std::max_element(values.begin(), values.begin() + long(mid)) + upper) / 2.0;
}

// The channel files of each moment of one camera, `entries` in stamp order.
std::vector<Moment> gatherMoments(const Entry *entries, size_t count)
{
    std::vector<Moment> moments;
    for (size_t i = 0; i < count; ++i) {
        const Entry &e = entries[i];
        const size_t slot = size_t(e.channel);
        Moment *joined = nullptr;
        // An unmarked file never joins a moment, and no marked file joins a moment that holds an
        // unmarked one.
        if (e.channel != LuTrip::Unmarked) {
            // Searches the newest moments first and stops at the first whose first stamp is more
            // than ChannelSkewSeconds earlier: a rear file at 100 joins a front file at 98 but not
            // one at 97.
            for (size_t m = moments.size(); m-- > 0;) {
                if (moments[m].firstStamp < e.stamp - LuTripGrouper::ChannelSkewSeconds)
                    break;
                // A moment that already holds this channel is passed over for an older one within
                // the skew; if none fits, a new moment starts.
                if (moments[m].files[slot] < 0 && moments[m].files[LuTrip::Unmarked] < 0) {
                    joined = &moments[m];
                    break;
                }
            }
        }
        if (!joined) {
            moments.emplace_back();
            joined = &moments.back();
            joined->firstStamp = e.stamp;
        }
        joined->files[slot] = e.file;
        joined->stamps[slot] = e.stamp;
    }
    return moments;
}

LuTrip::Recording toRecording(const Moment &m, const QVector<LuTripGrouper::File> &files)
{
    LuTrip::Recording r;
    r.lead = m.lead();
    // The recording starts at the lead's own stamp, not at the moment's first stamp.
    r.start = m.stamps[size_t(r.lead)];
    for (int c = 0; c < LuTrip::ChannelSlots; ++c)
        if (m.files[size_t(c)] >= 0)
            r.files[size_t(c)] = files[m.files[size_t(c)]].path;
    // The lead's own length; the channels of one moment run alike, so a
    // sibling's stands in for a lead whose header is unreadable.
    std::optional<double> length = files[m.files[size_t(r.lead)]].seconds;
    // Siblings are tried in slot order, and the first readable length is taken.
    for (int c = 0; c < LuTrip::ChannelSlots && !length; ++c)
        if (m.files[size_t(c)] >= 0)
            length = files[m.files[size_t(c)]].seconds;
    // With no length anywhere, seconds stays 0 here and chain() assigns the usual length.
    r.lengthAssumed = !length;
    r.seconds = length ? *length : 0.0;
    return r;
}

// The trips of one camera being built: those a later recording may still join.
struct OpenTrip {
    int trip; // index into the result
    std::vector<double> known; // lengths read, for the usual length
};

// One camera's recordings into trips. In stamp order, each joins the open
// trip it follows within the gap allowed (the nearest when a clock jump
// left two open), or starts one.
void chain(std::vector<LuTrip::Recording> &recordings, const QString &camera, QVector<LuTrip> &trips)
{
    // A stable sort, so recordings with equal starts keep the order gatherMoments gave them.
    std::stable_sort(recordings.begin(), recordings.end(),
                     [](const LuTrip::Recording &a, const LuTrip::Recording &b) { return a.start < b.start; });
    std::vector<double> cameraKnown;
    for (const LuTrip::Recording &r : recordings)
        if (!r.lengthAssumed)
            cameraKnown.push_back(r.seconds);
    // The median of the lengths read across the camera, used while a trip has none of its own.
    const double cameraUsual = cameraKnown.empty() ? LuTripGrouper::DefaultFileSeconds : median(cameraKnown);

    // Gaps are compared in milliseconds because ends carry the fraction of the file's length.
    const qint64 maxGap = LuTripGrouper::MaxGapSeconds * 1000;
    const qint64 maxOverlap = LuTripGrouper::MaxOverlapSeconds * 1000;
    std::vector<OpenTrip> open;
    for (LuTrip::Recording &r : recordings) {
        const qint64 start = r.start * 1000;
        // Starts only grow: a trip that ended too long ago stays closed.
        open.erase(std::remove_if(open.begin(), open.end(),
                                  [&](const OpenTrip &o) {
                                      return start - trips[o.trip].recordings.last().endMsecs() > maxGap;
                                  }),
                   open.end());
        OpenTrip *into = nullptr;
        qint64 nearest = 0;
        for (OpenTrip &o : open) {
            const qint64 gap = start - trips[o.trip].recordings.last().endMsecs();
            // Any open trip whose last end lies at most MaxOverlapSeconds after this start
            // qualifies, and the smallest absolute gap wins: between ends 4 s before (4000) and
            // 1.5 s after (-1500), the second wins. On a tie the first trip found stays.
            if (gap >= -maxOverlap && (!into || std::llabs(gap) < nearest)) {
                into = &o;
                nearest = std::llabs(gap);
            }
        }
        // No trip qualifies: if trips are still open, this start lies more than MaxOverlapSeconds
        // before each of their ends.
        if (!into) {
            if (!open.empty())
                qCDebug(lcTrip) << "LuTripGrouper: the clock went back at" << r.startTime() << "- a trip of its own";
            trips.append(LuTrip());
            trips.last().camera = camera;
            open.push_back({trips.size() - 1, {}});
            into = &open.back();
        }
        // An assumed length takes the median of the lengths read so far in this trip, and is never
        // added to known itself.
        if (r.lengthAssumed)
            r.seconds = into->known.empty() ? cameraUsual : median(into->known);
        else
            into->known.push_back(r.seconds);
        // The length is set before the append, since the next recording's gap is measured from
        // this end.
        trips[into->trip].recordings.append(r);
    }
}

// A user's copy of a recording that is also given ("…A (1).MP4" beside
// "…A.MP4"): the same recording, unless the two differ in size, when the
// copy is something else that only borrowed the name and stays.
bool isCopyOfGiven(const LuRecordingName &name, const QString &path, const QSet<QString> &given)
{
    if (name.copyOf().isEmpty())
        return false;
    // The original is looked up by its path in the same folder, among all given paths.
    const QString original = name.folder() + name.copyOf();
    if (!given.contains(original))
        return false;
    const QFileInfo copy(path);
    const QFileInfo kept(original);
    // The copy is dropped unless both files exist on disk and their sizes differ.
    return !(copy.exists() && kept.exists() && copy.size() != kept.size());
}
}

QVector<LuTrip> LuTripGrouper::group(const QVector<File> &files)
{
    std::vector<Entry> dated;
    std::vector<int> undated;
    QHash<QString, int> cameras;
    QStringList cameraNames;
    QSet<QString> seen;
    for (const File &f : files)
        seen.insert(f.path);
    // All given paths, collected before duplicates are skipped, so a copy is recognised whether
    // its original comes before or after it.
    const QSet<QString> given = seen;
    seen.clear();
    dated.reserve(size_t(files.size()));
    for (int i = 0; i < files.size(); ++i) {
        // A repeated path is used only at its first occurrence.
        if (seen.contains(files[i].path))
            continue;
        seen.insert(files[i].path);
        const LuRecordingName name(files[i].path);
        if (isCopyOfGiven(name, files[i].path, given)) {
            qCDebug(lcTrip) << "LuTripGrouper:" << files[i].path << "is a copy of" << name.copyOf() << "- counted once";
            continue;
        }
        if (!name.hasStamp()) {
            undated.push_back(i);
            continue;
        }
        auto camera = cameras.constFind(name.camera());
        if (camera == cameras.constEnd()) {
            // Cameras get indexes in first-seen order; the sort below groups entries by that index
            // so that each camera is chained on its own.
            camera = cameras.insert(name.camera(), cameraNames.size());
            cameraNames.append(name.camera());
        }
        dated.push_back({i, camera.value(), name.channel(), name.stampSeconds()});
    }
    // Ties are broken down to the path, so the order does not depend on the input order.
    std::sort(dated.begin(), dated.end(), [&files](const Entry &a, const Entry &b) {
        if (a.camera != b.camera)
            return a.camera < b.camera;
        if (a.stamp != b.stamp)
            return a.stamp < b.stamp;
        if (a.channel != b.channel)
            return a.channel < b.channel;
        return files[a.file].path < files[b.file].path;
    });

    QVector<LuTrip> trips;
    for (size_t begin = 0; begin < dated.size();) {
        size_t end = begin;
        // The run of sorted entries that share one camera.
        while (end < dated.size() && dated[end].camera == dated[begin].camera)
            ++end;
        const std::vector<Moment> moments = gatherMoments(dated.data() + begin, end - begin);
        std::vector<LuTrip::Recording> recordings;
        recordings.reserve(moments.size());
        for (const Moment &m : moments)
            recordings.push_back(toRecording(m, files));
        chain(recordings, cameraNames.at(dated[begin].camera), trips);
        begin = end;
    }
    // Every dated trip holds at least one recording, so first() exists. The stable sort keeps
    // chain's order for trips of one camera that start at the same second.
    std::stable_sort(trips.begin(), trips.end(), [](const LuTrip &a, const LuTrip &b) {
        const qint64 as = a.recordings.first().start;
        const qint64 bs = b.recordings.first().start;
        return as != bs ? as < bs : a.camera < b.camera;
    });

    std::sort(undated.begin(), undated.end(), [&files](int a, int b) { return files[a].path < files[b].path; });
    for (int i : undated) {
        LuTrip trip;
        trip.camera = LuRecordingName(files[i].path).camera();
        trip.dated = false;
        LuTrip::Recording r;
        // An undated file's channel chooses its slot and lead, and the recording keeps start 0.
        r.lead = LuRecordingName(files[i].path).channel();
        r.files[size_t(r.lead)] = files[i].path;
        // Without a header length the file takes DefaultFileSeconds and is marked assumed.
        r.lengthAssumed = !files[i].seconds;
        r.seconds = files[i].seconds.value_or(DefaultFileSeconds);
        trip.recordings.append(r);
        trips.append(trip);
    }
    return trips;
}
