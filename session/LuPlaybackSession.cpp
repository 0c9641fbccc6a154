#include "LuPlaybackSession.h"

#include "LuChannelClock.h"
#include "LuChannelStart.h"
#include "LuFileInfoModel.h"
#include "LuLog.h"
#include "LuRecordingNavigator.h"
#include "LuSampleTime.h"
#include "LuTripIndex.h"
#include "LuTripSession.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
// Several looks a second: a drift is seen within a few frames.
constexpr int kSuperviseMs = 100;
// Until a pane has told its frame rate, the usual one of dash cameras.
constexpr double kDefaultFrame = 1.0 / 30.0;

const char *endingName(LuPlaybackSession::Ending ending)
{
    static const char *const kNames[] = {"none", "natural end", "user stop", "switch", "failure"};
    return kNames[int(ending)];
}
}

LuPlaybackSession::LuPlaybackSession(LuTripSession &trips, QObject *parent)
    : QObject(parent)
    , m_trips(trips)
    , m_clock(new LuChannelClock(this))
    , m_superviseTimer(new QTimer(this))
{
    m_superviseTimer->setInterval(kSuperviseMs);
    connect(m_superviseTimer, &QTimer::timeout, m_clock, &LuChannelClock::supervise);
}

LuPlaybackSession::~LuPlaybackSession() = default;

void LuPlaybackSession::setPanes(const std::array<LuPlaybackPane *, 3> &panes)
{
    // The clock lets go of the panes it kept in step: they may be going.
    stopClock();
    m_panes = panes;
}

const QList<LuFileInfoModel *> &LuPlaybackSession::list() const
{
    static const QList<LuFileInfoModel *> kNone;
    return m_list ? *m_list : kNone;
}

int LuPlaybackSession::channelCount() const
{
    return int(std::count_if(m_playing.cbegin(), m_playing.cend(), [](LuFileInfoModel *f) { return f != nullptr; }));
}

int LuPlaybackSession::playingTrip() const
{
    return m_playing[0] ? m_trips.tripOf(m_playing[0]->filePath()) : -1;
}

QString LuPlaybackSession::recordingKey() const
{
    const LuFileInfoModel *lead = m_playing[0];
    if (!lead)
        return {};
    return LuChannelStart::recordingKey({lead->filePath(), lead->firstSiblingPath(), lead->secondSiblingPath()});
}

double LuPlaybackSession::channelOffset(int index) const
{
    const LuFileInfoModel *lead = m_playing[0];
    const LuFileInfoModel *side = m_playing[index];
    if (!lead || !side)
        return 0.0;
    const QMap<int, int> nudges = m_nudgesOf ? m_nudgesOf(recordingKey()) : QMap<int, int>();
    const auto frameOf = [this](int i) {
        const double frame = m_panes[i] ? m_panes[i]->frameInterval() : 0.0;
        return frame > 0 ? frame : kDefaultFrame;
    };
    // A channel nudged later by n frames shows, at a given lead time, what
    // it recorded n frames earlier.
    return LuChannelStart::offsetBetween(lead->fileName(), side->fileName())
           + nudges.value(side->channel()) * frameOf(index) - nudges.value(lead->channel()) * frameOf(0);
}

// ---- starting and stopping -------------------------------------------------------

void LuPlaybackSession::setTrackSource(LuTrackCache &tracks, QThreadPool &pool)
{
    m_tracks = &tracks;
    m_trackPool = &pool;
}

void LuPlaybackSession::requestTrack(LuFileInfoModel *file)
{
    if (!file || !m_tracks)
        return;
    connect(file, &LuFileInfoModel::trackLoadFinished, this, &LuPlaybackSession::trackLoaded, Qt::UniqueConnection);
    file->loadTrackAsync(*m_tracks, *m_trackPool);
}

void LuPlaybackSession::trackLoaded()
{
    if (auto *file = qobject_cast<LuFileInfoModel *>(sender()))
        emit trackArrived(file);
}

void LuPlaybackSession::open(LuFileInfoModel *file, double startSeconds)
{
    if (!file)
        return;
    const int trip = m_playing[0] ? playingTrip() : -1;
    m_atListEnd = false;
    m_playing = LuRecordingNavigator::chooseChannels(file);
    for (LuFileInfoModel *f : m_playing) {
        if (!f)
            continue;
        qCDebug(lcPlayback) << "LuPlaybackSession::open" << f->fileName() << startSeconds;
        f->setPlayingMark(true);
        requestTrack(f);
    }
    emit recordingChanged(trip >= 0 && playingTrip() == trip);
    for (int i = 0; i < 3; ++i) {
        if (!m_panes[i])
            continue;
        if (LuFileInfoModel *f = m_playing[i])
            m_panes[i]->openRecording(f->filePath(), f->previewPath(), startSeconds);
        else if (i > 0)
            m_panes[i]->closeRecording();
    }
    startClock();
    setState(State::Playing);
}

