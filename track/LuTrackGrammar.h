#pragma once

#include <cstddef>

// The strict form of one track line, as LuTrackLine writes it: 'A' or 'V',
// fourteen digits, a latitude with six decimals and 'N' or 'S', a longitude
// with six decimals and 'E' or 'W' (their minutes below 60), a speed from 0
// up and a course of either sign with two decimals, three integers, for
// transport streams ",0.000000", and the values where a fix can lie
// (LuFixRange). The player's reader is lenient
// (it reads what it can of any text); this is the judge of what the
// extraction may write, whatever a recording holds.
class LuTrackGrammar
{
public:
    // `line` without its line feed.
    static bool matches(const char *line, size_t length);
};
