/*
 * Opens the libmpv shared object with dlopen on first use and fills the loader's function pointers
 * from its symbols. instance() builds the single loader and keeps it only when every symbol
 * resolved. The reason for a failure, from dlerror or from the first missing symbol, stays in
 * g_loadError for loadError(). openInstead() changes the file name only if it is called before the
 * load.
 */
#include "LuMpvLibrary.h"

#include "LuLog.h"

#include <QByteArray>
#include <QtDebug>

#include <dlfcn.h>

namespace {
// The file name chosen by the build; openInstead replaces it.
const char *g_soname = DRAVELO_MPV_SONAME;
QByteArray g_loadError;

template <typename Function>
bool resolve(void *library, const char *name, Function &target)
{
    target = reinterpret_cast<Function>(dlsym(library, name));
    if (!target) {
        qCWarning(lcPlayer) << "LuMpvLibrary" << "libmpv lacks" << name;
        g_loadError = QByteArray(g_soname) + " lacks " + name;
    }
    return target != nullptr;
}
}

const char *LuMpvLibrary::loadError()
{
    return g_loadError.constData();
}

void LuMpvLibrary::openInstead(const char *soname)
{
    g_soname = soname;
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
    // RTLD_NOW resolves the library's own dependencies at open time, so a broken one fails here
    // and not at a later call; RTLD_LOCAL keeps its symbols from other libraries.
    void *library = dlopen(g_soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        g_loadError = dlerror();
        qCWarning(lcPlayer) << "LuMpvLibrary" << "cannot open" << g_soname << g_loadError;
        return false;
    }
    // The && chain stops at the first missing name, so only that one is logged and kept as the
    // error.
    const bool complete = resolve(library, "mpv_create", create) && resolve(library, "mpv_initialize", initialize)
                          && resolve(library, "mpv_terminate_destroy", terminateDestroy)
                          && resolve(library, "mpv_set_option", setOption)
                          && resolve(library, "mpv_set_option_string", setOptionString)
                          && resolve(library, "mpv_observe_property", observeProperty)
                          && resolve(library, "mpv_set_wakeup_callback", setWakeupCallback)
                          && resolve(library, "mpv_wait_event", waitEvent)
                          && resolve(library, "mpv_error_string", errorString)
                          && resolve(library, "mpv_get_property", getProperty)
                          && resolve(library, "mpv_command_async", commandAsync)
                          && resolve(library, "mpv_set_property_async", setPropertyAsync)
                          && resolve(library, "mpv_get_property_async", getPropertyAsync);
    if (!complete)
        dlclose(library);
    return complete;
}
