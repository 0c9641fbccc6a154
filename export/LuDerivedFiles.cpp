/*
 * Makes the derived films through the request's FilmMaker callbacks and adds the regions beside
 * the video to send, all through the journal. make splits one progress weight between the films
 * asked for. makeFilm runs one maker into a temporary path, maps the maker's 0 to 1 fraction onto
 * bytes of the shared progress, then publishes the file and hashes it into the manifest.
 * writeShareRegions runs last and only acts when the shared video exists. A failure returns false
 * and leaves its status and message in the journal.
 */
#include "LuDerivedFiles.h"

#include "LuExportJournal.h"
#include "LuPartialFile.h"

#include <QFileInfo>

#include <algorithm>

namespace {
const QString kSharedVideo = QStringLiteral("shared.mp4");
}

LuDerivedFiles::LuDerivedFiles(const LuEvidenceExport::Request &request, LuExportJournal &journal)
    : m_request(request)
    , m_journal(journal)
{
}

bool LuDerivedFiles::make(const QVector<LuEvidenceExport::FilmChannel> &channels, qint64 weight)
{
    // Integer share: weight 801 with both films asked for gives 400 each. With neither asked for,
    // max(1, 0) avoids a division by zero and no film is made.
    const qint64 each = weight / std::max(1, (m_request.sideBySide ? 1 : 0) + (m_request.shareVideo ? 1 : 0));
    // The && chain stops at the first failure: a failed side-by-side film skips the video to send,
    // and regions.json is written only after that video succeeded.
    return (!m_request.sideBySide
            || makeFilm(channels, m_request.sideBySide, each, QStringLiteral("side-by-side.mp4"), QStringLiteral("film"), {}))
           && (!m_request.shareVideo
               || (makeFilm(channels, m_request.shareVideo, each, kSharedVideo, QStringLiteral("shared video"),
                            m_request.shareDetails)
                   && writeShareRegions()));
}

// One film of the cut channels, published and recorded with its digest.
bool LuDerivedFiles::makeFilm(const QVector<LuEvidenceExport::FilmChannel> &channels,
                              const LuEvidenceExport::FilmMaker &maker, qint64 weight, const QString &name,
                              const QString &kind, const QJsonObject &derived)
{
    LuExportProgress &progress = m_journal.progress();
    if (channels.isEmpty()) {
        // No channel was cut: the film's share goes, and the bar moves on.
        progress.withdraw(weight);
        return true;
    }
    const qint64 start = progress.done();
    // The progress is advanced by a delta up to an absolute target. With start 1000, weight 400
    // and fraction 0.5 the target is 1200. The clamp keeps a maker that reports below 0 or above 1
    // inside its own share.
    const auto made = [&](double fraction) {
        progress.advance(start + qint64(weight * qBound(0.0, fraction, 1.0)) - progress.done(), LuEvidenceExport::MakingFilm);
    };
    made(0);
    const QString path = m_journal.pathOf(name);
    const QString temporary = LuPartialFile::temporaryFor(path);
    m_journal.willWrite(temporary);
    const QString error = maker(channels, temporary, m_journal.cancelFlag(), made);
    // Cancellation is checked before the error text, so a maker that stops with an error on cancel
    // is reported as Cancelled rather than Failed.
    if (m_journal.cancelled())
        return m_journal.failWith(LuEvidenceExport::Cancelled, QString());
    // A full disk is recognised only by the words "disk is full" in the maker's text. Any other
    // text gives Failed.
    if (!error.isEmpty())
        return m_journal.failWith(error.contains(QLatin1String("disk is full")) ? LuEvidenceExport::DiskFull
                                                                                : LuEvidenceExport::Failed,
                                  error);
    // Fills the film's whole share even when the maker's last report was below 1.
    made(1);
    return m_journal.publish(temporary, path) && m_journal.record(path, kind, QString(), derived);
}

// The regions hidden in the video to send, beside it: what was hidden is
// part of what anyone re-checks.
bool LuDerivedFiles::writeShareRegions()
{
    // Without regions, or without a shared video on disk (for example when no channel was cut and
    // makeFilm wrote nothing), there is nothing to write and the step succeeds.
    if (m_request.shareRegions.isEmpty() || !QFileInfo::exists(m_journal.pathOf(kSharedVideo)))
        return true;
    const QString path = m_journal.pathOf(QStringLiteral("regions.json"));
    m_journal.progress().advance(0, LuEvidenceExport::Writing, QFileInfo(path).fileName());
    if (!m_journal.writeWhole(path, m_request.shareRegions))
        return false;
    QJsonObject derived = m_request.shareRegionsDetails;
    // "for" ties the regions to the file name of the video they were hidden in.
    derived.insert(QStringLiteral("for"), kSharedVideo);
    return m_journal.record(path, QStringLiteral("regions"), QString(), derived);
}
