#include "LuTrackLine.h"

#include "LuFixRange.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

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
        if (!exactFixed(value, precision))
            m_end = std::to_chars(m_end, m_end + 400, value, std::chars_format::fixed, precision).ptr;
    }
    int length() const { return int(m_end - m_begin); }

private:
    // The same digits for the values a track holds (under 2^40, at most 6
    // places), in integers: value = m * 2^e exactly, so value * 10^p is
    // m * 10^p (under 2^73) shifted, rounded half to even on the exact
    // remainder as printf rounds. A quarter of a whole extraction went to
    // the general path.
    bool exactFixed(double value, int precision)
    {
        static const unsigned Powers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
        if (precision < 0 || precision > 6)
            return false;
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        const int biased = int(bits >> 52 & 0x7ff);
        uint64_t mantissa = bits & ((uint64_t(1) << 52) - 1);
        if (biased == 0x7ff || biased > 1023 + 39)
            return false; // not finite, or too large
        if (biased != 0)
            mantissa |= uint64_t(1) << 52;
        const int shift = 1075 - (biased == 0 ? 1 : biased); // value = mantissa / 2^shift
        const unsigned scale = Powers[precision];
        unsigned __int128 scaled = (unsigned __int128)mantissa * scale;
        uint64_t q;
        if (shift <= 0) {
            q = uint64_t(scaled << -shift);
        } else if (shift > 100) {
            q = 0; // below 2^-27 even after scaling: rounds to 0
        } else {
            q = uint64_t(scaled >> shift);
            const unsigned __int128 rest = scaled - ((unsigned __int128)q << shift);
            const unsigned __int128 half = (unsigned __int128)1 << (shift - 1);
            if (rest > half || (rest == half && (q & 1)))
                ++q;
        }
        if (bits >> 63)
            put('-');
        char digits[24];
        const uint64_t whole = q / scale;
        char *end = std::to_chars(digits, digits + sizeof digits, whole).ptr;
        for (const char *d = digits; d < end; ++d)
            put(*d);
        if (precision > 0) {
            put('.');
            uint64_t fraction = q % scale;
            char *at = m_end + precision;
            for (int i = 0; i < precision; ++i, fraction /= 10)
                *--at = char('0' + fraction % 10);
            m_end += precision;
        }
        return true;
    }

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

namespace {
// The capital of a small letter among `allowed`'s capitals, or NUL.
char oneOf(char letter, const char *allowed)
{
    const char capital = (letter >= 'a' && letter <= 'z') ? char(letter - 'a' + 'A') : letter;
    for (const char *a = allowed; *a; ++a)
        if (capital == *a)
            return capital;
    return '\0';
}

// A position whose minutes print as 60.000000 (59.9999995 and up) as the
// next whole degree: the line would hold no place otherwise. The printed
// minutes are those of the value less its whole hundreds, which is exact.
double carried(double value)
{
    double degrees, minutes;
    LuFixRange::split(value, degrees, minutes);
    if (minutes < 59.999999)
        return value;
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, minutes, std::chars_format::fixed, 6);
    return r.ptr - text >= 3 && std::memcmp(text, "60.", 3) == 0 ? (degrees + 1.0) * 100.0 : value;
}
}

bool LuTrackLine::lettersAsWritten(char &status, char &ns, char &ew)
{
    status = oneOf(status, "AV");
    ns = oneOf(ns, "NS");
    ew = oneOf(ew, "EW");
    if (status && ns && ew)
        return true;
    status = 'V';
    ns = 'N';
    ew = 'E';
    return false;
}

LuTrackFix LuTrackLine::asWritten(const LuTrackFix &fix)
{
    LuTrackFix w = fix;
    if (!lettersAsWritten(w.status, w.ns, w.ew)) {
        w.latitude = 0;
        w.longitude = 0;
    }
    w.latitude = carried(w.latitude);
    w.longitude = carried(w.longitude);
    w.speedKnots = LuFixRange::speedOrZero(fix.speedKnots);
    w.course = LuFixRange::courseOrZero(fix.course);
    return w;
}

bool LuTrackLine::inRange(Style style, const LuTrackFix &fix)
{
    const int maxYear = style == FourDigitYear ? 9999 : 99;
    if (fix.year < 0 || fix.year > maxYear)
        return false;
    for (int v : {fix.month, fix.day, fix.hour, fix.minute, fix.second})
        if (v < 0 || v > 99)
            return false;
    return LuFixRange::nmea(fix.latitude, 90.0) && LuFixRange::nmea(fix.longitude, 180.0);
}

int LuTrackFix::gCounts(double g)
{
    const double counts = g * CountsPerG;
    return std::isfinite(counts) && std::fabs(counts) < 2.0e9 ? int(std::lround(counts)) : 0;
}

void LuTrackFix::setEpochTime(long long seconds)
{
    long long days = seconds / 86400, rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Counted in 400-year eras from 0000-03-01, so that each leap day ends
    // its year.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int d = int(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const int mo = int(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    const int y = int(yearOfEra + era * 400 + (mo <= 2 ? 1 : 0));
    setTime(y, mo, d, int(rest / 3600), int(rest / 60 % 60), int(rest % 60));
}

double LuTrackFix::toNmea(double degrees, char &letter, char positive, char negative)
{
    letter = degrees < 0 ? negative : positive;
    const double a = std::fabs(degrees);
    const double whole = std::floor(a);
    return whole * 100.0 + (a - whole) * 60.0;
}
