#include "LuCLocale.h"

namespace {
locale_t cLocale()
{
    // Created once and kept for the life of the process.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}
}

LuCLocale::LuCLocale()
    : m_previous(uselocale(cLocale()))
{
}

LuCLocale::~LuCLocale()
{
    uselocale(m_previous);
}
