/*
 * Checks one track line against the strict form. A Cursor walks the text left to right within its
 * bounds, since the text need not end in NUL. matches() chains the Cursor's calls field by field
 * and stops at the first one that fails. It then checks the parsed position, speed and course
 * against LuFixRange.
 */
#include "LuTrackGrammar.h"

#include "LuFixRange.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {
class Cursor
{
public:
    Cursor(const char *p, size_t n)
        : m_p(p)
        , m_end(p + n)
    {
    }
    bool atEnd() const { return m_p == m_end; }
    // One of the capitals in `letters`.
    bool oneOf(const char *letters)
    {
        // The NUL test is needed because strchr also finds the terminator of `letters`, so a NUL
        // byte would otherwise pass as a capital.
        if (atEnd() || *m_p == '\0' || !std::strchr(letters, *m_p))
            return false;
        ++m_p;
        return true;
    }
    bool literal(const char *s)
    {
        for (; *s; ++s, ++m_p)
            if (atEnd() || *m_p != *s)
                return false;
        return true;
    }
    // Exactly `count` digits, or at least one when `count` is 0.
    int digits(int count)
    {
        int n = 0;
        while (!atEnd() && *m_p >= '0' && *m_p <= '9' && (count == 0 || n < count)) {
            ++m_p;
            ++n;
        }
        return n;
    }
    // Digits, with `decimals` of them after a point when above 0, led by a
    // minus sign when `sign` allows one; its value through `value`.
    bool number(int decimals, bool sign, double &value)
    {
        const char *start = m_p;
        if (sign && !atEnd() && *m_p == '-')
            ++m_p;
        if (digits(0) == 0)
            return false;
        if (decimals > 0 && (!literal(".") || digits(decimals) != decimals))
            return false;
        // A digit right after the expected decimals means there are too many of them; with 6
        // decimals, "12.1234567" is refused here.
        if (!atEnd() && *m_p >= '0' && *m_p <= '9')
            return false;
        // The span is copied because the line need not end in NUL, so strtod could otherwise read
        // past it into the next line.
        value = std::strtod(std::string(start, size_t(m_p - start)).c_str(), nullptr);
        return true;
    }

private:
    const char *m_p;
    const char *m_end;
};
}

bool LuTrackGrammar::matches(const char *line, size_t length)
{
    Cursor c(line, length);
    double latitude, longitude, speed, course, g;
    if (!c.oneOf("AV") || c.digits(14) != 14 || !c.literal(",") || !c.number(6, false, latitude) ||
        !c.literal(",") || !c.oneOf("NS") || !c.literal(",") || !c.number(6, false, longitude) || !c.literal(",") ||
        !c.oneOf("EW") || !c.literal(",") || !c.number(2, false, speed) || !c.literal(",") ||
        !c.number(2, true, course))
        return false;
    // The three G values are whole numbers of either sign, and each must fit in an int.
    for (int i = 0; i < 3; ++i)
        if (!c.literal(",") || !c.number(0, true, g) || g < -2147483648.0 || g > 2147483647.0)
            return false;
    // Only the transport-stream tail may follow the third G value; anything else after it fails
    // the line.
    if (!c.atEnd() && !c.literal(",0.000000"))
        return false;
    return c.atEnd() && LuFixRange::nmea(latitude, 90.0) && LuFixRange::nmea(longitude, 180.0) &&
        LuFixRange::speedKnots(speed) && LuFixRange::course(course);
}
