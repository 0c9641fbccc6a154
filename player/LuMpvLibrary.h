#pragma once

#include <mpv/client.h>

// libmpv, opened on first use rather than linked: it brings well over a
// hundred codec and output libraries whose loading would otherwise come
// before the window can show. Only the calls the player makes are here.
class LuMpvLibrary
{
public:
    // The loaded library, or nullptr (logged once) when it cannot be opened
    // or lacks a call; nothing then plays, but the program runs.
    static const LuMpvLibrary *instance();
    // Why instance() is null, for the user and the log; empty otherwise.
    static const char *loadError();
    // The library opened instead of the one the build found: a test's way
    // to see the program without a working libmpv. Only before instance().
    static void openInstead(const char *soname);

    decltype(&::mpv_create) create = nullptr;
    decltype(&::mpv_initialize) initialize = nullptr;
    decltype(&::mpv_terminate_destroy) terminateDestroy = nullptr;
    decltype(&::mpv_set_option) setOption = nullptr;
    decltype(&::mpv_set_option_string) setOptionString = nullptr;
    decltype(&::mpv_observe_property) observeProperty = nullptr;
    decltype(&::mpv_set_wakeup_callback) setWakeupCallback = nullptr;
    decltype(&::mpv_wait_event) waitEvent = nullptr;
    decltype(&::mpv_error_string) errorString = nullptr;
    decltype(&::mpv_get_property) getProperty = nullptr;
    decltype(&::mpv_command_async) commandAsync = nullptr;
    decltype(&::mpv_set_property_async) setPropertyAsync = nullptr;
    decltype(&::mpv_get_property_async) getPropertyAsync = nullptr;

private:
    LuMpvLibrary() = default;
    bool load();
};
