/*
 * Follows chosen regions of one channel from their key boxes, filling in boxes for the frames
 * between and around the keys. Each region gets a Job with two LuFollowTrail objects, one per
 * direction. A forward pass reads frames from the earliest first key to the latest region end,
 * then a backward pass reads the frames before first keys. A shared Reach bounds what both passes
 * read, and a Tally counts frames for progress. All work happens on a copy of the list, which
 * replaces the caller's list only when both passes finish without failure or cancel.
 */
#include "LuRegionFollower.h"

#include "LuFollowTrail.h"
#include "LuPaneDecoder.h"
#include "LuRedactFrames.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

namespace {
// Frames read at once when following backwards: each stretch is decoded
// forwards from its key frame, then followed in reverse.
constexpr int kStretch = 32;

// firstKey is taken once at setup. The forwards trail covers firstKey up to the region's last
// frame, and the backwards trail covers the frames below it down to the region's first frame.
struct Job {
    LuRedactRegion *region;
    int firstKey;
    std::unique_ptr<LuFollowTrail> forwards;
    std::unique_ptr<LuFollowTrail> backwards;
};

// The tally of the work done, for the caller's progress.
struct Tally {
    int done = 0;
    int total = 0;
    const std::function<void(int, int)> *report;
    // Reports only on every 15th frame (15, 30, ...). follow itself sends the final
    // done-equals-total report, and an empty function is never called.
    void add()
    {
        if (++done % 15 == 0 && *report)
            (*report)(done, total);
    }
};
}

LuRegionFollower::LuRegionFollower(const QVector<LuEvidenceExport::FilmChannel> &files, double frameRate)
    : LuRegionFollower(files, frameRate, Options())
{
}

LuRegionFollower::LuRegionFollower(const QVector<LuEvidenceExport::FilmChannel> &files, double frameRate,
                                   const Options &options)
    : m_files(files)
    , m_rate(frameRate)
    , m_options(options)
{
}

LuRegionFollower::~LuRegionFollower() = default;

namespace {
// The frames each direction covers, over all regions followed at once.
struct Reach {
    // INT_MAX and -1 mark an empty reach: the loops then never run, and the tally clamps the
    // negative span to 0.
    int from = INT_MAX, to = -1; // forwards: from the first keys to the ends
    int backFrom = INT_MAX, backTo = -1; // backwards: from the first keys to the starts
};

using Stop = std::function<bool()>;

// The regions of one picture followed side by side: each trail is its own,
// the picture is only read.
void eachJob(std::vector<Job> &jobs, const std::function<void(Job &)> &work)
{
    // A single region runs on the calling thread. Several regions share one read picture across
    // OpenCV's parallel workers, and each touches only its own trails.
    if (jobs.size() == 1) {
        work(jobs.front());
        return;
    }
    cv::parallel_for_(cv::Range(0, int(jobs.size())), [&](const cv::Range &range) {
        for (int i = range.start; i < range.end; ++i)
            work(jobs[size_t(i)]);
    });
}

// Forwards: from each region's first key to its end, started again at each key.
bool followForwards(LuRedactFrames &frames, std::vector<Job> &jobs, const Reach &reach, Tally &tally, const Stop &stop,
                    QString *error)
{
    cv::Mat bgr, gray;
    for (int f = reach.from; f <= reach.to && !jobs.empty(); ++f, tally.add()) {
        // Cancel ends the pass as a success. follow then sees m_cancelled and reports it, so a
        // cancel is not mistaken for a read failure.
        if (stop())
            return true;
        if (!frames.read(f, &bgr, error))
            return false;
        cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
        eachJob(jobs, [&](Job &j) {
            // A key frame restarts the trail from the key's box, so drift never carries past a
            // key. Other frames step on from the previous box.
            if (f < j.firstKey || f > j.region->last())
                return;
            const auto key = j.region->keys().constFind(f);
            if (key != j.region->keys().constEnd())
                j.forwards->start(f, key.value(), bgr, gray);
            else
                j.forwards->boxes.insert(f, j.forwards->step(f, bgr, gray));
        });
    }
    return true;
}

// Backwards: from each first key to its region's start, a stretch at a time.
bool followBackwards(LuRedactFrames &frames, std::vector<Job> &jobs, const Reach &reach, Tally &tally, const Stop &stop,
                     QString *error)
{
    std::vector<cv::Mat> stretch;
    cv::Mat gray;
    // Stretches run downward but are decoded forwards. For example, backFrom 0 and backTo 70 give
    // 39..70, then 7..38, then 0..6.
    for (int top = reach.backTo; top >= reach.backFrom; top -= kStretch) {
        const int bottom = std::max(reach.backFrom, top - kStretch + 1);
        stretch.assign(size_t(top - bottom + 1), cv::Mat());
        for (int f = bottom; f <= top; ++f)
            if (!frames.read(f, &stretch[size_t(f - bottom)], error))
                return false;
        for (int f = top; f >= bottom; --f, tally.add()) {
            if (stop())
                return true;
            const cv::Mat &picture = stretch[size_t(f - bottom)];
            cv::cvtColor(picture, gray, cv::COLOR_BGR2GRAY);
            eachJob(jobs, [&](Job &j) {
                // The trail starts on the first key only when the region begins before it. Frames
                // from first up to just below firstKey are then stepped downward.
                if (f == j.firstKey && f > j.region->first())
                    j.backwards->start(f, j.region->keys().first(), picture, gray);
                else if (f < j.firstKey && f >= j.region->first())
                    j.backwards->boxes.insert(f, j.backwards->step(f, picture, gray));
            });
        }
    }
    return true;
}

// Both directions' boxes and check spans into the region, in frame order.
void store(Job &j)
{
    j.forwards->close();
    j.backwards->close();
    QMap<int, QRect> boxes = j.forwards->boxes;
    for (auto it = j.backwards->boxes.constBegin(); it != j.backwards->boxes.constEnd(); ++it)
        boxes.insert(it.key(), it.value());
    QVector<LuRedactCheck> checks = j.backwards->checks;
    // Backward checks were gathered from high frames to low, so reversing them before appending
    // the forward ones gives frame order.
    std::reverse(checks.begin(), checks.end());
    checks += j.forwards->checks;
    j.region->setFollowed(boxes, checks);
}
}

