#include "LuMovieEditList.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <algorithm>

namespace {
// A movie box far larger than a muxer writes for hours of video means a
// damaged size field, not something to load.
constexpr qint64 kLargestMovieBox = qint64(256) << 20;

struct Box {
    qint64 start = 0; // of the header
    qint64 body = 0; // of the content
    qint64 end = 0;
    QByteArray type;
};

// Box headers of `data` between `from` and `to`; a size that is too small
// or runs past `to` ends the walk.
bool nextBox(const QByteArray &data, qint64 at, qint64 to, Box *box)
{
    if (at + 8 > to)
        return false;
    const auto *p = reinterpret_cast<const uchar *>(data.constData() + at);
    quint64 size = qFromBigEndian<quint32>(p);
    qint64 header = 8;
    if (size == 1) {
        if (at + 16 > to)
            return false;
        size = qFromBigEndian<quint64>(p + 8);
        header = 16;
    } else if (size == 0) {
        size = quint64(to - at);
    }
    if (size < quint64(header) || size > quint64(to - at))
        return false;
    box->start = at;
    box->body = at + header;
    box->end = at + qint64(size);
    box->type = data.mid(int(at + 4), 4);
    return true;
}

bool child(const QByteArray &data, const Box &parent, const char *type, int nth, Box *found)
{
    Box b;
    for (qint64 at = parent.body; nextBox(data, at, parent.end, &b); at = b.end) {
        if (b.type == type && nth-- == 0) {
            *found = b;
            return true;
        }
    }
    return false;
}

// A full box's version; its fields start 4 bytes into the body.
int version(const QByteArray &data, const Box &b)
{
    return b.end - b.body >= 4 ? uchar(data.at(int(b.body))) : -1;
}

bool readField(const QByteArray &data, const Box &b, qint64 offset, bool wide, quint64 *value)
{
    const qint64 at = b.body + offset;
    if (at + (wide ? 8 : 4) > b.end)
        return false;
    const auto *p = reinterpret_cast<const uchar *>(data.constData() + at);
    *value = wide ? qFromBigEndian<quint64>(p) : qFromBigEndian<quint32>(p);
    return true;
}

bool writeField(QByteArray &data, const Box &b, qint64 offset, bool wide, quint64 value)
{
    const qint64 at = b.body + offset;
    if (at + (wide ? 8 : 4) > b.end || (!wide && value > 0xffffffffu))
        return false;
    auto *p = reinterpret_cast<uchar *>(data.data() + at);
    if (wide)
        qToBigEndian<quint64>(value, p);
    else
        qToBigEndian<quint32>(quint32(value), p);
    return true;
}

// Where the duration lies in mvhd, tkhd and mdhd (version 0 / 1), and the
// time scale in mvhd and mdhd.
qint64 durationOffset(const QByteArray &type, bool wide)
{
    if (type == "tkhd")
        return wide ? 4 + 8 + 8 + 4 + 4 : 4 + 4 + 4 + 4 + 4;
    return wide ? 4 + 8 + 8 + 4 : 4 + 4 + 4 + 4;
}
qint64 timescaleOffset(bool wide)
{
    return wide ? 4 + 8 + 8 : 4 + 4 + 4;
}

// The sum of a track's edits, in the movie's time scale.
bool editsTotal(const QByteArray &data, const Box &elst, quint64 *total)
{
    const bool wide = version(data, elst) == 1;
    quint64 count = 0;
    if (!readField(data, elst, 4, false, &count))
        return false;
    const qint64 entry = wide ? 20 : 12;
    *total = 0;
    for (quint64 i = 0; i < count; ++i) {
        quint64 duration = 0;
        if (!readField(data, elst, 8 + qint64(i) * entry, wide, &duration))
            return false;
        *total += duration;
    }
    return true;
}
}

