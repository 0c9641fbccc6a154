#pragma once

#include <QDateTime>
#include <QMap>
#include <QRect>
#include <QString>
#include <QVector>

// A span of frames where the follower lost its target: the box there is the
// last one it was sure of, grown, and stays so until a person confirms it.
struct LuRedactCheck {
    int first = 0;
    int last = 0;
    bool confirmed = false;
    bool operator==(const LuRedactCheck &o) const
    {
        return first == o.first && last == o.last && confirmed == o.confirmed;
    }
};

// One change made to a region, kept so that anyone can see who did what:
// the box before and after at that frame (null when there was none), and
// for a split the region that took the rest.
struct LuRedactEdit {
    enum Kind { Draw, Suggest, Move, Resize, Split, End, Delete, Accept, Follow, Confirm, Extend };
    Kind kind = Draw;
    int frame = 0;
    QRect before;
    QRect after;
    QString other;
    QDateTime at; // UTC
    bool operator==(const LuRedactEdit &o) const
    {
        return kind == o.kind && frame == o.frame && before == o.before && after == o.after && other == o.other
               && at == o.at;
    }
    static QString nameOf(Kind kind);
    static int kindOf(const QString &name); // -1 when unknown
};

// A box on one channel's picture over a span of frames (both ends
// included), in the source picture's pixels. Frames count pictures on the
// timeline the video to send is made on: frame n is at n / frame rate
// seconds (see LuRedactRegionList).
//
// Key boxes are set by a person or a detector; between them the follower
// fills in a box per frame. A frame with neither takes the box between the
// nearest keys (moved linearly), or the nearest key's: inside its span a
// region always has a box, so nothing is left uncovered while the follower
// has not run yet.
class LuRedactRegion
{
public:
    enum Origin { Hand, Detector };

    LuRedactRegion() = default;
    // A box drawn by a person: accepted, one frame long until followed or extended.
    static LuRedactRegion drawn(const QString &id, const QString &channel, int frame, const QRect &box);
    // A detector's find: offered, not applied until accepted.
    static LuRedactRegion suggested(const QString &id, const QString &channel, const QString &detector, int frame,
                                    const QRect &box);

    QString id() const { return m_id; }
    QString channel() const { return m_channel; }
    int first() const { return m_first; }
    int last() const { return m_last; }
    Origin origin() const { return m_origin; }
    QString detector() const { return m_detector; } // empty when drawn by hand
    bool accepted() const { return m_accepted; }
    bool deleted() const { return m_deleted; }
    const QMap<int, QRect> &keys() const { return m_keys; }
    const QMap<int, QRect> &followed() const { return m_followed; }
    const QVector<LuRedactCheck> &checks() const { return m_checks; }
    const QVector<LuRedactEdit> &history() const { return m_history; }

    // Inside the span and not deleted.
    bool covers(int frame) const { return !m_deleted && frame >= m_first && frame <= m_last; }
    // The box at `frame`; null outside the span.
    QRect boxAt(int frame) const;
    // In a check span not yet confirmed.
    bool needsCheck(int frame) const;
    bool hasOpenChecks() const;

    // A person's or a detector's box at `frame`: a move when only the place
    // changes, else a resize. A frame outside the span extends it there.
    // The followed boxes between the neighbouring keys are dropped: they
    // must be followed again.
    void setKey(int frame, const QRect &box);
    // Grows the span to `frame`, the new frames holding the nearest box
    // until followed.
    void extendTo(int frame);
    // The region ends at `frame` (it stays on that frame).
    void endAt(int frame);
    // This region keeps the frames before `frame`; the returned one, named
    // `newId`, takes `frame` to the end with the boxes there. False (and no
    // change) when `frame` is not inside the span past its first frame.
    bool splitAt(int frame, const QString &newId, LuRedactRegion *rest);
    void remove();
    void accept();
    // Confirms the check span holding `frame`; false when none does.
    bool confirmCheck(int frame);
    // The follower's boxes and check spans for the frames between keys.
    void setFollowed(const QMap<int, QRect> &boxes, const QVector<LuRedactCheck> &checks);

    // For the region file's reader: the fields as stored.
    struct Stored {
        QString id, channel, detector;
        int first = 0, last = 0;
        Origin origin = Hand;
        bool accepted = false, deleted = false;
        QMap<int, QRect> keys, followed;
        QVector<LuRedactCheck> checks;
        QVector<LuRedactEdit> history;
    };
    static LuRedactRegion fromStored(const Stored &s);

    bool operator==(const LuRedactRegion &o) const;
    bool operator!=(const LuRedactRegion &o) const { return !(*this == o); }

private:
    void record(LuRedactEdit::Kind kind, int frame, const QRect &before, const QRect &after,
                const QString &other = QString());
    void dropFollowedAround(int frame);

    QString m_id;
    QString m_channel;
    QString m_detector;
    int m_first = 0;
    int m_last = 0;
    Origin m_origin = Hand;
    bool m_accepted = false;
    bool m_deleted = false;
    QMap<int, QRect> m_keys;
    QMap<int, QRect> m_followed;
    QVector<LuRedactCheck> m_checks;
    QVector<LuRedactEdit> m_history;
};
