/*
 * Runs the archive check: run parses the arguments, builds an LuArchiveCheck::Request and hands it
 * to runCheck, which drives the job and reports on it. The value parser takes --since out before
 * the common parser sees the arguments. The job's progress and fileDone signals feed a progress
 * display and a line for each file, and with --json also one JSON object per file and a closing
 * summary object. A file-scope pointer to the running job lets SIGINT and SIGTERM ask it to
 * cancel, and it is set only while run() executes. The exit status is chosen from the summary
 * counts after the job returns, so findings outweigh a stop.
 */
#include "LuCheckCommand.h"

#include "LuArchiveCheck.h"
#include "LuIndexCommand.h"
#include "LuPrintSink.h"
#include "LuRenameCameraCommand.h"
#include "LuToolArguments.h"
#include "LuToolOutput.h"
#include "LuToolProgress.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>

#include <csignal>

namespace {
// Non-null only between its assignment and its reset around job.run() in runCheck; the signal
// handlers read it to reach the job.
LuArchiveCheck *g_running = nullptr;

// Ctrl-C stops between blocks; the next check goes on from there.
void cancelOnSignal(int)
{
    // g_running is set before this handler is installed and cleared only after the default handler
    // is restored, so the check only matters if the handler is somehow reached with no job.
    if (g_running)
        g_running->cancel();
}

// Option names shared by the value parser and LuToolArguments in run: --since takes a value, while
// --json and --restart are flags.
const QString kJson = QStringLiteral("--json");
const QString kRestart = QStringLiteral("--restart");
const QString kSince = QStringLiteral("--since");

// Maps a job status to the word the JSON summary carries, with Cancelled reported as "stopped" as
// in the help text; the return after the switch covers any value outside the four cases.
const char *statusName(LuArchiveCheck::Status status)
{
    switch (status) {
    case LuArchiveCheck::Complete:
        return "complete";
    case LuArchiveCheck::Cancelled:
        return "stopped";
    case LuArchiveCheck::NoArchive:
        return "no-archive";
    case LuArchiveCheck::NoImportLog:
        return "no-import-log";
    }
    return "stopped";
}

// One JSON line per finished file. Sizes go through double because JSON numbers are stored as
// double, and the digests are Latin-1 byte strings turned into text. The import time is given as
// UTC ISO text, or as JSON null when the report's time is invalid.
QJsonObject fileObject(const LuArchiveCheck::FileReport &f)
{
    return {{QStringLiteral("type"), QStringLiteral("file")},
            {QStringLiteral("path"), f.path},
            {QStringLiteral("finding"), QLatin1String(LuCheckState::nameOf(f.finding))},
            {QStringLiteral("size"), double(f.size)},
            {QStringLiteral("expectedSize"), double(f.expectedSize)},
            {QStringLiteral("sha256"), QString::fromLatin1(f.sha256)},
            {QStringLiteral("expectedSha256"), QString::fromLatin1(f.expectedSha256)},
            {QStringLiteral("imported"),
             f.imported.isValid() ? QJsonValue(f.imported.toUTC().toString(Qt::ISODate)) : QJsonValue()},
            {QStringLiteral("resumed"), f.resumed},
            {QStringLiteral("message"), f.message}};
}

// Closing JSON object built from the job's status, message and summary counts; bytesRead is cast
// to double for the same reason as the file sizes.
QJsonObject summaryObject(const LuArchiveCheck &job)
{
    const LuArchiveCheck::Summary &s = job.summary();
    return {{QStringLiteral("type"), QStringLiteral("summary")},
            {QStringLiteral("status"), QLatin1String(statusName(job.status()))},
            {QStringLiteral("message"), job.message()},
            {QStringLiteral("files"), s.files},
            {QStringLiteral("ok"), s.ok},
            {QStringLiteral("damaged"), s.damaged},
            {QStringLiteral("missing"), s.missing},
            {QStringLiteral("unreadable"), s.unreadable},
            {QStringLiteral("notImported"), s.notImported},
            {QStringLiteral("resumed"), s.resumed},
            {QStringLiteral("remaining"), s.remaining},
            {QStringLiteral("bytesRead"), double(s.bytesRead)},
            {QStringLiteral("seconds"), s.seconds}};
}

// Human-readable closing line. Example: 120 files and 3.5e9 bytes read in 62.34 s, with 118 ok and
// 2 damaged, give "120 files checked in /x (3500.0 MB read in 62.3 s): 118 ok, 2 damaged."
QString summaryText(const LuArchiveCheck &job, const QString &archive)
{
    const LuArchiveCheck::Summary &s = job.summary();
    QString text = QStringLiteral("%1 files checked in %2 (%3 MB read in %4 s): %5 ok")
                       .arg(s.files)
                       .arg(QDir::toNativeSeparators(archive))
                       .arg(s.bytesRead / 1e6, 0, 'f', 1)
                       .arg(s.seconds, 0, 'f', 1)
                       .arg(s.ok);
    // Only nonzero counts are appended, in this fixed order, so a run with nothing wrong ends
    // right after the ok count.
    for (const auto &part : {std::make_pair(s.damaged, "damaged"), std::make_pair(s.missing, "missing"),
                             std::make_pair(s.unreadable, "unreadable"), std::make_pair(s.notImported, "not imported")})
        if (part.first)
            text += QStringLiteral(", %1 %2").arg(part.first).arg(QLatin1String(part.second));
    text += QLatin1Char('.');
    // The resumed count is the number of files whose finding was reused from the stopped check
    // rather than read again.
    if (s.resumed)
        text += QStringLiteral(" %1 of them as the stopped check found them.").arg(s.resumed);
    // A stopped check states how many files it left unread, so the user knows a rerun continues
    // from there.
    if (job.status() == LuArchiveCheck::Cancelled)
        text += QStringLiteral(" Stopped with %1 files to go: run the check again "
                               "to go on from here.")
                    .arg(s.remaining);
    return text;
}

// Runs one check to its end or to a cancel and returns the exit status. The lambdas capture job
// and shown by reference, and both live until this function returns.
int runCheck(const LuArchiveCheck::Request &request, bool asJson, bool verbose)
{
    LuArchiveCheck job(request);
    LuToolProgress shown(asJson);
    // Copies the job's progress fields into the display's own aggregate, in the order
    // LuToolProgress::show expects them.
    QObject::connect(&job, &LuArchiveCheck::progress, [&](const LuArchiveCheck::Progress &p) {
        shown.show({p.filesDone, p.filesTotal, p.bytesDone, p.bytesTotal, p.bytesPerSecond, p.secondsLeft, p.current});
    });
    // The JSON line and the text line are independent: with --json, a file that is not ok gets
    // both, and an ok file gets a text line only with -v.
    QObject::connect(&job, &LuArchiveCheck::fileDone, [&](const LuArchiveCheck::FileReport &f) {
        if (asJson)
            LuToolProgress::printJson(fileObject(f));
        if (f.finding != LuCheckState::Ok || verbose) {
            // Clears the progress display before the line is written, so the two do not mix on the
            // same output.
            shown.clear();
            const QString finding = QLatin1String(LuCheckState::nameOf(f.finding));
            // Example: a file a/b.mp4 found damaged with the message "size 10, expected 12" prints
            // "a/b.mp4: damaged. size 10, expected 12"; an empty message drops the second
            // sentence.
            LuToolOutput::message(f.message.isEmpty() ? QStringLiteral("%1: %2").arg(f.path, finding)
                                                      : QStringLiteral("%1: %2. %3").arg(f.path, finding, f.message));
        }
    });

    // Order matters: the pointer is set before the handlers are installed and cleared only after
    // the defaults are back, so a handler never sees a job that has gone out of scope.
    g_running = &job;
    std::signal(SIGINT, cancelOnSignal);
    std::signal(SIGTERM, cancelOnSignal);
    job.run();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    g_running = nullptr;
    // Removes the last progress output before the summary is written.
    shown.clear();

    if (asJson)
        LuToolProgress::printJson(summaryObject(job));
    // A warning about the saved state is printed whatever the status, before any early return.
    if (!job.stateWarning().isEmpty())
        LuToolOutput::message(job.stateWarning());
    // These two statuses mean nothing was checked: only the job's message is printed, with no
    // summary line, and the exit status is 2.
    if (job.status() == LuArchiveCheck::NoArchive || job.status() == LuArchiveCheck::NoImportLog) {
        LuToolOutput::message(job.message());
        return 2;
    }
    // The archive path is made absolute for the summary, so the line names the folder even when a
    // relative path was given.
    LuToolOutput::message(summaryText(job, QFileInfo(request.archive).absoluteFilePath()));
    // What was found wrong counts most, also in a check stopped early.
    const LuArchiveCheck::Summary &s = job.summary();
    // Precedence: damaged or missing gives 1 even if files were also unreadable or the check was
    // stopped; unreadable gives 2 over a stop; only a stop with no such finding gives 3. Example:
    // stopped with 1 missing file returns 1.
    if (s.damaged || s.missing)
        return 1;
    if (s.unreadable)
        return 2;
    return job.status() == LuArchiveCheck::Cancelled ? 3 : 0;
}
} // namespace

