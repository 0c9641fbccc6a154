/*
 * Links the marked evidence range of the playing trip to the export and share dialogs. In and out
 * marks are kept in LuTripEvidence by trip key, the trip's first lead file. Both dialogs go
 * through whenRangeReady: the range is prepared, optionally confirmed, the lead tracks of its
 * recordings are loaded on the pool, then the range is prepared again and the dialog shown.
 * requestFor turns the export dialog's choices into a request; clock, map picture, regions and
 * confirmation come through functions set from outside.
 */
#include "LuEvidenceActions.h"

#include "AppConstants.h"
#include "HWDefaultSettings.h"
#include "LuExportDialog.h"
#include "LuFileInfoModel.h"
#include "LuLog.h"
#include "LuNoticeTexts.h"
#include "LuPlaybackSession.h"
#include "LuRecorderClock.h"
#include "LuRedactFilter.h"
#include "LuShareDialog.h"
#include "LuSideBySideEncoder.h"
#include "LuTrackLoads.h"
#include "LuTripEvidence.h"
#include "LuTripExportRange.h"
#include "LuTripIndex.h"
#include "LuTripListRows.h"
#include "LuTripSession.h"
#include "LuTileRouteBackground.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QWidget>
#include <QtDebug>

namespace {
QString trText(const char *text)
{
    return QCoreApplication::translate("RovixMainWidget", text);
}
}

// Parented to the window, so it is deleted with it.
LuEvidenceActions::LuEvidenceActions(LuTripSession &trips, LuPlaybackSession &session, LuTrackCache &tracks,
                                     QThreadPool &pool, QWidget *window)
    : QObject(window)
    , m_trips(trips)
    , m_session(session)
    , m_tracks(tracks)
    , m_pool(pool)
    , m_window(window)
    , m_evidence(new LuTripEvidence)
{
}

LuEvidenceActions::~LuEvidenceActions() = default;

LuExportDialog *LuEvidenceActions::dialog() const
{
    return m_dialog;
}

QString LuEvidenceActions::tripKeyOf(int trip) const
{
    // The first recording's lead path names the trip, so marks stay with the same trip when the
    // list is rebuilt and indices move; an out-of-range trip or one without recordings gives an
    // empty key.
    if (trip < 0 || trip >= m_trips.index().count() || m_trips.index().trip(trip).recordings.isEmpty())
        return QString();
    return m_trips.index().trip(trip).recordings.first().leadPath();
}

double LuEvidenceActions::in() const
{
    return m_evidence->in(tripKeyOf(m_session.playingTrip()));
}

double LuEvidenceActions::out() const
{
    return m_evidence->out(tripKeyOf(m_session.playingTrip()));
}

void LuEvidenceActions::setIn()
{
    // No trip playing, or no position yet (a negative second), leaves the marks as they are and
    // sends no signal.
    if (m_session.playingTrip() < 0 || m_session.tripSecond() < 0.0)
        return;
    m_evidence->setIn(tripKeyOf(m_session.playingTrip()), m_session.tripSecond());
    // Both marks go out as the store reads them back for the playing trip.
    emit marksChanged(in(), out());
}

void LuEvidenceActions::setOut()
{
    if (m_session.playingTrip() < 0 || m_session.tripSecond() < 0.0)
        return;
    m_evidence->setOut(tripKeyOf(m_session.playingTrip()), m_session.tripSecond());
    emit marksChanged(in(), out());
}

void LuEvidenceActions::clear()
{
    m_evidence->clear();
    emit marksChanged(in(), out());
}

void LuEvidenceActions::recordSnapshot(const QString &path)
{
    // A snapshot taken with no trip playing is not recorded.
    if (m_session.playingTrip() >= 0)
        m_evidence->recordSnapshot(path, tripKeyOf(m_session.playingTrip()), m_session.tripSecond());
}

