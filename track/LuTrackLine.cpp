#include "LuTrackLine.h"


#include <charconv>
#include <cmath>
#include <string>

namespace {
// The line is built with std::to_chars, which gives exactly the digits of
// printf's "%f", "%.2f" and "%d" (correctly rounded, C locale), without
// printf's format parsing and locale look-ups: formatting was most of an
// extraction's cost.
class LineBuilder
{
public:
    void put(char c) { m_text.push_back(c); }
    void put(const char *s) { m_text.append(s); }
    // "%.<digits>d": at least `digits` digits after the sign.
    void integer(int value, int digits = 1)
    {
        char buffer[16];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
        const char *first = buffer;
        if (*first == '-') {
            m_text.push_back('-');
            ++first;
        }
        for (long n = r.ptr - first; n < digits; ++n)
            m_text.push_back('0');
        m_text.append(first, size_t(r.ptr - first));
    }
    // "%.<precision>f"
    void fixed(double value, int precision)
    {
        char buffer[400]; // the largest double has 309 digits before the point
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
        m_text.append(buffer, size_t(r.ptr - buffer));
    }
    QByteArray text() const { return QByteArray(m_text.data(), int(m_text.size())); }

private:
    std::string m_text;
};
}

QByteArray LuTrackLine::format(Style style, const LuTrackFix &fix)
{
    LineBuilder b;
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
    return b.text();
}

double LuTrackFix::toNmea(double degrees, char &letter, char positive, char negative)
{
    letter = degrees < 0 ? negative : positive;
    const double a = std::fabs(degrees);
    const double whole = std::floor(a);
    return whole * 100.0 + (a - whole) * 60.0;
}
