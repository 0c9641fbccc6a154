#pragma once

#include "LuChannelPane.h"

#include <QElapsedTimer>
#include <QObject>
#include <QVector>

#include <functional>

// The one clock of a recording's channels. The lead pane (the one heard)
// sets the time; every side pane is kept at the lead's time less its own
// start offset. Play, pause, speed, seek and frame steps go to every pane
// from here; supervise() compares the side panes with the lead and takes
// drift back: nothing within a frame, a brief speed trim for a small
// drift, an exact seek for a large one. The lead is never corrected.
class LuChannelClock : public QObject
{
    Q_OBJECT

public:
    // How far a side pane may be off before it is seeked rather than trimmed.
    static constexpr double kSeekThreshold = 0.5;
    // The largest share by which a side pane's speed is trimmed.
    static constexpr double kMaxTrim = 0.25;
    // Wall-clock seconds over which a small drift is taken back.
    static constexpr double kTrimHorizon = 1.0;
    // From this speed on, playing panes decode key frames only. Three 1080p
    // channels at 15x ask for 1350 pictures a second, several times what a
    // laptop decodes in software: decoding every frame, the panes fell to
    // about 4x whatever the speed chosen. Key frames only keep the speed
    // chosen, with a picture per key frame interval of the recording.
    static constexpr double kKeyFramesFrom = 10.0;
    // Playing key frames only, the panes' positions move a key frame
    // interval at a time (dash cameras: half a second to a second): a side
    // is seeked only when every recent reading is further off than this.
    static constexpr double kKeyFrameSlack = 2.0;
    // Below it, the readings' average is taken as no offset; above, the
    // pane is trimmed to take it back over a couple of seconds.
    static constexpr double kKeyFrameDeadBand = 0.25;
    static constexpr double kKeyFrameSmoothing = 0.15;
    static constexpr double kKeyFrameTrimHorizon = 2.0;
    static constexpr double kKeyFrameBiasGain = 0.05;
    // From this speed on, even key frames are too many: at 60x the three
    // panes asked for 180 a second, which kept two cores busy and let the
    // panes fall 3-12 s apart. The panes then stand still and are all put
    // on the clock's time together, as soon as each shows its last place.
    static constexpr double kStridesFrom = 30.0;

    // How the panes play at the speed chosen: every frame in full (paused
    // and up to 1x), every frame without deblocking (above 1x), key frames
    // only, strides.
    enum class Decoding { EveryFrame, Fast, KeyFrames, Strides };

    struct Side {
        LuChannelPane *pane = nullptr;
        // The side file's start less the lead file's start, in seconds: at
        // lead time t the side shows its own t - offset.
        double offset = 0.0;
    };

    enum class Hold { None, AtStart, AtEnd };

    explicit LuChannelClock(QObject *parent = nullptr);

    // A new recording: the panes that play it. Speed and pause carry over.
    // Seconds on a steady clock; tests give their own.
    void setTimeSource(std::function<double()> now) { m_now = std::move(now); }
    void setChannels(LuChannelPane *lead, const QVector<Side> &sides);
    void clear();
    bool hasLead() const { return m_lead != nullptr; }
    // Changes a side's offset (a nudge) and puts it in place at once.
    void setOffset(int side, double offset);

    void play();
    void pause();
    bool isPaused() const { return m_paused; }
    void setSpeed(double factor);
    double speed() const { return m_speed; }
    // Lead time in seconds; every side goes to its own matching time. While
    // playing, the panes wait paused until all have their picture, then
    // start together (at most kSeekWait seconds).
    void seek(double leadSeconds);
    static constexpr double kSeekWait = 2.0;
    bool isWaitingForSeek() const { return m_seekWaitSince >= 0.0; }
    bool decodesKeyFramesOnly() const { return m_mode == Decoding::KeyFrames || m_mode == Decoding::Strides; }
    Decoding decoding() const { return m_mode; }
    // One frame of each pane forward or back; only while paused and once
    // the lead has its picture. Nothing happens past the first or the last
    // frame of the lead.
    bool step(bool forward);

    // One look at every side pane; the owner calls it several times a second.
    void supervise();

    // Where a side pane should be at lead time `leadSeconds`, clamped to
    // its own file; what it holds when outside.
    static double sideTarget(double leadSeconds, double offset, double duration, double frame, Hold *hold);

    // For diagnostics and tests.
    Hold holdOf(int side) const;
    double trimOf(int side) const;
    int seeksOf(int side) const;

signals:
    // A side pane was seeked to take back a drift (for the log).
    void sideResynced(int side, double drift);

private:
    struct SideState {
        Side side;
        Hold hold = Hold::None;
        double trim = 0.0;
        // The part of the trim learnt over time, for a pane that cannot
        // keep the pace by itself (a slower decoder at a high speed).
        double bias = 0.0;
        // A reading to measure the pane's own pace from: its drift and when.
        double anchorDrift = 0.0;
        double anchorAt = -1.0;
        // Put at its own time once the lead's time is first known.
        bool placed = false;
        int seeks = 0;
        // Mean of the last readings, so that one late report starts nothing.
        double drifts[3] = {0, 0, 0};
        int readings = 0;
        // Playing key frames only: the readings averaged over about a second.
        double smoothedDrift = 0.0;
        // When the supervisor's own seek was sent; negative when none is out.
        double seekSentAt = -1.0;
    };

    void superviseSide(SideState &state, double leadPosition);
    void placeSide(SideState &state, double leadPosition);
    void learnPace(SideState &state, double drift);
    bool farAtKeyFrames(const SideState &state) const;
    void superviseAtKeyFrames(SideState &state, double drift, double target);
    void seekAhead(SideState &state, double target);
    void seekSide(SideState &state, double seconds);
    void applySideSpeed(SideState &state, double trim);
    double leadFrame() const;
    // Starts every pane that should play.
    void resumeAll();
    // How the panes are to play now; true when that changed.
    bool updateDecoding();
    Decoding decodingFor() const;
    static LuChannelPane::DecoderLoad loadOf(Decoding mode);
    void applyLoad();
    void beginStrides();
    void superviseStrides();
    // Where the lead is, or is going to with a seek not done yet.
    double leadPlace() const;
    // Every pane at the lead's place again after their decoders restarted.
    void realign();

    // How long a side pane takes from a seek to playing again, learnt from
    // where its seeks land: a pane seeked while playing is aimed that far
    // ahead of the lead.
    double m_seekLatency = 0.1;
    std::function<double()> m_now;
    QElapsedTimer m_elapsed;
    // When a seek while playing paused the panes; negative when none is.
    double m_seekWaitSince = -1.0;
    LuChannelPane *m_lead = nullptr;
    QVector<SideState> m_sides;
    bool m_paused = false;
    double m_speed = 1.0;
    Decoding m_mode = Decoding::EveryFrame;
    // Striding: the lead's time at m_strideStartedAt (negative until the
    // lead's place is known), when the last stride was sent (negative when
    // none is out), and whether the lead was let play out its end.
    double m_strideBase = -1.0;
    double m_strideStartedAt = 0.0;
    double m_strideSentAt = -1.0;
    bool m_strideEnding = false;
    // Where the lead was last sent by a seek; negative when not since the
    // recording started.
    double m_seekTarget = -1.0;
};