void LuEvidenceActions::addTo(QMenu *menu)
{
    const int trip = m_session.playingTrip();
    // No trip playing: the menu gets no evidence entries at all.
    if (trip < 0)
        return;
    const QString key = tripKeyOf(trip);
    menu->addSeparator();
    menu->addAction(trText("设置入点 (I)"), this, &LuEvidenceActions::setIn);
    menu->addAction(trText("设置出点 (O)"), this, &LuEvidenceActions::setOut);
    // Clear needs any mark; export and share need the range ready.
    menu->addAction(trText("清除标记"), this, &LuEvidenceActions::clear)->setEnabled(m_evidence->anyMark(key));
    menu->addAction(trText("导出证据…"), this, &LuEvidenceActions::openExportDialog)->setEnabled(m_evidence->ready(key));
    menu->addAction(trText("分享视频…"), this, &LuEvidenceActions::openShareDialog)->setEnabled(m_evidence->ready(key));
}

LuEvidenceExport::Request LuEvidenceActions::requestFor(const LuTripEvidence::Prepared &prepared,
                                                      const LuExportDialog::Choices &c, const QString &mapPicture,
                                                      std::optional<int> zone, const LuShareJob::Input &share,
                                                      const LuRedactRegionList &regions)
{
    // Starts from the prepared request; video is included when any of channels, side by side or
    // the share video is chosen.
    LuEvidenceExport::Request request = prepared.request;
    request.destination = c.destination;
    request.includeVideo = c.channels || c.sideBySide || c.shareVideo;
    request.includeTrack = c.track;
    request.includeSnapshots = c.snapshots;
    // The map picture goes in only when the map is chosen; otherwise it stays empty.
    request.mapPicture = c.map ? mapPicture : QString();
    if (c.sideBySide)
        request.sideBySide = LuSideBySideEncoder::forExport(request.track, prepared.filmStartUtc, zone);
    if (c.shareVideo) {
        // As "Share video…" was set up last, the sound and size included.
        const LuShareDialog::Choices choices = LuShareDialog::remembered();
        LuShareJob::Input input = LuShareDialog::inputOf(share, prepared.plan.channels, choices);
        // Regions count only when at least one is applied; a negative style falls back to Blur for
        // the filter and to style 0 for the listed name.
        if (regions.appliedCount() > 0) {
            // Hidden as "Share video…" hides them, and listed beside it.
            const int style = LuRedactFilter::styleOf(choices.hide);
            input.request.filter = std::make_shared<LuRedactFilter>(
                regions, style < 0 ? LuRedactFilter::Blur : LuRedactFilter::Style(style));
            request.shareRegions = regions.toJson();
            request.shareRegionsDetails = QJsonObject{{QStringLiteral("hidden"), LuRedactFilter::nameOf(
                                                                                      LuRedactFilter::Style(qMax(0, style)))},
                                                      {QStringLiteral("regions"), regions.appliedCount()}};
        }
        request.shareVideo = LuShareJob::forExport(input);
        request.shareDetails = LuShareEncoder::details(input.request, input.layout, choices.layout);
    }
    request.programVersion = QString::fromLatin1(AppConstants::kProgramVersion);
    return request;
}

LuTripEvidence::Prepared LuEvidenceActions::prepareRange(int trip, const LuRecorderClock &clock) const
{
    // Only the tracks loaded are read: whenRangeReady() loads them first.
    return m_evidence->prepare(m_trips.index(), trip, tripKeyOf(trip),
                               [this](const QString &path) { return m_trips.modelOf(path); }, clock);
}

bool LuEvidenceActions::loading() const
{
    // True only while a loader exists and is not done.
    return m_loads && !m_loads->done();
}

