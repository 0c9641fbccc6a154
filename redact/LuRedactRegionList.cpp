/*
 * Holds the regions of all channels, with each channel's picture size and the frame rate, and
 * answers which boxes apply at a frame. Everything is stored as one JSON document. toJson writes
 * it, and fromJson reads it back through Reader, which checks each value's type and range and
 * stops at the first fault. The target list is changed only when the whole document passes. save
 * first runs its own output through fromJson (problem), so nothing is written that load would
 * refuse. Caps on sizes, counts and text lengths bound the memory a broken or oversized file can
 * take.
 */
#include "LuRedactRegionList.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>

#include <cmath>

namespace {
// The format value a file must carry; fromJson refuses any other.
const char kFormat[] = "dravelo-regions";
// Written into each file. Files with a higher version are refused, and lower ones are read the
// same way.
constexpr int kVersion = 1;
// Upper bound for picture widths, heights and box coordinates read from a file.
constexpr int kMaxPicture = 16384;
// The longest id, channel, detector, other or time text accepted, counted in QString characters.
constexpr int kMaxName = 200;

QJsonArray boxArray(int frame, const QRect &r)
{
    // A stored box: frame first, then x, y, width and height, in the order boxes_ reads them back.
    return QJsonArray{frame, r.x(), r.y(), r.width(), r.height()};
}

QJsonArray rectArray(const QRect &r)
{
    // A null rectangle is written as an empty list, which rect reads back as null when nullable is
    // set.
    return r.isNull() ? QJsonArray() : QJsonArray{r.x(), r.y(), r.width(), r.height()};
}

QJsonArray boxesArray(const QMap<int, QRect> &boxes)
{
    QJsonArray a;
    for (auto it = boxes.constBegin(); it != boxes.constEnd(); ++it)
        a.append(boxArray(it.key(), it.value()));
    return a;
}

// Reading: every value checked for its type and range; the first fault
// found is the reason.
class Reader
{
public:
    // Holds the first fault only; fail never overwrites it, so later checks can run without hiding
    // the cause.
    QString reason;
    // Boxes read so far across all regions, held against kMaxBoxes.
    qint64 boxes = 0;

    // Returns false, so a check can end with return fail(...).
    bool fail(const QString &why)
    {
        if (reason.isEmpty())
            reason = why;
        return false;
    }

    bool integer(const QJsonValue &v, const QString &what, int low, int high, int *out)
    {
        // JSON numbers arrive as doubles: 3.0 passes as 3, while 3.5 or a value outside low..high
        // fails with the value in the message.
        if (!v.isDouble())
            return fail(QStringLiteral("%1 is not a number").arg(what));
        const double d = v.toDouble();
        if (d != std::floor(d) || d < low || d > high)
            return fail(QStringLiteral("%1 is %2, not a whole number from %3 to %4").arg(what).arg(d).arg(low).arg(high));
        *out = int(d);
        return true;
    }

    bool text(const QJsonObject &o, const QString &key, const QString &what, bool required, QString *out)
    {
        const QJsonValue v = o.value(key);
        // A missing optional text leaves out as it was, but a present one must still be a text.
        if (v.isUndefined() && !required)
            return true;
        if (!v.isString())
            return fail(QStringLiteral("%1 is not a text").arg(what));
        *out = v.toString();
        // Required texts must also be non-empty.
        if (out->size() > kMaxName || (required && out->isEmpty()))
            return fail(QStringLiteral("%1 is empty or longer than %2 characters").arg(what).arg(kMaxName));
        return true;
    }

    bool flag(const QJsonObject &o, const QString &key, const QString &what, bool *out)
    {
        const QJsonValue v = o.value(key);
        // A missing flag keeps whatever default out already holds.
        if (v.isUndefined())
            return true;
        if (!v.isBool())
            return fail(QStringLiteral("%1 is not true or false").arg(what));
        *out = v.toBool();
        return true;
    }