void LuPlaybackSession::start(LuFileInfoModel *file, double startSeconds, bool chosen)
{
    if (!file)
        return;
    m_chosen = chosen ? file : nullptr;
    m_largeChannel = file->channel();
    if (m_playing[0])
        halt(Ending::UserStop);
    open(file, startSeconds);
}

void LuPlaybackSession::choose(LuFileInfoModel *file)
{
    if (!file || file == m_playing[0] || !list().contains(file))
        return;
    m_chosen = file;
    m_largeChannel = file->channel();
    if (!m_playing[0])
        open(file, 0.0);
    else
        switchTo(file, 0.0, Ending::Switch);
}

void LuPlaybackSession::stop()
{
    halt(Ending::UserStop);
}

void LuPlaybackSession::sayPassedOver()
{
    if (!m_failedRun.isEmpty())
        emit passedOver(std::exchange(m_failedRun, {}), false);
}

void LuPlaybackSession::halt(Ending ending)
{
    m_atListEnd = false;
    m_leadOn = false;
    sayPassedOver();
    if (m_state == State::Stopped)
        return;
    qCDebug(lcPlayback) << "LuPlaybackSession::halt" << endingName(ending);
    m_ending = ending;
    stopClock();
    for (int i = 0; i < 3; ++i)
        if (m_panes[i] && (i == 0 || m_playing[i]))
            m_panes[i]->closeRecording();
    for (LuFileInfoModel *f : m_playing)
        if (f)
            f->setPlayingMark(false);
    m_playing = {{nullptr, nullptr, nullptr}};
    m_tripSecond = -1.0;
    m_shownSecond = 0.0;
    m_length = 0;
    setState(State::Stopped);
    emit stopped();
}

void LuPlaybackSession::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

bool LuPlaybackSession::togglePlay()
{
    if (!m_playing[0])
        return false;
    if (m_state == State::Playing) {
        pause();
    } else if (m_atListEnd) {
        m_atListEnd = false;
        seekTrip(0.0);
        resume();
    } else {
        resume();
    }
    return true;
}

void LuPlaybackSession::pause()
{
    if (m_state == State::Stopped)
        return;
    m_clock->pause();
    setState(State::Paused);
}

void LuPlaybackSession::resume()
{
    if (m_state == State::Stopped)
        return;
    m_clock->play();
    setState(State::Playing);
}

void LuPlaybackSession::startClock()
{
    QVector<LuChannelClock::Side> sides;
    for (int i = 1; i < 3; ++i)
        if (m_playing[i] && m_panes[i])
            sides.append({m_panes[i], channelOffset(i)});
    m_clock->setChannels(m_panes[0], sides);
    m_superviseTimer->start();
}

void LuPlaybackSession::stopClock()
{
    m_superviseTimer->stop();
    m_clock->clear();
}

void LuPlaybackSession::applyNudges()
{
    int side = 0;
    for (int i = 1; i < 3; ++i) {
        if (!m_playing[i])
            continue;
        m_clock->setOffset(side, channelOffset(i));
        ++side;
    }
}

void LuPlaybackSession::step(bool forward)
{
    if (m_state == State::Stopped)
        return;
    pause();
    m_clock->step(forward);
}

bool LuPlaybackSession::setSpeed(double factor)
{
    if (m_state == State::Stopped)
        return false;
    // Every channel at the speed chosen: the clock keeps them together.
    m_clock->setSpeed(factor);
    return true;
}

void LuPlaybackSession::forget(LuFileInfoModel *file)
{
    if (file && std::find(m_playing.cbegin(), m_playing.cend(), file) != m_playing.cend())
        halt(Ending::UserStop);
}

// ---- switching ---------------------------------------------------------------------