void LuEvidenceActions::whenRangeReady(const char *failure, const BeforeExport &confirm, Then then)
{
    const int trip = m_session.playingTrip();
    // This first preparation checks the range and gives the confirmation its files, before any
    // track is loaded.
    const LuRecorderClock clock = m_clockOf(trip);
    const LuTripEvidence::Prepared planned = prepareRange(trip, clock);
    // A bad range is logged and told through problem(), failure being the translatable template
    // that takes the reason.
    if (!planned.error.isEmpty()) {
        qCWarning(lcUi) << "LuEvidenceActions: the marked range" << planned.error;
        emit problem(trText(failure).arg(LuNoticeTexts::exportProblem(planned.error)));
        return;
    }
    if (confirm) {
        QStringList files;
        for (const LuEvidenceExport::Channel &channel : planned.request.channels)
            files += channel.files;
        // A confirmation that returns false stops here; an empty one is skipped.
        if (!confirm(files))
            return;
    }
    // One lead model per recording in the range, e.g. recordings 2 to 4 give three; these are the
    // tracks to load.
    QList<LuFileInfoModel *> leads;
    const LuTrip &t = m_trips.index().trip(trip);
    for (int r = planned.plan.firstRecording; r <= planned.plan.lastRecording; ++r)
        leads << m_trips.modelOf(t.recordings.at(r).leadPath());
    // A later request replaces one still loading: one dialog, the last asked.
    delete m_loads;
    m_loads = new LuTrackLoads(leads, m_tracks, m_pool, this);
    const QString key = tripKeyOf(trip);
    // then runs only after the loads finish, and only when the range still prepares without error.
    connect(m_loads, &LuTrackLoads::loaded, this, [this, loads = m_loads.data(), trip, key, then] {
        loads->deleteLater();
        // The list rebuilt meanwhile: the trip asked for is no longer there.
        if (tripKeyOf(trip) != key)
            return;
        // The clock again: the tracks just loaded may name its zone.
        const LuRecorderClock clock = m_clockOf(trip);
        const LuTripEvidence::Prepared prepared = prepareRange(trip, clock);
        if (prepared.error.isEmpty())
            then(trip, clock, prepared);
    });
    // Started after the connection, so a load that finishes at once still reaches the handler.
    m_loads->start();
}

void LuEvidenceActions::openExportDialog()
{
    whenRangeReady(QT_TRANSLATE_NOOP("RovixMainWidget", "无法导出证据：%1"), m_beforeExport,
                   [this](int trip, const LuRecorderClock &clock, const LuTripEvidence::Prepared &prepared) {
                       showExportDialog(trip, clock, prepared);
                   });
}

