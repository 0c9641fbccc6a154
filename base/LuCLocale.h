#pragma once

#include <locale.h>

// Switches the calling thread to the C locale for as long as it lives.
// Track lines and the core's printf diagnostics are comma separated, so a
// desktop whose decimal separator is a comma must never leak into them.
// Thread-local (uselocale), so other threads and the process locale are untouched.
class LuCLocale
{
public:
    LuCLocale();
    ~LuCLocale();
    LuCLocale(const LuCLocale &) = delete;
    LuCLocale &operator=(const LuCLocale &) = delete;

private:
    locale_t m_previous;
};
