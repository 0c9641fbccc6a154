// Hiding bystanders in RovixMainWidget: the marked range measured off the
// window's thread, then the editing panel over the pane asked for, kept in
// step with the session's position; its seeks and the keys it has no use
// for come back to the window.
#include "RovixMainWidget.h"

#include "HWPlayWidget.h"
#include "LuEvidenceActions.h"
#include "LuFileInfoModel.h"
#include "LuLog.h"
#include "LuRedactionMode.h"
#include "LuTripIndex.h"
#include "LuTripSession.h"

#include "LuTrip.h"

#include <algorithm>
#include <QPointer>
#include <QThreadPool>

void RovixMainWidget::setupRedaction()
{
    m_redaction = new LuRedactionMode(this);
    connect(m_session, &LuPlaybackSession::positionChanged, m_redaction,
            [this](double tripSecond) { m_redaction->showPosition(tripSecond); });
    connect(m_redaction, &LuRedactionMode::seekRequested, this, [this](double tripSecond) {
        m_session->pause();
        m_session->seekTrip(tripSecond);
    });
    connect(m_redaction, &LuRedactionMode::keyUnhandled, this, [this](int key) { runKey(key); });
    // Another trip, or nothing, under the panel: its frames mean nothing there.
    connect(m_session, &LuPlaybackSession::stopped, m_redaction, &LuRedactionMode::leave);
    connect(m_session, &LuPlaybackSession::recordingChanged, m_redaction, [this](bool sameTrip) {
        if (!sameTrip)
            m_redaction->leave();
    });
    // The video to send hides the regions of its own range only.
    m_evidence->setRegionsOf([this](const QString &rangeKey) { return m_redaction->regionsFor(rangeKey); });
    for (HWPlayWidget *pane : panes())
        connect(pane, &HWPlayWidget::captureFinishedSignal, m_redaction,
                [this](const QString &path, bool written) { m_redaction->pictureWritten(path, written); });
}

LuRedactionMode *RovixMainWidget::redaction() const
{
    return m_redaction;
}

void RovixMainWidget::hideBystanders(HWPlayWidget *pane)
{
    if (!pane || playState() == Stopped || m_redaction->active())
        return;
    m_session->pause();
    const LuTripEvidence::Prepared prepared =
        m_evidence->prepareMarked(QT_TRANSLATE_NOOP("RovixMainWidget", "无法遮挡路人：%1"));
    if (!prepared.error.isEmpty())
        return;
    // The pane's channel is the slot of the file it plays in its trip's
    // recording, which holds also when the picture stands outside the
    // marked range (the panel then goes to the range's start).
    const auto all = panes();
    const int index = int(std::find(all.begin(), all.end(), pane) - all.begin());
    const LuFileInfoModel *shown = index < 3 ? playing()[index] : nullptr;
    const int trip = playingTrip();
    const LuTrip &t = m_tripSession->index().trip(trip);
    QString channel;
    for (const LuTrip::Recording &recording : t.recordings)
        for (int slot = 0; shown && slot < LuTrip::ChannelSlots; ++slot)
            if (recording.files[size_t(slot)] == shown->filePath())
                channel = LuTrip::channelName(slot);
    const bool inRange = std::any_of(prepared.plan.channels.begin(), prepared.plan.channels.end(),
                                     [&](const LuEvidenceExport::Channel &c) { return c.name == channel; });
    if (!inRange)
        return;
    const double markIn = m_evidence->in();
    const double markOut = m_evidence->out();
    const LuTripTimeline &timeline = m_tripSession->index().timeline(trip);
    QVector<LuRedactionMode::Recording> recordings;
    for (int r = prepared.plan.firstRecording; r <= prepared.plan.lastRecording; ++r)
        recordings.append({t.recordings.at(r).leadPath(), timeline.startOf(r)});
    const double interval = panes()[0]->frameInterval();
    const double rate = interval > 0 ? 1.0 / interval : 30.0;
    const QString key = m_evidence->rangeKey();
    const QVector<LuEvidenceExport::Channel> channels = prepared.plan.channels;
    const double from = prepared.plan.from;
    const double to = prepared.plan.to;
    QPointer<RovixMainWidget> self(this);
    QPointer<HWPlayWidget> target(pane);
    QThreadPool::globalInstance()->start([=] {
        LuRedactionMode::Setup setup = LuRedactionMode::measure(channels, recordings, from, to, rate);
        setup.key = key;
        setup.channel = channel;
        QMetaObject::invokeMethod(
            self.data(),
            [self, target, setup, markIn, markOut] {
                if (!self || !target || self->playState() == Stopped)
                    return;
                if (!setup.error.isEmpty()) {
                    qCWarning(lcUi) << "RovixMainWidget::hideBystanders" << setup.error;
                    self->notify(tr("无法遮挡路人：%1").arg(tr("无法读取所选范围的录像")), true);
                    return;
                }
                QList<QWidget *> area;
                for (HWPlayWidget *p : self->panes())
                    area.append(p);
                self->m_redaction->enter(area, setup, [target](const QString &path) {
                    if (target)
                        target->captureImage(path);
                });
                const double now = self->playingTripSecond();
                if (now < markIn || now > markOut) {
                    self->m_session->seekTrip(markIn);
                    return;
                }
                self->m_redaction->showPosition(now);
            },
            Qt::QueuedConnection);
    });
}
