#include "LuEvidenceExport.h"

#include "LuChannelStart.h"
#include "LuExportLog.h"
#include "LuExportPlan.h"
#include "LuExportTrackWriter.h"
#include "LuMediaProbe.h"
#include "LuPartialFile.h"
#include "LuSha256.h"
#include "LuStreamCutter.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStorageInfo>

#include <cerrno>
#include <chrono>
#include <future>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// What a cut may write beyond its share of the originals' bytes: the index,
// and a key frame's worth of pictures before the in point.
constexpr double kSizeMargin = 1.05;
constexpr qint64 kSpareBytes = 4 << 20;
// Decoding every channel, scaling and encoding the pictures again takes
// about as long as reading, cutting and hashing eight times the channels'
// bytes: the side-by-side film's share of the progress.
constexpr qint64 kFilmWeight = 8;

QString textOf(LuEvidenceExport::Stage stage, const QString &subject)
{
    switch (stage) {
    case LuEvidenceExport::Reading: return QStringLiteral("reading %1").arg(subject);
    case LuEvidenceExport::Cutting: return QStringLiteral("cutting %1").arg(subject);
    case LuEvidenceExport::Hashing: return QStringLiteral("hashing %1").arg(subject);
    case LuEvidenceExport::HashingOriginals: return QStringLiteral("hashing the originals");
    case LuEvidenceExport::Writing: return QStringLiteral("writing %1").arg(subject);
    case LuEvidenceExport::Copying: return QStringLiteral("copying %1").arg(subject);
    case LuEvidenceExport::MakingFilm: return QStringLiteral("making the side-by-side film");
    }
    return subject;
}

QString reasonOf(LuEvidenceExport::Status status)
{
    switch (status) {
    case LuEvidenceExport::Ok: return QStringLiteral("exported");
    case LuEvidenceExport::Cancelled: return QStringLiteral("export cancelled");
    case LuEvidenceExport::BadRequest: return QStringLiteral("nothing can be exported as asked");
    case LuEvidenceExport::SourceMissing: return QStringLiteral("a source file is gone");
    case LuEvidenceExport::SourceUnreadable: return QStringLiteral("a recording cannot be read");
    case LuEvidenceExport::DestinationNotWritable: return QStringLiteral("the folder cannot be written");
    case LuEvidenceExport::DiskFull: return QStringLiteral("the disk is full");
    case LuEvidenceExport::NothingToExport: return QStringLiteral("no recording covers the range");
    case LuEvidenceExport::Failed: return QStringLiteral("export failed");
    }
    return QString();
}

LuEvidenceExport::Status fromCutter(LuStreamCutter::Status status)
{
    switch (status) {
    case LuStreamCutter::Ok: return LuEvidenceExport::Ok;
    case LuStreamCutter::Cancelled: return LuEvidenceExport::Cancelled;
    case LuStreamCutter::SourceMissing: return LuEvidenceExport::SourceMissing;
    case LuStreamCutter::SourceUnreadable: return LuEvidenceExport::SourceUnreadable;
    case LuStreamCutter::DestinationNotWritable: return LuEvidenceExport::DestinationNotWritable;
    case LuStreamCutter::DiskFull: return LuEvidenceExport::DiskFull;
    default: return LuEvidenceExport::Failed;
    }
}

QString megabytes(qint64 bytes)
{
    return QStringLiteral("%1 MB").arg(std::ceil(bytes / 1e6));
}
}

// One channel as planned, and what became of its files.
struct LuEvidenceExport::Planned {
    QString name;
    QVector<LuExportPlan::File> files;
    QVector<qint64> sizes;
    QVector<QString> notes; // why a file was not exported
    QVector<LuExportPlan::Piece> pieces;
    QHash<int, LuStreamCutter::Range> used; // by file index
    QString container = QStringLiteral("mp4");
    qint64 estimate = 0; // bytes the cut is expected to write
    QVector<double> starts; // of the files on the timeline
    QStringList parts; // temporary paths of the parts written
    QString firstPart; // final path of the first part
    double firstPartStart = 0; // on the timeline
};

LuEvidenceExport::LuEvidenceExport(const Request &request, QObject *parent)
    : QObject(parent)
    , m_request(request)
{
}

