#include "LuTrackProbe.h"

#include "LuBoxWalker.h"
#include "LuTrackCache.h"
#include "LuVideoFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

#include <cstring>

namespace {
QString trackPathOf(const QString &filePath)
{
    const QFileInfo info(filePath);
    return LuTrackCache::trackPathFor(info.fileName(), info.size());
}

LuTrackStatus cached(const QString &filePath)
{
    QFile f(LuTrackProbe::statusPath(trackPathOf(filePath)));
    if (!f.open(QIODevice::ReadOnly))
        return LuTrackStatus();
    return LuTrackStatus::fromJson(QJsonDocument::fromJson(f.readAll()).object());
}

void keep(const QString &trackPath, const LuTrackStatus &status)
{
    QSaveFile f(LuTrackProbe::statusPath(trackPath));
    if (f.open(QIODevice::WriteOnly) && f.write(QJsonDocument(status.toJson()).toJson(QJsonDocument::Compact)) >= 0)
        f.commit();
}
}

QString LuTrackProbe::statusPath(const QString &trackPath)
{
    QString path = trackPath;
    if (path.endsWith(QLatin1String(".txt")))
        path.chop(4);
    return path + QStringLiteral(".status");
}

LuTrackStatus::Reason LuTrackProbe::checkContainer(const QString &filePath)
{
    const QFileInfo info(filePath);
    if (!info.exists())
        return LuTrackStatus::Gone;
    // Opened as the decoders open it: a pipe or a device is no recording,
    // and no read reaches past the file's end.
    const LuVideoFile file(QFile::encodeName(filePath).constData());
    if (!file.isOpen())
        return LuTrackStatus::CannotOpen;
    uchar head[12] = {};
    if (file.readAt(0, head, sizeof head) < 8)
        return LuTrackStatus::NotAVideo;
    // A transport stream: sync bytes every 188 (or 192) bytes.
    for (const int stride : {188, 192}) {
        const int first = stride == 192 ? 4 : 0;
        uchar sync = 0;
        if (head[first] == 0x47 && file.readAt(first + stride, &sync, 1) == 1 && sync == 0x47)
            return LuTrackStatus::NoReason;
    }
    if (file.size() >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "AVI ", 4) == 0)
        return LuTrackStatus::NoReason;
    // MP4/MOV: top-level boxes that tile the file, one of them the movie
    // index. A recorder that lost power leaves the media data without it.
    // What an MP4 or MOV file starts with; text and pictures start otherwise.
    bool movie = false;
    for (const char *first : {"ftyp", "moov", "mdat", "free", "skip", "wide", "pnot", "uuid"})
        movie = movie || std::memcmp(head + 4, first, 4) == 0;
    if (!movie)
        return LuTrackStatus::NotAVideo;
    bool index = false;
    LuBoxWalker walker(file, 0, file.size(), LuBoxWalker::EverySize);
    LuBox box;
    // Once the index is seen, what follows may be a recorder's own records
    // appended behind the boxes: no fault. Before it, a walk that ends early
    // (a size past the end: cut short inside this box) is damage.
    for (int boxes = 0; boxes < 4096 && walker.next(box) && box.hasTextType() && !box.truncated; ++boxes) {
        index = index || box.is("moov");
        walker.skip(box);
    }
    return index ? LuTrackStatus::NoReason : LuTrackStatus::Damaged;
}

LuTrackStatus LuTrackProbe::known(const QString &filePath)
{
    if (!QFileInfo::exists(filePath))
        return LuTrackStatus::unreadable(LuTrackStatus::Gone);
    return cached(filePath);
}

LuTrackStatus LuTrackProbe::probe(LuTrackCache &cache, const QString &filePath)
{
    const LuTrackStatus before = known(filePath);
    if (before.state != LuTrackStatus::Pending)
        return before;
    // A file that cannot play is marked so, whatever track bytes it holds.
    const LuTrackStatus::Reason reason = checkContainer(filePath);
    if (reason != LuTrackStatus::NoReason)
        return LuTrackStatus::unreadable(reason);
    const QString trackPath = trackPathOf(filePath); // before a layout renames it
    const LuTrackCache::Track track = cache.load(filePath, QFileInfo(filePath).fileName(), trackPath);
    LuTrackStatus s;
    const QVector<LuGPSModel> &samples = track.summary.samples();
    if (samples.isEmpty()) {
        s.state = LuTrackStatus::NoTrack;
    } else {
        s.state = LuTrackStatus::Track;
        s.layout = track.layout;
        s.samples = samples.size();
        s.startTime = samples.first().timeText();
        s.endTime = samples.last().timeText();
        s.distance = double(track.summary.distance());
        for (int i = 0; i < samples.size(); ++i) {
            QDateTime utc = samples.at(i).dateTime();
            if (samples.at(i).status() == 'A' && utc.isValid()) {
                utc.setTimeSpec(Qt::UTC);
                s.firstFixUtc = utc.toString(QStringLiteral("yyyyMMddHHmmss"));
                s.firstFixSecond = i;
                break;
            }
        }
    }
    keep(trackPath, s);
    return s;
}