void LuPlaybackSession::switchTo(LuFileInfoModel *target, double startSeconds, Ending ending)
{
    qCDebug(lcPlayback) << "LuPlaybackSession::switchTo" << "after" << endingName(ending) << "to" << (target ? target->fileName() : QString());
    m_ending = ending;
    // Whatever ends from now on belongs to the file being replaced.
    m_leadOn = false;
    // Anything else played now (the next recording, a seek into another) is
    // no longer what the user chose.
    if (target != m_chosen)
        m_chosen = nullptr;
    // No stop in between: every pane keeps its last picture until the next
    // file's first one replaces it, so that all channels change together
    // and without a gap.
    stopClock();
    for (LuFileInfoModel *f : m_playing)
        if (f)
            f->setPlayingMark(false);
    if (!target) {
        m_playing = {{nullptr, nullptr, nullptr}};
        return;
    }
    open(target, startSeconds);
}

void LuPlaybackSession::switchKeepingPause(LuFileInfoModel *target, double startSeconds)
{
    // Paused stays paused, into whichever recording the step lands.
    const bool paused = m_state == State::Paused;
    switchTo(target, startSeconds, Ending::Switch);
    if (paused)
        pause();
}

LuFileInfoModel *LuPlaybackSession::neighbour(int step, bool wrap) const
{
    LuFileInfoModel *lead = m_playing[0];
    if (!lead)
        return nullptr;
    // By moment, in the order the list shows the trips, with the channel
    // the user chose kept in the large pane.
    // A moment without that channel plays its front; the one after it has
    // the chosen channel large again.
    const int channel = m_largeChannel;
    if (m_trips.index().placeOf(lead->filePath()).valid()) {
        // Files without a stamp are trips of their own, one per channel
        // file: the channel files of the moment playing are passed over.
        QString path = lead->filePath();
        for (int left = list().size(); left > 0; --left) {
            path = LuRecordingNavigator::stepInTrips(m_trips.index(), path, channel, step, wrap);
            LuFileInfoModel *model = m_trips.modelOf(path);
            if (!model || path == lead->filePath())
                return nullptr;
            if (std::find(m_playing.cbegin(), m_playing.cend(), model) == m_playing.cend())
                return LuRecordingNavigator::inChannel(model, channel);
        }
        return nullptr;
    }
    if (LuRecordingNavigator::nothingElseToPlay(list(), lead))
        return nullptr;
    return step < 0 ? LuRecordingNavigator::findPreviousRecording(list(), m_playing, channel)
                    : LuRecordingNavigator::findNextRecording(list(), m_playing, wrap, channel);
}

void LuPlaybackSession::previous()
{
    LuFileInfoModel *target = neighbour(-1, true);
    if (target && target != m_playing[0])
        switchKeepingPause(target);
}

void LuPlaybackSession::next()
{
    LuFileInfoModel *target = neighbour(+1, true);
    if (target && target != m_playing[0])
        switchKeepingPause(target);
}

// ---- seeking -----------------------------------------------------------------------

void LuPlaybackSession::seekTrip(double tripSecond, int trip)
{
    LuFileInfoModel *lead = m_playing[0];
    if (trip < 0)
        trip = playingTrip();
    if (trip < 0) {
        // A file in no trip: its own seconds.
        if (lead) {
            m_clock->seek(tripSecond);
            emit sampleSecondChanged(int(tripSecond));
        }
        return;
    }
    const LuTripIndex::Target target = m_trips.index().targetAt(trip, tripSecond, lead ? lead->filePath() : QString());
    LuFileInfoModel *model = m_trips.modelOf(target.path);
    if (!model)
        return;
    if (model == lead) {
        m_clock->seek(target.seconds);
        // The dashboard shows the second asked for at once, also while the
        // handle is dragged.
        emit sampleSecondChanged(int(target.seconds));
        return;
    }
    qCDebug(lcPlayback) << "LuPlaybackSession::seekTrip" << tripSecond << "->" << target.path << target.seconds;
    if (!lead) {
        m_largeChannel = model->channel();
        open(model, target.seconds);
    } else
        switchKeepingPause(model, target.seconds);
}

void LuPlaybackSession::seekBy(double seconds)
{
    seekClamped(m_shownSecond + seconds);
}

void LuPlaybackSession::seekClamped(double tripSecond)
{
    if (!m_playing[0])
        return;
    // The last second rather than the very end, so that the trip's last
    // picture stays to be looked at instead of the trip ending at once.
    const double last = std::max(0.0, double(m_length) - 1.0);
    seekTrip(std::clamp(tripSecond, 0.0, last));
}

void LuPlaybackSession::scrubTo(double tripSecond)
{
    if (!m_scrubbing || !m_playing[0])
        return;
    // While dragging, only within the recording playing.
    const int trip = playingTrip();
    const QString lead = m_playing[0]->filePath();
    if (trip >= 0 && m_trips.index().targetAt(trip, tripSecond, lead).path != lead)
        return;
    seekTrip(tripSecond);
}

