#include "LuRedactSuggester.h"

#include "LuRedactDetectors.h"
#include "LuRedactFrames.h"
#include "LuRegionFollower.h"

#include <algorithm>
#include <cmath>

namespace {
// A find that overlaps a region's last key this much (of the smaller box),
// found on one of the last looks, continues that region: a detector that
// misses a target on a look or two does not cut it into pieces.
constexpr double kSameTarget = 0.3;
constexpr int kLooksMissed = 2;

double overlap(const QRect &a, const QRect &b)
{
    const QRect both = a & b;
    const double common = both.isEmpty() ? 0 : double(both.width()) * both.height();
    const double smaller = std::min(double(a.width()) * a.height(), double(b.width()) * b.height());
    return smaller > 0 ? common / smaller : 0;
}

QRect toSource(const QRect &box, double scale, const QSize &source)
{
    const QRect r(QPoint(int(std::floor(box.x() / scale)), int(std::floor(box.y() / scale))),
                  QPoint(int(std::ceil((box.x() + box.width()) / scale)) - 1,
                         int(std::ceil((box.y() + box.height()) / scale)) - 1));
    return r & QRect(QPoint(0, 0), source);
}

LuRedactDetectors::Options detectorOptions(const LuRedactSuggester::Options &options)
{
    LuRedactDetectors::Options o;
    o.faceCascades = options.faces;
    o.plateCascades = options.plates;
    o.yunetModel = options.yunetModel;
    o.textModel = options.textModel;
    return o;
}

// The finds of successive looks joined into regions: a find that overlaps
// one found on the last looks (face with face, plate with plate) is that
// target again, a key of its region; any other starts a new region.
class Joiner
{
public:
    Joiner(LuRedactRegionList *list, const QString &channel, int every, LuRedactSuggester::Tally *tally)
        : m_list(list)
        , m_channel(channel)
        , m_every(every)
        , m_tally(tally)
    {
    }

    void take(int frame, const QVector<LuRedactDetectors::Find> &finds, double scale, const QSize &source)
    {
        QVector<Open> still;
        m_open.erase(std::remove_if(m_open.begin(), m_open.end(),
                                    [&](const Open &o) { return o.lastFrame < frame - m_every * kLooksMissed; }),
                     m_open.end());
        for (const LuRedactDetectors::Find &find : finds) {
            const QRect box = toSource(find.box, scale, source);
            if (box.isEmpty())
                continue;
            ++m_tally->finds;
            int match = -1;
            for (int i = 0; i < m_open.size(); ++i)
                if (m_open[i].face == find.face && overlap(m_open[i].lastBox, box) >= kSameTarget)
                    match = i;
            if (match >= 0) {
                m_list->regions()[m_open[match].index].setKey(frame, box);
                still.append({m_open[match].index, frame, box, find.face});
                m_open.remove(match);
                continue;
            }
            const QString id = m_list->newId();
            m_list->add(LuRedactRegion::suggested(id, m_channel, find.detector, frame, box));
            made << id;
            ++m_tally->byDetector[find.detector];
            still.append({m_list->regions().size() - 1, frame, box, find.face});
        }
        m_open += still; // those not found on this look wait for the next
    }

    // Each region reaches a little past its first and last finds: the
    // frames between two looks where the target may already be in sight.
    void widen(int from, int to)
    {
        for (const QString &id : qAsConst(made)) {
            LuRedactRegion *r = m_list->find(id);
            r->extendTo(std::max(from, r->first() - (m_every - 1)));
            r->extendTo(std::min(to, r->last() + (m_every - 1)));
        }
    }

    QStringList made;

private:
    struct Open {
        int index; // in the list
        int lastFrame;
        QRect lastBox;
        bool face;
    };
    LuRedactRegionList *m_list;
    QString m_channel;
    int m_every;
    LuRedactSuggester::Tally *m_tally;
    QVector<Open> m_open;
};
}

LuRedactSuggester::LuRedactSuggester(const QVector<LuEvidenceExport::FilmChannel> &files, double frameRate,
                                     const Options &options)
    : m_files(files)
    , m_rate(frameRate)
    , m_options(options)
{
}

bool LuRedactSuggester::load(QString *error)
{
    LuRedactDetectors detectors;
    return detectors.load(detectorOptions(m_options), error);
}

bool LuRedactSuggester::suggest(LuRedactRegionList *list, const QString &channel, int from, int to, QString *error)
{
    m_tally = Tally();
    LuRedactDetectors detectors;
    LuRedactFrames frames(m_files, list->frameRate(), m_options.workHeight);
    if (!detectors.load(detectorOptions(m_options), error) || !frames.open(error))
        return false;
    const QSize source = frames.sourceSize();
    if (list->pictureSize(channel).isValid() && list->pictureSize(channel) != source) {
        *error = QStringLiteral("the %1 pictures are %2x%3, the region file's %4x%5")
                     .arg(channel).arg(source.width()).arg(source.height())
                     .arg(list->pictureSize(channel).width()).arg(list->pictureSize(channel).height());
        return false;
    }
    LuRedactRegionList found = *list;
    found.setPictureSize(channel, source);
    const int every = std::max(1, m_options.every);
    to = std::min(to, std::max(from, frames.frameCount() - 1));
    const int looks = (to - from) / every + 1;
    Joiner joiner(&found, channel, every, &m_tally);
    cv::Mat bgr;
    for (int f = from, n = 0; f <= to; f += every, ++n) {
        if (m_cancel && m_cancel->load()) {
            *error = QStringLiteral("cancelled");
            return false;
        }
        if (!frames.read(f, &bgr, error))
            return false;
        ++m_tally.framesLooked;
        joiner.take(f, detectors.detect(bgr), frames.scale(), source);
        if (m_progress)
            m_progress(n + 1, looks * 2);
    }
    joiner.widen(from, to);
    const QStringList made = joiner.made;
    LuRegionFollower follower(m_files, found.frameRate());
    follower.setCancelFlag(m_cancel);
    if (m_progress)
        follower.setProgress([this, looks](int done, int total) { m_progress(looks + looks * done / std::max(1, total), looks * 2); });
    if (!made.isEmpty() && !follower.follow(&found, channel, made, error))
        return false;
    m_tally.regions = made.size();
    *list = found;
    return true;
}
