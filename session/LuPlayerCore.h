#pragma once

#include "LuTrackCache.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

class HWDefaultSettings;
class LuPlaybackSession;
class LuRecordingList;
class LuTripSession;

// The player's services that need no display, made once in named steps
// and handed to the window, which shows them and forwards the user's acts:
// the settings store, the track cache and the pool its reads run on (the
// list's background reads, the session's requests and the exports share
// both), the list's recordings as trips, the list, and the playback
// session, which asks for the tracks it plays. Settings reach the parts as
// values or the store passed in, never through its global instance.
class LuPlayerCore : public QObject
{
    Q_OBJECT

public:
    using LengthOf = std::function<std::optional<double>(const QString &path)>;

    // `reader`: how a track is read from a video (a test's decoders, or the
    // player's).
    explicit LuPlayerCore(HWDefaultSettings &settings, LuTrackReader reader = LuTrackReader(),
                          QObject *parent = nullptr);
    // Waits for the pool's reads: they hold the cache.
    ~LuPlayerCore() override;

    HWDefaultSettings &settings() const { return m_settings; }
    LuTrackCache &tracks() { return m_tracks; }
    QThreadPool &trackPool() { return m_trackPool; }
    LuTripSession &trips() const { return *m_trips; }
    LuRecordingList &list() const { return *m_list; }
    LuPlaybackSession &session() const { return *m_session; }
    // How a file's length is read as it joins the trips: what the intake
    // read off the window's thread, else the file's headers.
    void setLengthOf(LengthOf lengthOf) { m_lengthOf = std::move(lengthOf); }

private:
    void makeTrackReading();
    void makeTrips();
    void makeSession();

    HWDefaultSettings &m_settings;
    // The pool goes before the cache: its work reads through it.
    LuTrackCache m_tracks;
    QThreadPool m_trackPool;
    LengthOf m_lengthOf;
    std::unique_ptr<LuTripSession> m_trips;
    std::unique_ptr<LuRecordingList> m_list;
    LuPlaybackSession *m_session = nullptr;
};
