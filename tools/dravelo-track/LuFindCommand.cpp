/*
 * Parses the find command's options into a LuCatalogQuery filter and an optional place, opens the
 * library without writing to it, and prints one page of matching moments to standard output as
 * text lines or compact JSON. run keeps at most one usage error: each check runs only while usage
 * is still empty, so the first problem found is the one reported, with exit 2. The library is
 * opened only after every option has parsed, and nothing is printed until the query reports no
 * failure. Notes about an empty or cut-short result go through LuToolOutput::message, never into
 * standard output.
 */
#include "LuFindCommand.h"

#include "LuCatalogDatabase.h"
#include "LuCatalogQuery.h"
#include "LuIndexCommand.h"
#include "LuPrintSink.h"
#include "LuToolArguments.h"
#include "LuToolOutput.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>

namespace {
// Options that take a value go to LuIndexCommand::takeValues in run. --json and --protected take
// none and go to LuToolArguments as flags.
const QString kDb = QStringLiteral("--db");
const QString kNear = QStringLiteral("--near");
const QString kRadius = QStringLiteral("--radius");
const QString kFrom = QStringLiteral("--from");
const QString kTo = QStringLiteral("--to");
const QString kEvent = QStringLiteral("--event");
const QString kCamera = QStringLiteral("--camera");
const QString kJson = QStringLiteral("--json");
const QString kProtected = QStringLiteral("--protected");
const QString kLimit = QStringLiteral("--limit");
// Farther than any drive is long: a search of the whole map is one without
// --near.
constexpr double kMaxRadius = 1e6;

// Fixed notation with the given number of decimals, so 0 decimals rounds: 12.6 becomes "13".
QString number(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// Six decimals give a position to about a tenth of a metre. A moment without a position prints
// "-", so every line keeps the same fields.
QString place(const LuCatalogQuery::Moment &m)
{
    return m.hasPlace ? number(m.latitude, 6) + QLatin1Char(',') + number(m.longitude, 6) : QStringLiteral("-");
}

// TIME  trip N  FILE  SECOND s  LAT,LON[  DISTANCE m][  EVENT]
QString line(const LuCatalogQuery::Moment &m)
{
    // The second is rounded to whole seconds. A negative distance adds nothing, and an empty
    // eventKind leaves out the event name.
    QString text = QStringLiteral("%1  trip %2  %3  %4 s  %5")
                       .arg(m.timeText())
                       .arg(m.tripId)
                       .arg(m.file)
                       .arg(number(m.second, 0))
                       .arg(place(m));
    if (m.distance >= 0)
        text += QStringLiteral("  %1 m").arg(number(m.distance, 0));
    if (!m.eventKind.isEmpty())
        text += QStringLiteral("  %1").arg(LuCatalogTrip::eventName(m.eventKind));
    return text;
}

QJsonObject object(const LuCatalogQuery::Moment &m)
{
    // time, utcOffset, latitude and longitude are always present as keys. Each is JSON null when
    // the moment is undated, has no known offset or has no position, so every line carries the
    // same core fields. distance, event and peak appear only when they apply.
    QJsonObject o{{QStringLiteral("trip"), m.tripId},
                  {QStringLiteral("camera"), m.camera},
                  {QStringLiteral("file"), m.file},
                  {QStringLiteral("second"), m.second},
                  {QStringLiteral("time"), m.dated ? QJsonValue(m.isoTime()) : QJsonValue()},
                  {QStringLiteral("utcOffset"), m.utcOffset ? QJsonValue(*m.utcOffset) : QJsonValue()},
                  {QStringLiteral("latitude"), m.hasPlace ? QJsonValue(m.latitude) : QJsonValue()},
                  {QStringLiteral("longitude"), m.hasPlace ? QJsonValue(m.longitude) : QJsonValue()}};
    if (m.distance >= 0)
        o.insert(QStringLiteral("distance"), m.distance);
    if (!m.eventKind.isEmpty()) {
        o.insert(QStringLiteral("event"), m.eventKind);
        o.insert(QStringLiteral("peak"), m.peak);
    }
    return o;
}

// "LAT,LON" in degrees.
bool parsePlace(const QString &text, LuCatalogQuery::Place &place)
{
    // Needs exactly one comma: "48.1,11.5" gives two parts, while "48.1,11.5,0" or text without a
    // comma fails. Each part is trimmed, so "48.1, 11.5" also parses.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2)
        return false;
    bool latOk = false, lonOk = false;
    place.latitude = parts[0].trimmed().toDouble(&latOk);
    place.longitude = parts[1].trimmed().toDouble(&lonOk);
    // Both numbers must parse and lie within ±90 latitude and ±180 longitude. A NaN fails these
    // comparisons, so it is rejected too. The fields of place are written even when this returns
    // false; run then turns that into a usage error.
    return latOk && lonOk && std::fabs(place.latitude) <= 90 && std::fabs(place.longitude) <= 180;
}
}

const char *LuFindCommand::summary()
{
    return "find moments in the library by place, time, event or camera";
}

QString LuFindCommand::help()
{
    // %1 is filled with the default library path in native separators and %2 with
    // LuCatalogQuery::DefaultLimit, so the help shows the values run actually uses.
    return QStringLiteral(
               "Usage: dravelo-track find [--db LIBRARY] [--near LAT,LON [--radius M]]\n"
               "                          [--from DATE] [--to DATE] [--event KIND]\n"
               "                          [--camera NAME] [--protected] [--limit N]\n"
               "                          [--json] [-v]\n"
               "\n"
               "Searches the library that \"dravelo-track index\" made and prints the\n"
               "matching moments, newest first, one a line:\n"
               "\n"
               "  TIME ZONE  trip N  FILE  SECOND s  LAT,LON[  DISTANCE m][  EVENT]\n"
               "\n"
               "TIME is the recorder's clock with its zone when the GPS told it (UTC+1;\n"
               "\"undated\" for files whose names carry no time);\n"
               "FILE is relative to the archive folder, SECOND the position in it.\n"
               "\n"
               "What a moment is:\n"
               "  --event KIND   every event of that kind (braking, acceleration or\n"
               "                 impact); with --near, those within the radius\n"
               "  --near LAT,LON each trip that passes within the radius of the place\n"
               "                 (decimal degrees, WGS-84), once, at its closest point\n"
               "  otherwise      each trip, at its first moment within the time range\n"
               "\n"
               "Filters:\n"
               "  --radius M     metres around --near (default 100, at most 1000000)\n"
               "  --from DATE    from this date and time on\n"
               "  --to DATE      up to this date and time (a date alone: the whole day)\n"
               "                 DATE is YYYY-MM-DD or \"YYYY-MM-DD HH:MM[:SS]\", read on\n"
               "                 the recorder's clock: the date and time the camera\n"
               "                 showed, whatever the zone of this computer\n"
               "  --camera NAME  trips of one camera (the archive's first folder)\n"
               "  --protected    trips with a file the camera protected\n"
               "\n"
               "How many:\n"
               "  --limit N      the newest N moments (default %2); 0 prints all.\n"
               "                 When more match, standard error tells how many of\n"
               "                 them were printed: \"200 of 5120 moments\"\n"
               "\n"
               "Options:\n"
               "  --db LIBRARY   the library file (default: %1), or an office's\n"
               "                 PostgreSQL server (postgresql://HOST/DB, service=NAME)\n"
               "  --json         one JSON object per moment and line instead: trip,\n"
               "                 camera, file, second, time (ISO 8601, with the offset\n"
               "                 when known), utcOffset (seconds or null), latitude,\n"
               "                 longitude, and distance, event, peak where they apply\n"
               "  -v, --verbose  print diagnostics on standard error\n"
               "  -h, --help     show this help\n"
               "\n"
               "Exit status: 0 searched (also when nothing matched), 2 wrong usage or a\n"
               "library that cannot be read: none there, damaged, of a newer version,\n"
               "or a file that is no library (an empty file, another program's\n"
               "database), which find never writes to.\n"
               "\n"
               "Examples:\n"
               "  dravelo-track find --near 48.13715,11.57612 --radius 150\n"
               "  dravelo-track find --event braking --from 2026-03-01 --to 2026-03-31\n"
               "  dravelo-track find --from \"2026-03-03 07:00\" --to \"2026-03-03 09:00\" --camera Front\n")
        .arg(QDir::toNativeSeparators(LuCatalogDatabase::defaultPath()))
        .arg(LuCatalogQuery::DefaultLimit);
}

// A date alone is tried first and read as midnight. With end it becomes the next midnight, so --to
// with a date covers that whole day. Qt::UTC only turns the recorder's clock reading into plain
// seconds, so this computer's zone cannot shift them.
std::optional<qint64> LuFindCommand::parseTime(const QString &text, bool end)
{
    const QString t = text.trimmed();
    const QDate date = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (date.isValid()) {
        const QDateTime start(date, QTime(0, 0), Qt::UTC);
        return (end ? start.addDays(1) : start).toSecsSinceEpoch();
    }
    // Forms with seconds are tried before forms without, and each carries the step that end adds.
    // With end, "... 08:15" gives 08:16:00 and "... 08:15:02" gives 08:15:03, one step past what
    // is written. A "T" may take the place of the space.
    const struct {
        const char *format;
        int step;
    } forms[] = {{"yyyy-MM-dd HH:mm:ss", 1}, {"yyyy-MM-ddTHH:mm:ss", 1}, {"yyyy-MM-dd HH:mm", 60}, {"yyyy-MM-ddTHH:mm", 60}};
    for (const auto &form : forms) {
        QDateTime at = QDateTime::fromString(t, QLatin1String(form.format));
        if (!at.isValid())
            continue;
        // setTimeSpec keeps the date and time fields and only relabels them as UTC. The result is
        // the clock reading counted as if it were UTC.
        at.setTimeSpec(Qt::UTC);
        return at.toSecsSinceEpoch() + (end ? form.step : 0);
    }
    // The text is neither a date nor any of the four date-time forms.
    return std::nullopt;
}

int LuFindCommand::run(const QStringList &arguments)
{
    // rest is handed over so that takeValues can take out the valued options and may set usage.
    // What remains of rest is then read by LuToolArguments for flags and inputs.
    QStringList rest = arguments;
    QString usage;
    const QHash<QString, QString> values =
        LuIndexCommand::takeValues(rest, {kDb, kNear, kRadius, kFrom, kTo, kEvent, kCamera, kLimit}, &usage);
    const LuToolArguments args(rest, {kJson, kProtected});
    if (args.help()) {
        LuToolOutput::help(help());
        return 0;
    }
    // find writes only to standard output, so -o is refused. Any bare argument is refused as well,
    // since find reads nothing but the library.
    if (usage.isEmpty())
        usage = args.error();
    if (usage.isEmpty() && args.hasOutput())
        usage = QStringLiteral("find prints to standard output and takes no -o");
    if (usage.isEmpty() && !args.inputs().isEmpty())
        usage = QStringLiteral("find takes options only, not %1").arg(args.inputs().first());

    LuCatalogQuery::Filter filter;
    std::optional<LuCatalogQuery::Place> place;
    // A set place is what marks --near as given, and the --radius check below depends on it.
    if (usage.isEmpty() && values.contains(kNear)) {
        place = LuCatalogQuery::Place();
        if (!parsePlace(values.value(kNear), *place))
            usage = QStringLiteral("--near needs LAT,LON in decimal degrees, such as 48.13715,11.57612");
    }
    // --radius without --near is an error. !(radius > 0) also rejects a NaN, and kMaxRadius sets
    // the upper bound. The message shows that bound as 1000000 (1000 km).
    if (usage.isEmpty() && values.contains(kRadius)) {
        bool ok = false;
        const double radius = values.value(kRadius).toDouble(&ok);
        if (!place)
            usage = QStringLiteral("--radius goes with --near");
        else if (!ok || !(radius > 0) || radius > kMaxRadius)
            usage = QStringLiteral("--radius needs metres, more than 0 and at most %1 (%2 km), not %3")
                        .arg(kMaxRadius, 0, 'f', 0)
                        .arg(kMaxRadius / 1000, 0, 'f', 0)
                        .arg(values.value(kRadius));
        else
            place->radius = radius;
    }
    // Both bounds go through parseTime, but only --to asks for the end form. So a --to date or
    // minute includes what it names, while --from starts at it.
    for (const QString &name : {kFrom, kTo}) {
        if (!usage.isEmpty() || !values.contains(name))
            continue;
        const std::optional<qint64> t = parseTime(values.value(name), name == kTo);
        if (!t)
            usage = QStringLiteral("%1 needs a date, YYYY-MM-DD or \"YYYY-MM-DD HH:MM[:SS]\", not %2")
                        .arg(name, values.value(name));
        else
            (name == kFrom ? filter.fromLocal : filter.toLocal) = t;
    }
    // This runs after both bounds parse. --from and --to on the same date pass, because --to then
    // lies 86400 s after --from. Equal date-times with seconds also pass, because --to gets one
    // second added.
    if (usage.isEmpty() && filter.fromLocal && filter.toLocal && *filter.toLocal <= *filter.fromLocal)
        usage = QStringLiteral("--to must come after --from");
    if (usage.isEmpty() && values.contains(kEvent)) {
        // The kind is lowercased first, so "Braking" matches. The allowed keys come from
        // LuCatalogTrip::eventKeys and are listed in the error.
        filter.eventKind = values.value(kEvent).toLower();
        if (!LuCatalogTrip::eventKeys().contains(filter.eventKind))
            usage = QStringLiteral("--event is one of %1").arg(LuCatalogTrip::eventKeys().join(QStringLiteral(", ")));
    }
    // Without --limit the default page size applies. 0 passes the check, per the help meaning all;
    // a negative value or a non-number is refused.
    int limit = LuCatalogQuery::DefaultLimit;
    if (usage.isEmpty() && values.contains(kLimit)) {
        bool ok = false;
        limit = values.value(kLimit).toInt(&ok);
        if (!ok || limit < 0)
            usage = QStringLiteral("--limit needs a number of moments, 0 for all, not %1").arg(values.value(kLimit));
    }
    // value() yields an empty string when --camera is absent. --protected can only ever switch the
    // filter on.
    filter.camera = values.value(kCamera);
    if (args.has(kProtected))
        filter.isProtected = true;
    if (!usage.isEmpty()) {
        LuToolOutput::message(usage + QStringLiteral(" (see dravelo-track find --help)"));
        return 2;
    }
    // Diagnostics are routed only after the usage checks, so usage errors print the same with or
    // without -v.
    LuPrintSink::setTarget(args.verbose() ? LuPrintSink::Stderr : LuPrintSink::Drop);
    LuToolOutput::quietUnlessVerbose(args.verbose());
    LuIndexCommand::ensureApplication(args.verbose());

    // A read: open(false) makes no library where there is none, and writes
    // nothing into a file that is not one.
    LuCatalogDatabase db(LuIndexCommand::databasePath(values));
    // The rebuild hint is built up front because both a failed open and a failed query may need
    // it. It is appended only when the library's status is Damaged.
    const QString rebuild = QStringLiteral(" (%1)").arg(LuIndexCommand::rebuildHint(QString(), values));
    if (!db.open(false)) {
        LuToolOutput::message(db.status() == LuCatalogDatabase::Damaged ? db.errorText() + rebuild : db.errorText());
        return 2;
    }
    // findPage returns the moments of one page plus page.total, the count of all matches, which
    // drives the closing note. failed() is checked before anything is printed, so a failed query
    // produces no partial output.
    LuCatalogQuery query(db);
    const LuCatalogQuery::Page page = query.findPage(filter, place, limit);
    const QVector<LuCatalogQuery::Moment> &moments = page.moments;
    if (query.failed()) {
        LuToolOutput::message(db.status() == LuCatalogDatabase::Damaged
                                  ? db.errorText() + rebuild
                                  : QStringLiteral("cannot read the library %1").arg(db.shownName()));
        return 2;
    }
    const bool json = args.has(kJson);
    for (const LuCatalogQuery::Moment &m : moments) {
        // Compact JSON keeps each object on one line. The newline after each record is written
        // separately.
        const QByteArray text = json ? QJsonDocument(object(m)).toJson(QJsonDocument::Compact) : line(m).toUtf8();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        std::fputc('\n', stdout);
    }
    // Write errors on stdout, such as a closed pipe or a full disk, show up here after the flush.
    // They turn the run into exit 2.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        LuToolOutput::message(QStringLiteral("cannot write to standard output"));
        return 2;
    }
    // In JSON mode an empty result prints no note. A page shorter than page.total reports, for
    // example, "200 of 5120 moments".
    if (moments.isEmpty() && !json)
        LuToolOutput::message(QStringLiteral("no moment matches"));
    else if (moments.size() < page.total)
        LuToolOutput::message(QStringLiteral("%1 of %2 moments (--limit 0 prints all)").arg(moments.size()).arg(page.total));
    return 0;
}