// ---- what the lead pane reports -------------------------------------------------------

void LuPlaybackSession::leadLength(double seconds)
{
    LuFileInfoModel *lead = m_playing[0];
    if (!lead)
        return;
    m_leadOn = true;
    // A file plays: those that failed before it are said now, together.
    sayPassedOver();
    lead->setDuration(float(seconds));
    // The player's own measure of the file may differ from its header's.
    const bool tripsChanged = m_trips.index().setLength(lead->filePath(), seconds);
    if (tripsChanged) {
        QStringList paths;
        paths.reserve(list().size());
        for (const LuFileInfoModel *file : list())
            paths << file->filePath();
        m_trips.rebuild(paths);
    }
    const int trip = playingTrip();
    m_length = int(trip >= 0 ? m_trips.index().timeline(trip).seconds() : seconds);
    emit lengthChanged(m_length, tripsChanged);
}

void LuPlaybackSession::leadPosition(double seconds)
{
    LuFileInfoModel *lead = m_playing[0];
    if (!lead)
        return;
    // The bar and the time cover the whole trip; the dashboard its file.
    m_tripSecond = m_trips.index().tripSecond(lead->filePath(), seconds);
    // Whole seconds gone, as the recorder's clock beside it counts them.
    // A file in no trip has no trip second: its own seconds on the bar.
    m_shownSecond = std::max(0.0, m_tripSecond >= 0.0 ? m_tripSecond : seconds);
    const int shown = int(std::floor(m_shownSecond));
    emit positionChanged(m_tripSecond, shown, seconds);
    advanceNearEnd(seconds);
    if (m_playing[0] == lead)
        emit sampleSecondChanged(LuSampleTime::nearest(seconds));
}

void LuPlaybackSession::advanceNearEnd(double seconds)
{
    // The lead's last picture is on the screen: the next recording of the
    // trip is asked for now, so that its first picture replaces the last one
    // as soon as it can, rather than once the end of the file has been
    // noticed a frame later. Paused, stepping or seeking, nothing happens.
    LuFileInfoModel *lead = m_playing[0];
    LuPlaybackPane *pane = m_panes[0];
    if (m_state != State::Playing || !lead || !pane || m_scrubbing || m_clock->isWaitingForSeek())
        return;
    const double duration = pane->fileDuration();
    const double frame = pane->frameInterval();
    if (duration <= 0.0 || frame <= 0.0 || seconds < duration - 1.5 * frame || !pane->settled())
        return;
    LuFileInfoModel *next = neighbour(+1, false);
    if (next && m_trips.tripOf(next->filePath()) == playingTrip())
        switchTo(next, 0.0, Ending::Natural);
}

LuFileInfoModel *LuPlaybackSession::nextAfterEnd() const
{
    // A trip plays on into its next recording whatever the list's order;
    // after its last, the next trip's first; never back to the start.
    return neighbour(+1, false);
}

void LuPlaybackSession::leadEnded(bool ownEnd, bool error)
{
    // Only the lead file's own end counts: a stop, or the end of a file that
    // was replaced, arrives here too. A file that fails to play never
    // reports a length, and ends the same way as one played through.
    if (!m_playing[0] || !ownEnd || !(m_leadOn || error))
        return;
    m_leadOn = false;
    const Ending ending = error ? Ending::Failure : Ending::Natural;
    if (error) {
        const QString path = m_playing[0]->filePath();
        if (m_playing[0] == m_chosen) {
            // What the user asked for cannot play: nothing else starts in
            // its place.
            m_chosen = nullptr;
            halt(ending);
            emit playFailed(path);
            return;
        }
        m_failedRun << path;
        if (m_failedRun.size() >= FailuresInARow) {
            // A folder of files none of which plays is not walked through
            // file by file.
            const QStringList run = std::exchange(m_failedRun, {});
            halt(ending);
            emit passedOver(run, true);
            return;
        }
    }
    if (LuFileInfoModel *next = nextAfterEnd()) {
        switchTo(next, 0.0, ending);
        return;
    }
    if (error) {
        halt(ending);
        return;
    }
    // The end of the list: the last picture, the route and the chart stay,
    // paused there; play starts the recording (or trip) again.
    m_ending = ending;
    pause();
    m_atListEnd = true;
    emit listEndReached();
}