const char *LuCheckCommand::summary()
{
    return "read every archived file and compare it with the digest its import "
           "verified";
}

// The exit statuses and JSON fields listed here describe what runCheck, fileObject and
// summaryObject produce, so a change there needs a matching change in this text.
QString LuCheckCommand::help()
{
    return QStringLiteral("Usage: dravelo-track check ARCHIVE [--since DATE] [--restart] [--json] "
                          "[-v]\n"
                          "\n"
                          "Reads every file an import put into ARCHIVE and compares its SHA-256 "
                          "with\n"
                          "the one the import verified (ARCHIVE/.dravelo-import.log). Each file "
                          "is\n"
                          "  ok            its bytes are those the import verified (a changed\n"
                          "                modification time does not matter)\n"
                          "  damaged       of another size, or other bytes: a changed byte, a "
                          "file\n"
                          "                cut short, another recording in its place\n"
                          "  missing       imported, and no longer there\n"
                          "  unreadable    there, but it cannot be opened or read\n"
                          "  not-imported  in ARCHIVE, but no import verified it (hidden files "
                          "and\n"
                          "                folders aside): nothing to compare it with\n"
                          "Files are read in the order they were imported, from the disk rather "
                          "than\n"
                          "from what memory still holds of them.\n"
                          "\n"
                          "A check stopped (Ctrl-C) or killed goes on where it stopped the next "
                          "time\n"
                          "(ARCHIVE/.dravelo-check.state, or the user's cache when ARCHIVE cannot "
                          "be\n"
                          "written): the files found before and unchanged since (size, "
                          "modification\n"
                          "time) are reported as found then, and only the rest is read. The "
                          "player\n"
                          "shows what the last check found: a damaged or missing file marks its\n"
                          "drive in the library.\n"
                          "\n"
                          "Progress goes to standard error: a bar on a terminal. Every file that "
                          "is\n"
                          "not ok is said on a line of its own (every file with -v), then a "
                          "summary.\n"
                          "\n"
                          "With --json, standard output carries one JSON object a line:\n"
                          "  {\"type\":\"progress\", \"filesDone\", \"filesTotal\", "
                          "\"bytesDone\",\n"
                          "   \"bytesTotal\", \"bytesPerSecond\", \"secondsLeft\" (-1 unknown),\n"
                          "   \"current\"}   at most 4 a second;\n"
                          "  {\"type\":\"file\", \"path\" (below ARCHIVE), \"finding\" (ok, "
                          "damaged,\n"
                          "   missing, unreadable, not-imported), \"size\" (-1 missing),\n"
                          "   \"expectedSize\", \"sha256\" (when read), \"expectedSha256\", "
                          "\"imported\"\n"
                          "   (UTC; null when not imported), \"resumed\" (found by the stopped "
                          "check),\n"
                          "   \"message\"}   one per file;\n"
                          "  {\"type\":\"summary\", \"status\" (complete, stopped, no-archive,\n"
                          "   no-import-log), \"message\", \"files\", \"ok\", \"damaged\", "
                          "\"missing\",\n"
                          "   \"unreadable\", \"notImported\", \"resumed\", \"remaining\", "
                          "\"bytesRead\",\n"
                          "   \"seconds\"}   last.\n"
                          "\n"
                          "Options:\n"
                          "  --since DATE   only the files imported at or after DATE (the cards\n"
                          "                 brought in since the last check); files not imported "
                          "are\n"
                          "                 not looked for. DATE is YYYY-MM-DD (midnight) or\n"
                          "                 \"YYYY-MM-DD HH:MM[:SS]\", this computer's time unless "
                          "it\n"
                          "                 ends with a zone (Z, +01:00)\n"
                          "  --restart      start over, even where a stopped check could go on\n"
                          "  --json         JSON lines on standard output, as above\n"
                          "  -v, --verbose  say every file, and print diagnostics on standard "
                          "error\n"
                          "  -h, --help     show this help\n"
                          "\n"
                          "Exit status: 0 every file ok (files not imported included), 1 a file\n"
                          "damaged or missing, 2 wrong usage, ARCHIVE or its import log not there, "
                          "or\n"
                          "a file that could not be read, 3 stopped before the end (the files "
                          "found\n"
                          "damaged or missing before the stop still give 1).\n"
                          "\n"
                          "Examples:\n"
                          "  dravelo-track check ~/Dashcam\n"
                          "  dravelo-track check ~/Dashcam --since 2026-12-01 --json\n");
}

