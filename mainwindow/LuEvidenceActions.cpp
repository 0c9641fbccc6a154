#include "LuEvidenceActions.h"

#include "AppConstants.h"
#include "LuExportDialog.h"
#include "LuFileInfoModel.h"
#include "LuLog.h"
#include "LuNoticeTexts.h"
#include "LuPlaybackSession.h"
#include "LuRecorderClock.h"
#include "LuSideBySideEncoder.h"
#include "LuTripEvidence.h"
#include "LuTripExportRange.h"
#include "LuTripIndex.h"
#include "LuTripListRows.h"
#include "LuTripSession.h"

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

LuEvidenceActions::LuEvidenceActions(LuTripSession &trips, LuPlaybackSession &session, LuTrackCache &tracks,
                                     QWidget *window)
    : QObject(window)
    , m_trips(trips)
    , m_session(session)
    , m_tracks(tracks)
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
    if (m_session.playingTrip() < 0 || m_session.tripSecond() < 0.0)
        return;
    m_evidence->setIn(tripKeyOf(m_session.playingTrip()), m_session.tripSecond());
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
    if (m_session.playingTrip() >= 0)
        m_evidence->recordSnapshot(path, tripKeyOf(m_session.playingTrip()), m_session.tripSecond());
}

void LuEvidenceActions::addTo(QMenu *menu)
{
    const int trip = m_session.playingTrip();
    if (trip < 0)
        return;
    const QString key = tripKeyOf(trip);
    menu->addSeparator();
    menu->addAction(trText("设置入点 (I)"), this, &LuEvidenceActions::setIn);
    menu->addAction(trText("设置出点 (O)"), this, &LuEvidenceActions::setOut);
    menu->addAction(trText("清除标记"), this, &LuEvidenceActions::clear)->setEnabled(m_evidence->anyMark(key));
    menu->addAction(trText("导出证据…"), this, &LuEvidenceActions::openExportDialog)->setEnabled(m_evidence->ready(key));
}

LuEvidenceExport::Request LuEvidenceActions::requestFor(const LuTripEvidence::Prepared &prepared,
                                                      const LuExportDialog::Choices &c, const QString &mapPicture,
                                                      std::optional<int> zone)
{
    LuEvidenceExport::Request request = prepared.request;
    request.destination = c.destination;
    request.includeVideo = c.channels || c.sideBySide;
    request.includeTrack = c.track;
    request.includeSnapshots = c.snapshots;
    request.mapPicture = c.map ? mapPicture : QString();
    if (c.sideBySide)
        request.sideBySide = LuSideBySideEncoder::forExport(request.track, prepared.filmStartUtc, zone);
    request.programVersion = QString::fromLatin1(AppConstants::kProgramVersion);
    return request;
}

void LuEvidenceActions::openExportDialog()
{
    const int trip = m_session.playingTrip();
    const QString key = tripKeyOf(trip);
    const LuRecorderClock clock = m_clockOf(trip);
    const LuTripEvidence::Prepared prepared = m_evidence->prepare(
        m_trips.index(), trip, key,
        [this](const QString &path) {
            LuFileInfoModel *model = m_trips.modelOf(path);
            if (model)
                model->loadTrack(m_tracks);
            return model;
        },
        clock);
    if (!prepared.error.isEmpty()) {
        qCWarning(lcUi) << "LuEvidenceActions::openExportDialog" << prepared.error;
        emit problem(trText("无法导出证据：%1").arg(LuNoticeTexts::exportProblem(prepared.error)));
        return;
    }
    if (m_beforeExport) {
        QStringList files;
        for (const LuEvidenceExport::Channel &channel : prepared.request.channels)
            files += channel.files;
        if (!m_beforeExport(files))
            return;
    }
    const LuTripExportRange::Plan &plan = prepared.plan;
    const LuTripTimeline &timeline = m_trips.index().timeline(trip);
    const double from = in();
    const double to = out();
    const QString mapPicture = m_mapPicture ? m_mapPicture(prepared.request.track) : QString();
    const QString rangeText = trText("%1 – %2，时长 %3，%4 路，%5 段录像")
                                  .arg(clock.format(timeline.clockAt(from), QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                       LuTripListRows::endText(clock, timeline.clockAt(from), timeline.clockAt(to)),
                                       LuTripListRows::lengthText(to - from))
                                  .arg(plan.channels.size())
                                  .arg(plan.lastRecording - plan.firstRecording + 1);
    const QString destination =
        QFileInfo(m_trips.index().trip(trip).recordings.at(plan.firstRecording).leadPath())
            .dir()
            .filePath(clock.local(timeline.clockAt(from)).toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral("_evidence"));

    auto *dialog = new LuExportDialog(
        rangeText, destination,
        [prepared, mapPicture, zone = clock.utcOffset()](const LuExportDialog::Choices &c) {
            return requestFor(prepared, c, mapPicture, zone);
        },
        m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog = dialog;
    dialog->show();
}
