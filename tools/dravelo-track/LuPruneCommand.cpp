/*
 * Implements prune: it reads a rule from the options, checks the archive, passes the rule to
 * LuCatalogPrune and reports the Result as text or as JSON lines. The options that take a value
 * (--db, --keep-days, --keep-size, --exports) are taken out by LuIndexCommand::takeValues first,
 * so LuToolArguments sees only the rest and knows just the flags --dry-run, --delete and --json.
 * Every usage error exits 2 before output is set up, the application object exists before the
 * catalogue is opened, and an earlier camera rename is finished before anything is pruned.
 * parseSize turns the --keep-size text into bytes.
 */
#include "LuPruneCommand.h"

#include "LuCatalogDatabase.h"
#include "LuCatalogPrune.h"
#include "LuIndexCommand.h"
#include "LuPrintSink.h"
#include "LuRenameCameraCommand.h"
#include "LuToolArguments.h"
#include "LuToolOutput.h"
#include "LuToolProgress.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>
#include <cstdio>

namespace {
// Shared between the takeValues and LuToolArguments name lists and the later lookups, so each
// option is spelled in one place.
const QString kDb = QStringLiteral("--db");
const QString kKeepDays = QStringLiteral("--keep-days");
const QString kKeepSize = QStringLiteral("--keep-size");
const QString kExports = QStringLiteral("--exports");
const QString kDryRun = QStringLiteral("--dry-run");
const QString kDelete = QStringLiteral("--delete");
const QString kJson = QStringLiteral("--json");

// Decimal units, as the import and check count.
QString sizeText(qint64 bytes)
{
    // Decimal thresholds: 1,500,000,000 bytes prints "1.50 GB"; 999,999 bytes stays under 1 MB and
    // prints "1000.0 kB"; zero prints "0.0 kB".
    if (bytes >= 1000LL * 1000 * 1000)
        return QString::asprintf("%.2f GB", double(bytes) / 1e9);
    if (bytes >= 1000 * 1000)
        return QString::asprintf("%.1f MB", double(bytes) / 1e6);
    return QString::asprintf("%.1f kB", double(bytes) / 1e3);
}

QString clock(qint64 local)
{
    // Reading the seconds as UTC applies no time-zone shift, so the clock time held in the value
    // prints unchanged.
    return QDateTime::fromSecsSinceEpoch(local, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QJsonObject driveObject(const LuCatalogPrune::Drive &d)
{
    // A UTC time in ISODate ends in "Z"; chopped(1) drops it, since the value is the recorder's
    // clock and not UTC. Trip ids and byte counts go out as JSON doubles, exact up to 2^53.
    return {{QStringLiteral("type"), QStringLiteral("drive")},
            {QStringLiteral("trip"), double(d.tripId)},
            {QStringLiteral("camera"), d.camera},
            {QStringLiteral("start"), QDateTime::fromSecsSinceEpoch(d.startLocal, Qt::UTC).toString(Qt::ISODate).chopped(1)},
            {QStringLiteral("end"), QDateTime::fromSecsSinceEpoch(d.endLocal, Qt::UTC).toString(Qt::ISODate).chopped(1)},
            {QStringLiteral("files"), QJsonArray::fromStringList(d.files)},
            {QStringLiteral("bytes"), double(d.bytes)}};
}

QJsonObject summaryObject(const LuCatalogPrune::Result &r, const LuCatalogPrune::Rule &rule)
{
    // "to" reports trash or deleted even in a dry run; whether anything changed is given by
    // dryRun.
    return {{QStringLiteral("type"), QStringLiteral("summary")},
            {QStringLiteral("ok"), r.ok},
            {QStringLiteral("message"), r.error},
            {QStringLiteral("dryRun"), rule.dryRun},
            {QStringLiteral("to"), rule.deleteFiles ? QStringLiteral("deleted") : QStringLiteral("trash")},
            {QStringLiteral("drives"), r.drives.size()},
            {QStringLiteral("bytesFreed"), double(r.bytesFreed)},
            {QStringLiteral("archiveBytes"), double(r.archiveBytes)},
            {QStringLiteral("keptProtected"), r.keptProtected},
            {QStringLiteral("keptEvents"), r.keptEvents},
            {QStringLiteral("keptExported"), r.keptExported},
            {QStringLiteral("keptUndated"), r.keptUndated},
            {QStringLiteral("sizeReached"), r.sizeReached},
            {QStringLiteral("failed"), QJsonArray::fromStringList(r.failed)}};
}

void printText(const LuCatalogPrune::Result &r, const LuCatalogPrune::Rule &rule)
{
    // One line per drive, with "1 file" singular and "N files" otherwise.
    for (const LuCatalogPrune::Drive &d : r.drives)
        std::fprintf(stdout, "%s\n", qPrintable(QStringLiteral("%1 - %2  %3  %4  %5")
                                                    .arg(clock(d.startLocal), clock(d.endLocal), d.camera)
                                                    .arg(d.files.size() == 1 ? QStringLiteral("1 file")
                                                                             : QStringLiteral("%1 files").arg(d.files.size()))
                                                    .arg(sizeText(d.bytes))));
    // A dry run takes precedence, so "--dry-run --delete" says "would go".
    const QString verb = rule.dryRun ? QStringLiteral("would go") : rule.deleteFiles ? QStringLiteral("deleted")
                                                                                      : QStringLiteral("moved to the trash");
    QString text = QStringLiteral("%1 drives %2, %3 (the archive's files: %4)")
                       .arg(r.drives.size())
                       .arg(verb, sizeText(r.bytesFreed), sizeText(r.archiveBytes));
    text += QStringLiteral("; kept though old: %1 protected, %2 with an event, %3 named by an evidence export; %4 "
                           "undated drives kept\n")
                .arg(r.keptProtected)
                .arg(r.keptEvents)
                .arg(r.keptExported)
                .arg(r.keptUndated);
    // Converted to the locale's encoding so that camera names and paths print as the terminal
    // expects.
    std::fputs(text.toLocal8Bit().constData(), stdout);
    // The trash note appears only when files really went to the trash.
    if (!rule.dryRun && !rule.deleteFiles && !r.drives.isEmpty())
        LuToolOutput::message(QStringLiteral("the space is free once the trash is emptied"));
    for (const QString &failure : r.failed)
        LuToolOutput::message(failure);
    // Also reflected in run's exit status 1.
    if (!r.sizeReached)
        LuToolOutput::message(QStringLiteral("the archive is still over the size asked for: the drives left are kept "
                                             "by the rule"));
}
}

const char *LuPruneCommand::summary()
{
    return "let an archive's oldest drives go by a rule";
}

QString LuPruneCommand::help()
{
    return QStringLiteral(
               "Usage: dravelo-track prune ARCHIVE (--keep-days N | --keep-size SIZE) [--dry-run]\n"
               "                           [--delete] [--exports FOLDER] [--db LIBRARY] [--json] [-v]\n"
               "\n"
               "Lets whole drives of ARCHIVE go, oldest first: with --keep-days those that\n"
               "ended more than N days ago; with --keep-size the oldest until the archive's\n"
               "files (hidden ones aside) fit SIZE (both: either lets a drive go). A drive\n"
               "goes with every channel's recordings, the track files beside them and its\n"
               "photos. Never let go: a drive with a file the camera protected, a drive\n"
               "with an event (harsh braking, acceleration, an impact), a drive with a file\n"
               "an evidence export's manifest names (exports kept in ARCHIVE, or under\n"
               "--exports FOLDER), a drive whose time is not known.\n"
               "\n"
               "The library is brought up to date with ARCHIVE first (as index does), so\n"
               "that every drive's events are known. Files go to the desktop's trash (the\n"
               "home trash, or the trash of the archive's volume), where the file manager\n"
               "can put them back; --delete deletes them. The import log records each file\n"
               "as let go, so that check does not call it missing, and the drives leave\n"
               "the library.\n"
               "\n"
               "Prints one line a drive (start - end on the recorder's clock, camera, files,\n"
               "size) and a summary; --json prints a \"drive\" object a drive (trip, camera,\n"
               "start, end, files, bytes) and a \"summary\" (ok, message, dryRun, to, drives,\n"
               "bytesFreed, archiveBytes, keptProtected, keptEvents, keptExported,\n"
               "keptUndated, sizeReached, failed).\n"
               "\n"
               "Options:\n"
               "  --keep-days N     keep the drives that ended in the last N days\n"
               "  --keep-size SIZE  keep the archive within SIZE: 500G, 1.5TB, 800MB (10^9,\n"
               "                    10^12, 10^6 bytes), 2GiB (2^30), or bytes\n"
               "  --dry-run         list what would go and the space it frees; change nothing\n"
               "                    in the archive\n"
               "  --delete          delete the files instead of moving them to the trash\n"
               "  --exports FOLDER  a folder holding evidence exports kept outside ARCHIVE\n"
               "  --db LIBRARY      the library (default: %1)\n"
               "  --json            JSON lines on standard output, as above\n"
               "  -v, --verbose     print diagnostics on standard error\n"
               "  -h, --help        show this help\n"
               "\n"
               "Exit status: 0 done (or nothing to let go), 1 the archive is still over\n"
               "--keep-size or a file could not be let go, 2 wrong usage, no such folder,\n"
               "a library that cannot be written or an export's manifest that cannot be read.\n"
               "\n"
               "Examples:\n"
               "  dravelo-track prune ~/Dashcam --keep-days 90 --dry-run\n"
               "  dravelo-track prune /mnt/archive --keep-size 1.5TB --db /mnt/archive/library.sqlite\n")
        .arg(QDir::toNativeSeparators(LuCatalogDatabase::defaultPath()));
}

std::optional<qint64> LuPruneCommand::parseSize(const QString &text)
{
    // Accepts digits with an optional fraction, an optional k, m, g or t, an optional "i" and an
    // optional "b", in any case and with surrounding spaces, such as "500G", "1.5TB", "800 MB" or
    // "2GiB".
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d+(?:\\.\\d+)?)\\s*([kmgt]?)(i?)b?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(text);
    // An "i" with no prefix, as in "5ib", is refused.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && !m.captured(3).isEmpty()))
        return std::nullopt;
    const QString prefix = m.captured(2).toLower();
    // Position in "kmgt" plus one gives the power: k is 1 and t is 4.
    const int power = prefix.isEmpty() ? 0 : int(QStringLiteral("kmgt").indexOf(prefix)) + 1;
    // "1.5TB" gives 1.5 × 1000^4 = 1.5e12 bytes; "2GiB" gives 2 × 1024^3 = 2,147,483,648;
    // "1000000" has power 0 and a unit of 1.
    const double unit = std::pow(m.captured(3).isEmpty() ? 1000.0 : 1024.0, power);
    const double bytes = m.captured(1).toDouble() * unit;
    // The 9.0e18 limit stays under qint64's maximum of about 9.22e18, so the rounding below cannot
    // overflow.
    if (!std::isfinite(bytes) || bytes > 9.0e18)
        return std::nullopt;
    // Fractions of a byte round to the nearest byte, so "1.5" gives 2.
    return qint64(std::llround(bytes));
}

int LuPruneCommand::run(const QStringList &arguments)
{
    QStringList rest = arguments;
    QString usage;
    // A takeValues error goes into usage first; the flag parser's error is used only when there is
    // none.
    const QHash<QString, QString> values = LuIndexCommand::takeValues(rest, {kDb, kKeepDays, kKeepSize, kExports}, &usage);
    const LuToolArguments args(rest, {kDryRun, kDelete, kJson});
    if (args.help()) {
        LuToolOutput::help(help());
        return 0;
    }
    if (usage.isEmpty())
        usage = args.error();
    LuCatalogPrune::Rule rule;
    if (usage.isEmpty() && values.contains(kKeepDays)) {
        bool number = false;
        // toInt fails on text such as "ten" or "3.5"; negative counts are refused as well.
        const int days = values.value(kKeepDays).toInt(&number);
        if (!number || days < 0)
            usage = QStringLiteral("--keep-days takes a whole number of days");
        rule.keepDays = days;
    }
    if (usage.isEmpty() && values.contains(kKeepSize)) {
        rule.keepBytes = parseSize(values.value(kKeepSize));
        if (!rule.keepBytes)
            usage = QStringLiteral("--keep-size takes a size such as 500G, 1.5TB or 800MB");
    }
    // At least one rule is needed; giving both is allowed.
    if (usage.isEmpty() && !rule.keepDays && !rule.keepBytes)
        usage = QStringLiteral("prune needs a rule: --keep-days N or --keep-size SIZE");
    if (usage.isEmpty() && args.hasOutput())
        usage = QStringLiteral("prune takes no -o");
    if (usage.isEmpty() && args.inputs().size() != 1)
        usage = QStringLiteral("prune needs one archive folder");
    if (!usage.isEmpty()) {
        LuToolOutput::message(usage + QStringLiteral(" (see dravelo-track prune --help)"));
        return 2;
    }
    LuPrintSink::setTarget(args.verbose() ? LuPrintSink::Stderr : LuPrintSink::Drop);
    LuToolOutput::quietUnlessVerbose(args.verbose());
    // Called before LuCatalogPrune is built, since the SQL driver is loaded through the
    // application object.
    LuIndexCommand::ensureApplication(args.verbose());
    const QString archive = args.inputs().first();
    const QString notFolder = LuIndexCommand::archiveProblem(archive);
    if (!notFolder.isEmpty()) {
        LuToolOutput::message(notFolder);
        return 2;
    }
    // A false return exits 2 with no message printed here.
    if (!LuRenameCameraCommand::finishEarlierRename(archive))
        return 2;
    rule.dryRun = args.has(kDryRun);
    rule.deleteFiles = args.has(kDelete);
    // takeValues keeps one value per name, so this adds a single export folder.
    if (values.contains(kExports))
        rule.exportFolders << values.value(kExports);

    LuCatalogPrune prune(LuIndexCommand::databasePath(values), archive);
    const LuCatalogPrune::Result r = prune.run(rule);
    const bool asJson = args.has(kJson);
    // In JSON mode the drives and the summary are printed before any check of the result, so a
    // failed run still emits a summary with ok false and its message.
    if (asJson) {
        for (const LuCatalogPrune::Drive &d : r.drives)
            LuToolProgress::printJson(driveObject(d));
        LuToolProgress::printJson(summaryObject(r, rule));
    }
    // Not ok with no failed files means the run failed as a whole and exits 2; failed files fall
    // through to the report and exit 1.
    if (!r.ok && r.failed.isEmpty()) {
        if (!asJson)
            LuToolOutput::message(r.error);
        return 2;
    }
    if (!asJson)
        printText(r, rule);
    // 0 needs both a successful run and the size target reached; any failed file or a size still
    // over the limit gives 1.
    return r.ok && r.sizeReached ? 0 : 1;
}