// Tries three shapes in order. A bare date becomes local midnight. Text ending in Z or an offset
// such as +0100 or +01:00 is read as ISO. Anything else must match one of four local-time forms,
// and nothing is returned when none fits.
std::optional<QDateTime> LuCheckCommand::parseSince(const QString &text)
{
    // Surrounding spaces are dropped, so a padded quoted argument still parses.
    const QString t = text.trimmed();
    const QDate date = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (date.isValid())
        return QDateTime(date, QTime(0, 0), Qt::LocalTime);
    // Anchored at the end, so only a trailing zone counts; it is static so the pattern is built
    // once.
    static const QRegularExpression zone(QStringLiteral("(Z|[+-]\\d\\d:?\\d\\d)$"));
    // Once a zone is seen, ISO parsing alone decides: an invalid value returns nothing instead of
    // falling through to the local forms.
    if (zone.match(t).hasMatch()) {
        QString iso = t;
        // ISO parsing needs a T between date and time, so "YYYY-MM-DD HH:MMZ" becomes
        // "YYYY-MM-DDTHH:MMZ".
        iso.replace(QLatin1Char(' '), QLatin1Char('T'));
        const QDateTime at = QDateTime::fromString(iso, Qt::ISODate);
        if (at.isValid())
            return at;
        return std::nullopt;
    }
    // Forms with seconds are tried before those without; a form that does not match gives an
    // invalid value and the loop moves on.
    for (const char *form : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-ddTHH:mm"}) {
        QDateTime at = QDateTime::fromString(t, QLatin1String(form));
        if (at.isValid()) {
            // Marks the parsed value as local time explicitly, the same as the bare-date branch.
            at.setTimeSpec(Qt::LocalTime);
            return at;
        }
    }
    return std::nullopt;
}

