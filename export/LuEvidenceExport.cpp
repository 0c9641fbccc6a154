/*
 * Runs one evidence export on whatever thread calls run(). run clears the last results, opens a
 * journal and prepares the channels. It then hashes the originals on a second thread with
 * std::async while the channels, track, snapshots and films are written. After waiting for the
 * hashing, it records the originals and writes the manifest last. Each step returns false with the
 * status held in the journal, and the `ok = ok && ...` chain skips every later step, so the
 * journal rolls back. report turns the journal's progress calls into the progress and stageChanged
 * signals.
 */
#include "LuEvidenceExport.h"

#include "LuChannelExport.h"
#include "LuDerivedFiles.h"
#include "LuExportJournal.h"
#include "LuExportLog.h"
#include "LuExportPlan.h"
#include "LuExportTrackWriter.h"
#include "LuSha256.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <chrono>
#include <future>

namespace {
// Free space asked for beyond the cuts' estimates, for what a cut may write
// more than its share of the originals: the index, and a key frame's worth
// of pictures before the in point.
constexpr qint64 kSpareBytes = 4 << 20;
// Decoding every channel, scaling and encoding the pictures again takes
// about as long as reading, cutting and hashing eight times the channels'
// bytes: the side-by-side film's share of the progress.
constexpr qint64 kFilmWeight = 8;

// The subject is dropped for HashingOriginals and MakingFilm. A value outside the enum falls
// through to the bare subject.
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
}

LuEvidenceExport::LuEvidenceExport(const Request &request, QObject *parent)
    : QObject(parent)
    , m_request(request)
{
}

void LuEvidenceExport::run()
{
    // Results of an earlier run are cleared, so each run starts from Ok with an empty manifest and
    // no damaged list.
    m_status = Ok;
    m_message.clear();
    m_manifest = LuExportManifest();
    m_damaged.clear();
    m_filmBytes = 0;
    m_stageShown = false;
    // Names in the manifest are relative to the folder, whatever the
    // working directory.
    if (!m_request.destination.isEmpty())
        m_request.destination = QFileInfo(m_request.destination).absoluteFilePath();
    LuExportJournal journal(m_request.destination, &m_cancel,
                            [this](qint64 done, qint64 total, Stage stage, const QString &subject) {
                                report(done, total, stage, subject);
                            });
    LuExportProgress &tally = journal.progress();

    QVector<LuChannelExport> channels;
    bool ok = prepare(channels, journal);
    // The originals are hashed whole, usually the longest step: on a second
    // core while the channels are cut.
    QStringList originals;
    for (const LuChannelExport &channel : qAsConst(channels))
        originals << channel.originals();
    QVector<LuSha256::Result> hashes(originals.size());
    // Starts from the cancel flag, so a cancel that came before run() stops the hashing at once.
    // It is set again below when a step fails.
    m_stopHashing = m_cancel.load();
    // The task holds originals, hashes and the tally by reference. Both branches below wait for it
    // before hashes is read or these locals leave scope.
    std::future<void> hashing = std::async(std::launch::async, [&] {
        for (int i = 0; i < originals.size() && !m_stopHashing; ++i) {
            // ofFile reports a running total and addHashed takes increments. Reports of 100 and
            // then 250 add 100 and then 150.
            qint64 last = 0;
            hashes[i] = LuSha256::ofFile(originals[i], &m_stopHashing, [&](qint64 bytes) {
                tally.addHashed(bytes - last);
                last = bytes;
            });
            // Stops at the first file that fails. Later results are left as constructed.
            if (!hashes[i].ok)
                break;
        }
    });

    const QString comment =
        QStringLiteral("%1 evidence export, %2 s to %3 s").arg(m_request.programName).arg(m_request.from).arg(m_request.to);
    // The first failed cut ends the loop. With includeVideo off, no channel is cut.
    for (int i = 0; ok && m_request.includeVideo && i < channels.size(); ++i)
        ok = channels[i].cut(journal, comment, m_damaged);
    ok = ok && (!m_request.includeTrack || exportTrack(journal));
    ok = ok && exportSnapshots(journal);
    ok = ok && exportFilm(channels, journal);
    // On failure, hashing is stopped and then awaited. wait returns once the file being hashed
    // notices the flag.
    if (!ok) {
        m_stopHashing = true;
        hashing.wait();
    } else {
        // Re-reports the HashingOriginals stage every 100 ms until hashing ends. As a do-while, it
        // reports at least once even when hashing is already done.
        do
            tally.advance(0, HashingOriginals);
        while (hashing.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready);
    }
    // Runs only after the hashing task has ended, so every result it reads is final.
    ok = ok && recordOriginals(channels, hashes, journal);
    ok = ok && writeManifest(journal);
    m_status = journal.status();
    m_message = journal.message();
    if (!ok) {
        journal.rollBack();
        qCWarning(lcExport).noquote() << "LuEvidenceExport:" << m_message;
    } else {
        m_manifest = journal.manifest();
        // The +1 counts manifest.json, which is written but not listed in manifest.exported.
        m_message = QStringLiteral("exported %1 files to %2").arg(m_manifest.exported.size() + 1).arg(m_request.destination);
        if (!m_damaged.isEmpty())
            m_message += QStringLiteral("; skipped as damaged: %1").arg(m_damaged.join(QStringLiteral("; ")));
    }
    const qint64 total = tally.finish();
    emit progress(total, total, m_message);
    emit finished(ok, m_message);
    emit ended(m_status, m_message, m_damaged);
}

