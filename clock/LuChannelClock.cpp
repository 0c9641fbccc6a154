#include "LuChannelClock.h"

#include "LuChannelPane.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcClock, "dravelo.clock", QtWarningMsg)

namespace {
// Until a pane has told its frame rate, the usual one of dash cameras.
constexpr double kDefaultFrame = 1.0 / 30.0;

double frameOf(const LuChannelPane *pane)
{
    const double frame = pane ? pane->frameInterval() : 0.0;
    return frame > 0.0 ? frame : kDefaultFrame;
}
}

LuChannelClock::LuChannelClock(QObject *parent)
    : QObject(parent)
{
    m_elapsed.start();
    m_now = [this] { return m_elapsed.nsecsElapsed() / 1e9; };
}

void LuChannelClock::setChannels(LuChannelPane *lead, const QVector<Side> &sides)
{
    m_lead = lead;
    m_seekTarget = -1.0;
    m_sides.clear();
    for (const Side &side : sides) {
        SideState state;
        state.side = side;
        // A side that starts later waits on its first picture from the
        // start, rather than running until the lead's first report.
        if (side.offset > 0.0) {
            state.hold = Hold::AtStart;
            state.placed = true;
            side.pane->applyPause(true);
        }
        m_sides.append(state);
    }
    // A new recording starts playing, at the speed chosen and decoded as
    // that speed needs.
    m_paused = false;
    m_mode = decodingFor();
    applyLoad();
    if (m_lead)
        m_lead->applySpeed(m_speed);
    for (SideState &state : m_sides)
        applySideSpeed(state, 0.0);
    if (m_mode == Decoding::Strides)
        beginStrides();
}

void LuChannelClock::clear()
{
    // A seek still waited for belongs to the panes' old files: the next
    // recording's panes start as they are opened.
    m_seekWaitSince = -1.0;
    m_seekTarget = -1.0;
    m_lead = nullptr;
    m_sides.clear();
}

void LuChannelClock::setOffset(int side, double offset)
{
    if (side < 0 || side >= m_sides.size())
        return;
    SideState &state = m_sides[side];
    state.side.offset = offset;
    state.readings = 0;
    const double lead = m_lead ? m_lead->observedPosition() : -1.0;
    if (lead >= 0.0)
        placeSide(state, lead);
}

void LuChannelClock::play()
{
    m_paused = false;
    if (updateDecoding()) {
        if (m_mode != Decoding::Strides)
            realign();
    } else {
        resumeAll();
    }
}

LuChannelClock::Decoding LuChannelClock::decodingFor() const
{
    if (m_paused || m_speed <= 1.0)
        return Decoding::EveryFrame;
    if (m_speed < kKeyFramesFrom)
        return Decoding::Fast;
    return m_speed >= kStridesFrom ? Decoding::Strides : Decoding::KeyFrames;
}

LuChannelPane::DecoderLoad LuChannelClock::loadOf(Decoding mode)
{
    switch (mode) {
    case Decoding::EveryFrame:
        return LuChannelPane::DecoderLoad::Full;
    case Decoding::Fast:
        return LuChannelPane::DecoderLoad::NoDeblocking;
    case Decoding::KeyFrames:
    case Decoding::Strides:
        break;
    }
    return LuChannelPane::DecoderLoad::KeyFramesOnly;
}

void LuChannelClock::applyLoad()
{
    const LuChannelPane::DecoderLoad load = loadOf(m_mode);
    if (m_lead)
        m_lead->applyDecoderLoad(load);
    for (SideState &state : m_sides)
        state.side.pane->applyDecoderLoad(load);
}

bool LuChannelClock::updateDecoding()
{
    const Decoding mode = decodingFor();
    if (mode == m_mode)
        return false;
    const bool decoderChanges = loadOf(mode) != loadOf(m_mode);
    m_mode = mode;
    if (decoderChanges)
        applyLoad();
    for (SideState &state : m_sides) {
        state.bias = 0.0;
        state.anchorAt = -1.0;
        state.readings = 0;
    }
    if (mode == Decoding::Strides)
        beginStrides();
    return true;
}

void LuChannelClock::beginStrides()
{
    m_seekWaitSince = -1.0;
    m_strideEnding = false;
    m_strideSentAt = -1.0;
    if (!m_lead)
        return;
    m_lead->applyPause(true);
    for (SideState &state : m_sides)
        state.side.pane->applyPause(true);
    m_strideBase = leadPlace();
    m_strideStartedAt = m_now();
}

