/*
 * Builds the player's services that need no display, in a fixed order: the track pool's thread
 * count, then the trip session and the recording list over it, then the playback session that
 * reads the list's files and asks the cache and pool for tracks. Teardown runs the other way
 * round. It waits for pool work that reads the cache, then deletes the session, then the list.
 */
#include "LuPlayerCore.h"

#include "HWDefaultSettings.h"
#include "LuMediaDuration.h"
#include "LuPlaybackSession.h"
#include "LuRecordingList.h"
#include "LuTripSession.h"

#include <QThread>

#include <algorithm>

LuPlayerCore::LuPlayerCore(HWDefaultSettings &settings, LuTrackReader reader, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_tracks(std::move(reader))
{
    makeTrackReading();
    makeTrips();
    makeSession();
}

LuPlayerCore::~LuPlayerCore()
{
    m_trackPool.waitForDone();
    // The session goes before the list whose files it plays.
    delete m_session;
    m_list.reset();
}

void LuPlayerCore::makeTrackReading()
{
    // idealThreadCount can report -1 or 0 when the core count is unknown, so at least one thread
    // is kept.
    m_trackPool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

void LuPlayerCore::makeTrips()
{
    HWDefaultSettings &settings = m_settings;
    m_trips = std::make_unique<LuTripSession>(
        [this](const QString &path) { return m_lengthOf ? m_lengthOf(path) : LuMediaDuration::seconds(path); },
        [&settings](const QString &camera) { return settings.clockCorrection(camera); });
    m_list = std::make_unique<LuRecordingList>(*m_trips, m_settings);
}

void LuPlayerCore::makeSession()
{
    m_session = new LuPlaybackSession(*m_trips, this);
    // The session keeps a pointer to the list's own QList, so it sees every later change to the
    // list without being told.
    m_session->setRecordings(&m_list->files());
    HWDefaultSettings &settings = m_settings;
    m_session->setNudges([&settings](const QString &key) { return settings.channelNudges(key); });
    m_session->setTrackSource(m_tracks, m_trackPool);
}