void LuEvidenceExport::run()
{
    m_status = Ok;
    m_message.clear();
    m_manifest = LuExportManifest();
    m_damaged.clear();
    m_written.clear();
    m_createdFolders.clear();
    m_done = m_total = m_filmBytes = 0;
    m_stageShown = false;
    // Names in the manifest are relative to the folder, whatever the
    // working directory.
    if (!m_request.destination.isEmpty())
        m_request.destination = QFileInfo(m_request.destination).absoluteFilePath();

    QVector<Planned> channels;
    bool ok = prepare(channels);
    // The originals are hashed whole, usually the longest step: on a second
    // core while the channels are cut.
    QStringList originals;
    for (const Planned &channel : qAsConst(channels))
        for (const LuExportPlan::Piece &piece : channel.pieces)
            originals << channel.files[piece.file].path;
    QVector<LuSha256::Result> hashes(originals.size());
    m_hashed = 0;
    m_stopHashing = m_cancel.load();
    std::future<void> hashing = std::async(std::launch::async, [&] {
        for (int i = 0; i < originals.size() && !m_stopHashing; ++i) {
            qint64 last = 0;
            hashes[i] = LuSha256::ofFile(originals[i], &m_stopHashing, [&](qint64 bytes) {
                m_hashed += bytes - last;
                last = bytes;
            });
            if (!hashes[i].ok)
                break;
        }
    });

    for (int i = 0; ok && m_request.includeVideo && i < channels.size(); ++i)
        ok = exportChannel(channels[i]);
    ok = ok && (!m_request.includeTrack || exportTrack());
    ok = ok && exportSnapshots();
    ok = ok && exportFilm(channels);
    if (!ok) {
        m_stopHashing = true;
        hashing.wait();
    } else {
        do
            advance(0, HashingOriginals);
        while (hashing.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready);
    }
    ok = ok && recordOriginals(channels, hashes);
    ok = ok && writeManifest();
    if (!ok) {
        rollBack();
        qCWarning(lcExport).noquote() << "LuEvidenceExport:" << m_message;
    } else {
        m_message = QStringLiteral("exported %1 files to %2").arg(m_manifest.exported.size() + 1).arg(m_request.destination);
        if (!m_damaged.isEmpty())
            m_message += QStringLiteral("; skipped as damaged: %1").arg(m_damaged.join(QStringLiteral("; ")));
    }
    m_total = std::max(m_total, m_done + m_hashed);
    emit progress(m_total, m_total, m_message);
    emit finished(ok, m_message);
    emit ended(m_status, m_message, m_damaged);
}