void LuChannelClock::superviseStrides()
{
    const double now = m_now();
    if (m_strideBase < 0.0) {
        // A new recording: from wherever the lead first shows.
        const double position = m_lead->observedPosition();
        if (position < 0.0)
            return;
        m_strideBase = position;
        m_strideStartedAt = now;
    }
    // The next stride once every pane shows the last one (or one never
    // will), so that all change picture together.
    if (m_strideSentAt >= 0.0 && now - m_strideSentAt < kSeekWait) {
        bool shown = m_lead->settled();
        for (const SideState &state : qAsConst(m_sides))
            shown = shown && (state.side.pane->failed() || state.side.pane->settled());
        if (!shown)
            return;
    }
    if (m_strideEnding)
        return;
    const double at = m_strideBase + (now - m_strideStartedAt) * m_speed;
    const double duration = m_lead->fileDuration();
    if (duration > 0.0 && at >= duration - leadFrame()) {
        // The lead plays out its last picture, so that its file ends as it
        // does in play and the next recording follows.
        m_strideEnding = true;
        m_lead->seekExact(std::max(0.0, duration - leadFrame()));
        m_lead->applyPause(false);
        for (SideState &state : m_sides)
            placeSide(state, duration);
        return;
    }
    m_lead->seekExact(at);
    m_seekTarget = at;
    for (SideState &state : m_sides)
        placeSide(state, at);
    m_strideSentAt = now;
}

double LuChannelClock::leadPlace() const
{
    // A seek still on its way: its position is not known yet, the one
    // reported belongs to the old place.
    return m_lead->settled() || m_seekTarget < 0.0 ? m_lead->observedPosition() : m_seekTarget;
}

void LuChannelClock::realign()
{
    // The decoders start again each at its own moment; started apart,
    // the panes would play apart.
    if (!m_lead)
        return;
    const double lead = leadPlace();
    m_strideEnding = false;
    if (lead >= 0.0)
        seek(lead);
    else if (!m_paused)
        resumeAll();
}

void LuChannelClock::resumeAll()
{
    m_seekWaitSince = -1.0;
    if (m_lead)
        m_lead->applyPause(false);
    for (SideState &state : m_sides)
        if (state.hold == Hold::None)
            state.side.pane->applyPause(false);
}

void LuChannelClock::pause()
{
    m_paused = true;
    m_seekWaitSince = -1.0;
    if (m_lead)
        m_lead->applyPause(true);
    for (SideState &state : m_sides) {
        state.anchorAt = -1.0;
        state.side.pane->applyPause(true);
        applySideSpeed(state, 0.0);
    }
    // A paused picture is looked at frame by frame and stepped from.
    if (updateDecoding())
        realign();
}

void LuChannelClock::setSpeed(double factor)
{
    if (!(factor > 0.0))
        return;
    m_speed = factor;
    if (m_lead)
        m_lead->applySpeed(factor);
    for (SideState &state : m_sides) {
        state.bias = 0.0;
        state.anchorAt = -1.0;
        applySideSpeed(state, 0.0);
        state.readings = 0;
    }
    if (updateDecoding() && m_mode != Decoding::Strides)
        realign();
}

void LuChannelClock::seek(double leadSeconds)
{
    if (!m_lead)
        return;
    leadSeconds = std::max(0.0, leadSeconds);
    const double duration = m_lead->fileDuration();
    if (duration > 0.0)
        leadSeconds = std::min(leadSeconds, std::max(0.0, duration - leadFrame()));
    if (m_mode == Decoding::Strides) {
        // The strides go on from there.
        m_strideBase = leadSeconds;
        m_strideStartedAt = m_now();
        m_strideSentAt = m_strideStartedAt;
        m_strideEnding = false;
        m_lead->applyPause(true);
        m_lead->seekExact(leadSeconds);
        m_seekTarget = leadSeconds;
        for (SideState &state : m_sides)
            placeSide(state, leadSeconds);
        return;
    }
    // Every pane goes at once to its exact place, paused: panes that find
    // their picture at different moments would otherwise start apart.
    if (!m_paused) {
        m_seekWaitSince = m_now();
        m_lead->applyPause(true);
    }
    m_lead->seekExact(leadSeconds);
    m_seekTarget = leadSeconds;
    for (SideState &state : m_sides) {
        placeSide(state, leadSeconds);
        state.side.pane->applyPause(true);
    }
}

bool LuChannelClock::step(bool forward)
{
    if (!m_lead || !m_paused)
        return false;
    const double position = m_lead->observedPosition();
    const double frame = leadFrame();
    const double duration = m_lead->fileDuration();
    // A step sent while a seek is still finding its picture can be lost in
    // it, and the player left running: steps wait for the picture.
    if (position < 0.0 || !m_lead->settled())
        return false;
    // Past the last frame the lead would end its file; before the first
    // there is nothing.
    if (forward && duration > 0.0 && position + 1.5 * frame > duration)
        return false;
    if (!forward && position < 0.5 * frame)
        return false;
    m_lead->stepFrame(forward);
    for (SideState &state : m_sides) {
        // A side still seeking is put on the lead's frame by the supervisor.
        if (state.hold == Hold::None && !state.side.pane->failed() && state.side.pane->settled())
            state.side.pane->stepFrame(forward);
        state.readings = 0;
    }
    return true;
}

