/*
 * Keeps one redaction region's boxes over its span of frames, together with every change made to
 * it. Boxes come from three sources in order of precedence. Key boxes are set by hand or by a
 * detector. Followed boxes are filled in between keys. Any other frame gets a box moved linearly
 * between the neighbouring keys, or held from the nearest one. Each edit changes the span, the two
 * maps and the check spans together, then appends a timestamped entry to the history through
 * record.
 */
#include "LuRedactRegion.h"

#include <climits>
#include <cmath>

namespace {
const char *const kKindNames[] = {"draw", "suggest", "move", "resize", "split", "end",
                                  "delete", "accept", "follow", "confirm", "extend"};
// Eleven names, one per LuRedactEdit::Kind in declaration order; nameOf and kindOf depend on that
// order.
constexpr int kKinds = int(sizeof(kKindNames) / sizeof(kKindNames[0]));

QRect between(const QRect &a, const QRect &b, double share)
{
    // Example: with share 0.5, a box from 0,0 to 9,9 and one from 10,0 to 19,9 give 5,0 to 14,9.
    // All four corners are mixed, so the size can change as well as the place.
    const auto mix = [share](int x, int y) { return int(std::lround(x + (y - x) * share)); };
    return QRect(QPoint(mix(a.left(), b.left()), mix(a.top(), b.top())),
                 QPoint(mix(a.right(), b.right()), mix(a.bottom(), b.bottom())));
}

// Qt 5's map erases one entry at a time.
void eraseFrames(QMap<int, QRect> &boxes, int from, int to)
{
    // Both ends are included; lowerBound finds the first entry at or after from.
    for (auto it = boxes.lowerBound(from); it != boxes.end() && it.key() <= to;)
        it = boxes.erase(it);
}
}

QString LuRedactEdit::nameOf(Kind kind)
{
    // A kind outside the enum's range gives an empty name.
    return int(kind) >= 0 && int(kind) < kKinds ? QLatin1String(kKindNames[kind]) : QString();
}

int LuRedactEdit::kindOf(const QString &name)
{
    for (int k = 0; k < kKinds; ++k)
        if (name == QLatin1String(kKindNames[k]))
            return k;
    return -1;
}

LuRedactRegion LuRedactRegion::drawn(const QString &id, const QString &channel, int frame, const QRect &box)
{
    Stored s;
    s.id = id;
    s.channel = channel;
    // A drawn region starts one frame long, with its box as the only key.
    s.first = s.last = frame;
    s.accepted = true;
    s.keys.insert(frame, box);
    LuRedactRegion r = fromStored(s);
    // The history's first entry is Draw; suggested rewrites it to Suggest.
    r.record(LuRedactEdit::Draw, frame, QRect(), box);
    return r;
}

LuRedactRegion LuRedactRegion::suggested(const QString &id, const QString &channel, const QString &detector, int frame,
                                         const QRect &box)
{
    LuRedactRegion r = drawn(id, channel, frame, box);
    r.m_detector = detector;
    r.m_origin = Detector;
    r.m_accepted = false;
    r.m_history.last().kind = LuRedactEdit::Suggest;
    return r;
}

LuRedactRegion LuRedactRegion::fromStored(const Stored &s)
{
    LuRedactRegion r;
    r.m_id = s.id;
    r.m_channel = s.channel;
    r.m_detector = s.detector;
    r.m_first = s.first;
    r.m_last = s.last;
    r.m_origin = s.origin;
    r.m_accepted = s.accepted;
    r.m_deleted = s.deleted;
    r.m_keys = s.keys;
    r.m_followed = s.followed;
    r.m_checks = s.checks;
    r.m_history = s.history;
    return r;
}

bool LuRedactRegion::operator==(const LuRedactRegion &o) const
{
    return m_id == o.m_id && m_channel == o.m_channel && m_detector == o.m_detector && m_first == o.m_first
           && m_last == o.m_last && m_origin == o.m_origin && m_accepted == o.m_accepted && m_deleted == o.m_deleted
           && m_keys == o.m_keys && m_followed == o.m_followed && m_checks == o.m_checks && m_history == o.m_history;
}

