#pragma once

#include <cstddef>

// Numbers in text fields read as the player's Qt code reads a QByteArray's
// (toDouble, toInt), without Qt: the extractor alone links no Qt Core.
// Decimal only, in the C convention whatever the locale.
class LuNumberText
{
public:
    // Leading and trailing ASCII white space is allowed (white space alone
    // reads as 0); the rest must be a
    // whole decimal number ([sign] digits [. digits] [e [sign] digits]),
    // "nan", "inf", "+inf" or "-inf". Fails (ok false, 0) on anything else
    // and on underflow; on overflow gives the infinity with ok false.
    static double toDouble(const char *text, size_t size, bool *ok = nullptr);
    // Reads up to the first NUL: leading and trailing white space, an
    // optional sign, decimal digits, within int. Fails with 0.
    static int toInt(const char *text, size_t size, bool *ok = nullptr);
    static long long toLongLong(const char *text, size_t size, bool *ok = nullptr);
};