double LuChannelClock::sideTarget(double leadSeconds, double offset, double duration, double frame, Hold *hold)
{
    if (frame <= 0.0)
        frame = kDefaultFrame;
    const double target = leadSeconds - offset;
    Hold where = Hold::None;
    double place = target;
    if (target < 0.0) {
        where = Hold::AtStart;
        place = 0.0;
    } else if (duration > 0.0 && target > duration - frame) {
        where = Hold::AtEnd;
        place = std::max(0.0, duration - frame);
    }
    if (hold)
        *hold = where;
    return place;
}

void LuChannelClock::supervise()
{
    if (!m_lead)
        return;
    if (m_mode == Decoding::Strides) {
        superviseStrides();
        return;
    }
    if (m_seekWaitSince >= 0.0) {
        bool ready = m_lead->settled();
        for (const SideState &state : qAsConst(m_sides))
            ready = ready && (state.side.pane->failed() || state.side.pane->settled());
        if (ready || m_now() - m_seekWaitSince > kSeekWait)
            resumeAll();
        return;
    }
    if (!m_lead->settled())
        return;
    const double lead = m_lead->observedPosition();
    if (lead < 0.0)
        return;
    for (SideState &state : m_sides)
        superviseSide(state, lead);
}

void LuChannelClock::superviseSide(SideState &state, double leadPosition)
{
    LuChannelPane *pane = state.side.pane;
    if (pane->failed())
        return;
    Hold hold = Hold::None;
    const double frame = frameOf(pane);
    const double target = sideTarget(leadPosition, state.side.offset, pane->fileDuration(), frame, &hold);
    if (hold != state.hold || (!state.placed && (hold != Hold::None || state.side.offset != 0.0))) {
        placeSide(state, leadPosition);
        return;
    }
    state.placed = true;
    if (hold != Hold::None || !pane->settled())
        return;
    const double position = pane->observedPosition();
    if (position < 0.0)
        return;
    const double drift = position - target;
    if (state.seekSentAt >= 0.0) {
        // The first reading after the supervisor's own seek: aim nearer next
        // time by what this one missed.
        if (!m_paused)
            m_seekLatency = std::clamp(m_seekLatency - 0.5 * drift / m_speed, 0.0, 1.0);
        state.seekSentAt = -1.0;
    }
    // Playing key frames only, readings move a key frame interval at a
    // time: a pace learnt from them would follow their steps.
    const bool keyFrames = m_mode == Decoding::KeyFrames;
    if (!m_paused && !keyFrames)
        learnPace(state, drift);
    if (m_paused) {
        // A paused picture is either the right frame or put there exactly.
        if (std::abs(drift) > 0.5 * frame)
            seekSide(state, target);
        return;
    }
    if (keyFrames) {
        superviseAtKeyFrames(state, drift, target);
        return;
    }
    if (std::abs(drift) > kSeekThreshold) {
        qCDebug(lcClock) << "side" << (&state - m_sides.data()) << "off by" << drift << "s: seek";
        emit sideResynced(int(&state - m_sides.data()), drift);
        seekAhead(state, target);
        return;
    }
    state.drifts[state.readings % 3] = drift;
    ++state.readings;
    const int count = std::min(state.readings, 3);
    double mean = 0.0;
    for (int i = 0; i < count; ++i)
        mean += state.drifts[i];
    mean /= count;
    // Half a frame either way is the same picture on the screen; at high
    // speeds the screen shows only some of the pictures anyway.
    const double deadBand = 0.5 * frame * std::max(1.0, m_speed / 3.0);
    if (std::abs(drift) <= deadBand || std::abs(mean) <= deadBand) {
        if (state.trim != state.bias)
            applySideSpeed(state, state.bias);
        return;
    }
    if (count < 2)
        return;
    // Ahead: slower for a moment; behind: faster; back within about a
    // second of wall time when the trim allows. What stays needed is learnt
    // into the bias, so that a pane that keeps falling behind is held
    // without a standing offset.
    const double correction = mean / (m_speed * kTrimHorizon);
    applySideSpeed(state, std::clamp(state.bias + correction, -kMaxTrim, kMaxTrim));
}

