#pragma once

#include "LuTrackReader.h"

#include <QString>

#include <memory>

class HWDefaultSettings;
class LuArchiveDesk;
class LuPlayerCore;
class RovixMainWidget;

// The player as one object, the one place it is put together, each part
// in a named step: the settings store, then the services that need no
// display (track cache and its pool, trips, the list, the playback
// session: LuPlayerCore), then the window that shows them and forwards the
// user's acts, then the library and the archive's upkeep beside it (the
// catalog service, import, the archive's check, cards, pruning), then the
// usage record. It lets go of them in the opposite order.
class LuPlayerApp
{
public:
    // `reader`: how tracks are read from videos (the player's layouts, or
    // a test's decoders).
    explicit LuPlayerApp(HWDefaultSettings &settings, LuTrackReader reader = LuTrackReader());
    // The process's settings store.
    LuPlayerApp();
    ~LuPlayerApp();
    LuPlayerApp(const LuPlayerApp &) = delete;
    LuPlayerApp &operator=(const LuPlayerApp &) = delete;

    RovixMainWidget *window() const { return m_window.get(); }
    LuPlayerCore &core() const { return *m_core; }
    LuArchiveDesk *archive() const { return m_archive.get(); }
    // Posts the usage record to the service at `serviceAddress` (nothing
    // when empty); an answer asking for an update is said in the window's
    // notice, never in a dialog.
    void sendUsageRecord(const QString &serviceAddress);

private:
    void makeCore(HWDefaultSettings &settings, LuTrackReader reader);
    void makeWindow();
    void makeArchive();

    std::unique_ptr<LuPlayerCore> m_core;
    std::unique_ptr<RovixMainWidget> m_window;
    std::unique_ptr<LuArchiveDesk> m_archive;
};