bool LuEvidenceExport::prepare(QVector<LuChannelExport> &channels, LuExportJournal &journal)
{
    const Request &r = m_request;
    // The negated test also rejects a range where from or to is NaN.
    if (r.channels.isEmpty() || r.destination.isEmpty() || !(r.to > r.from) || r.from < 0)
        return journal.failWith(BadRequest, QStringLiteral("give channels, a destination and a range with from < to"));
    QVector<QVector<LuExportPlan::File>> timeline;
    for (const Channel &c : r.channels) {
        LuChannelExport channel(c.name);
        if (!channel.probe(c.files, journal))
            return false;
        timeline.append(channel.files());
        channels.append(channel);
    }
    // place puts every file of every channel on one shared timeline. end is where the last
    // recording stops. With a request of 0 to 600 s and recordings ending at 420 s, m_rangeEnd is
    // 420. When no end is known, the request's end is kept.
    const QVector<QVector<double>> starts = LuExportPlan::place(timeline);
    const double recorded = LuExportPlan::end(timeline, starts);
    m_rangeEnd = recorded > 0 ? std::min(r.to, recorded) : r.to;
    bool anyReadable = false;
    qint64 originalBytes = 0;
    qint64 cutBytes = 0;
    for (int c = 0; c < channels.size(); ++c) {
        LuChannelExport &channel = channels[c];
        // Each channel is planned against the requested end, not the clipped m_rangeEnd.
        channel.plan(starts[c], r.from, r.to);
        originalBytes += channel.originalBytes();
        anyReadable = anyReadable || channel.anyReadable();
        cutBytes += r.includeVideo ? channel.estimate() : 0;
    }
    // Only a video export needs a readable recording. A track or snapshot export goes on without
    // one.
    if (!anyReadable && r.includeVideo)
        return journal.failWith(NothingToExport,
                                QStringLiteral("%1 s to %2 s lies outside the recordings, or they are all damaged")
                                    .arg(r.from)
                                    .arg(r.to));
    // The space asked for is the cut estimates plus 4 MiB.
    if (!journal.openDestination(cutBytes + kSpareBytes))
        return false;
    // Reading and hashing every original, cutting and hashing every output,
    // and the film.
    const int films = (r.sideBySide ? 1 : 0) + (r.shareVideo ? 1 : 0);
    // Outputs count twice, once written and once hashed. With 1000 bytes of originals, 300 bytes
    // of cuts and both films, the total is 1000 + 600 + 2 × 8 × 300 = 6400.
    m_filmBytes = r.includeVideo ? films * kFilmWeight * cutBytes : 0;
    journal.progress().setTotal(originalBytes + 2 * cutBytes + m_filmBytes);
    return true;
}

bool LuEvidenceExport::exportTrack(LuExportJournal &journal)
{
    QVector<LuTrackPoint> points;
    // With a start time, a point is kept when its seconds since timeline 0 lie in [from, to], ends
    // included. Points without a valid time are dropped. Without a start time, every point is
    // kept.
    for (const LuTrackPoint &p : m_request.track) {
        if (m_request.trackStartUtc.isValid()) {
            const double at = m_request.trackStartUtc.msecsTo(p.utc) / 1000.0;
            if (!p.utc.isValid() || at < m_request.from || at > m_request.to)
                continue;
        }
        points.append(p);
    }
    // With no point left, no track file is written and the step succeeds.
    if (points.isEmpty())
        return true;
    // The name uses m_rangeEnd, the range as really recorded.
    const QString name = LuExportPlan::rangeName(m_request.clockStart, m_request.from, m_rangeEnd);
    for (const auto &format : {qMakePair(LuExportTrackWriter::Gpx, QStringLiteral("track.gpx")),
                               qMakePair(LuExportTrackWriter::Csv, QStringLiteral("track.csv"))}) {
        journal.progress().advance(0, Writing, format.second);
        const QString path = journal.pathOf(format.second);
        if (!journal.writeWhole(path, LuExportTrackWriter::render(format.first, points, name))
            || !journal.record(path, QStringLiteral("track"), QString()))
            return false;
    }
    return true;
}

