#include "LuRecordingName.h"

#include <QDate>
#include <QDir>

#include <iterator>
#include <limits>

namespace {
constexpr int kLongStamp = 14; // yyyyMMddHHmmss
constexpr int kShortStamp = 12; // yyMMddHHmmss
constexpr qint64 kJulianDayOf1970 = 2440588;
constexpr qint64 kDay = 86400;

struct Marker {
    const char *text;
    int channel;
};

// The extensions each marker family is written with, letter case as the
// recorders write it: a marker in another case is no marker.
const char *const kLetterExtensions[] = {".MP4", ".mp4", ".mov", ".MOV", ".avi", ".AVI", ".TS", ".ts"};
const char *const kNumberedExtensions[] = {".MP4", ".MOV"};
const Marker kLetterMarkers[] = {{"A", 1}, {"B", 2}, {"C", 3}};
const Marker kNumberedMarkers[] = {{"00", 1}, {"01_b", 2}, {"02_c", 3}};

struct Stamp {
    int begin = 0;
    int end = 0;
    qint64 seconds = 0;
    bool shortForm = false;
};

bool isDigit(const QString &s, int i)
{
    return i >= 0 && i < s.size() && s.at(i) >= QLatin1Char('0') && s.at(i) <= QLatin1Char('9');
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char('_') || c == QLatin1Char('-');
}

int number(const int *digits, int count)
{
    int n = 0;
    for (int i = 0; i < count; ++i)
        n = n * 10 + digits[i];
    return n;
}

bool toSeconds(const int *d, int count, qint64 &seconds)
{
    const int year = count == kLongStamp ? number(d, 4) : 2000 + number(d, 2);
    const int *rest = d + (count == kLongStamp ? 4 : 2);
    const QDate date(year, number(rest, 2), number(rest + 2, 2));
    const int hour = number(rest + 4, 2);
    const int minute = number(rest + 6, 2);
    const int second = number(rest + 8, 2);
    if (year < 1970 || !date.isValid() || hour > 23 || minute > 59 || second > 59)
        return false;
    seconds = (date.toJulianDay() - kJulianDayOf1970) * kDay + hour * 3600 + minute * 60 + second;
    return true;
}

// The stamp whose digit run starts at `start`: digit groups joined by single
// '_' or '-' until 14 digits, or 12 when the groups go on past 14.
bool stampAt(const QString &name, int start, Stamp &stamp)
{
    int digits[kLongStamp];
    int count = 0;
    int at = start;
    int shortEnd = -1;
    for (;;) {
        while (isDigit(name, at)) {
            if (count == kLongStamp) {
                count = kLongStamp + 1;
                break;
            }
            digits[count++] = name.at(at).unicode() - '0';
            ++at;
        }
        if (count == kShortStamp)
            shortEnd = at;
        if (count >= kLongStamp)
            break;
        if (!(at < name.size() && isSeparator(name.at(at)) && isDigit(name, at + 1)))
            break;
        ++at;
    }
    if (count == kLongStamp && toSeconds(digits, kLongStamp, stamp.seconds)) {
        stamp.end = at;
    } else if (shortEnd >= 0 && toSeconds(digits, kShortStamp, stamp.seconds)) {
        stamp.end = shortEnd;
        stamp.shortForm = true;
    } else {
        return false;
    }
    stamp.begin = start;
    return true;
}

bool findStamp(const QString &name, Stamp &stamp)
{
    for (int i = 0; i < name.size(); ++i)
        if (isDigit(name, i) && !isDigit(name, i - 1) && stampAt(name, i, stamp))
            return true;
    return false;
}

// The marker `name` ends with, as written there ("A.MP4"), and its channel.
int findMarker(const QString &name, QString &marker)
{
    const auto tryFamily = [&](const Marker *markers, const char *const *extensions, int extensionCount) {
        for (int e = 0; e < extensionCount; ++e) {
            const QLatin1String extension(extensions[e]);
            if (!name.endsWith(extension))
                continue;
            const QStringRef stem = name.leftRef(name.size() - extension.size());
            for (int m = 0; m < 3; ++m)
                if (stem.endsWith(QLatin1String(markers[m].text))) {
                    marker = name.right(int(qstrlen(markers[m].text)) + extension.size());
                    return markers[m].channel;
                }
        }
        return 0;
    };
    const int channel = tryFamily(kLetterMarkers, kLetterExtensions, int(std::size(kLetterExtensions)));
    return channel != 0 ? channel : tryFamily(kNumberedMarkers, kNumberedExtensions, int(std::size(kNumberedExtensions)));
}

// The marker of `channel` in the family and with the extension of `marker`.
QString markerOf(int channel, const QString &marker)
{
    const bool numbered = marker.at(0).isDigit();
    const Marker &m = (numbered ? kNumberedMarkers : kLetterMarkers)[channel - 1];
    const int dot = marker.lastIndexOf(QLatin1Char('.'));
    return QLatin1String(m.text) + marker.mid(dot);
}

// A recorder's sequence number: plain decimal digits, within int; -1 for
// anything else (a sign, a space, a number past the range).
int sequenceNumber(const QString &text)
{
    if (text.isEmpty())
        return -1;
    qint64 n = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        n = n * 10 + (c.unicode() - '0');
        if (n > std::numeric_limits<int>::max())
            return -1;
    }
    return int(n);
}

bool allDigits(const QString &text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !text.isEmpty();
}