QRect LuRedactRegion::boxAt(int frame) const
{
    // Outside the span, or with no key at all, there is no box.
    if (frame < m_first || frame > m_last || m_keys.isEmpty())
        return QRect();
    const auto key = m_keys.constFind(frame);
    if (key != m_keys.constEnd())
        return key.value();
    const auto followed = m_followed.constFind(frame);
    if (followed != m_followed.constEnd())
        return followed.value();
    // Example: with keys at 10 and 20, frame 15 lies halfway and gets the box between them. Frames
    // before 10 hold key 10's box, and frames after 20 hold key 20's.
    const auto after = m_keys.lowerBound(frame);
    if (after == m_keys.constEnd())
        return std::prev(after).value();
    if (after == m_keys.constBegin())
        return after.value();
    const auto before = std::prev(after);
    return between(before.value(), after.value(), double(frame - before.key()) / (after.key() - before.key()));
}

bool LuRedactRegion::needsCheck(int frame) const
{
    for (const LuRedactCheck &c : m_checks)
        if (!c.confirmed && frame >= c.first && frame <= c.last)
            return true;
    return false;
}

bool LuRedactRegion::hasOpenChecks() const
{
    for (const LuRedactCheck &c : m_checks)
        if (!c.confirmed)
            return true;
    return false;
}

void LuRedactRegion::record(LuRedactEdit::Kind kind, int frame, const QRect &before, const QRect &after,
                            const QString &other)
{
    m_history.append({kind, frame, before, after, other, QDateTime::currentDateTimeUtc()});
}

void LuRedactRegion::dropFollowedAround(int frame)
{
    // Called after the key at frame is inserted. The cleared stretch runs from the frame after the
    // previous key (or the span's first) to the frame before the next key (or the span's last).
    // Example: with keys 10, 20 and 30, a key set at 20 clears followed boxes 11 to 29.
    const auto after = m_keys.upperBound(frame);
    const int to = after == m_keys.constEnd() ? m_last : after.key() - 1;
    auto before = m_keys.lowerBound(frame);
    const int from = before == m_keys.constBegin() ? m_first : std::prev(before).key() + 1;
    eraseFrames(m_followed, from, to);
    // A check span that overlaps the stretch at all is dropped whole, including the part outside
    // it.
    QVector<LuRedactCheck> kept;
    for (const LuRedactCheck &c : qAsConst(m_checks))
        if (c.last < from || c.first > to)
            kept.append(c);
    m_checks = kept;
}

void LuRedactRegion::setKey(int frame, const QRect &box)
{
    // Read before the span grows, so a frame outside it gives a null box and the edit counts as a
    // resize.
    const QRect before = boxAt(frame);
    if (frame < m_first || frame > m_last)
        extendTo(frame);
    m_keys.insert(frame, box);
    dropFollowedAround(frame);
    const bool sameSize = before.isValid() && before.size() == box.size();
    record(sameSize ? LuRedactEdit::Move : LuRedactEdit::Resize, frame, before, box);
}

void LuRedactRegion::extendTo(int frame)
{
    if (frame >= m_first && frame <= m_last)
        return;
    // The new end frames have no key or followed box, so boxAt holds the nearest key's box there;
    // that box is logged as the after value.
    const QRect held = boxAt(frame < m_first ? m_first : m_last);
    if (frame < m_first)
        m_first = frame;
    else
        m_last = frame;
    record(LuRedactEdit::Extend, frame, QRect(), held);
}