bool LuMovieEditList::shortenMediaEdit(const QString &path, int trackIndex, int64_t duration, QString *error)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, why);
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return fail(file.errorString());
    // The movie box among the top-level boxes, read by their headers only.
    const qint64 size = file.size();
    qint64 at = 0;
    qint64 moovAt = -1, moovSize = 0;
    while (at + 8 <= size) {
        file.seek(at);
        const QByteArray header = file.read(16);
        if (header.size() < 8)
            break;
        const auto *p = reinterpret_cast<const uchar *>(header.constData());
        quint64 boxSize = qFromBigEndian<quint32>(p);
        if (boxSize == 1 && header.size() == 16)
            boxSize = qFromBigEndian<quint64>(p + 8);
        else if (boxSize == 0)
            boxSize = quint64(size - at);
        if (boxSize < 8 || boxSize > quint64(size - at))
            return fail(QStringLiteral("damaged box sizes"));
        if (header.mid(4, 4) == "moov") {
            moovAt = at;
            moovSize = qint64(boxSize);
            break;
        }
        at += qint64(boxSize);
    }
    if (moovAt < 0)
        return fail(QStringLiteral("no movie box"));
    if (moovSize > kLargestMovieBox)
        return fail(QStringLiteral("movie box too large"));
    file.seek(moovAt);
    QByteArray moov = file.read(moovSize);
    if (moov.size() != moovSize)
        return fail(QStringLiteral("movie box cut short"));

    Box root;
    if (!nextBox(moov, 0, moov.size(), &root))
        return fail(QStringLiteral("damaged movie box"));
    Box mvhd, trak, tkhd, edts, elst, mdia, mdhd;
    if (!child(moov, root, "mvhd", 0, &mvhd) || !child(moov, root, "trak", trackIndex, &trak)
        || !child(moov, trak, "tkhd", 0, &tkhd) || !child(moov, trak, "edts", 0, &edts)
        || !child(moov, edts, "elst", 0, &elst) || !child(moov, trak, "mdia", 0, &mdia)
        || !child(moov, mdia, "mdhd", 0, &mdhd))
        return fail(QStringLiteral("the track has no edit list"));

    quint64 movieScale = 0, mediaScale = 0, count = 0;
    if (!readField(moov, mvhd, timescaleOffset(version(moov, mvhd) == 1), false, &movieScale)
        || !readField(moov, mdhd, timescaleOffset(version(moov, mdhd) == 1), false, &mediaScale)
        || !readField(moov, elst, 4, false, &count) || movieScale == 0 || mediaScale == 0 || count == 0
        || duration < 0)
        return fail(QStringLiteral("damaged track header"));
    const bool wideEdits = version(moov, elst) == 1;
    const qint64 lastEntry = 8 + qint64(count - 1) * (wideEdits ? 20 : 12);
    quint64 old = 0;
    if (!readField(moov, elst, lastEntry, wideEdits, &old))
        return fail(QStringLiteral("damaged edit list"));
    // Rounded down: a frame that starts exactly at the new end is not shown.
    const quint64 shortened = quint64(duration) * movieScale / mediaScale;
    if (shortened >= old)
        return true; // already ends there or earlier
    if (!writeField(moov, elst, lastEntry, wideEdits, shortened))
        return fail(QStringLiteral("damaged edit list"));

    quint64 trackTotal = 0;
    if (!editsTotal(moov, elst, &trackTotal)
        || !writeField(moov, tkhd, durationOffset("tkhd", version(moov, tkhd) == 1), version(moov, tkhd) == 1, trackTotal))
        return fail(QStringLiteral("damaged track header"));
    // The movie lasts as long as its longest track.
    quint64 movieTotal = 0;
    Box other, otherHeader;
    for (int i = 0; child(moov, root, "trak", i, &other); ++i) {
        if (!child(moov, other, "tkhd", 0, &otherHeader))
            continue;
        const bool wide = version(moov, otherHeader) == 1;
        quint64 d = 0;
        if (readField(moov, otherHeader, durationOffset("tkhd", wide), wide, &d))
            movieTotal = std::max(movieTotal, d);
    }
    const bool wideMovie = version(moov, mvhd) == 1;
    if (!writeField(moov, mvhd, durationOffset("mvhd", wideMovie), wideMovie, movieTotal))
        return fail(QStringLiteral("damaged movie header"));

    if (!file.seek(moovAt) || file.write(moov) != moov.size() || !file.flush())
        return fail(file.errorString());
    return true;
}