// `shape` (a stamp as the name writes it) with its digits replaced by those
// of `seconds`; a null string when the form cannot hold that time, or it
// would not read back as a stamp.
QString writeStamp(const QString &shape, bool shortForm, qint64 seconds)
{
    qint64 days = seconds / kDay;
    qint64 inDay = seconds % kDay;
    if (inDay < 0) {
        inDay += kDay;
        --days;
    }
    const QDate date = QDate::fromJulianDay(days + kJulianDayOf1970);
    const int year = date.year();
    if (shortForm ? year < 2000 || year > 2099 : year < 1970 || year > 9999)
        return QString();
    const QString digits = QStringLiteral("%1%2%3%4%5%6")
                               .arg(shortForm ? year - 2000 : year, shortForm ? 2 : 4, 10, QLatin1Char('0'))
                               .arg(date.month(), 2, 10, QLatin1Char('0'))
                               .arg(date.day(), 2, 10, QLatin1Char('0'))
                               .arg(int(inDay / 3600), 2, 10, QLatin1Char('0'))
                               .arg(int(inDay / 60 % 60), 2, 10, QLatin1Char('0'))
                               .arg(int(inDay % 60), 2, 10, QLatin1Char('0'));
    QString out = shape;
    int next = 0;
    for (QChar &c : out)
        if (c.isDigit())
            c = digits.at(next++);
    return out;
}
}

LuRecordingName::LuRecordingName(const QString &path)
{
    const int slash = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QDir::separator()));
    m_folder = path.left(slash + 1);
    m_fileName = path.mid(slash + 1);
    const QString &name = m_fileName;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot >= 0 ? name.mid(dot).toUpper() : QString();

    Stamp stamp;
    m_hasStamp = findStamp(dot >= 0 ? name.left(dot) : name, stamp);
    m_channel = findMarker(name, m_marker);
    const int markerBegin = name.size() - m_marker.size();
    if (m_hasStamp && m_channel != NoChannel && markerBegin < stamp.end) {
        m_channel = NoChannel;
        m_marker.clear();
    }

    if (!m_hasStamp) {
        m_camera = m_folder + QLatin1Char('*') + extension;
        return;
    }
    m_stampSeconds = stamp.seconds;
    m_stampBegin = stamp.begin;
    m_stampEnd = stamp.end;
    m_shortStamp = stamp.shortForm;
    QString shape = name.mid(stamp.begin, stamp.end - stamp.begin);
    for (QChar &c : shape)
        if (c.isDigit())
            c = QLatin1Char('#');
    m_camera = m_folder + name.left(stamp.begin) + shape + QLatin1Char('*') + extension;

    // The sequence field: after the stamp and one separator, up to the
    // channel marker (or the extension when there is none).
    const int fieldEnd = m_channel != NoChannel ? markerBegin : (dot >= 0 ? dot : name.size());
    if (fieldEnd - stamp.end >= 2 && isSeparator(name.at(stamp.end))) {
        const QString field = name.mid(stamp.end + 1, fieldEnd - stamp.end - 1);
        if (!field.contains(QLatin1Char('_'))) {
            m_sequence = sequenceNumber(field);
            if (m_channel != NoChannel)
                m_sequenceField = field;
        }
    }
}

QDateTime LuRecordingName::stamp() const
{
    if (!m_hasStamp)
        return QDateTime();
    return QDateTime::fromSecsSinceEpoch(m_stampSeconds, Qt::UTC);
}

QStringList LuRecordingName::siblingNames() const
{
    QStringList names;
    if (m_channel == NoChannel)
        return names;
    int others[2];
    for (int c = 1, n = 0; c <= 3; ++c)
        if (c != m_channel)
            others[n++] = c;

    if (m_sequenceField.isNull()) {
        const QString stem = m_fileName.left(m_fileName.size() - m_marker.size());
        for (const int other : others)
            names << stem + markerOf(other, m_marker);
        return names;
    }

    const int seq = qMax(m_sequence, 0);
    // The neighbours' numbers stay in what a sequence can be: the last has
    // no next, the first no previous.
    const int firstSeq = seq - qMin(seq, 2);
    const int lastSeq = seq + qMin(std::numeric_limits<int>::max() - seq, 2);
    const int width = allDigits(m_sequenceField) ? m_sequenceField.size() : 3;
    const QString shape = m_fileName.mid(m_stampBegin, m_stampEnd - m_stampBegin);
    QStringList stamps;
    for (const int shift : {-1, -2, 0, 1, 2}) {
        const QString written = writeStamp(shape, m_shortStamp, m_stampSeconds + shift);
        if (!written.isNull())
            stamps << written;
    }
    const QString prefix = m_fileName.left(m_stampBegin);
    const QChar separator = m_fileName.at(m_stampEnd);
    names.reserve(2 * (lastSeq - firstSeq + 1) * stamps.size());
    for (const int other : others) {
        const QString marker = markerOf(other, m_marker);
        // Counted from the first, so that nothing steps past the last.
        for (int k = 0; k <= lastSeq - firstSeq; ++k) {
            const QString number = QStringLiteral("%1").arg(firstSeq + k, width, 10, QLatin1Char('0'));
            for (const QString &s : qAsConst(stamps)) {
                const QString sibling = prefix + s + separator + number + marker;
                // Twelve digits and a number after them may read as a stamp of
                // fourteen: such a name is no sibling of this moment.
                if (m_shortStamp && qAbs(LuRecordingName(sibling).stampSeconds() - m_stampSeconds) > 2)
                    continue;
                names << sibling;
            }
        }
    }
    return names;
}

QStringList LuRecordingName::siblingPaths() const
{
    QStringList paths = siblingNames();
    for (QString &p : paths)
        p.prepend(m_folder);
    return paths;
}