    bool rect(const QJsonValue &v, const QString &what, const QSize &picture, QRect *out, bool nullable = false)
    {
        if (!v.isArray())
            return fail(QStringLiteral("%1 is not a box [x, y, width, height]").arg(what));
        const QJsonArray a = v.toArray();
        // An empty list may stand for no box only where nullable is set.
        if (nullable && a.isEmpty()) {
            *out = QRect();
            return true;
        }
        if (a.size() != 4)
            return fail(QStringLiteral("%1 is not a box [x, y, width, height]").arg(what));
        int x, y, w, h;
        if (!integer(a[0], what + QStringLiteral(" x"), 0, kMaxPicture, &x)
            || !integer(a[1], what + QStringLiteral(" y"), 0, kMaxPicture, &y)
            || !integer(a[2], what + QStringLiteral(" width"), 1, kMaxPicture, &w)
            || !integer(a[3], what + QStringLiteral(" height"), 1, kMaxPicture, &h))
            return false;
        *out = QRect(x, y, w, h);
        // Example: in a 1920x1080 picture, a box at x 1900 with width 30 reaches 1930 and is
        // refused, while a box ending at exactly 1920 fits.
        if (x + w > picture.width() || y + h > picture.height())
            return fail(QStringLiteral("%1 (%2,%3 %4x%5) lies outside the %6x%7 picture")
                            .arg(what).arg(x).arg(y).arg(w).arg(h).arg(picture.width()).arg(picture.height()));
        return true;
    }

    bool boxes_(const QJsonValue &v, const QString &what, const LuRedactRegion::Stored &s, const QSize &picture,
                QMap<int, QRect> *out)
    {
        if (!v.isArray())
            return fail(QStringLiteral("%1 is not a list").arg(what));
        const QJsonArray a = v.toArray();
        // A span holds at most one box per frame, so a list longer than the span is refused before
        // its items are read.
        if (a.size() > s.last - s.first + 1)
            return fail(QStringLiteral("%1 holds %2 boxes for a span of %3 frames").arg(what).arg(a.size()).arg(s.last - s.first + 1));
        // Counted before the loop, so one oversized list fails before any of its items is read.
        boxes += a.size();
        if (boxes > LuRedactRegionList::kMaxBoxes)
            return fail(QStringLiteral("more than %1 boxes in the file").arg(LuRedactRegionList::kMaxBoxes));
        for (int i = 0; i < a.size(); ++i) {
            const QString item = QStringLiteral("%1 %2").arg(what).arg(i + 1);
            // toArray on a non-array gives an empty list; the isArray test reports the fault
            // either way.
            const QJsonArray b = a[i].toArray();
            if (!a[i].isArray() || b.size() != 5)
                return fail(QStringLiteral("%1 is not [frame, x, y, width, height]").arg(item));
            int frame;
            QRect r;
            // Frames must lie inside the region's span, which is why first and last are read
            // before any boxes.
            if (!integer(b[0], item + QStringLiteral(" frame"), s.first, s.last, &frame)
                || !rect(QJsonArray{b[1], b[2], b[3], b[4]}, item, picture, &r))
                return false;
            // A frame given twice is refused rather than letting the later box win.
            if (out->contains(frame))
                return fail(QStringLiteral("%1: frame %2 given twice").arg(item).arg(frame));
            out->insert(frame, r);
        }
        return true;
    }