bool LuRegionFollower::follow(LuRedactRegionList *list, const QString &channel, const QStringList &ids, QString *error)
{
    // Reset on each call, so an earlier cancel does not fail this one.
    m_cancelled = false;
    LuRedactFrames frames(m_files, list->frameRate(), m_options.workHeight);
    if (!frames.open(error))
        return false;
    const QSize picture = list->pictureSize(channel);
    if (picture.isValid() && picture != frames.sourceSize()) {
        *error = QStringLiteral("the %1 pictures are %2x%3, the regions were drawn on %4x%5")
                     .arg(channel).arg(frames.sourceSize().width()).arg(frames.sourceSize().height())
                     .arg(picture.width()).arg(picture.height());
        return false;
    }
    const cv::Size work(frames.workSize().width(), frames.workSize().height());
    // Following works on a copy: a cancel or a failure leaves the list as it was.
    LuRedactRegionList followed = *list;
    std::vector<Job> jobs;
    Reach reach;
    // Jobs hold pointers into followed's region vector, which nothing resizes before store runs.
    for (LuRedactRegion &r : followed.regions()) {
        if (r.channel() != channel || r.deleted() || (!ids.isEmpty() && !ids.contains(r.id())))
            continue;
        const auto trail = [&] {
            return std::make_unique<LuFollowTrail>(frames.scale(), work, frames.sourceSize(), m_options.maxJump);
        };
        jobs.push_back({&r, r.keys().firstKey(), trail(), trail()});
        reach.from = std::min(reach.from, r.keys().firstKey());
        reach.to = std::max(reach.to, r.last());
        // Only regions drawn starting before their first key widen the backward reach.
        if (r.first() < r.keys().firstKey()) {
            reach.backFrom = std::min(reach.backFrom, r.first());
            reach.backTo = std::max(reach.backTo, r.keys().firstKey());
        }
    }
    // Frames in both passes, e.g. forward 100..300 (201) plus backward 80..100 (21) gives 222.
    Tally tally{0, std::max(0, reach.to - reach.from + 1) + std::max(0, reach.backTo - reach.backFrom + 1), &m_progress};
    // The assignment inside the condition latches m_cancelled once the flag is seen.
    const Stop stop = [this] { return m_cancel && m_cancel->load() && (m_cancelled = true); };
    if (!followForwards(frames, jobs, reach, tally, stop, error) || !followBackwards(frames, jobs, reach, tally, stop, error))
        return false;
    if (m_cancelled) {
        *error = QStringLiteral("cancelled");
        return false;
    }
    // A size already on the list was checked above, so only a missing one is filled in.
    if (!picture.isValid())
        followed.setPictureSize(channel, frames.sourceSize());
    for (Job &j : jobs)
        store(j);
    *list = followed;
    if (m_progress)
        m_progress(tally.total, tally.total);
    return true;
}

double LuRegionFollower::frameRateOf(const QString &video)
{
    LuPaneDecoder decoder;
    QString error;
    if (!decoder.open(video, &error))
        return 30;
    const AVRational rate = decoder.frameRate();
    // 30 stands in when the video will not open or its rate is not positive; 30000/1001 gives
    // about 29.97.
    return rate.num > 0 && rate.den > 0 ? double(rate.num) / rate.den : 30;
}

QSize LuRegionFollower::pictureSizeOf(const QString &video)
{
    LuPaneDecoder decoder;
    QString error;
    // An invalid QSize signals that the video could not be opened.
    return decoder.open(video, &error) ? QSize(decoder.width(), decoder.height()) : QSize();
}