bool LuEvidenceExport::prepare(QVector<Planned> &channels)
{
    const Request &r = m_request;
    if (r.channels.isEmpty() || r.destination.isEmpty() || !(r.to > r.from) || r.from < 0)
        return failWith(BadRequest, QStringLiteral("give channels, a destination and a range with from < to"));
    QVector<QVector<LuExportPlan::File>> timeline;
    for (const Channel &c : r.channels) {
        Planned planned;
        planned.name = c.name;
        bool fitsMp4 = true;
        for (const QString &path : c.files) {
            report(0, 0, Reading, QFileInfo(path).fileName());
            const LuMediaProbe::Info info = LuMediaProbe::probe(path);
            if (info.status == LuMediaProbe::Missing)
                return failWith(SourceMissing, info.error);
            if (info.status == LuMediaProbe::Unreadable)
                return failWith(SourceUnreadable, info.error);
            LuExportPlan::File file;
            file.path = QFileInfo(path).absoluteFilePath();
            file.duration = info.duration;
            file.readable = info.readable();
            file.stamp = LuChannelStart::stampOf(QFileInfo(path).fileName());
            planned.files.append(file);
            planned.sizes.append(QFileInfo(path).size());
            planned.notes.append(info.error);
            fitsMp4 = fitsMp4 && (!info.readable() || info.fitsMp4);
        }
        // PCM sound, which some recorders write in MOV files, has no place in MP4.
        planned.container = fitsMp4 ? QStringLiteral("mp4") : QStringLiteral("mov");
        timeline.append(planned.files);
        channels.append(planned);
    }
    const QVector<QVector<double>> starts = LuExportPlan::place(timeline);
    const double recorded = LuExportPlan::end(timeline, starts);
    m_rangeEnd = recorded > 0 ? std::min(r.to, recorded) : r.to;
    bool anyReadable = false;
    qint64 originalBytes = 0;
    qint64 cutBytes = 0;
    for (int c = 0; c < channels.size(); ++c) {
        Planned &p = channels[c];
        p.starts = starts[c];
        p.pieces = LuExportPlan::pieces(p.files, starts[c], r.from, r.to);
        for (const LuExportPlan::Piece &piece : p.pieces) {
            originalBytes += p.sizes[piece.file];
            if (piece.damaged)
                continue;
            anyReadable = true;
            const LuExportPlan::File &f = p.files[piece.file];
            const double to = piece.to < 0 ? f.duration : piece.to;
            const double share = f.duration > 0 ? std::min(1.0, (to - piece.from + 1.0) / f.duration) : 1.0;
            p.estimate += qint64(p.sizes[piece.file] * share * kSizeMargin);
        }
        cutBytes += r.includeVideo ? p.estimate : 0;
    }
    if (!anyReadable && r.includeVideo)
        return failWith(NothingToExport, QStringLiteral("%1 s to %2 s lies outside the recordings, or they are all damaged")
                                             .arg(r.from)
                                             .arg(r.to));

    const QDir destination(r.destination);
    if (!destination.exists()) {
        // Remembered from the outermost folder made, so that a rollback
        // removes exactly what it made.
        QString missing = destination.absolutePath();
        while (!QFileInfo::exists(missing)) {
            m_createdFolders.prepend(missing);
            missing = QFileInfo(missing).path();
        }
        if (!QDir().mkpath(destination.absolutePath()))
            return failWithErrno(errno ? errno : EACCES, QStringLiteral("%1: cannot be created").arg(r.destination));
    } else if (!destination.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty()) {
        return failWith(BadRequest, QStringLiteral("%1 is not empty: an export goes into a folder of its own")
                                        .arg(r.destination));
    }
    // A folder that cannot be written says so before any space is counted.
    const QByteArray probe = QFile::encodeName(destination.filePath(QStringLiteral(".dravelo-export-probe")));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return failWithErrno(errno, QStringLiteral("%1: cannot be written (%2)")
                                        .arg(r.destination, QString::fromLocal8Bit(std::strerror(errno))));
    ::close(fd);
    ::unlink(probe.constData());
    const QStorageInfo storage(destination.absolutePath());
    const qint64 needed = cutBytes + kSpareBytes;
    if (storage.isValid() && storage.bytesAvailable() < needed)
        return failWith(DiskFull, QStringLiteral("%1 has %2 free, the export needs about %3")
                                      .arg(r.destination, megabytes(storage.bytesAvailable()), megabytes(needed)));
    // Reading and hashing every original, cutting and hashing every output,
    // and the film.
    const int films = (r.sideBySide ? 1 : 0) + (r.shareVideo ? 1 : 0);
    m_filmBytes = r.includeVideo ? films * kFilmWeight * cutBytes : 0;
    m_total = originalBytes + 2 * cutBytes + m_filmBytes;
    return true;
}

bool LuEvidenceExport::exportChannel(Planned &channel)
{
    QVector<int> rest;
    for (int i = 0; i < channel.pieces.size(); ++i)
        rest.append(i);
    for (int part = 1; !rest.isEmpty(); ++part) {
        while (!rest.isEmpty() && channel.pieces[rest.first()].damaged) {
            const int file = channel.pieces[rest.takeFirst()].file;
            m_damaged.append(channel.notes[file]);
        }
        if (rest.isEmpty())
            break;
        if (!writePart(channel, rest, part, &rest))
            return false;
    }
    const QString suffix = QLatin1Char('.') + channel.container;
    for (int i = 0; i < channel.parts.size(); ++i) {
        const QString name = channel.parts.size() == 1 ? channel.name + suffix
                                                       : QStringLiteral("%1-%2%3").arg(channel.name).arg(i + 1).arg(suffix);
        const QString path = QDir(m_request.destination).filePath(name);
        if (!publish(channel.parts[i], path) || !record(path, QStringLiteral("video"), channel.name))
            return false;
    }
    for (const LuExportPlan::Piece &piece : channel.pieces) {
        if (!channel.parts.isEmpty() && channel.used.contains(piece.file)) {
            channel.firstPart = QDir(m_request.destination)
                                    .filePath(channel.parts.size() == 1 ? channel.name + suffix
                                                                        : QStringLiteral("%1-1%2").arg(channel.name, suffix));
            channel.firstPartStart = channel.starts[piece.file] + channel.used[piece.file].from;
            break;
        }
    }
    return true;
}