    bool region(const QJsonValue &v, int index, const QHash<QString, QSize> &pictures, LuRedactRegion *out)
    {
        const QString what = QStringLiteral("region %1").arg(index + 1);
        if (!v.isObject())
            return fail(QStringLiteral("%1 is not an object").arg(what));
        const QJsonObject o = v.toObject();
        LuRedactRegion::Stored s;
        if (!text(o, QStringLiteral("id"), what + QStringLiteral(" id"), true, &s.id)
            || !text(o, QStringLiteral("channel"), what + QStringLiteral(" channel"), true, &s.channel)
            || !text(o, QStringLiteral("detector"), what + QStringLiteral(" detector"), false, &s.detector)
            || !flag(o, QStringLiteral("accepted"), what + QStringLiteral(" accepted"), &s.accepted)
            || !flag(o, QStringLiteral("deleted"), what + QStringLiteral(" deleted"), &s.deleted))
            return false;
        // Picture sizes are read before regions, so every region's boxes can be checked against
        // its channel's size.
        if (!pictures.contains(s.channel))
            return fail(QStringLiteral("%1 is on channel %2, whose picture size the file does not give").arg(what, s.channel));
        const QSize picture = pictures.value(s.channel);
        const QJsonValue first = o.value(QStringLiteral("first")), last = o.value(QStringLiteral("last"));
        // Gives a clearer message for a negative start than the general range check below.
        if (first.isDouble() && first.toDouble() < 0)
            return fail(QStringLiteral("%1 starts at a negative frame").arg(what));
        if (!integer(first, what + QStringLiteral(" first"), 0, LuRedactRegionList::kMaxFrame, &s.first)
            || !integer(last, what + QStringLiteral(" last"), 0, LuRedactRegionList::kMaxFrame, &s.last))
            return false;
        if (s.last < s.first)
            return fail(QStringLiteral("%1 ends (frame %2) before it starts (frame %3)").arg(what).arg(s.last).arg(s.first));
        // A missing or non-text origin fails in the same way as an unknown word.
        const QString origin = o.value(QStringLiteral("origin")).toString();
        if (origin != QLatin1String("hand") && origin != QLatin1String("detector"))
            return fail(QStringLiteral("%1 origin is neither \"hand\" nor \"detector\"").arg(what));
        s.origin = origin == QLatin1String("hand") ? LuRedactRegion::Hand : LuRedactRegion::Detector;
        // A detector's region must name its detector, but nothing stops a hand region from
        // carrying one.
        if (s.origin == LuRedactRegion::Detector && s.detector.isEmpty())
            return fail(QStringLiteral("%1 comes from a detector that is not named").arg(what));
        if (!boxes_(o.value(QStringLiteral("keys")), what + QStringLiteral(" key"), s, picture, &s.keys))
            return false;
        // At least one key is required, since boxAt gives no box without one.
        if (s.keys.isEmpty())
            return fail(QStringLiteral("%1 has no key box").arg(what));
        // followed, checks and history may each be left out.
        const QJsonValue followed = o.value(QStringLiteral("followed"));
        if (!followed.isUndefined()
            && !boxes_(followed, what + QStringLiteral(" followed box"), s, picture, &s.followed))
            return false;
        // The comma expression stores the region only when checks and history both pass, so out is
        // untouched on failure.
        return checks(o.value(QStringLiteral("checks")), what, s) && history(o.value(QStringLiteral("history")), what, picture, &s)
               && (*out = LuRedactRegion::fromStored(s), true);
    }

    bool checks(const QJsonValue &v, const QString &what, LuRedactRegion::Stored &s)
    {
        if (v.isUndefined())
            return true;
        if (!v.isArray())
            return fail(QStringLiteral("%1 checks is not a list").arg(what));
        const QJsonArray a = v.toArray();
        // At most one check span per frame of the region's span.
        if (a.size() > s.last - s.first + 1)
            return fail(QStringLiteral("%1 has more check spans than frames").arg(what));
        for (int i = 0; i < a.size(); ++i) {
            const QString item = QStringLiteral("%1 check %2").arg(what).arg(i + 1);
            const QJsonArray c = a[i].toArray();
            // The confirmed field must be a real boolean, not a number.
            if (!a[i].isArray() || c.size() != 3 || !c[2].isBool())
                return fail(QStringLiteral("%1 is not [first, last, confirmed]").arg(item));
            LuRedactCheck check;
            if (!integer(c[0], item + QStringLiteral(" first"), s.first, s.last, &check.first)
                || !integer(c[1], item + QStringLiteral(" last"), s.first, s.last, &check.last))
                return false;
            if (check.last < check.first)
                return fail(QStringLiteral("%1 ends before it starts").arg(item));
            check.confirmed = c[2].toBool();
            s.checks.append(check);
        }
        return true;
    }

