/*
 * Reads a recording's file name: finds the first digit run that forms a date-time stamp (14 or 12
 * digits, in groups joined by single '_' or '-'), keeps it as seconds since 1970, and builds a
 * camera pattern from the folder, the text before the stamp, the stamp's shape and the upper-cased
 * extension. Files from one camera then share a pattern. The text after the stamp goes to
 * LuFileInfoModel::getBackPath, which sets the channel.
 */
#include "LuRecordingName.h"

#include "LuFileInfoModel.h"

#include <QDate>
#include <QDir>

namespace {
constexpr int kLongStamp = 14; // yyyyMMddHHmmss
constexpr int kShortStamp = 12; // yyMMddHHmmss
constexpr qint64 kJulianDayOf1970 = 2440588;

struct Stamp {
    int begin = 0;
    int end = 0;
    qint64 seconds = 0;
    // "2021_0611_203456" gives "####_####_######".
    QString shape; // the stamp with every digit as '#'
};

bool isDigit(const QString &s, int i)
{
    return i < s.size() && s.at(i) >= QLatin1Char('0') && s.at(i) <= QLatin1Char('9');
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
    // The 12-digit form reads its two-digit year as 2000 to 2099.
    const int year = count == kLongStamp ? number(d, 4) : 2000 + number(d, 2);
    const int *rest = d + (count == kLongStamp ? 4 : 2);
    const QDate date(year, number(rest, 2), number(rest + 2, 2));
    const int hour = number(rest + 4, 2);
    const int minute = number(rest + 6, 2);
    const int second = number(rest + 8, 2);
    // Rejects years before 1970 and impossible values such as 30 February, hour 24 or minute 60.
    if (year < 1970 || !date.isValid() || hour > 23 || minute > 59 || second > 59)
        return false;
    // Days since 1970-01-01 from Julian day numbers: 1970-01-02 is day 1, or 86400 s, plus the
    // time of day.
    seconds = (date.toJulianDay() - kJulianDayOf1970) * 86400 + hour * 3600 + minute * 60 + second;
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
            // A fifteenth digit makes the count 15, which the 14-digit form can never match.
            if (count == kLongStamp) {
                count = kLongStamp + 1;
                break;
            }
            digits[count++] = name.at(at).unicode() - '0';
            ++at;
        }
        // The 12-digit end is known only when a group boundary falls right after the twelfth
        // digit: "210611_203456_001" ends there, because its third group overflows 14.
        if (count == kShortStamp)
            shortEnd = at;
        if (count >= kLongStamp)
            break;
        // A separator counts only when a digit follows, so "..._001A" stops at the 'A' while the
        // last group is still read.
        const bool joined = at < name.size() && (name.at(at) == QLatin1Char('_') || name.at(at) == QLatin1Char('-'))
                            && isDigit(name, at + 1);
        if (!joined)
            break;
        ++at;
    }
    int end;
    // An exact, valid 14-digit stamp is preferred: "2021_0611_203456_001A" ends after "203456".
    if (count == kLongStamp && toSeconds(digits, kLongStamp, stamp.seconds)) {
        end = at;
    } else if (shortEnd >= 0 && toSeconds(digits, kShortStamp, stamp.seconds)) {
        end = shortEnd;
    } else {
        return false;
    }
    stamp.begin = start;
    stamp.end = end;
    stamp.shape = name.mid(start, end - start);
    for (QChar &c : stamp.shape)
        if (c.isDigit())
            c = QLatin1Char('#');
    return true;
}

bool findStamp(const QString &name, Stamp &stamp)
{
    // A stamp may start only where a digit run starts; the first valid one wins.
    for (int i = 0; i < name.size(); ++i)
        if (isDigit(name, i) && !isDigit(name, i - 1) && stampAt(name, i, stamp))
            return true;
    return false;
}
}

LuRecordingName::LuRecordingName(const QString &path)
{
    // Either separator is accepted; with none, slash is -1, the folder is empty and the name is
    // the whole path.
    const int slash = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QDir::separator()));
    const QString folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // The extension keeps its dot and is upper-cased, so .mp4 and .MP4 give one pattern.
    const QString extension = dot >= 0 ? name.mid(dot).toUpper() : QString();

    Stamp stamp;
    // The stamp is sought only before the extension.
    m_hasStamp = findStamp(dot >= 0 ? name.left(dot) : name, stamp);
    // The naming table looks only at how a name ends; given what follows
    // the stamp, it takes its quick way (no sibling stamps to compute).
    LuFileInfoModel::getBackPath(m_hasStamp ? name.mid(stamp.end) : name, m_channel);
    if (m_hasStamp) {
        m_stampSeconds = stamp.seconds;
        // "/card/2021_0611_203456_001A.MP4" gives "/card/####_####_######*.MP4".
        m_camera = folder + name.left(stamp.begin) + stamp.shape + QLatin1Char('*') + extension;
    } else {
        // Without a stamp, every file of that extension in the folder shares one pattern.
        m_camera = folder + QLatin1Char('*') + extension;
    }
}

QDateTime LuRecordingName::stamp() const
{
    if (!m_hasStamp)
        return QDateTime();
    // A zone-less stamp carried with the UTC spec, like the recorder clock's times.
    return QDateTime::fromSecsSinceEpoch(m_stampSeconds, Qt::UTC);
}