// Cuts the readable pieces from the first of `pieces` up to the next damaged
// one into one part; `rest` gets what is left for the next part.
bool LuEvidenceExport::writePart(Planned &channel, const QVector<int> &pieces, int part, QVector<int> *rest)
{
    QVector<LuStreamCutter::Segment> segments;
    for (const int index : pieces) {
        const LuExportPlan::Piece &piece = channel.pieces[index];
        if (piece.damaged)
            break;
        segments.append({channel.files[piece.file].path, piece.from, piece.to});
    }
    const QString temporary = LuPartialFile::temporaryFor(
        QDir(m_request.destination).filePath(QStringLiteral("%1-part%2.%3").arg(channel.name).arg(part).arg(channel.container)));

    double seconds = 0;
    for (const int index : pieces.mid(0, segments.size())) {
        const LuExportPlan::Piece &piece = channel.pieces[index];
        const LuExportPlan::File &file = channel.files[piece.file];
        seconds += (piece.to < 0 ? file.duration : piece.to) - piece.from;
    }
    const qint64 start = m_done;
    qint64 bytes = 0;
    for (const int index : pieces.mid(0, segments.size()))
        bytes += channel.sizes[channel.pieces[index].file];
    bytes = std::min(bytes, channel.estimate);

    LuStreamCutter cutter;
    cutter.setCancelFlag(&m_cancel);
    cutter.setMetadata(QStringLiteral("title"), channel.name);
    cutter.setMetadata(QStringLiteral("comment"), QStringLiteral("%1 evidence export, %2 s to %3 s")
                                                      .arg(m_request.programName)
                                                      .arg(m_request.from)
                                                      .arg(m_request.to));
    cutter.setProgress([&](double done) {
        advance(start + qint64(bytes * std::min(1.0, seconds > 0 ? done / seconds : 1.0)) - m_done, Cutting, channel.name);
    });
    m_written.append(temporary); // removed on failure whether or not it exists
    const LuStreamCutter::Result r = cutter.cut(segments, temporary, channel.container);
    for (int i = 0; i < r.used.size(); ++i)
        channel.used.insert(channel.pieces[pieces[i]].file, r.used[i]);
    if (r.written)
        channel.parts.append(temporary);

    switch (r.status) {
    case LuStreamCutter::Ok:
        *rest = pieces.mid(segments.size());
        return true;
    case LuStreamCutter::SourceDamaged: {
        const int file = channel.pieces[pieces[r.failedSegment]].file;
        channel.notes[file] = r.message;
        m_damaged.append(r.message);
        *rest = pieces.mid(r.failedSegment + 1);
        return true;
    }
    case LuStreamCutter::CannotJoin:
        *rest = pieces.mid(r.failedSegment);
        return true;
    case LuStreamCutter::Cancelled:
        return failWith(Cancelled, QString());
    default:
        return failWith(fromCutter(r.status), r.message);
    }
}

bool LuEvidenceExport::exportTrack()
{
    QVector<LuTrackPoint> points;
    for (const LuTrackPoint &p : m_request.track) {
        if (m_request.trackStartUtc.isValid()) {
            const double at = m_request.trackStartUtc.msecsTo(p.utc) / 1000.0;
            if (!p.utc.isValid() || at < m_request.from || at > m_request.to)
                continue;
        }
        points.append(p);
    }
    if (points.isEmpty())
        return true;
    const QString name = LuExportPlan::rangeName(m_request.clockStart, m_request.from, m_rangeEnd);
    for (const auto &format : {qMakePair(LuExportTrackWriter::Gpx, QStringLiteral("track.gpx")),
                               qMakePair(LuExportTrackWriter::Csv, QStringLiteral("track.csv"))}) {
        advance(0, Writing, format.second);
        const QString path = QDir(m_request.destination).filePath(format.second);
        m_written << LuPartialFile::temporaryFor(path) << path;
        const LuPartialFile::Outcome written =
            LuPartialFile::writeWhole(path, LuExportTrackWriter::render(format.first, points, name));
        if (!written.ok())
            return failWithErrno(written.error, written.message);
        if (!record(path, QStringLiteral("track"), QString()))
            return false;
    }
    return true;
}

