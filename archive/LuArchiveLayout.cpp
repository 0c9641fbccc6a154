/*
 * Maps a recording's file name to its archive path "<camera>/yyyy/MM/dd/[channel/]<name>" and
 * back. Camera folder names come from the pattern LuRecordingName gives: nameForm turns the
 * stamp's digit marks into date-format letters, cameraOf adds the upper-cased extension, and
 * nameAsFolder/safeFolderName make any text usable as a folder. placeOf builds the path; parse
 * reads one back, taking only known channel folders and real dates; damagedName names a copy moved
 * aside.
 */
#include "LuArchiveLayout.h"

#include "LuRecordingName.h"

#include <QRegularExpression>

namespace {
constexpr int kMaxFolderName = 64;
const char kLongForm[] = "yyyyMMddHHmmss";
const char kShortForm[] = "yyMMddHHmmss";
const char *const kChannelFolders[] = {"Front", "Rear", "Interior"};

// The pattern LuRecordingName gives the bare name: "<prefix><shape>*<ext>",
// split at its star.
struct Pattern {
    QString shape;
    QString extension; // without its dot
};

Pattern patternOf(const QString &fileName)
{
    const QString pattern = LuRecordingName(fileName).camera();
    const int star = pattern.lastIndexOf(QLatin1Char('*'));
    Pattern p{pattern.left(star), pattern.mid(star + 1)};
    if (p.extension.startsWith(QLatin1Char('.')))
        p.extension.remove(0, 1);
    return p;
}
}

QString LuArchiveLayout::safeFolderName(const QString &text)
{
    const QString safe = nameAsFolder(text);
    // An input that sanitises to nothing, such as "..." or "", becomes "camera".
    return safe.isEmpty() ? QStringLiteral("camera") : safe;
}

// Characters outside letters, digits and "_-. +" become '_'; the text is cut to kMaxFolderName
// before leading and trailing dots and spaces are trimmed, so the result may be shorter or empty.
QString LuArchiveLayout::nameAsFolder(const QString &text)
{
    QString safe;
    for (const QChar c : text) {
        const bool kept = c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') ||
                          c == QLatin1Char('.') || c == QLatin1Char(' ') || c == QLatin1Char('+');
        safe += kept ? c : QLatin1Char('_');
    }
    safe = safe.left(kMaxFolderName);
    while (safe.startsWith(QLatin1Char('.')) || safe.startsWith(QLatin1Char(' ')))
        safe.remove(0, 1);
    while (safe.endsWith(QLatin1Char('.')) || safe.endsWith(QLatin1Char(' ')))
        safe.chop(1);
    // Windows opens the device for these names, with any extension.
    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The '_' goes before the first dot, or at the end: "con.txt" becomes "con_.txt", "NUL"
    // becomes "NUL_".
    if (device.match(safe).hasMatch())
        safe.insert(safe.indexOf(QLatin1Char('.')) < 0 ? safe.size() : safe.indexOf(QLatin1Char('.')), QLatin1Char('_'));
    return safe;
}

QString LuArchiveLayout::nameForm(const QString &fileName)
{
    // Every unstamped name shares the one form "unstamped".
    if (!LuRecordingName(fileName).hasStamp())
        return QStringLiteral("unstamped");
    // Each digit of the stamp by what it counts, so that the folder reads
    // as the form the camera names its files in.
    const QString shape = patternOf(fileName).shape;
    const int digits = shape.count(QLatin1Char('#'));
    // Fourteen digit marks take the four-digit-year letters, any other count the two-digit-year
    // ones: "####_####_######" becomes "yyyy_MMdd_HHmmss".
    const char *letters = digits == 14 ? kLongForm : kShortForm;
    QString form;
    int next = 0;
    for (const QChar c : shape)
        form += c == QLatin1Char('#') && next < digits ? QLatin1Char(letters[next++]) : c;
    return form;
}

QString LuArchiveLayout::cameraOf(const QString &fileName)
{
    const QString form = nameForm(fileName);
    const QString extension = patternOf(fileName).extension;
    // The extension joins with '_': a folder named "….MP4" would be taken for
    // a recording by whatever judges files by their names.
    return safeFolderName(extension.isEmpty() ? form : form + QLatin1Char('_') + extension.toUpper());
}

QString LuArchiveLayout::channelFolder(int channel)
{
    // Channels 1, 2 and 3 map to Front, Rear and Interior; any other value gives no channel
    // folder.
    return channel >= 1 && channel <= 3 ? QLatin1String(kChannelFolders[channel - 1]) : QString();
}

int LuArchiveLayout::channelOfFolder(const QString &folderName)
{
    // The inverse of channelFolder, ignoring case; 0 for any other name.
    for (int c = 0; c < 3; ++c)
        if (folderName.compare(QLatin1String(kChannelFolders[c]), Qt::CaseInsensitive) == 0)
            return c + 1;
    return 0;
}

LuArchiveLayout::Place LuArchiveLayout::placeOf(const QString &fileName, const QDateTime &modified,
                                                const QString &camera, int channel)
{
    Place place;
    // A camera given by the caller is sanitised too; the file name itself goes into the path
    // unchanged.
    place.camera = camera.isEmpty() ? cameraOf(fileName) : safeFolderName(camera);
    const LuRecordingName name(fileName);
    place.fromStamp = name.hasStamp();
    // Without a stamp in the name, the day is the modification time's, in local time.
    place.date = place.fromStamp ? name.stamp().date() : modified.toLocalTime().date();
    const QString channelPart = channelFolder(channel);
    place.relativePath = QStringLiteral("%1/%2/%3%4")
                             .arg(place.camera, place.date.toString(QStringLiteral("yyyy/MM/dd")),
                                  channelPart.isEmpty() ? QString() : channelPart + QLatin1Char('/'), fileName);
    return place;
}

std::optional<LuArchiveLayout::Parsed> LuArchiveLayout::parse(const QString &relativePath)
{
    // Five segments, or six when a channel folder sits between the day and the name.
    static const QRegularExpression dated(
        QStringLiteral("^([^/]+)/(\\d{4})/(\\d{2})/(\\d{2})/(?:([^/]+)/)?([^/]+)$"));
    const QRegularExpressionMatch m = dated.match(relativePath);
    if (!m.hasMatch())
        return std::nullopt;
    const QString channel = m.captured(5);
    // A sixth segment that is not a channel folder makes the path unrecognised rather than taken
    // for a channel.
    if (!channel.isEmpty() && channelOfFolder(channel) == 0)
        return std::nullopt;
    const QDate date(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    // Digits that pass the pattern can still be no day, such as month 13 or day 31 of a 30-day
    // month.
    if (!date.isValid())
        return std::nullopt;
    return Parsed{m.captured(1), date, channel, m.captured(6)};
}

QString LuArchiveLayout::damagedName(const QString &fileName, const QDateTime &when, int n)
{
    const QString stamp = when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The first try has the bare timestamp; later tries add "-n", such as "-2".
    return fileName + QStringLiteral(".damaged-") + (n > 1 ? QStringLiteral("%1-%2").arg(stamp).arg(n) : stamp);
}
