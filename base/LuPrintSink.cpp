/*
 * The target and handler live in process-wide atomics, so any thread may print while another
 * changes them. print reads the target once, then formats under the C locale, either into a buffer
 * for the handler or straight onto a standard stream.
 */
#include "LuPrintSink.h"

#include "LuCLocale.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {
std::atomic<int> g_target{LuPrintSink::Stdout};
std::atomic<LuPrintSink::TextHandler> g_handler{nullptr};
}

void LuPrintSink::setHandler(TextHandler handler)
{
    g_handler.store(handler, std::memory_order_relaxed);
    // A null handler drops all text.
    setTarget(handler ? Handler : Drop);
}

void LuPrintSink::setTarget(Target target)
{
    g_target.store(target, std::memory_order_relaxed);
}

LuPrintSink::Target LuPrintSink::target()
{
    return static_cast<Target>(g_target.load(std::memory_order_relaxed));
}

void LuPrintSink::print(const char *format, ...)
{
    const Target t = target();
    if (t == Drop)
        return;
    LuCLocale cLocale;
    va_list args;
    va_start(args, format);
    if (t == Handler) {
        char text[1024];
        // Text past 1023 bytes is cut off; vsnprintf still ends it with a NUL.
        std::vsnprintf(text, sizeof text, format, args);
        // Loaded again, so a handler cleared in the meantime is not called.
        if (const TextHandler handler = g_handler.load(std::memory_order_relaxed))
            handler(text);
    } else {
        std::vfprintf(t == Stderr ? stderr : stdout, format, args);
    }
    va_end(args);
}
