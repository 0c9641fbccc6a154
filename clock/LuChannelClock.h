#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QVector>

#include <functional>

class LuChannelPane;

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
        // When the supervisor's own seek was sent; negative when none is out.
        double seekSentAt = -1.0;
    };

    void superviseSide(SideState &state, double leadPosition);
    void placeSide(SideState &state, double leadPosition);
    void learnPace(SideState &state, double drift);
    void seekSide(SideState &state, double seconds);
    void applySideSpeed(SideState &state, double trim);
    double leadFrame() const;
    // Starts every pane that should play.
    void resumeAll();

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
};
