/*
 * Opens the bystander-hiding panel over one of three panes for the evidence range marked in the
 * playing trip. hideOn pauses, asks the evidence actions for the range's plan, finds the pane's
 * channel, then measures the range on the global thread pool. The result comes back by a queued
 * call to enter, which hands the panes and the setup to the redaction mode. The mode follows the
 * session's position, seeks the session when asked, and leaves when playback stops or another
 * trip's recording comes in.
 */
#include "LuBystanderActions.h"

#include "HWPlayWidget.h"
#include "LuEvidenceActions.h"
#include "LuFileInfoModel.h"
#include "LuLog.h"
#include "LuPlaybackSession.h"
#include "LuRedactionMode.h"
#include "LuTrip.h"
#include "LuTripIndex.h"
#include "LuTripSession.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>

LuBystanderActions::LuBystanderActions(LuPlaybackSession &session, LuTripSession &trips, LuEvidenceActions &evidence,
                                       const std::array<HWPlayWidget *, 3> &panes, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_trips(trips)
    , m_evidence(evidence)
    , m_panes(panes)
    , m_mode(new LuRedactionMode(this))
{
    connectSession();
    // The video to send hides the regions of its own range only.
    m_evidence.setRegionsOf([this](const QString &rangeKey) { return m_mode->regionsFor(rangeKey); });
    // Every pane's finished captures go to the mode, with the path and whether the picture was
    // written, whichever pane took them.
    for (HWPlayWidget *pane : panes)
        connect(pane, &HWPlayWidget::captureFinishedSignal, m_mode,
                [this](const QString &path, bool written) { m_mode->pictureWritten(path, written); });
}

void LuBystanderActions::connectSession()
{
    connect(&m_session, &LuPlaybackSession::positionChanged, m_mode,
            [this](double tripSecond) { m_mode->showPosition(tripSecond); });
    // The panel's own seeks pause first, so the picture stays on the frame asked for instead of
    // playing on past it.
    connect(m_mode, &LuRedactionMode::seekRequested, this, [this](double tripSecond) {
        m_session.pause();
        m_session.seekTrip(tripSecond);
    });
    // Another trip, or nothing, under the panel: its frames mean nothing there.
    connect(&m_session, &LuPlaybackSession::stopped, m_mode, &LuRedactionMode::leave);
    // A change of recording within the same trip keeps the panel open; only a move to another trip
    // leaves it.
    connect(&m_session, &LuPlaybackSession::recordingChanged, m_mode, [this](bool sameTrip) {
        if (!sameTrip)
            m_mode->leave();
    });
}

void LuBystanderActions::hideOn(HWPlayWidget *pane)
{
    // Nothing to hide on without a pane or while stopped, and a second request while the panel is
    // open is ignored.
    if (!pane || m_session.state() == LuPlaybackSession::State::Stopped || m_mode->active())
        return;
    m_session.pause();
    const LuTripEvidence::Prepared prepared =
        m_evidence.prepareMarked(QT_TRANSLATE_NOOP("RovixMainWidget", "无法遮挡路人：%1"));
    // prepareMarked has already told the user the problem; nothing more is done here.
    if (!prepared.error.isEmpty())
        return;
    // The pane's channel is the slot of the file it plays in its trip's
    // recording, which holds also when the picture stands outside the
    // marked range (the panel then goes to the range's start).
    const int index = int(std::find(m_panes.begin(), m_panes.end(), pane) - m_panes.begin());
    const LuFileInfoModel *shown = index < 3 ? m_session.playing()[size_t(index)] : nullptr;
    const int trip = m_session.playingTrip();
    const LuTrip &t = m_trips.index().trip(trip);
    QString channel;
    for (const LuTrip::Recording &recording : t.recordings)
        for (int slot = 0; shown && slot < LuTrip::ChannelSlots; ++slot)
            if (recording.files[size_t(slot)] == shown->filePath())
                channel = LuTrip::channelName(slot);
    // Only a channel the plan exports can be hidden on; a pane whose channel the marked range
    // leaves out returns here without a word.
    const bool inRange = std::any_of(prepared.plan.channels.begin(), prepared.plan.channels.end(),
                                     [&](const LuEvidenceExport::Channel &c) { return c.name == channel; });
    if (!inRange)
        return;
    const double markIn = m_evidence.in();
    const double markOut = m_evidence.out();
    const LuTripTimeline &timeline = m_trips.index().timeline(trip);
    QVector<LuRedactionMode::Recording> recordings;
    // One entry per recording in the range: its lead file and where it begins on the trip's
    // timeline.
    for (int r = prepared.plan.firstRecording; r <= prepared.plan.lastRecording; ++r)
        recordings.append({t.recordings.at(r).leadPath(), timeline.startOf(r)});
    // The rate comes from the first pane's frame interval: 0.04 s gives 25 per second; with no
    // interval known, 30 is used.
    const double interval = m_panes[0]->frameInterval();
    const double rate = interval > 0 ? 1.0 / interval : 30.0;
    // Everything the worker needs is copied out first, since the lambda runs off the window's
    // thread and captures by value.
    const QString key = m_evidence.rangeKey();
    const QVector<LuEvidenceExport::Channel> channels = prepared.plan.channels;
    const double from = prepared.plan.from;
    const double to = prepared.plan.to;
    QPointer<LuBystanderActions> self(this);
    QPointer<HWPlayWidget> target(pane);
    // The result is posted back queued to this object's thread and dropped if this object or the
    // pane was deleted meanwhile.
    QThreadPool::globalInstance()->start([=] {
        LuRedactionMode::Setup setup = LuRedactionMode::measure(channels, recordings, from, to, rate);
        setup.key = key;
        setup.channel = channel;
        QMetaObject::invokeMethod(
            self.data(), [self, target, setup, markIn, markOut] {
                if (self && target)
                    self->enter(target, setup, markIn, markOut);
            },
            Qt::QueuedConnection);
    });
}

void LuBystanderActions::enter(HWPlayWidget *pane, const LuRedactionMode::Setup &setup, double markIn, double markOut)
{
    // Playback stopped while the range was measured: there is no picture to open over.
    if (m_session.state() == LuPlaybackSession::State::Stopped)
        return;
    if (!setup.error.isEmpty()) {
        qCWarning(lcUi) << "LuBystanderActions::enter" << setup.error;
        const auto trText = [](const char *text) { return QCoreApplication::translate("RovixMainWidget", text); };
        emit said(trText("无法遮挡路人：%1").arg(trText("无法读取所选范围的录像")), true);
        return;
    }
    QPointer<HWPlayWidget> target(pane);
    // Over every pane shown: the boxes are drawn on as large a picture as
    // the window gives, of the pane's own channel.
    QList<QWidget *> area;
    for (HWPlayWidget *p : m_panes)
        area.append(p);
    // Snapshots for the mode are taken by the pane asked for only, and skipped once that pane is
    // gone.
    m_mode->enter(area, setup, [target](const QString &path) {
        if (target)
            target->captureImage(path);
    });
    const double now = m_session.tripSecond();
    // A picture outside the marks: seeking to markIn lets positionChanged bring the panel to the
    // range's start; inside, the mode shows the current second at once.
    if (now < markIn || now > markOut) {
        m_session.seekTrip(markIn);
        return;
    }
    m_mode->showPosition(now);
}
