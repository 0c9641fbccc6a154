/*
 * Scans each fed line for RMC and GGA sentences and bracketed records, and hands the resulting Fix
 * values to the sink. A Cursor steps through each sentence's grammar. Sentences with the same time
 * number collect in m_pending, which close() hands out as an 'A' fix (date and position) or a 'V'
 * no-fix (date and time only) when a new time arrives or finish() runs. Bracketed records wait in
 * m_bracketed until finish(), so finish() must be called after the last line is fed.
 */
#include "LuNmeaLog.h"

#include "LuCLocale.h"

#include <cstdlib>
#include <cstring>

namespace {
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isWordChar(char c)
{
    return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// A number from [begin, end) in the C convention; 0 for an empty field.
double number(const char *begin, const char *end)
{
    if (begin >= end)
        return 0;
    char text[64];
    // Text longer than 63 characters is cut to fit the buffer with its terminator; strtod then
    // reads as much of it as forms a number.
    const size_t length = qMin<size_t>(size_t(end - begin), sizeof text - 1);
    std::memcpy(text, begin, length);
    text[length] = '\0';
    return std::strtod(text, nullptr);
}

int integer(const char *begin, const char *end)
{
    long long value = 0;
    for (const char *p = begin; p < end; ++p) {
        // Callers pass only ranges the cursor has already matched as digits, so each step adds 0
        // to 9.
        value = value * 10 + (*p - '0');
        if (value > 1000000000)
            return 1000000000; // a digit run no recorder writes: kept in range
    }
    return int(value);
}

// A cursor over one sentence: each step matches one element of the
// sentence's grammar, or fails and leaves the sentence unmatched.
struct Cursor {
    const char *p;
    const char *end;

    bool ch(char c)
    {
        if (p < end && *p == c) {
            ++p;
            return true;
        }
        return false;
    }
    bool oneOf(const char *set, char &out)
    {
        // *p is tested because strchr finds the set's own terminator, so without the test a NUL
        // byte would match every set.
        if (p < end && *p && std::strchr(set, *p)) {
            out = *p++;
            return true;
        }
        return false;
    }
    const char *digits()
    {
        while (p < end && isDigit(*p))
            ++p;
        return p;
    }
    // hhmmss[.sss]: at least five digits, an optional fraction.
    bool time(int &hour, int &minute, double &seconds, double &value)
    {
        const char *begin = p;
        // Five digits are enough: "12345" gives hour 12, minute 34 and seconds 5, since the
        // seconds are read from begin + 4 up to wherever the digits end.
        if (digits() - begin < 5)
            return false;
        if (ch('.'))
            digits();
        hour = integer(begin, begin + 2);
        minute = integer(begin + 2, begin + 4);
        seconds = number(begin + 4, p);
        // The whole hhmmss.sss is read as one number (123456.00 gives 123456), which sentence
        // compares in order to group the RMC and GGA of one time stamp.
        value = number(begin, p);
        return true;
    }
    // ddmm.mmmm or dddmm.mmmm: digits, a point, digits.
    bool position(double &value)
    {
        const char *begin = p;
        if (digits() == begin || !ch('.'))
            return false;
        const char *fraction = p;
        if (digits() == fraction)
            return false;
        value = number(begin, p);
        return true;
    }
    // An optional decimal: digits, an optional point, digits.
    void decimal(double &value)
    {
        const char *begin = p;
        digits();
        ch('.');
        digits();
        value = number(begin, p);
    }
    // ddmmyy: at least five digits.
    bool date(int &day, int &month, int &year)
    {
        const char *begin = p;
        if (digits() - begin < 5)
            return false;
        day = integer(begin, begin + 2);
        month = integer(begin + 2, begin + 4);
        const int yy = integer(begin + 4, p);
        // Years 70 to 99 fall in the 1900s and the rest in the 2000s: 230521 gives day 23, month
        // 5, year 2021, and 010199 gives year 1999.
        year = yy + (yy >= 70 ? 1900 : 2000);
        return true;
    }
};

void stamp(LuNmeaLog::Fix &f, qint64 timeCode, int year, int month, int day, int hour, int minute, double seconds)
{
    f.timeCode = timeCode;
    f.year = year;
    f.month = month;
    f.day = day;
    f.hour = hour;
    f.minute = minute;
    // A run of digits no recorder writes stays in the range of int.
    f.second = seconds >= 0 && seconds < 1e9 ? int(seconds) : 999999999;
}
}

LuNmeaLog::LuNmeaLog(Sink sink)
    : m_sink(std::move(sink))
{
}

void LuNmeaLog::feed(const char *line, size_t length)
{
    LuCLocale cLocale; // the numbers have a decimal point
    const char *end = line + length;
    for (const char *p = line; p < end; ++p) {
        // A start is '$', two capital letters, three letters, then a comma at p[6]; at least seven
        // bytes must remain so that p[6] lies inside the line.
        if (*p != '$' || end - p < 7 || p[1] < 'A' || p[1] > 'Z' || p[2] < 'A' || p[2] > 'Z' || p[6] != ',')
            continue;
        if (std::memcmp(p + 3, "RMC", 3) != 0 && std::memcmp(p + 3, "GGA", 3) != 0)
            continue;
        // "[time code]" right before the sentence.
        qint64 timeCode = -1;
        if (p > line && p[-1] == ']') {
            const char *open = p - 1;
            while (open > line && isDigit(open[-1]))
                --open;
            // The digits must be non-empty, led by '[' and at most 18 long, which keeps timeCode
            // within qint64.
            if (open > line && open[-1] == '[' && open < p - 1 && p - 1 - open <= 18) {
                timeCode = 0;
                for (const char *d = open; d < p - 1; ++d)
                    timeCode = timeCode * 10 + (*d - '0');
            }
        }
        // The scan goes on from the next byte, so further '$' starts on the same line, even inside
        // this sentence's text, are each tried.
        sentence(p, end, timeCode);
    }
    bracketRecords(line, end);
}

void LuNmeaLog::sentence(const char *begin, const char *end, qint64 timeCode)
{
    // feed passes only RMC or GGA, so the fourth character alone tells them apart.
    const bool rmc = begin[3] == 'R';
    Cursor c{begin + 7, end};
    int hour = 0, minute = 0;
    double seconds = 0, timeValue = 0;
    if (!c.time(hour, minute, seconds, timeValue) || !c.ch(','))
        return; // not a sentence with a time: no fix starts here
    // Only a change of time closes the pending fix, so sentences of one time stamp add to the same
    // Fix; a sentence whose time does not parse leaves it open untouched.
    if (m_pending.open && m_pending.time != timeValue)
        close();
    m_pending.open = true;
    m_pending.time = timeValue;
    Fix &f = m_pending.fix;

    double lat = 0, lon = 0;
    char ns = 0, ew = 0;
    if (rmc) {
        char status = 0;
        // An empty status field parses like 'A'; any other letter stays under the cursor, the next
        // ch(',') fails and the RMC adds nothing.
        const bool noFix = c.p < end && *c.p == 'V';
        if (!noFix)
            c.oneOf("A", status);
        double speed = 0, course = 0;
        int day = 0, month = 0, year = 0;
        if (!noFix && c.ch(',') && c.position(lat) && c.ch(',') && c.oneOf("NS", ns) && c.ch(',') &&
            c.position(lon) && c.ch(',') && c.oneOf("EW", ew) && c.ch(',')) {
            c.decimal(speed);
            if (c.ch(',')) {
                c.decimal(course);
                if (c.ch(',') && c.date(day, month, year)) {
                    stamp(f, timeCode, year, month, day, hour, minute, seconds);
                    f.latitude = lat;
                    f.ns = ns;
                    f.longitude = lon;
                    f.ew = ew;
                    f.speedKnots = speed;
                    f.course = course;
                    m_pending.hasDate = true;
                    m_pending.hasPosition = true;
                }
            }
        } else if (noFix && !m_pending.hasDate) {
            // The date is the ninth field after the time: keep the second.
            const char *field = begin;
            int commas = 0;
            while (field < end && commas < 9)
                if (*field++ == ',')
                    ++commas;
            // Without nine commas or a readable date, the 'V' sentence sets nothing, and the time
            // stamp gives no line unless another sentence completes it.
            Cursor d{field, end};
            int day = 0, month = 0, year = 0;
            if (commas == 9 && d.date(day, month, year)) {
                m_pending.noFix = true;
                stamp(f, timeCode, year, month, day, hour, minute, seconds);
            }
        }
        return;
    }
    // GGA: time, position, a quality of 1 to 6 (or none), satellites,
    // dilution, altitude.
    char quality = 0;
    // Every GGA field up to the altitude must be well formed, but only the position is kept.
    if (!(c.position(lat) && c.ch(',') && c.oneOf("NS", ns) && c.ch(',') && c.position(lon) && c.ch(',') &&
          c.oneOf("EW", ew) && c.ch(',')))
        return;
    // An empty quality passes; a '0' or any other character stays under the cursor, so the next
    // ch(',') fails and the GGA is dropped.
    c.oneOf("123456", quality);
    if (!c.ch(','))
        return;
    c.digits();
    if (!c.ch(','))
        return;
    // The dilution may be empty, ".5", "1", "1." or "1.5"; a lone "." rejects the sentence.
    if (c.p < end && *c.p == '.') {
        ++c.p;
        const char *fraction = c.p;
        if (c.digits() == fraction)
            return;
    } else {
        const char *whole = c.p;
        if (c.digits() != whole && c.ch('.'))
            c.digits();
    }
    if (!c.ch(','))
        return;
    if (c.p < end && *c.p != ',') {
        c.ch('-');
        const char *whole = c.p;
        if (c.digits() == whole)
            return;
        if (c.ch('.'))
            c.digits();
    }
    if (!c.ch(','))
        return;
    f.latitude = lat;
    f.ns = ns;
    f.longitude = lon;
    f.ew = ew;
    // A GGA never sets hasDate, so a time stamp with only GGA sentences gives no line at close.
    m_pending.hasPosition = true;
}

void LuNmeaLog::close()
{
    if (m_pending.open) {
        if (m_pending.hasDate && m_pending.hasPosition) {
            m_pending.fix.status = 'A';
            m_sink(m_pending.fix);
        } else if (m_pending.noFix) {
            // The no-fix line keeps its date and time but drops any position, speed or course a
            // sentence of the same time added.
            Fix f = m_pending.fix;
            f.status = 'V';
            f.latitude = f.longitude = 0;
            f.ns = 'N';
            f.ew = 'E';
            f.speedKnots = f.course = 0;
            m_sink(f);
        }
    }
    // Reset even after an incomplete group is discarded, so nothing from one time stamp carries
    // into the next.
    m_pending = Pending();
}

void LuNmeaLog::bracketRecords(const char *line, const char *end)
{
    static const char Marker[] = "[1][";
    if (end - line < 16)
        return;
    // The search starts 12 bytes in so that the twelve-digit stamp fits before the marker; 16
    // bytes are the least that hold a stamp and the marker.
    for (const char *p = line + 12; end - p >= 4; ++p) {
        if (std::memcmp(p, Marker, 4) != 0)
            continue;
        const char *stamp = p - 12;
        // The stamp must start the line or follow a non-word character, so the last twelve digits
        // of a longer run are not taken as a stamp.
        bool ok = stamp == line || !isWordChar(stamp[-1]);
        for (int i = 0; ok && i < 12; ++i)
            ok = isDigit(stamp[i]);
        if (!ok)
            continue;
        Cursor c{p + 3, end};
        char ns = 0, ew = 0;
        if (!(c.ch('[') && c.oneOf("NS", ns) && c.ch(']') && c.ch('[')))
            continue;
        const char *lat = c.p;
        if (c.digits() - lat != 8 || !c.ch(']') || !c.ch('[') || !c.oneOf("EW", ew) || !c.ch(']') || !c.ch('['))
            continue;
        const char *lon = c.p;
        if (c.digits() - lon != 9 || !c.ch(']') || !c.ch('['))
            continue;
        char sign = 0;
        c.oneOf("+-", sign);
        c.digits();
        if (!c.ch(']') || !c.ch('['))
            continue;
        const char *kmh = c.p;
        const char *kmhEnd = c.digits();
        if (!c.ch(']') || !c.ch('['))
            continue;
        const char *course = c.p;
        const char *courseEnd = c.digits();
        if (!c.ch(']') || !c.ch('['))
            continue;
        c.ch('C');
        c.digits();
        if (!c.ch(']'))
            continue;
        // At least one signed three-digit acceleration value.
        const char *value = c.p;
        if (!(end - value >= 4 && (value[0] == '+' || value[0] == '-') && isDigit(value[1]) && isDigit(value[2]) &&
              isDigit(value[3])))
            continue;
        Fix f;
        f.status = 'A';
        f.year = 2000 + integer(stamp, stamp + 2);
        f.month = integer(stamp + 2, stamp + 4);
        f.day = integer(stamp + 4, stamp + 6);
        f.hour = integer(stamp + 6, stamp + 8);
        f.minute = integer(stamp + 8, stamp + 10);
        f.second = integer(stamp + 10, stamp + 12);
        // Eight digits ddmmmmmm become ddmm.mmmm: 48070380 gives 48 * 100 + 70380 / 10000 =
        // 4807.038.
        f.latitude = integer(lat, lat + 2) * 100.0 + integer(lat + 2, lat + 8) / 10000.0;
        f.ns = ns;
        f.longitude = integer(lon, lon + 3) * 100.0 + integer(lon + 3, lon + 9) / 10000.0;
        f.ew = ew;
        // km/h to knots: 100 km/h gives about 54.0 knots.
        f.speedKnots = integer(kmh, kmhEnd) / 1.852;
        f.course = integer(course, courseEnd);
        m_bracketed.push_back(f);
        // After the loop's ++p, the search resumes where the acceleration values begin, so the
        // record's own fields are not searched again for a marker.
        p = c.p - 1;
    }
}

void LuNmeaLog::finish()
{
    close();
    for (const Fix &f : m_bracketed)
        m_sink(f);
    // Both m_pending and m_bracketed end empty, so a second finish() hands out nothing.
    m_bracketed.clear();
}

bool LuNmeaLog::firstFix(const char *text, size_t length, Fix &fix)
{
    bool got = false;
    // The sink keeps only the first fix, but the whole text is still parsed; a bracketed fix comes
    // first only when the text gives no NMEA fix or no-fix.
    LuNmeaLog log([&](const Fix &n) {
        if (!got) {
            fix = n;
            got = true;
        }
    });
    log.feed(text, length);
    log.finish();
    return got;
}

LuTrackFix LuNmeaLog::trackFix(const Fix &n)
{
    LuTrackFix f;
    f.status = n.status;
    f.year = n.year;
    f.month = n.month;
    f.day = n.day;
    f.hour = n.hour;
    f.minute = n.minute;
    f.second = n.second;
    f.latitude = n.latitude;
    f.ns = n.ns;
    f.longitude = n.longitude;
    f.ew = n.ew;
    f.speedKnots = n.speedKnots;
    f.course = n.course;
    return f;
}
