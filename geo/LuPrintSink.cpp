/*
 * Holds the target in a relaxed atomic so any thread may switch or read it. print formats to
 * stdout or stderr under a temporary C locale, or does nothing when the target is Drop.
 */
#include "LuPrintSink.h"

#include "LuCLocale.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {
std::atomic<int> g_target{LuPrintSink::Stdout};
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
    std::vfprintf(t == Stderr ? stderr : stdout, format, args);
    va_end(args);
}
