#include "LuRecordingName.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>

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
// Cameras that name the channel by its first letter; some of them call the
// rear "B" (back), so a "B" file looks for either front and interior letter.
const Marker kInitialMarkers[] = {{"F", 1}, {"R", 2}, {"I", 3}};
const Marker kNumberedMarkers[] = {{"00", 1}, {"01_b", 2}, {"02_c", 3}};

// Folders that hold one channel of a camera, beside their siblings under one
// parent ("Normal/F" and "Normal/R", "Movie/Front" and "Movie/Rear"), as the
// folder's name reads in lower case.
struct FolderWord {
    const char *word;
    int channel;
};
const FolderWord kChannelFolders[] = {
    {"f", 1},     {"front", 1},   {"r", 2},      {"rear", 2},     {"b", 2},
    {"back", 2},  {"i", 3},       {"in", 3},     {"inside", 3},   {"interior", 3},
    {"inner", 3}, {"cabin", 3},
};

int channelOfFolderName(const QString &folderName)
{
    const QString word = folderName.toLower();
    for (const FolderWord &f : kChannelFolders)
        if (word == QLatin1String(f.word))
            return f.channel;
    return 0;
}

// A folder of the picture-file convention: three digits from 100 and five
// characters, "100MEDIA", "101MEDIA"; a camera moves on to the next one
// when one fills, or writes a channel into each.
// The name a user's copy was made from: "X (1).MP4", "X(2).MP4",
// "X - Copy.MP4", "X - Copy (2).MP4", "X copy.MP4", "X copy 2.MP4",
// "X (copy).MP4" all copy "X.MP4"; empty for a name that is no copy.
QString originalOfCopy(const QString &fileName)
{
    static const QRegularExpression copy(QStringLiteral(
        "^(.+?)(?: ?\\(\\d{1,3}\\)| - [Cc]opy(?: \\(\\d{1,3}\\))?| [Cc]opy(?: \\d{1,3})?| \\([Cc]opy\\))(\\.[^.]*)?$"));
    const QRegularExpressionMatch m = copy.match(fileName);
    return m.hasMatch() ? m.captured(1) + m.captured(2) : QString();
}

