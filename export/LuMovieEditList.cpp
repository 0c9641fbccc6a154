#include "LuMovieEditList.h"

#include "LuBoxWalker.h"
#include "LuVideoFile.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {
// A movie box far larger than a muxer writes for hours of video means a
// damaged size field, not something to load.
constexpr qint64 kLargestMovieBox = qint64(256) << 20;

// A box of the movie box read into memory: offsets are into it.
struct Box {
    qint64 body = 0; // of the content
    qint64 end = 0;
};

// The nth child of `type` in `parent`; a size that is too small or runs
// past the parent ends the walk.
bool child(const QByteArray &data, const Box &parent, const char *type, int nth, Box *found)
{
    LuBoxWalker walker(data.constData(), data.size(), parent.body, parent.end, LuBoxWalker::EverySize);
    LuBox b;
    while (walker.find(type, b) && !b.truncated) {
        if (nth-- == 0) {
            found->body = b.payload();
            found->end = b.end();
            return true;
        }
        walker.skip(b);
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
qint64 durationOffset(const char *type, bool wide)
{
    if (std::strcmp(type, "tkhd") == 0)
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
    qint64 moovAt = -1, moovSize = 0;
    {
        const LuVideoFile boxes(QFile::encodeName(path).constData());
        LuBoxWalker walker(boxes, 0, boxes.size(), LuBoxWalker::EverySize);
        LuBox box;
        if (walker.find("moov", box) && !box.truncated) {
            moovAt = box.offset;
            moovSize = box.size;
        } else if (walker.damaged() || box.truncated) {
            return fail(QStringLiteral("damaged box sizes"));
        }
    }
    if (moovAt < 0)
        return fail(QStringLiteral("no movie box"));
    if (moovSize > kLargestMovieBox)
        return fail(QStringLiteral("movie box too large"));
    file.seek(moovAt);
    QByteArray moov = file.read(moovSize);
    if (moov.size() != moovSize)
        return fail(QStringLiteral("movie box cut short"));

    LuBoxWalker top(moov.constData(), moov.size(), 0, moov.size(), LuBoxWalker::EverySize);
    LuBox rootBox;
    if (!top.next(rootBox) || rootBox.truncated)
        return fail(QStringLiteral("damaged movie box"));
    Box root;
    root.body = rootBox.payload();
    root.end = rootBox.end();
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
