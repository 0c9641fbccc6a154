#pragma once

#include "LuPlaybackPane.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>

class LuChannelClock;
class LuFileInfoModel;
class LuTrackCache;
class LuTripSession;
class QThreadPool;

// What plays: the recording on the panes (its lead file and the channel
// files beside it), the trip it belongs to and where in it, whether it
// plays, and how the last recording ended. The user's requests (play,
// pause, stop, previous and next, seeks across a trip, steps, speed) and
// the lead pane's reports (its length, its position, its end) come in;
// what changed goes out as signals for the window to draw.
class LuPlaybackSession : public QObject
{
    Q_OBJECT

public:
    using Playing = std::array<LuFileInfoModel *, 3>;
    enum class State { Stopped = 0, Paused = 1, Playing = 2 };
    // How the recording last on the panes came to an end.
    enum class Ending {
        None,     // none has ended yet
        Natural,  // played through
        UserStop, // stopped by the user, or its file left the list
        Switch,   // replaced by another before its end
        Failure,  // its file could not be played
    };

    // Files that fail one after the other before playback stops.
    static constexpr int FailuresInARow = 5;

    // `trips`: the list's files as trips; it outlives the session.
    explicit LuPlaybackSession(LuTripSession &trips, QObject *parent = nullptr);
    ~LuPlaybackSession() override;

    // Lead, second and third pane.
    void setPanes(const std::array<LuPlaybackPane *, 3> &panes);
    // The list's files in the order shown; read at every request.
    void setRecordings(const QList<LuFileInfoModel *> *list) { m_list = list; }
    // The frames by which the user moved each channel (by channel number)
    // of the recording known by `key`.
    void setNudges(std::function<QMap<int, int>(const QString &key)> nudgesOf) { m_nudgesOf = std::move(nudgesOf); }
    // Where the tracks of the files it plays are read: through `tracks`, on
    // `pool`'s threads. Both outlive the session. Without them no track is
    // asked for.
    void setTrackSource(LuTrackCache &tracks, QThreadPool &pool);
    // Asks for a file's track off the caller's thread (the recording
    // opening asks for its own): trackArrived() says when it is in.
    void requestTrack(LuFileInfoModel *file);
    LuChannelClock *clock() const { return m_clock; }

    // ---- what the user asks ----
    // A file chosen in the list: plays it; if it cannot, says so and
    // nothing else starts in its place.
    void choose(LuFileInfoModel *file);
    // Plays `file` from `startSeconds`, replacing what plays.
    // `chosen`: the user named it, as choose().
    void start(LuFileInfoModel *file, double startSeconds = 0.0, bool chosen = false);
    // Play or pause; at the end of the list, the trip (or recording) again.
    // False when nothing is loaded.
    bool togglePlay();
    void pause();
    void resume();
    void stop();
    // The moment before or after the one playing, the channel in the large
    // pane kept there; paused stays paused.
    void previous();
    void next();
    // A second of the trip playing (or of `trip`): a seek within the
    // recording playing, a switch to another one.
    void seekTrip(double tripSecond, int trip = -1);
    // From where it is, kept inside the trip.
    void seekBy(double seconds);
    // Kept inside the trip, short of its very end.
    void seekClamped(double tripSecond);
    // One frame of every channel; pauses first.
    void step(bool forward);
    // False while stopped: nothing to play faster.
    bool setSpeed(double factor);
    // The bar's handle is held: only the recording playing follows it, and
    // no recording is asked for at the lead's end.
    void setScrubbing(bool held) { m_scrubbing = held; }
    bool scrubbing() const { return m_scrubbing; }
    void scrubTo(double tripSecond);
    // `file` leaves the list: what plays it stops first.
    void forget(LuFileInfoModel *file);
    // The user moved a channel: every side pane at its new offset.
    void applyNudges();

    // ---- what the lead pane reports ----
    void leadLength(double seconds);
    void leadPosition(double seconds);
    // `ownEnd`: the file's own end (played through, or failed to play),
    // not a stop or a replacement; `error`: it failed.
    void leadEnded(bool ownEnd, bool error);

