/*
 * Exports one channel of a recording in three steps: probe() reads each file's length, readability
 * and stamp; plan() splits the chosen span into pieces and estimates the output size; cut() writes
 * the readable runs as parts and publishes them. recordOriginals() then adds each original's hash
 * to the manifest. probe() fills m_files, m_sizes and m_notes in step, so a piece's file index
 * reaches all three. m_used keeps, for each file, the range the cutter actually took, which
 * findFirstPart() and the manifest read back.
 */
#include "LuChannelExport.h"

#include "LuChannelStart.h"
#include "LuExportJournal.h"
#include "LuMediaProbe.h"
#include "LuPartialFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {
// What a cut may write beyond its share of the originals' bytes: the index,
// and a key frame's worth of pictures before the in point.
constexpr double kSizeMargin = 1.05;

// Statuses with no counterpart here become Failed, among them SourceDamaged and CannotJoin, which
// writePart() handles itself.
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
}

LuChannelExport::LuChannelExport(const QString &name)
    : m_name(name)
{
}

// Stops at the first missing or unreadable file and returns what failWith() gives; a file that is
// present but not readable is still listed, with the probe's error as its note.
bool LuChannelExport::probe(const QStringList &files, LuExportJournal &journal)
{
    bool fitsMp4 = true;
    for (const QString &path : files) {
        journal.progress().announce(LuEvidenceExport::Reading, QFileInfo(path).fileName());
        const LuMediaProbe::Info info = LuMediaProbe::probe(path);
        if (info.status == LuMediaProbe::Missing)
            return journal.failWith(LuEvidenceExport::SourceMissing, info.error);
        if (info.status == LuMediaProbe::Unreadable)
            return journal.failWith(LuEvidenceExport::SourceUnreadable, info.error);
        LuExportPlan::File file;
        file.path = QFileInfo(path).absoluteFilePath();
        file.duration = info.duration;
        file.readable = info.readable();
        file.stamp = LuChannelStart::stampOf(QFileInfo(path).fileName());
        m_files.append(file);
        m_sizes.append(QFileInfo(path).size());
        m_notes.append(info.error);
        // Unreadable files do not decide the container; one readable file that does not fit MP4
        // makes it MOV.
        fitsMp4 = fitsMp4 && (!info.readable() || info.fitsMp4);
    }
    // PCM sound, which some recorders write in MOV files, has no place in MP4.
    m_container = fitsMp4 ? QStringLiteral("mp4") : QStringLiteral("mov");
    return true;
}

void LuChannelExport::plan(const QVector<double> &starts, double from, double to)
{
    m_starts = starts;
    m_pieces = LuExportPlan::pieces(m_files, starts, from, to);
    m_estimate = 0;
    for (const LuExportPlan::Piece &piece : qAsConst(m_pieces)) {
        if (piece.damaged)
            continue;
        const LuExportPlan::File &f = m_files[piece.file];
        const double end = piece.to < 0 ? f.duration : piece.to;
        // The piece's share of its file's bytes, with a second added: a 60 s file of 1000 MB cut
        // from 10 to 40 s gives 31/60 of it, about 542 MB after the margin.
        const double share = f.duration > 0 ? std::min(1.0, (end - piece.from + 1.0) / f.duration) : 1.0;
        m_estimate += qint64(m_sizes[piece.file] * share * kSizeMargin);
    }
}

bool LuChannelExport::anyReadable() const
{
    return std::any_of(m_pieces.cbegin(), m_pieces.cend(), [](const LuExportPlan::Piece &p) { return !p.damaged; });
}

qint64 LuChannelExport::originalBytes() const
{
    qint64 bytes = 0;
    for (const LuExportPlan::Piece &piece : m_pieces)
        bytes += m_sizes[piece.file];
    return bytes;
}

QStringList LuChannelExport::originals() const
{
    QStringList paths;
    for (const LuExportPlan::Piece &piece : m_pieces)
        paths << m_files[piece.file].path;
    return paths;
}

bool LuChannelExport::cut(LuExportJournal &journal, const QString &comment, QStringList &damaged)
{
    QVector<int> rest;
    for (int i = 0; i < m_pieces.size(); ++i)
        rest.append(i);
    // Each pass skips the damaged pieces at the front, keeping their notes, then writes the next
    // run; `part` numbers the attempts and names the temporary files, while the published names
    // follow m_parts.
    for (int part = 1; !rest.isEmpty(); ++part) {
        while (!rest.isEmpty() && m_pieces[rest.first()].damaged) {
            const int file = m_pieces[rest.takeFirst()].file;
            damaged.append(m_notes[file]);
        }
        if (rest.isEmpty())
            break;
        if (!writePart(journal, comment, rest, part, &rest, damaged))
            return false;
    }
    const QString suffix = QLatin1Char('.') + m_container;
    for (int i = 0; i < m_parts.size(); ++i) {
        // A single part keeps the channel's name; several parts get -1, -2 and so on before the
        // suffix.
        const QString name = m_parts.size() == 1 ? m_name + suffix
                                                 : QStringLiteral("%1-%2%3").arg(m_name).arg(i + 1).arg(suffix);
        const QString path = journal.pathOf(name);
        if (!journal.publish(m_parts[i], path) || !journal.record(path, QStringLiteral("video"), m_name))
            return false;
    }
    findFirstPart(journal.destination(), suffix);
    return true;
}