    bool history(const QJsonValue &v, const QString &what, const QSize &picture, LuRedactRegion::Stored *s)
    {
        if (v.isUndefined())
            return true;
        if (!v.isArray())
            return fail(QStringLiteral("%1 history is not a list").arg(what));
        const QJsonArray a = v.toArray();
        // Each region's history is capped at kMaxHistory edits.
        if (a.size() > LuRedactRegionList::kMaxHistory)
            return fail(QStringLiteral("%1 history holds more than %2 edits").arg(what).arg(LuRedactRegionList::kMaxHistory));
        for (int i = 0; i < a.size(); ++i) {
            const QString item = QStringLiteral("%1 edit %2").arg(what).arg(i + 1);
            if (!a[i].isObject())
                return fail(QStringLiteral("%1 is not an object").arg(item));
            const QJsonObject e = a[i].toObject();
            LuRedactEdit edit;
            // An unknown or missing kind name gives -1.
            const int kind = LuRedactEdit::kindOf(e.value(QStringLiteral("kind")).toString());
            if (kind < 0)
                return fail(QStringLiteral("%1 is of no known kind").arg(item));
            edit.kind = LuRedactEdit::Kind(kind);
            QString at;
            // An edit's frame is checked against the file-wide limit, not the region's span. endAt
            // and splitAt can later shrink the span below frames that earlier edits name.
            if (!integer(e.value(QStringLiteral("frame")), item + QStringLiteral(" frame"), 0, LuRedactRegionList::kMaxFrame, &edit.frame)
                || !rect(e.value(QStringLiteral("before")), item + QStringLiteral(" before"), picture, &edit.before, true)
                || !rect(e.value(QStringLiteral("after")), item + QStringLiteral(" after"), picture, &edit.after, true)
                || !text(e, QStringLiteral("other"), item + QStringLiteral(" other"), false, &edit.other)
                || !text(e, QStringLiteral("at"), item + QStringLiteral(" time"), true, &at))
                return false;
            // Times must be ISO 8601 with milliseconds, as toJson writes them; any offset is
            // converted to UTC.
            edit.at = QDateTime::fromString(at, Qt::ISODateWithMs);
            if (!edit.at.isValid())
                return fail(QStringLiteral("%1 time is not a date and time").arg(item));
            edit.at = edit.at.toUTC();
            s->history.append(edit);
        }
        return true;
    }
};
}

QStringList LuRedactRegionList::channels() const
{
    // Every channel with a known picture size, in sorted order.
    QStringList names = m_pictures.keys();
    names.sort();
    return names;
}

int LuRedactRegionList::frameAt(double seconds) const
{
    // Rounds to the nearest frame: at 30 fps, 1.49 s gives 44.7 and so frame 45.
    return int(std::lround(seconds * m_frameRate));
}

double LuRedactRegionList::secondsAt(int frame) const
{
    // No rounding is done here: frame 45 at 30 fps is 1.5 s.
    return frame / m_frameRate;
}

LuRedactRegion *LuRedactRegionList::find(const QString &id)
{
    // A linear search by id. The returned pointer can go stale once regions are added or removed.
    for (LuRedactRegion &r : m_regions)
        if (r.id() == id)
            return &r;
    return nullptr;
}

const LuRedactRegion *LuRedactRegionList::find(const QString &id) const
{
    // Reuses the non-const search; nothing is changed through the cast.
    return const_cast<LuRedactRegionList *>(this)->find(id);
}

QString LuRedactRegionList::newId() const
{
    // Example: ids r3 and r7 give r8, and an empty list gives r1. Ids not starting with r are
    // ignored, and one whose rest is not a number counts as 0.
    int highest = 0;
    for (const LuRedactRegion &r : m_regions)
        if (r.id().startsWith(QLatin1Char('r')))
            highest = std::max(highest, r.id().mid(1).toInt());
    return QStringLiteral("r%1").arg(highest + 1);
}