// Validation runs in a fixed order and keeps only the first problem found: the value parser, the
// common parser, -o, the input count, then --since. Any problem ends in exit status 2 with a
// pointer to the help.
int LuCheckCommand::run(const QStringList &arguments)
{
    QStringList rest = arguments;
    QString usage;
    // rest is passed by pointer so --since and its value can be taken out before LuToolArguments
    // reads the list; otherwise the date could be counted as an input.
    const QHash<QString, QString> values = LuIndexCommand::takeValues(rest, {kSince}, &usage);
    const LuToolArguments args(rest, {kJson, kRestart});
    // Help is shown and returns 0 before any usage error is reported, a bad --since included.
    if (args.help()) {
        LuToolOutput::help(help());
        return 0;
    }
    LuArchiveCheck::Request request;
    if (usage.isEmpty())
        usage = args.error();
    if (usage.isEmpty() && args.hasOutput())
        usage = QStringLiteral("check prints its findings and takes no -o");
    if (usage.isEmpty() && args.inputs().size() != 1)
        usage = args.inputs().isEmpty() ? QStringLiteral("check needs the archive folder")
                                        : QStringLiteral("check takes one archive folder");
    // --since is parsed only once everything else is valid; request.since keeps its default when
    // the option is absent.
    if (usage.isEmpty() && values.contains(kSince)) {
        const std::optional<QDateTime> since = parseSince(values.value(kSince));
        if (since)
            request.since = *since;
        else
            usage = QStringLiteral("--since needs a date, YYYY-MM-DD or \"YYYY-MM-DD "
                                   "HH:MM[:SS]\", not %1")
                        .arg(values.value(kSince));
    }
    if (!usage.isEmpty()) {
        LuToolOutput::message(usage + QStringLiteral(" (see dravelo-track check --help)"));
        return 2;
    }
    // Diagnostics go to standard error with -v and are dropped otherwise; this is set only after
    // the arguments are known to be valid.
    LuPrintSink::setTarget(args.verbose() ? LuPrintSink::Stderr : LuPrintSink::Drop);
    LuToolOutput::quietUnlessVerbose(args.verbose());
    request.archive = args.inputs().first();
    request.restart = args.has(kRestart);
    // finishEarlierRename must succeed for the archive before the check starts; when it fails, the
    // command returns 2 without running the job.
    if (!LuRenameCameraCommand::finishEarlierRename(request.archive))
        return 2;
    return runCheck(request, args.has(kJson), args.verbose());
}