void LuChannelExport::findFirstPart(const QString &destination, const QString &suffix)
{
    // The first piece, in plan order, whose file the cutter used gives the start of the first
    // part: that file's start from plan() plus the in point the cutter used.
    for (const LuExportPlan::Piece &piece : qAsConst(m_pieces)) {
        if (!m_parts.isEmpty() && m_used.contains(piece.file)) {
            m_firstPart = QDir(destination).filePath(m_parts.size() == 1 ? m_name + suffix
                                                                         : QStringLiteral("%1-1%2").arg(m_name, suffix));
            m_firstPartStart = m_starts[piece.file] + m_used[piece.file].from;
            break;
        }
    }
}

// Cuts the readable pieces from the first of `pieces` up to the next damaged
// one into one part; `rest` gets what is left for the next part.
bool LuChannelExport::writePart(LuExportJournal &journal, const QString &comment, const QVector<int> &pieces,
                                int part, QVector<int> *rest, QStringList &damaged)
{
    QVector<LuStreamCutter::Segment> segments;
    // The run ends at the first damaged piece; cut() always passes a readable piece first.
    for (const int index : pieces) {
        const LuExportPlan::Piece &piece = m_pieces[index];
        if (piece.damaged)
            break;
        segments.append({m_files[piece.file].path, piece.from, piece.to});
    }
    const QString temporary = LuPartialFile::temporaryFor(
        journal.pathOf(QStringLiteral("%1-part%2.%3").arg(m_name).arg(part).arg(m_container)));

    // The run's seconds and bytes turn the cutter's progress, given in seconds, into bytes; the
    // bytes are capped at the channel's estimate.
    double seconds = 0;
    for (const int index : pieces.mid(0, segments.size())) {
        const LuExportPlan::Piece &piece = m_pieces[index];
        const LuExportPlan::File &file = m_files[piece.file];
        seconds += (piece.to < 0 ? file.duration : piece.to) - piece.from;
    }
    LuExportProgress &progress = journal.progress();
    const qint64 start = progress.done();
    qint64 bytes = 0;
    for (const int index : pieces.mid(0, segments.size()))
        bytes += m_sizes[m_pieces[index].file];
    bytes = std::min(bytes, m_estimate);

    LuStreamCutter cutter;
    cutter.setCancelFlag(journal.cancelFlag());
    cutter.setMetadata(QStringLiteral("title"), m_name);
    cutter.setMetadata(QStringLiteral("comment"), comment);
    // Moves progress by the difference to its target, so it ends at start plus the run's bytes:
    // with 120 s, 500 MB and 60 s done, the target is start plus 250 MB.
    cutter.setProgress([&](double done) {
        progress.advance(start + qint64(bytes * std::min(1.0, seconds > 0 ? done / seconds : 1.0)) - progress.done(),
                         LuEvidenceExport::Cutting, m_name);
    });
    journal.willWrite(temporary); // removed on failure whether or not it exists
    const LuStreamCutter::Result r = cutter.cut(segments, temporary, m_container);
    // r.used lines up with segments, which are the first entries of `pieces`.
    for (int i = 0; i < r.used.size(); ++i)
        m_used.insert(m_pieces[pieces[i]].file, r.used[i]);
    // A part the cutter wrote is kept even when the run stopped at a damaged or unjoinable
    // segment.
    if (r.written)
        m_parts.append(temporary);

    switch (r.status) {
    case LuStreamCutter::Ok:
        *rest = pieces.mid(segments.size());
        return true;
    // The failing file's note now holds the cutter's message, so recordOriginals() marks it
    // damaged; the next part starts after it.
    case LuStreamCutter::SourceDamaged: {
        const int file = m_pieces[pieces[r.failedSegment]].file;
        m_notes[file] = r.message;
        damaged.append(r.message);
        *rest = pieces.mid(r.failedSegment + 1);
        return true;
    }
    case LuStreamCutter::CannotJoin:
        *rest = pieces.mid(r.failedSegment);
        return true;
    case LuStreamCutter::Cancelled:
        return journal.failWith(LuEvidenceExport::Cancelled, QString());
    default:
        return journal.failWith(fromCutter(r.status), r.message);
    }
}

// Takes one hash per piece at `next`, which carries on across channels, so `hashes` must follow
// the order of originals(); a cancel or a failed hash fails the journal.
bool LuChannelExport::recordOriginals(const QVector<LuSha256::Result> &hashes, int &next, bool includeVideo,
                                      LuExportJournal &journal) const
{
    for (const LuExportPlan::Piece &piece : m_pieces) {
        const LuExportPlan::File &file = m_files[piece.file];
        const LuSha256::Result &hash = hashes.at(next++);
        if (hash.cancelled || journal.cancelled())
            return journal.failWith(LuEvidenceExport::Cancelled, QString());
        if (!hash.ok)
            return journal.failWith(QFileInfo::exists(file.path) ? LuEvidenceExport::SourceUnreadable
                                                                 : LuEvidenceExport::SourceMissing,
                                    hash.error);
        LuExportManifest::Original o;
        o.name = QFileInfo(file.path).fileName();
        o.path = file.path;
        o.size = hash.size;
        o.sha256 = hash.hex;
        o.channel = m_name;
        // The range cut is recorded only when video is included and the cutter used this file.
        if (m_used.contains(piece.file) && includeVideo) {
            o.from = m_used[piece.file].from;
            o.to = m_used[piece.file].to;
        }
        // A note from probing or from cutting marks the original as damaged.
        o.damaged = !m_notes[piece.file].isEmpty();
        o.note = m_notes[piece.file];
        journal.manifest().originals.append(o);
    }
    return true;
}