bool LuEvidenceExport::exportSnapshots(LuExportJournal &journal)
{
    // The map is copied whenever one is given, even with includeSnapshots off.
    if (!m_request.mapPicture.isEmpty()) {
        const QString path = journal.pathOf(QStringLiteral("map.png"));
        journal.progress().advance(0, Copying, QFileInfo(path).fileName());
        if (!journal.copy(m_request.mapPicture, path) || !journal.record(path, QStringLiteral("map"), QString()))
            return false;
    }
    if (!m_request.includeSnapshots || m_request.snapshots.isEmpty())
        return true;
    const QDir folder(journal.pathOf(QStringLiteral("snapshots")));
    if (!journal.makeFolder(folder.path()))
        return false;
    QSet<QString> taken;
    for (int i = 0; i < m_request.snapshots.size(); ++i) {
        const QString &source = m_request.snapshots[i];
        QString name = QFileInfo(source).fileName();
        // A repeated file name gets its 1-based position in front: a second "a.jpg" at index 3
        // becomes "4-a.jpg".
        if (taken.contains(name))
            name = QStringLiteral("%1-%2").arg(i + 1).arg(name);
        taken.insert(name);
        journal.progress().advance(0, Copying, name);
        const QString path = folder.filePath(name);
        if (!journal.copy(source, path) || !journal.record(path, QStringLiteral("snapshot"), QString()))
            return false;
    }
    return true;
}

bool LuEvidenceExport::exportFilm(const QVector<LuChannelExport> &channels, LuExportJournal &journal)
{
    if (!m_request.includeVideo)
        return true;
    QVector<FilmChannel> film;
    // Channels with nothing cut are left out. With none left, each film gives up its share of the
    // progress.
    for (const LuChannelExport &channel : channels)
        if (!channel.firstPart().isEmpty())
            film.append({channel.firstPart(), channel.firstPartStart()});
    return LuDerivedFiles(m_request, journal).make(film, m_filmBytes);
}

// The originals' entries, in the order they were hashed.
bool LuEvidenceExport::recordOriginals(const QVector<LuChannelExport> &channels,
                                       const QVector<LuSha256::Result> &hashes, LuExportJournal &journal)
{
    // next is a cursor into hashes that each channel advances over its own originals. This matches
    // the channel order in which run listed them for hashing.
    int next = 0;
    for (const LuChannelExport &channel : channels)
        if (!channel.recordOriginals(hashes, next, m_request.includeVideo, journal))
            return false;
    return true;
}

bool LuEvidenceExport::writeManifest(LuExportJournal &journal)
{
    // A cancel that arrives after every file is written still fails the export here, so the
    // manifest is never written for a cancelled export.
    if (m_cancel)
        return journal.failWith(Cancelled, QString());
    journal.progress().advance(0, Writing, LuExportManifest::FileName);
    LuExportManifest &manifest = journal.manifest();
    manifest.programName = m_request.programName;
    manifest.programVersion = m_request.programVersion;
    manifest.exportedAt = QDateTime::currentDateTimeUtc();
    manifest.rangeFrom = m_request.from;
    manifest.rangeTo = m_request.to;
    manifest.timeOffsets = m_request.timeOffsets;
    // The manifest is written but not passed to record, because it cannot list its own digest.
    return journal.writeWhole(journal.pathOf(LuExportManifest::FileName), manifest.toJson());
}

void LuEvidenceExport::report(qint64 done, qint64 total, Stage stage, const QString &subject)
{
    // m_stageShown forces the first stageChanged. After that it is emitted only when the stage or
    // subject changes, and always before the progress signal it brings.
    if (!m_stageShown || stage != m_stage || subject != m_subject) {
        m_stage = stage;
        m_subject = subject;
        m_stageShown = true;
        emit stageChanged(stage, subject);
    }
    emit progress(done, total, textOf(stage, subject));
}