    // ---- what it is ----
    State state() const { return m_state; }
    Ending lastEnding() const { return m_ending; }
    bool atListEnd() const { return m_atListEnd; }
    const Playing &playing() const { return m_playing; }
    LuFileInfoModel *lead() const { return m_playing[0]; }
    int channelCount() const;
    int playingTrip() const;
    // Second of the trip playing; negative when none.
    double tripSecond() const { return m_tripSecond; }
    // What the bar spans: the trip, or the lone file; 0 while unknown.
    int length() const { return m_length; }
    // What the recording playing is known by, whichever channel leads.
    QString recordingKey() const;
    // Start of the side pane at `index` (1 or 2) against the lead.
    double channelOffset(int index) const;

signals:
    // A recording is about to open on the panes; `sameTrip`: it follows one
    // of the same trip, and what shows of the trip goes on.
    void recordingChanged(bool sameTrip);
    void stopped();
    void stateChanged(LuPlaybackSession::State state);
    // The bar's span changed; `tripsChanged`: the lead's measured length
    // moved the trips.
    void lengthChanged(int seconds, bool tripsChanged);
    // Where playback is: the trip's second (negative for a file in no
    // trip), the whole seconds gone, and the lead file's second.
    void positionChanged(double tripSecond, int shownSecond, double fileSecond);
    // The second of the lead file the dashboard shows.
    void sampleSecondChanged(int second);
    // The file the user asked for could not be played; nothing else
    // started in its place.
    void playFailed(const QString &path);
    // Files that could not be played, passed over one after the other, said
    // once: when a file after them plays, when playback stops, or, with
    // `gaveUp`, when FailuresInARow of them failed and playback stopped
    // rather than trying every file of a list that holds no playable one.
    void passedOver(const QStringList &paths, bool gaveUp);
    // Played to the list's end: paused on its last picture.
    void listEndReached();
    // A track asked for is in (or known to be missing).
    void trackArrived(LuFileInfoModel *file);

private:
    void trackLoaded();
    void open(LuFileInfoModel *file, double startSeconds);
    void switchTo(LuFileInfoModel *target, double startSeconds, Ending ending);
    void switchKeepingPause(LuFileInfoModel *target, double startSeconds = 0.0);
    void halt(Ending ending);
    // Says the files failed so far, if any.
    void sayPassedOver();
    void setState(State state);
    void startClock();
    void stopClock();
    void advanceNearEnd(double seconds);
    LuFileInfoModel *nextAfterEnd() const;
    // The recording `step` (+1, -1) from the one playing, in the lead's
    // channel; null when there is none.
    LuFileInfoModel *neighbour(int step, bool wrap) const;
    const QList<LuFileInfoModel *> &list() const;

    LuTripSession &m_trips;
    LuChannelClock *m_clock = nullptr;
    class QTimer *m_superviseTimer = nullptr;
    std::array<LuPlaybackPane *, 3> m_panes{{nullptr, nullptr, nullptr}};
    const QList<LuFileInfoModel *> *m_list = nullptr;
    std::function<QMap<int, int>(const QString &)> m_nudgesOf;
    LuTrackCache *m_tracks = nullptr;
    QThreadPool *m_trackPool = nullptr;

    Playing m_playing{{nullptr, nullptr, nullptr}};
    State m_state = State::Stopped;
    Ending m_ending = Ending::None;
    // The lead file on the panes has reported its length: an end reported
    // from now on is its own. Until then an end belongs to the file it
    // replaced (a failing file never gets here, and its error counts).
    bool m_leadOn = false;
    bool m_atListEnd = false;
    bool m_scrubbing = false;
    // The file the user chose: if it cannot be played, that is said instead
    // of passing on to another one.
    QPointer<LuFileInfoModel> m_chosen;
    // The files that failed one after the other since one last played.
    QStringList m_failedRun;
    // The channel the user put in the large pane (LuRecordingName::Channel):
    // stepping to other moments keeps it there where they have it.
    int m_largeChannel = 0;
    double m_tripSecond = -1.0;
    // Where the bar is: the trip's second, or the lone file's.
    double m_shownSecond = 0.0;
    int m_length = 0;
};