bool LuEvidenceExport::exportSnapshots()
{
    if (!m_request.mapPicture.isEmpty()) {
        const QString path = QDir(m_request.destination).filePath(QStringLiteral("map.png"));
        advance(0, Copying, QFileInfo(path).fileName());
        m_written << LuPartialFile::temporaryFor(path) << path;
        const LuPartialFile::Outcome copied = LuPartialFile::copy(m_request.mapPicture, path);
        if (!copied.ok()) {
            if (!QFileInfo::exists(m_request.mapPicture))
                return failWith(SourceMissing, copied.message);
            return failWithErrno(copied.error, copied.message);
        }
        if (!record(path, QStringLiteral("map"), QString()))
            return false;
    }
    if (!m_request.includeSnapshots || m_request.snapshots.isEmpty())
        return true;
    const QDir folder(QDir(m_request.destination).filePath(QStringLiteral("snapshots")));
    if (!folder.exists()) {
        if (!QDir().mkpath(folder.path()))
            return failWithErrno(EACCES, QStringLiteral("%1: cannot be created").arg(folder.path()));
        m_createdFolders.append(folder.path());
    }
    QSet<QString> taken;
    for (int i = 0; i < m_request.snapshots.size(); ++i) {
        const QString &source = m_request.snapshots[i];
        QString name = QFileInfo(source).fileName();
        if (taken.contains(name))
            name = QStringLiteral("%1-%2").arg(i + 1).arg(name);
        taken.insert(name);
        advance(0, Copying, name);
        const QString path = folder.filePath(name);
        m_written << LuPartialFile::temporaryFor(path) << path;
        const LuPartialFile::Outcome copied = LuPartialFile::copy(source, path);
        if (!copied.ok()) {
            if (!QFileInfo::exists(source))
                return failWith(SourceMissing, copied.message);
            return failWithErrno(copied.error, copied.message);
        }
        if (!record(path, QStringLiteral("snapshot"), QString()))
            return false;
    }
    return true;
}

bool LuEvidenceExport::exportFilm(const QVector<Planned> &channels)
{
    if (!m_request.includeVideo)
        return true;
    const qint64 weight = m_filmBytes / std::max(1, (m_request.sideBySide ? 1 : 0) + (m_request.shareVideo ? 1 : 0));
    return (!m_request.sideBySide
            || makeFilm(channels, m_request.sideBySide, weight, QStringLiteral("side-by-side.mp4"), QStringLiteral("film"), {}))
           && (!m_request.shareVideo
               || (makeFilm(channels, m_request.shareVideo, weight, QStringLiteral("shared.mp4"),
                            QStringLiteral("shared video"), m_request.shareDetails)
                   && exportShareRegions()));
}

// The regions hidden in the video to send, beside it: what was hidden is
// part of what anyone re-checks.
bool LuEvidenceExport::exportShareRegions()
{
    if (m_request.shareRegions.isEmpty() || !QFileInfo::exists(QDir(m_request.destination).filePath(QStringLiteral("shared.mp4"))))
        return true;
    const QString path = QDir(m_request.destination).filePath(QStringLiteral("regions.json"));
    advance(0, Writing, QFileInfo(path).fileName());
    m_written << LuPartialFile::temporaryFor(path) << path;
    const LuPartialFile::Outcome written = LuPartialFile::writeWhole(path, m_request.shareRegions);
    if (!written.ok())
        return failWithErrno(written.error, written.message);
    QJsonObject derived = m_request.shareRegionsDetails;
    derived.insert(QStringLiteral("for"), QStringLiteral("shared.mp4"));
    return record(path, QStringLiteral("regions"), QString(), derived);
}

// One film of the cut channels, published and recorded with its digest.
bool LuEvidenceExport::makeFilm(const QVector<Planned> &channels, const FilmMaker &maker, qint64 weight,
                                const QString &name, const QString &kind, const QJsonObject &derived)
{
    QVector<FilmChannel> film;
    for (const Planned &channel : channels)
        if (!channel.firstPart.isEmpty())
            film.append({channel.firstPart, channel.firstPartStart});
    if (film.isEmpty()) {
        // No channel was cut: the film's share goes, and the bar moves on.
        m_total = std::max(m_done + m_hashed, m_total - weight);
        return true;
    }
    const qint64 start = m_done;
    const auto made = [&](double fraction) {
        advance(start + qint64(weight * qBound(0.0, fraction, 1.0)) - m_done, MakingFilm);
    };
    made(0);
    const QString path = QDir(m_request.destination).filePath(name);
    const QString temporary = LuPartialFile::temporaryFor(path);
    m_written.append(temporary);
    const QString error = maker(film, temporary, &m_cancel, made);
    if (m_cancel)
        return failWith(Cancelled, QString());
    if (!error.isEmpty())
        return failWith(error.contains(QLatin1String("disk is full")) ? DiskFull : Failed, error);
    made(1);
    return publish(temporary, path) && record(path, kind, QString(), derived);
}