bool isNumberedFolderName(const QString &name)
{
    if (name.size() != 8 || name.at(0) < QLatin1Char('1') || name.at(0) > QLatin1Char('9'))
        return false;
    for (int i = 1; i < 3; ++i)
        if (!name.at(i).isDigit())
            return false;
    for (int i = 3; i < 8; ++i) {
        const QChar c = name.at(i);
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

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
    int channel = tryFamily(kLetterMarkers, kLetterExtensions, int(std::size(kLetterExtensions)));
    if (channel == 0)
        channel = tryFamily(kInitialMarkers, kLetterExtensions, int(std::size(kLetterExtensions)));
    return channel != 0 ? channel : tryFamily(kNumberedMarkers, kNumberedExtensions, int(std::size(kNumberedExtensions)));
}

// The markers `channel` may have in the family and with the extension of
// `marker`, most likely first.
QStringList markersOf(int channel, const QString &marker)
{
    const int dot = marker.lastIndexOf(QLatin1Char('.'));
    const QString extension = marker.mid(dot);
    const QString own = marker.left(dot);
    QStringList texts;
    if (own.at(0).isDigit()) {
        texts << QLatin1String(kNumberedMarkers[channel - 1].text);
    } else if (own == QLatin1String("B")) {
        texts << QLatin1String(kLetterMarkers[channel - 1].text) << QLatin1String(kInitialMarkers[channel - 1].text);
    } else {
        const bool initials = own == QLatin1String("F") || own == QLatin1String("R") || own == QLatin1String("I");
        texts << QLatin1String((initials ? kInitialMarkers : kLetterMarkers)[channel - 1].text);
        if (initials && channel == 2)
            texts << QStringLiteral("B");
    }
    for (QString &t : texts)
        t += extension;
    return texts;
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
    m_readName = m_fileName;
    m_copyOf = originalOfCopy(m_fileName);
    if (!m_copyOf.isEmpty())
        m_readName = m_copyOf;
    const QString &name = m_readName;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot >= 0 ? name.mid(dot).toUpper() : QString();

    // The folder's own name, and the folder it sits in.
    const int parentSlash = slash > 0 ? qMax(path.lastIndexOf(QLatin1Char('/'), slash - 1),
                                             path.lastIndexOf(QDir::separator(), slash - 1))
                                      : -1;
    const QString folderName = slash > 0 ? path.mid(parentSlash + 1, slash - parentSlash - 1) : QString();
    m_parentFolder = path.left(parentSlash + 1);
    m_folderChannel = channelOfFolderName(folderName);
    m_numberedFolder = isNumberedFolderName(folderName);
    // Channel folders of one parent, or numbered folders side by side, are
    // one camera: the folder's place in the key is the same for all of them.
    QString cameraFolder = m_folder;
    if (m_folderChannel != NoChannel)
        cameraFolder = m_parentFolder + QStringLiteral("<channel>") + m_folder.right(1);
    else if (m_numberedFolder)
        cameraFolder = m_parentFolder + QStringLiteral("###") + folderName.mid(3) + m_folder.right(1);

    Stamp stamp;
    m_hasStamp = findStamp(dot >= 0 ? name.left(dot) : name, stamp);
    m_channel = findMarker(name, m_marker);
    int markerBegin = name.size() - m_marker.size();
    if (m_hasStamp && m_channel != NoChannel && markerBegin < stamp.end) {
        m_channel = NoChannel;
        m_marker.clear();
    }
    if (m_channel == NoChannel && m_folderChannel != NoChannel) {
        m_channel = m_folderChannel;
        m_channelFromFolder = true;
    }
    if (m_marker.isEmpty())
        markerBegin = dot >= 0 ? dot : name.size();
    m_markerBegin = markerBegin;

    if (!m_hasStamp) {
        m_camera = cameraFolder + QLatin1Char('*') + extension;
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
    m_camera = cameraFolder + name.left(stamp.begin) + shape + QLatin1Char('*') + extension;

    // The sequence field: after the stamp and one separator, up to the
    // channel marker (or the extension when there is none).
    const int fieldEnd = markerBegin;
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

QStringList LuRecordingName::namesEndingIn(const QStringList &tails, bool shiftPlainStamps) const
{
    QStringList names;
    if (m_sequenceField.isNull() || !m_hasStamp) {
        const QString head = m_readName.left(m_markerBegin);
        if (!m_hasStamp || !shiftPlainStamps) {
            for (const QString &tail : tails)
                names << head + tail;
            return names;
        }
        // No sequence to go by: the stamp itself first, then its neighbours.
        const QString shape = m_readName.mid(m_stampBegin, m_stampEnd - m_stampBegin);
        const QString prefix = m_readName.left(m_stampBegin);
        const QString middle = m_readName.mid(m_stampEnd, m_markerBegin - m_stampEnd);
        for (const QString &tail : tails)
            for (const int shift : {0, -1, 1, -2, 2}) {
                const QString written = writeStamp(shape, m_shortStamp, m_stampSeconds + shift);
                if (!written.isNull())
                    names << prefix + written + middle + tail;
            }
        return names;
    }

    // A field with letters in it ("N" of a normal recording) is a mark of
    // its own, kept as written; a number counts (anything else counts as 0).
    bool hasLetter = false;
    for (const QChar c : m_sequenceField)
        hasLetter = hasLetter || c.isLetter();
    const int seq = qMax(m_sequence, 0);
    // The neighbours' numbers stay in what a sequence can be: the last has
    // no next, the first no previous.
    const int firstSeq = hasLetter ? 0 : seq - qMin(seq, 2);
    const int lastSeq = hasLetter ? 0 : seq + qMin(std::numeric_limits<int>::max() - seq, 2);
    const int width = allDigits(m_sequenceField) ? m_sequenceField.size() : 3;
    const QString shape = m_readName.mid(m_stampBegin, m_stampEnd - m_stampBegin);
    QStringList stamps;
    for (const int shift : {-1, -2, 0, 1, 2}) {
        const QString written = writeStamp(shape, m_shortStamp, m_stampSeconds + shift);
        if (!written.isNull())
            stamps << written;
    }
    const QString prefix = m_readName.left(m_stampBegin);
    const QChar separator = m_readName.at(m_stampEnd);
    names.reserve(tails.size() * (lastSeq - firstSeq + 1) * stamps.size());
    for (const QString &tail : tails) {
        // Counted from the first, so that nothing steps past the last.
        for (int k = 0; k <= lastSeq - firstSeq; ++k) {
            const QString number =
                hasLetter ? m_sequenceField : QStringLiteral("%1").arg(firstSeq + k, width, 10, QLatin1Char('0'));
            for (const QString &s : qAsConst(stamps)) {
                const QString sibling = prefix + s + separator + number + tail;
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

QStringList LuRecordingName::siblingNames() const
{
    QStringList names;
    if (m_channel == NoChannel || m_marker.isEmpty())
        return names;
    // Each channel's usual marker first, the other family's after them all.
    for (const bool usual : {true, false})
        for (int other = Front; other <= Interior; ++other)
            if (other != m_channel) {
                const QStringList markers = markersOf(other, m_marker);
                names << namesEndingIn(usual ? markers.mid(0, 1) : markers.mid(1), false);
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

bool LuRecordingName::inSiblingFolders() const
{
    return (m_folderChannel != NoChannel || m_numberedFolder) && !m_parentFolder.isEmpty();
}

QStringList LuRecordingName::siblingPathsIn(const QStringList &folders) const
{
    QStringList paths;
    if (m_channel == NoChannel || !inSiblingFolders())
        return paths;
    const QString ownFolder = m_folder.left(m_folder.size() - 1);
    const QString ending = m_folder.right(1);
    for (int other = Front; other <= Interior; ++other) {
        if (other == m_channel)
            continue;
        for (const QString &folder : folders) {
            if (m_parentFolder + folder == ownFolder)
                continue;
            QStringList names;
            if (m_folderChannel != NoChannel) {
                if (channelOfFolderName(folder) != other)
                    continue;
                // The channel's folder says which it is; the name may say it
                // again, in its own letters.
                names = m_marker.isEmpty() ? namesEndingIn({m_readName.mid(m_markerBegin)}, true)
                                           : namesEndingIn(markersOf(other, m_marker), true);
            } else if (isNumberedFolderName(folder) && !m_marker.isEmpty()) {
                names = namesEndingIn(markersOf(other, m_marker), true);
            }
            for (const QString &n : qAsConst(names))
                paths << m_parentFolder + folder + ending + n;
        }
    }
    return paths;
}