QVector<QRect> LuRedactRegionList::boxesAt(const QString &channel, int frame) const
{
    QVector<QRect> boxes;
    for (const LuRedactRegion &r : m_regions)
        if (r.accepted() && r.covers(frame) && r.channel() == channel)
            boxes.append(r.boxAt(frame));
    return boxes;
}

int LuRedactRegionList::appliedCount() const
{
    int n = 0;
    for (const LuRedactRegion &r : m_regions)
        n += r.accepted() && !r.deleted();
    return n;
}

QByteArray LuRedactRegionList::toJson() const
{
    QJsonObject pictures;
    // Each channel's size is stored under its name.
    for (const QString &c : channels())
        pictures.insert(c, QJsonObject{{QStringLiteral("width"), m_pictures.value(c).width()},
                                       {QStringLiteral("height"), m_pictures.value(c).height()}});
    QJsonArray regions;
    for (const LuRedactRegion &r : m_regions) {
        QJsonArray checks, history;
        for (const LuRedactCheck &c : r.checks())
            checks.append(QJsonArray{c.first, c.last, c.confirmed});
        for (const LuRedactEdit &e : r.history()) {
            QJsonObject edit{{QStringLiteral("kind"), LuRedactEdit::nameOf(e.kind)},
                             {QStringLiteral("frame"), e.frame},
                             {QStringLiteral("before"), rectArray(e.before)},
                             {QStringLiteral("after"), rectArray(e.after)},
                             {QStringLiteral("at"), e.at.toUTC().toString(Qt::ISODateWithMs)}};
            // other and detector are written only when set, matching the reader, which takes both
            // as optional.
            if (!e.other.isEmpty())
                edit.insert(QStringLiteral("other"), e.other);
            history.append(edit);
        }
        QJsonObject o{{QStringLiteral("id"), r.id()},
                      {QStringLiteral("channel"), r.channel()},
                      {QStringLiteral("first"), r.first()},
                      {QStringLiteral("last"), r.last()},
                      {QStringLiteral("origin"), r.origin() == LuRedactRegion::Hand ? QStringLiteral("hand") : QStringLiteral("detector")},
                      {QStringLiteral("accepted"), r.accepted()},
                      {QStringLiteral("deleted"), r.deleted()},
                      {QStringLiteral("keys"), boxesArray(r.keys())},
                      {QStringLiteral("followed"), boxesArray(r.followed())},
                      {QStringLiteral("checks"), checks},
                      {QStringLiteral("history"), history}};
        if (!r.detector().isEmpty())
            o.insert(QStringLiteral("detector"), r.detector());
        regions.append(o);
    }
    const QJsonObject root{{QStringLiteral("format"), QLatin1String(kFormat)},
                           {QStringLiteral("version"), kVersion},
                           {QStringLiteral("frameRate"), m_frameRate},
                           {QStringLiteral("pictures"), pictures},
                           {QStringLiteral("regions"), regions}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QString LuRedactRegionList::problem() const
{
    // Round-trips through the reader, so the first fault the loader would report is found before
    // saving; an empty result means the list can be saved.
    LuRedactRegionList read;
    QString reason;
    fromJson(toJson(), &read, &reason);
    return reason;
}

bool LuRedactRegionList::save(const QString &path, QString *error) const
{
    const QString reason = problem();
    if (!reason.isEmpty()) {
        *error = QStringLiteral("the regions cannot be saved: %1").arg(reason);
        return false;
    }
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed write
    // leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(toJson()) < 0 || !file.commit()) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool LuRedactRegionList::load(const QString &path, LuRedactRegionList *list, QString *reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    // The size is checked before reading, so an oversized file is never read into memory;
    // kMaxFileBytes >> 20 gives the limit in MiB.
    if (file.size() > kMaxFileBytes) {
        *reason = QStringLiteral("%1: larger than %2 MiB, not a region file").arg(path).arg(kMaxFileBytes >> 20);
        return false;
    }
    if (!fromJson(file.readAll(), list, reason)) {
        *reason = QStringLiteral("%1: %2").arg(path, *reason);
        return false;
    }
    return true;
}

bool LuRedactRegionList::fromJson(const QByteArray &json, LuRedactRegionList *list, QString *reason)
{
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError) {
        *reason = QStringLiteral("not JSON: %1 at byte %2").arg(parse.errorString()).arg(parse.offset);
        return false;
    }
    // From here on, each step runs only while no fault is recorded, so the reason kept is always
    // the first one.
    Reader in;
    const QJsonObject root = document.object();
    LuRedactRegionList read;
    int version = 0;
    // document.object() is empty for a document that is not an object, so the format test fails
    // there too. A bad version records its own reason inside integer, hence the empty branch.
    if (!document.isObject() || root.value(QStringLiteral("format")).toString() != QLatin1String(kFormat))
        in.fail(QStringLiteral("not a region file (no \"format\": \"%1\")").arg(QLatin1String(kFormat)));
    else if (!in.integer(root.value(QStringLiteral("version")), QStringLiteral("version"), 1, 1000, &version))
        ;
    else if (version > kVersion)
        in.fail(QStringLiteral("version %1 is newer than this program reads (%2)").arg(version).arg(kVersion));
    const QJsonValue rate = root.value(QStringLiteral("frameRate"));
    // The rate must be above 0 and at most 1000 frames a second.
    if (in.reason.isEmpty() && (!rate.isDouble() || !(rate.toDouble() > 0 && rate.toDouble() <= 1000)))
        in.fail(QStringLiteral("frameRate is not a number of frames a second from 0 to 1000"));
    // Stored before the outcome is known; on any fault read is discarded.
    read.m_frameRate = rate.toDouble();
    const QJsonValue pictures = root.value(QStringLiteral("pictures"));
    // At most 64 channels are accepted.
    if (in.reason.isEmpty() && (!pictures.isObject() || pictures.toObject().size() > 64))
        in.fail(QStringLiteral("pictures is not an object of channels and their sizes"));
    const QJsonObject channels = pictures.toObject();
    for (auto it = channels.constBegin(); in.reason.isEmpty() && it != channels.constEnd(); ++it) {
        const QString what = QStringLiteral("the %1 picture's").arg(it.key());
        const QJsonObject size = it.value().toObject();
        int w = 0, h = 0;
        // A size that is not an object is reported as such. Otherwise width and height must each
        // run from 1 to kMaxPicture.
        if (!it.value().isObject())
            in.fail(QStringLiteral("%1 size is not an object").arg(what));
        else if (in.integer(size.value(QStringLiteral("width")), what + QStringLiteral(" width"), 1, kMaxPicture, &w)
                 && in.integer(size.value(QStringLiteral("height")), what + QStringLiteral(" height"), 1, kMaxPicture, &h))
            read.m_pictures.insert(it.key(), QSize(w, h));
    }
    const QJsonValue regions = root.value(QStringLiteral("regions"));
    if (in.reason.isEmpty() && !regions.isArray())
        in.fail(QStringLiteral("regions is not a list"));
    const QJsonArray all = regions.toArray();
    // The region count is capped before any region is read.
    if (in.reason.isEmpty() && all.size() > kMaxRegions)
        in.fail(QStringLiteral("%1 regions, more than the %2 a file may hold").arg(all.size()).arg(kMaxRegions));
    QSet<QString> ids;
    for (int i = 0; in.reason.isEmpty() && i < all.size(); ++i) {
        LuRedactRegion r;
        if (!in.region(all[i], i, read.m_pictures, &r))
            break;
        // Ids must be unique within a file, since find returns only the first match.
        if (ids.contains(r.id())) {
            in.fail(QStringLiteral("region %1: the id %2 is used twice").arg(i + 1).arg(r.id()));
            break;
        }
        ids.insert(r.id());
        read.m_regions.append(r);
    }
    if (!in.reason.isEmpty()) {
        *reason = in.reason;
        return false;
    }
    *list = read;
    return true;
}
