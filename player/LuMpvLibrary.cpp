#include "LuMpvLibrary.h"

#include "LuLog.h"

#include <QtDebug>

#include <dlfcn.h>

namespace {
template <typename Function>
bool resolve(void *library, const char *name, Function &target)
{
    target = reinterpret_cast<Function>(dlsym(library, name));
    if (!target)
        qCWarning(lcPlayer) << "LuMpvLibrary" << "libmpv lacks" << name;
    return target != nullptr;
}
}

const LuMpvLibrary *LuMpvLibrary::instance()
{
    // Loaded once, by the first player, on the GUI thread; kept to the end.
    static LuMpvLibrary *const library = [] {
        auto *candidate = new LuMpvLibrary;
        if (candidate->load())
            return candidate;
        delete candidate;
        return static_cast<LuMpvLibrary *>(nullptr);
    }();
    return library;
}

bool LuMpvLibrary::load()
{
    void *library = dlopen(DRAVELO_MPV_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        qCWarning(lcPlayer) << "LuMpvLibrary" << "cannot open" << DRAVELO_MPV_SONAME << dlerror();
        return false;
    }
    const bool complete = resolve(library, "mpv_create", create) && resolve(library, "mpv_initialize", initialize)
                          && resolve(library, "mpv_terminate_destroy", terminateDestroy)
                          && resolve(library, "mpv_set_option", setOption)
                          && resolve(library, "mpv_set_option_string", setOptionString)
                          && resolve(library, "mpv_observe_property", observeProperty)
                          && resolve(library, "mpv_set_wakeup_callback", setWakeupCallback)
                          && resolve(library, "mpv_wait_event", waitEvent)
                          && resolve(library, "mpv_error_string", errorString)
                          && resolve(library, "mpv_get_property", getProperty)
                          && resolve(library, "mpv_command_async", commandAsync);
    if (!complete)
        dlclose(library);
    return complete;
}
