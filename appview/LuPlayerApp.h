#pragma once

#include "LuTrackReader.h"

#include <memory>

class HWDefaultSettings;
class LuPlayerCore;
class RovixMainWidget;

// The player as one object, the one place it is put together: the settings
// store, then the services that need no display (track cache and its pool,
// trips, the list, the playback session: LuPlayerCore), then the window
// that shows them and forwards the user's acts, each in a named step. It
// lets go of them in the opposite order: the window first, then what it
// showed.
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

private:
    void makeCore(HWDefaultSettings &settings, LuTrackReader reader);
    void makeWindow();

    std::unique_ptr<LuPlayerCore> m_core;
    std::unique_ptr<RovixMainWidget> m_window;
};