void LuRedactRegion::endAt(int frame)
{
    // Ending on the last frame, or outside the span, changes nothing.
    if (frame < m_first || frame >= m_last)
        return;
    const QRect before = boxAt(frame);
    const QRect kept = before;
    m_last = frame;
    eraseFrames(m_keys, frame + 1, INT_MAX);
    eraseFrames(m_followed, frame + 1, INT_MAX);
    // When every key lay after frame, the box shown at frame becomes the only key, so the region
    // keeps a box.
    if (m_keys.isEmpty())
        m_keys.insert(frame, kept);
    QVector<LuRedactCheck> checks;
    // Checks starting after the end are dropped, and one spanning the end is cut to finish there.
    for (LuRedactCheck c : qAsConst(m_checks))
        if (c.first <= frame) {
            c.last = std::min(c.last, frame);
            checks.append(c);
        }
    m_checks = checks;
    record(LuRedactEdit::End, frame, before, QRect());
}

bool LuRedactRegion::splitAt(int frame, const QString &newId, LuRedactRegion *rest)
{
    if (frame <= m_first || frame > m_last)
        return false;
    // The rest starts as a full copy, history included, and is then trimmed to frame onward.
    LuRedactRegion r = *this;
    r.m_id = newId;
    r.m_first = frame;
    eraseFrames(r.m_keys, INT_MIN, frame - 1);
    eraseFrames(r.m_followed, INT_MIN, frame - 1);
    // Without a key at frame, the rest gets the box this region shows there. That box is taken
    // before this region is trimmed, so the picture does not jump at the split.
    if (r.m_keys.isEmpty() || r.m_keys.firstKey() != frame)
        r.m_keys.insert(frame, boxAt(frame));
    QVector<LuRedactCheck> restChecks;
    // A check spanning the split ends up in both regions, each part clipped to its own side.
    for (LuRedactCheck c : qAsConst(m_checks))
        if (c.last >= frame) {
            c.first = std::max(c.first, frame);
            restChecks.append(c);
        }
    r.m_checks = restChecks;
    r.record(LuRedactEdit::Split, frame, QRect(), r.m_keys.first(), m_id);
    // Taken before trimming for the same reason, and used only when no key stays before frame.
    const QRect lastBox = boxAt(frame - 1);
    m_last = frame - 1;
    eraseFrames(m_keys, frame, INT_MAX);
    eraseFrames(m_followed, frame, INT_MAX);
    if (m_keys.isEmpty())
        m_keys.insert(frame - 1, lastBox);
    QVector<LuRedactCheck> kept;
    for (LuRedactCheck c : qAsConst(m_checks))
        if (c.first < frame) {
            c.last = std::min(c.last, frame - 1);
            kept.append(c);
        }
    m_checks = kept;
    // Each side's Split entry names the other region's id.
    record(LuRedactEdit::Split, frame, QRect(), QRect(), newId);
    *rest = r;
    return true;
}

void LuRedactRegion::remove()
{
    if (m_deleted)
        return;
    m_deleted = true;
    record(LuRedactEdit::Delete, m_first, QRect(), QRect());
}

void LuRedactRegion::accept()
{
    if (m_accepted)
        return;
    m_accepted = true;
    record(LuRedactEdit::Accept, m_first, QRect(), QRect());
}

bool LuRedactRegion::confirmCheck(int frame)
{
    // Only the first open span holding frame is confirmed.
    for (LuRedactCheck &c : m_checks)
        if (!c.confirmed && frame >= c.first && frame <= c.last) {
            c.confirmed = true;
            record(LuRedactEdit::Confirm, c.first, QRect(), boxAt(c.first));
            return true;
        }
    return false;
}

void LuRedactRegion::setFollowed(const QMap<int, QRect> &boxes, const QVector<LuRedactCheck> &checks)
{
    m_followed.clear();
    // Boxes outside the span or on key frames are left out, since keys take precedence there
    // anyway.
    for (auto it = boxes.constBegin(); it != boxes.constEnd(); ++it)
        if (it.key() >= m_first && it.key() <= m_last && !m_keys.contains(it.key()))
            m_followed.insert(it.key(), it.value());
    m_checks = checks;
    // The number of followed boxes kept is logged in the other field.
    record(LuRedactEdit::Follow, m_first, QRect(), QRect(), QString::number(m_followed.size()));
}