// The originals' entries, in the order they were hashed.
bool LuEvidenceExport::recordOriginals(const QVector<Planned> &channels, const QVector<LuSha256::Result> &hashes)
{
    int next = 0;
    for (const Planned &channel : channels) {
        for (const LuExportPlan::Piece &piece : channel.pieces) {
            const LuExportPlan::File &file = channel.files[piece.file];
            const LuSha256::Result &hash = hashes.at(next++);
            if (hash.cancelled || m_cancel)
                return failWith(Cancelled, QString());
            if (!hash.ok)
                return failWith(QFileInfo::exists(file.path) ? SourceUnreadable : SourceMissing, hash.error);
            LuExportManifest::Original o;
            o.name = QFileInfo(file.path).fileName();
            o.path = file.path;
            o.size = hash.size;
            o.sha256 = hash.hex;
            o.channel = channel.name;
            if (channel.used.contains(piece.file) && m_request.includeVideo) {
                o.from = channel.used[piece.file].from;
                o.to = channel.used[piece.file].to;
            }
            o.damaged = !channel.notes[piece.file].isEmpty();
            o.note = channel.notes[piece.file];
            m_manifest.originals.append(o);
        }
    }
    return true;
}

bool LuEvidenceExport::writeManifest()
{
    if (m_cancel)
        return failWith(Cancelled, QString());
    advance(0, Writing, LuExportManifest::FileName);
    m_manifest.programName = m_request.programName;
    m_manifest.programVersion = m_request.programVersion;
    m_manifest.exportedAt = QDateTime::currentDateTimeUtc();
    m_manifest.rangeFrom = m_request.from;
    m_manifest.rangeTo = m_request.to;
    m_manifest.timeOffsets = m_request.timeOffsets;
    const QString path = QDir(m_request.destination).filePath(LuExportManifest::FileName);
    m_written.append(LuPartialFile::temporaryFor(path));
    m_written.append(path);
    const LuPartialFile::Outcome written = LuPartialFile::writeWhole(path, m_manifest.toJson());
    return written.ok() || failWithErrno(written.error, written.message);
}

bool LuEvidenceExport::publish(const QString &temporary, const QString &finalPath)
{
    m_written.append(finalPath);
    const LuPartialFile::Outcome published = LuPartialFile::publish(temporary, finalPath);
    return published.ok() || failWithErrno(published.error, published.message);
}

// Hashes a file in its place and lists it in the manifest.
bool LuEvidenceExport::record(const QString &path, const QString &kind, const QString &channel,
                              const QJsonObject &derived)
{
    const QString name = QDir(m_request.destination).relativeFilePath(path);
    const qint64 start = m_done;
    const LuSha256::Result hash =
        LuSha256::ofFile(path, &m_cancel, [&](qint64 bytes) { advance(start + bytes - m_done, Hashing, name); });
    if (hash.cancelled)
        return failWith(Cancelled, QString());
    if (!hash.ok)
        return failWith(Failed, hash.error);
    m_manifest.exported.append({name, hash.size, hash.hex, kind, channel, derived});
    return true;
}

bool LuEvidenceExport::failWith(Status status, const QString &message)
{
    m_status = status;
    m_message = message.isEmpty() ? reasonOf(status) : QStringLiteral("%1: %2").arg(reasonOf(status), message);
    return false;
}

bool LuEvidenceExport::failWithErrno(int error, const QString &message)
{
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        return failWith(DiskFull, message);
    if (error == EACCES || error == EPERM || error == EROFS)
        return failWith(DestinationNotWritable, message);
    return failWith(Failed, message);
}

void LuEvidenceExport::rollBack()
{
    for (const QString &path : qAsConst(m_written))
        QFile::remove(path);
    for (auto it = m_createdFolders.crbegin(); it != m_createdFolders.crend(); ++it)
        QDir().rmdir(*it);
    m_written.clear();
    m_manifest = LuExportManifest();
}

void LuEvidenceExport::advance(qint64 bytes, Stage stage, const QString &subject)
{
    m_done += std::max<qint64>(0, bytes);
    // Estimates of the cuts' sizes may fall short; the bar never runs back.
    m_total = std::max(m_total, m_done + m_hashed);
    report(m_done + m_hashed, m_total, stage, subject);
}

void LuEvidenceExport::report(qint64 done, qint64 total, Stage stage, const QString &subject)
{
    if (!m_stageShown || stage != m_stage || subject != m_subject) {
        m_stage = stage;
        m_subject = subject;
        m_stageShown = true;
        emit stageChanged(stage, subject);
    }
    emit progress(done, total, textOf(stage, subject));
}
