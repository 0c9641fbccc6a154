#include "LuTrackLine.h"


#include <charconv>
#include <cmath>

namespace {
// The line is built with std::to_chars, which gives exactly the digits of
// printf's "%f", "%.2f" and "%d" (correctly rounded, C locale), without
// printf's format parsing and locale look-ups: formatting was most of an
// extraction's cost.
class LineBuilder
{
public:
    explicit LineBuilder(char *buffer)
        : m_begin(buffer)
        , m_end(buffer)
    {
    }
    void put(char c) { *m_end++ = c; }
    void put(const char *s)
    {
        while (*s)
            *m_end++ = *s++;
    }
    // "%.<digits>d": at least `digits` digits after the sign.
    void integer(int value, int digits = 1)
    {
        char buffer[16];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
        const char *first = buffer;
        if (*first == '-') {
            put('-');
            ++first;
        }
        for (long n = r.ptr - first; n < digits; ++n)
            put('0');
        while (first < r.ptr)
            put(*first++);
    }
    // "%.<precision>f"; the largest double has 309 digits before the point,
    // so a line of four of them and the rest stays under MaxLength.
    void fixed(double value, int precision)
    {
        m_end = std::to_chars(m_end, m_end + 400, value, std::chars_format::fixed, precision).ptr;
    }
    int length() const { return int(m_end - m_begin); }

private:
    char *m_begin;
    char *m_end;
};
}

int LuTrackLine::format(Style style, const LuTrackFix &fix, char *buffer)
{
    LineBuilder b(buffer);
    b.put(letterOr(fix.status, 'V'));
    if (style == FourDigitYear) {
        b.integer(fix.year, 4);
    } else {
        b.put("20");
        b.integer(fix.year, 2);
    }
    for (int v : {fix.month, fix.day, fix.hour, fix.minute, fix.second})
        b.integer(v, 2);
    b.put(',');
    b.fixed(fix.latitude, 6);
    b.put(',');
    b.put(letterOr(fix.ns, 'N'));
    b.put(',');
    b.fixed(fix.longitude, 6);
    b.put(',');
    b.put(letterOr(fix.ew, 'E'));
    b.put(',');
    b.fixed(fix.speedKnots, 2);
    b.put(',');
    b.fixed(fix.course, 2);
    for (int g : {fix.gx, fix.gy, fix.gz}) {
        b.put(',');
        b.integer(g);
    }
    if (style == TransportStream)
        b.put(",0.000000");
    b.put('\n');
    return b.length();
}

QByteArray LuTrackLine::format(Style style, const LuTrackFix &fix)
{
    char buffer[MaxLength];
    return QByteArray(buffer, format(style, fix, buffer));
}

double LuTrackFix::toNmea(double degrees, char &letter, char positive, char negative)
{
    letter = degrees < 0 ? negative : positive;
    const double a = std::fabs(degrees);
    const double whole = std::floor(a);
    return whole * 100.0 + (a - whole) * 60.0;
}