void LuChannelClock::seekAhead(SideState &state, double target)
{
    // Aimed where the lead will be once the side plays again.
    double aim = target + m_speed * m_seekLatency;
    const double duration = state.side.pane->fileDuration();
    if (duration > 0.0)
        aim = std::min(aim, std::max(0.0, duration - frameOf(state.side.pane)));
    seekSide(state, aim);
    state.seekSentAt = m_now();
}

void LuChannelClock::superviseAtKeyFrames(SideState &state, double drift, double target)
{
    state.drifts[state.readings % 3] = drift;
    ++state.readings;
    if (farAtKeyFrames(state)) {
        qCDebug(lcClock) << "side" << (&state - m_sides.data()) << "off by" << drift << "s at key frames: seek";
        emit sideResynced(int(&state - m_sides.data()), drift);
        state.smoothedDrift = 0.0;
        seekAhead(state, target);
        return;
    }
    // Each reading is a key frame interval off one way or the other, but
    // taken at moments unrelated to the key frames their average is the
    // pane's true offset; the trim follows it, and what stays needed is
    // gathered into the bias.
    state.smoothedDrift += (state.readings == 1 ? 1.0 : kKeyFrameSmoothing) * (drift - state.smoothedDrift);
    if (state.readings < 3 || std::abs(state.smoothedDrift) <= kKeyFrameDeadBand) {
        if (state.trim != state.bias)
            applySideSpeed(state, state.bias);
        return;
    }
    const double correction = state.smoothedDrift / (m_speed * kKeyFrameTrimHorizon);
    state.bias = std::clamp(state.bias + kKeyFrameBiasGain * correction, -kMaxTrim, kMaxTrim);
    applySideSpeed(state, std::clamp(state.bias + correction, -kMaxTrim, kMaxTrim));
}

bool LuChannelClock::farAtKeyFrames(const SideState &state) const
{
    // Only when every recent reading is off the same way by more than the
    // readings' own steps.
    if (state.readings < 3)
        return false;
    const bool ahead = state.drifts[0] > 0;
    for (double reading : state.drifts)
        if (std::abs(reading) <= kKeyFrameSlack || (reading > 0) != ahead)
            return false;
    return true;
}

void LuChannelClock::learnPace(SideState &state, double drift)
{
    // How fast the drift grows, as a share of the speed, is the trim the
    // pane needs to hold its place: learnt over half a second at least, or
    // up to a reading that is about to be seeked away.
    const double now = m_now();
    if (state.anchorAt < 0.0) {
        state.anchorAt = now;
        state.anchorDrift = drift;
        return;
    }
    const double span = now - state.anchorAt;
    if (span <= 0.0 || (span < 0.5 && std::abs(drift) <= kSeekThreshold))
        return;
    const double pace = (drift - state.anchorDrift) / (span * m_speed);
    state.anchorAt = now;
    state.anchorDrift = drift;
    // Faster than any trim could follow: a stall or a jump, not a pace.
    if (std::abs(pace) > 2 * kMaxTrim)
        return;
    // The pace seen is the pane's own less the trim it ran with.
    const double needed = pace + state.trim;
    state.bias = std::clamp(state.bias + 0.5 * (needed - state.bias), -kMaxTrim, kMaxTrim);
}

void LuChannelClock::placeSide(SideState &state, double leadPosition)
{
    LuChannelPane *pane = state.side.pane;
    if (pane->failed())
        return;
    Hold hold = Hold::None;
    const double target = sideTarget(leadPosition, state.side.offset, pane->fileDuration(), frameOf(pane), &hold);
    state.hold = hold;
    state.placed = true;
    // A pane outside its file shows its first or last picture, paused.
    pane->applyPause(hold != Hold::None || m_paused || m_mode == Decoding::Strides);
    seekSide(state, target);
}

void LuChannelClock::seekSide(SideState &state, double seconds)
{
    state.side.pane->seekExact(seconds);
    ++state.seeks;
    state.readings = 0;
    state.anchorAt = -1.0;
    state.seekSentAt = -1.0;
    applySideSpeed(state, state.bias);
}

void LuChannelClock::applySideSpeed(SideState &state, double trim)
{
    state.trim = trim;
    state.side.pane->applySpeed(m_speed * (1.0 - trim));
}

double LuChannelClock::leadFrame() const
{
    return frameOf(m_lead);
}

LuChannelClock::Hold LuChannelClock::holdOf(int side) const
{
    return side >= 0 && side < m_sides.size() ? m_sides[side].hold : Hold::None;
}

double LuChannelClock::trimOf(int side) const
{
    return side >= 0 && side < m_sides.size() ? m_sides[side].trim : 0.0;
}

int LuChannelClock::seeksOf(int side) const
{
    return side >= 0 && side < m_sides.size() ? m_sides[side].seeks : 0;
}