void LuEvidenceActions::showExportDialog(int trip, const LuRecorderClock &clock, const LuTripEvidence::Prepared &prepared)
{
    const LuTripExportRange::Plan &plan = prepared.plan;
    const LuTripTimeline &timeline = m_trips.index().timeline(trip);
    // The dialog's text uses the marks themselves; the plan's from and to stay in the request.
    const double from = in();
    const double to = out();
    const QString mapPicture = m_mapPicture ? m_mapPicture(prepared.request.track) : QString();
    // The counts follow the plan: e.g. recordings 5 to 7 count as 3, beside the number of
    // channels.
    const QString rangeText = trText("%1 – %2，时长 %3，%4 路，%5 段录像")
                                  .arg(clock.format(timeline.clockAt(from), QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                       LuTripListRows::endText(clock, timeline.clockAt(from), timeline.clockAt(to)),
                                       LuTripListRows::lengthText(to - from))
                                  .arg(plan.channels.size())
                                  .arg(plan.lastRecording - plan.firstRecording + 1);
    // The suggested folder lies beside the range's first lead file, named by the local time at the
    // in mark as yyyyMMdd_HHmmss followed by _evidence.
    const QString destination =
        QFileInfo(m_trips.index().trip(trip).recordings.at(plan.firstRecording).leadPath())
            .dir()
            .filePath(clock.local(timeline.clockAt(from)).toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral("_evidence"));

    // Everything a request needs is captured by value now, the regions for the current range key
    // included, so the dialog builds its requests from the range as it was when opened.
    auto *dialog = new LuExportDialog(
        rangeText, destination,
        [prepared, mapPicture, zone = clock.utcOffset(), share = shareInputOf(trip, prepared, clock),
         regions = m_regionsOf ? m_regionsOf(rangeKey()) : LuRedactRegionList()](const LuExportDialog::Choices &c) {
            return requestFor(prepared, c, mapPicture, zone, share, regions);
        },
        m_window);
    // The dialog deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog = dialog;
    dialog->show();
    emit dialogOpened(dialog);
}

LuShareJob::Input LuEvidenceActions::shareInputOf(int trip, const LuTripEvidence::Prepared &prepared,
                                                 const LuRecorderClock &clock) const
{
    // The track as the dashboard has it: each recording's lead file and
    // its samples, loaded before the range was prepared.
    LuShareJob::Input base;
    const LuTrip &t = m_trips.index().trip(trip);
    for (int r = prepared.plan.firstRecording; r <= prepared.plan.lastRecording; ++r) {
        const QString lead = t.recordings.at(r).leadPath();
        const LuFileInfoModel *model = m_trips.modelOf(lead);
        base.trackFiles << lead;
        // A lead with no model gives an empty sample list, so samples stay one entry per file, in
        // step with trackFiles.
        base.samples.append(model ? model->samples() : QVector<LuGPSModel>());
    }
    base.clock = clock;
    base.request.from = prepared.plan.from;
    base.request.to = prepared.plan.to;
    // The route map on the offline maps; read where the video is made.
    base.request.routeBackground =
        std::make_shared<const LuTileRouteBackground>(LuTileRouteBackground::sourcesFromSettings());
    // A speed unit of 1 means miles, as on the dashboard.
    base.miles = HWDefaultSettings::instance()->speedUnit() == 1;
    return base;
}

QString LuEvidenceActions::rangeKey() const
{
    // Trip key and both marks, as lead|12.5|40: any mark moved gives another key, so regions
    // marked for an earlier range no longer match.
    return tripKeyOf(m_session.playingTrip()) + QStringLiteral("|%1|%2").arg(in()).arg(out());
}

LuTripEvidence::Prepared LuEvidenceActions::prepareMarked(const char *failure)
{
    // The range's plan only: the tracks are not needed to mark regions.
    const int trip = m_session.playingTrip();
    // Only the plan is needed, so no tracks are loaded and nothing is confirmed; the error is told
    // here and also returned for the caller to check.
    const LuTripEvidence::Prepared prepared = prepareRange(trip, m_clockOf(trip));
    if (!prepared.error.isEmpty()) {
        qCWarning(lcUi) << "LuEvidenceActions: the marked range" << prepared.error;
        emit problem(trText(failure).arg(LuNoticeTexts::exportProblem(prepared.error)));
    }
    return prepared;
}

LuShareDialog *LuEvidenceActions::shareDialog() const
{
    return m_shareDialog;
}

void LuEvidenceActions::openShareDialog()
{
    // No confirmation is asked before sharing, unlike export.
    whenRangeReady(QT_TRANSLATE_NOOP("RovixMainWidget", "无法分享视频：%1"), {},
                   [this](int trip, const LuRecorderClock &clock, const LuTripEvidence::Prepared &prepared) {
                       showShareDialog(trip, clock, prepared);
                   });
}

void LuEvidenceActions::showShareDialog(int trip, const LuRecorderClock &clock, const LuTripEvidence::Prepared &prepared)
{
    // Built once; each choice in the dialog turns it into a job input with the range's channels.
    const LuShareJob::Input base = shareInputOf(trip, prepared, clock);
    const LuTrip &t = m_trips.index().trip(trip);
    QStringList names;
    for (const LuEvidenceExport::Channel &c : prepared.plan.channels)
        names << c.name;
    const LuTripTimeline &timeline = m_trips.index().timeline(trip);
    const QString rangeText = trText("%1 – %2，时长 %3")
                                  .arg(clock.format(timeline.clockAt(in()), QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                       LuTripListRows::endText(clock, timeline.clockAt(in()), timeline.clockAt(out())),
                                       LuTripListRows::lengthText(out() - in()));
    // The suggested file lies beside the first lead file, named yyyyMMdd_HHmmss_shared.mp4 by the
    // local time at the in mark.
    const QString path = QFileInfo(t.recordings.at(prepared.plan.firstRecording).leadPath())
                             .dir()
                             .filePath(clock.local(timeline.clockAt(in())).toString(QStringLiteral("yyyyMMdd_HHmmss"))
                                       + QStringLiteral("_shared.mp4"));
    const QVector<LuEvidenceExport::Channel> channels = prepared.plan.channels;
    auto *dialog = new LuShareDialog(
        rangeText, path, names,
        [base, channels](const LuShareDialog::Choices &c) { return LuShareDialog::inputOf(base, channels, c); },
        m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Regions are given only when a source is set, for the range as marked now.
    if (m_regionsOf)
        dialog->setRegions(m_regionsOf(rangeKey()));
    m_shareDialog = dialog;
    dialog->show();
    emit dialogOpened(dialog);
}
