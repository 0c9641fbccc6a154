#include "LuGPSModel.h"

#include "LuCLocale.h"
#include "LuChinaLocation.h"
#include "LuFixRange.h"
#include "LuTrackLine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// The status, latitude letter and longitude letter of a line whose NUL bytes
// would otherwise end it: the status is byte 0, the letters the third and
// fifth comma-separated fields. NUL bytes anywhere else still end the line.
QByteArray withoutNulLetters(const char *line, int length)
{
    QByteArray text(line, length);
    if (!text.isEmpty() && text[0] == '\0')
        text[0] = 'V';
    int field = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == ',') {
            ++field;
            continue;
        }
        if (text[i] == '\n')
            break;
        if (text[i] == '\0' && (field == 2 || field == 4))
            text[i] = field == 2 ? 'N' : 'E';
    }
    return text;
}
}

LuGPSModel::LuGPSModel(const char *line, int length)
{
    if (!line || length <= 0)
        return;
    const void *nul = std::memchr(line, '\0', size_t(length));
    if (!nul) {
        *this = LuGPSModel(QByteArray(line, length).constData());
        return;
    }
    *this = LuGPSModel(withoutNulLetters(line, length).constData());
}

namespace {
// The capital of a small letter, any other byte as it is.
char capital(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// The minutes of a ddmm.mmmm field below 60, the field unsigned. A value no
// position has (not a number, beyond the globe) is inRange()'s to refuse.
bool wholeMinutes(double value)
{
    if (!(value >= -18060.0 && value <= 18060.0))
        return true;
    if (value < 0.0)
        return false;
    double degrees, minutes;
    LuFixRange::split(value, degrees, minutes);
    return minutes < 60.0;
}
}

LuGPSModel::LuGPSModel(const char *line)
{
    if (!line || !*line)
        return;
    LuCLocale cLocale;

    double rawLat = 0;
    double rawLon = 0;
    const bool positioned = read(line, rawLat, rawLon);
    // Read as the writer writes now: small letters as capitals, and a line
    // whose status, hemispheres or minutes are off the grammar (tracks cached
    // by older builds copied any byte a record held) or that ends before its
    // position no fix. The reader negates only 'S' and 'W'; a 'w' taken as
    // it stands, or 99 minutes taken for a degree and a half, would put the
    // fix somewhere it never was.
    m_status = capital(m_status);
    m_ns = capital(m_ns);
    m_ew = capital(m_ew);
    const bool onGrammar = (m_status == 'A' || m_status == 'V') && positioned && (m_ns == 'N' || m_ns == 'S')
        && (m_ew == 'E' || m_ew == 'W') && wholeMinutes(rawLat) && wholeMinutes(rawLon);
    if (!onGrammar) {
        m_status = 'V';
        m_ns = 'N';
        m_ew = 'E';
        rawLat = 0;
        rawLon = 0;
    }

    double lat = nmeaToDegrees(rawLat);
    double lon = nmeaToDegrees(rawLon);
    if (m_ew == 'W')
        lon = -lon;
    if (m_ns == 'S')
        lat = -lat;
    m_wgsLatitude = m_mapLatitude = lat;
    m_wgsLongitude = m_mapLongitude = lon;

    const LuChinaLocation *china = LuChinaLocation::instance();
    china->convert_wgs84_to_gcj02(m_mapLongitude, m_mapLatitude, m_mapLongitude, m_mapLatitude);
    china->convert_gcj02_to_bd09(m_mapLongitude, m_mapLatitude, m_mapLongitude, m_mapLatitude);

    // As the extraction writes them now: a speed or course no vehicle has
    // (older builds wrote 1e27 knots, and speeds below 0) is 0, the position
    // kept.
    m_speedKnots = static_cast<float>(LuFixRange::speedOrZero(m_speedKnots));
    m_course = static_cast<float>(LuFixRange::courseOrZero(m_course));
    m_speedKmh = static_cast<float>(static_cast<double>(m_speedKnots) * 1.852);
    m_speedMph = static_cast<float>(static_cast<double>(m_speedKnots) * 1.150779);
}

bool LuGPSModel::read(const char *line, double &rawLat, double &rawLon)
{
    m_status = line[0];
    // The date-time field is every character up to the first comma; an empty
    // field ends the reading. At most 15 characters are kept, but the fields
    // after a longer one are still read.
    const char *field = line + 1;
    const char *comma = std::strchr(field, ',');
    const size_t length = comma ? static_cast<size_t>(comma - field) : std::strlen(field);
    if (length == 0)
        return false;
    std::memcpy(m_dateTime, field, length < 15 ? length : 15);
    if (!comma)
        return false;
    const int fields = std::sscanf(comma + 1, "%lf,%c,%lf,%c,%f,%f,%d,%d,%d", &rawLat, &m_ns, &rawLon, &m_ew,
                                   &m_speedKnots, &m_course, &m_gx, &m_gy, &m_gz);
    return fields >= 4;
}

bool LuGPSModel::inRange() const
{
    return LuFixRange::position(m_wgsLatitude, m_wgsLongitude);
}

LuGPSModel LuGPSModel::withoutFix() const
{
    LuGPSModel empty;
    empty.m_status = 'V';
    std::memcpy(empty.m_dateTime, m_dateTime, sizeof m_dateTime);
    empty.m_gsensorResolution = m_gsensorResolution;
    return empty;
}

double LuGPSModel::nmeaToDegrees(double value)
{
    const double q = value / 100.0;
    // Whole degrees after rounding to eight decimals, so 3959.99999999 does
    // not lose a degree to binary representation.
    char text[400];
    std::snprintf(text, sizeof text, "%.8f", q);
    const double degrees = std::trunc(std::strtod(text, nullptr));
    return (q - degrees) * 100.0 / 60.0 + degrees;
}

QString LuGPSModel::timeText() const
{
    return QString::fromLatin1(m_dateTime);
}

QDateTime LuGPSModel::dateTime() const
{
    return QDateTime::fromString(timeText(), QStringLiteral("yyyyMMddHHmmss"));
}

QString LuGPSModel::pointText(double lon, double lat)
{
    return QStringLiteral("{lng:%1,lat:%2}").arg(lon, 0, 'f', 6).arg(lat, 0, 'f', 6);
}

float LuGPSModel::scaled(int raw) const
{
    if (m_gsensorResolution)
        return static_cast<float>(raw) * 0.000244140625f;
    // The unit every layout's lines are written in.
    return static_cast<float>(raw / double(LuTrackFix::CountsPerG));
}
