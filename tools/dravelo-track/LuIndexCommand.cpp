/*
 * Runs the index subcommand. It parses the options, checks the archive folder and the library,
 * optionally moves a library file aside, then runs LuCatalogIndexer with progress drawn on a
 * terminal and cancellation driven by signals. takeValues runs before LuToolArguments so that
 * options carrying values, and the values themselves, never reach the general parser. g_running is
 * shared between run and the signal handler and is set only while the indexer is running. The
 * outcome becomes a message and an exit status: 0 indexed, 1 stopped or nothing found under the
 * archive, 2 usage, folder or library problems.
 */
#include "LuIndexCommand.h"

#include "LuCatalogDatabase.h"
#include "LuCatalogServer.h"
#include "LuCatalogIndexer.h"
#include "LuPrintSink.h"
#include "LuRenameCameraCommand.h"
#include "LuToolArguments.h"
#include "LuToolOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <algorithm>
#include <memory>
#include <unistd.h>

namespace {
// These spellings are also echoed in the suggested commands, so a hint repeats the options exactly
// as they must be typed.
const QString kDb = QStringLiteral("--db");
const QString kRebuild = QStringLiteral("--rebuild");
const QString kPruneMissing = QStringLiteral("--prune-missing");

// A signal handler takes no context, so it reaches the indexer through this pointer. run sets it
// before installing the handlers and clears it after restoring the defaults.
LuCatalogIndexer *g_running = nullptr;

// Only asks the indexer to cancel; indexer.run() then returns with cancelled set, and run reports
// status 1.
void cancelOnSignal(int)
{
    if (g_running)
        g_running->cancel();
}

// Labels for the stderr progress line; a phase outside the switch prints as an empty label.
const char *phaseName(LuCatalogIndexer::Phase phase)
{
    switch (phase) {
    case LuCatalogIndexer::Scanning:
        return "looking for recordings";
    case LuCatalogIndexer::ReadingFiles:
        return "reading files";
    case LuCatalogIndexer::WritingTrips:
        return "writing trips";
    case LuCatalogIndexer::Done:
        return "done";
    }
    return "";
}
}

const char *LuIndexCommand::summary()
{
    return "index an archive folder into the library for find";
}

// %1 is the default library path with native separators; %2 is the processor count, at least 1,
// shown as the default for --jobs.
QString LuIndexCommand::help()
{
    return QStringLiteral(
               "Usage: dravelo-track index ARCHIVE [--db LIBRARY] [--camera NAME] [--rebuild]\n"
               "                           [--prune-missing] [--jobs N] [-v]\n"
               "\n"
               "Brings the library up to date with the recordings under ARCHIVE (at any\n"
               "depth; an archive made by import keeps them as CAMERA/yyyy/MM/dd/NAME).\n"
               "Only new and changed files (by size and time) are read; files no longer\n"
               "there are marked missing, and dropped by the next index. The recordings\n"
               "are grouped into trips as \"dravelo-track trips\" groups them (a drive\n"
               "across midnight stays one trip); per trip the library keeps its start and\n"
               "end (recorder's clock and zone, place), distance, top speed, events\n"
               "(harsh braking and acceleration, impacts) and route. Tracks are read\n"
               "through the player's track cache: a track the player or an earlier index\n"
               "extracted is not extracted again. Newest files first; every batch is\n"
               "saved as it is done, so an index stopped (Ctrl+C) or killed goes on where\n"
               "it stopped the next time. Files the import marked protected, files in\n"
               "folders named Event, EMER, Lock, RO, Protected or Parking, and read-only\n"
               "files are marked protected. An evidence export (a folder holding the\n"
               "manifest.json that \"dravelo-track export\" writes) is no drive: left out.\n"
               "\n"
               "When none of the library's recordings is under ARCHIVE (an empty folder,\n"
               "a disk or network share not mounted, a slip of the keyboard), nothing is\n"
               "changed: the index says so and ends with status 1.\n"
               "\n"
               "Options:\n"
               "  --db LIBRARY   the library: a file (default: %1),\n"
               "                 or an office's PostgreSQL server as a libpq URI or\n"
               "                 connection string (postgresql://HOST/DB, service=NAME);\n"
               "                 its password comes from ~/.pgpass, never from here\n"
               "  --camera NAME  only the camera folder ARCHIVE/NAME: machines importing\n"
               "                 different cameras' cards index their own at once\n"
               "  --rebuild      move the library file aside (FILE.damaged-DATE, or\n"
               "                 FILE.replaced-DATE when it was whole) and index again\n"
               "                 from the files: for a damaged library file\n"
               "  --prune-missing  mark the library's recordings missing even when none\n"
               "                 of them is under ARCHIVE (the archive really was\n"
               "                 emptied), and drop those missing before\n"
               "  --jobs N       tracks extracted at once (default: one per processor\n"
               "                 core, %2 here)\n"
               "  -v, --verbose  print diagnostics on standard error\n"
               "  -h, --help     show this help\n"
               "\n"
               "Exit status: 0 indexed, 1 stopped before the end (what was indexed is\n"
               "kept) or refused because none of the library's recordings is under\n"
               "ARCHIVE, 2 wrong usage, no such folder, or a library that cannot be\n"
               "written (a library from a newer version, or a file that is no library,\n"
               "is refused and left as it is).\n"
               "\n"
               "Examples:\n"
               "  dravelo-track index ~/Archive\n"
               "  dravelo-track index /mnt/archive --db /mnt/archive/library.sqlite\n"
               "  dravelo-track index /mnt/fleet --db postgresql://office/dravelo --camera Van-12\n")
        .arg(QDir::toNativeSeparators(LuCatalogDatabase::defaultPath()))
        .arg(std::max(1, QThread::idealThreadCount()));
}

// Removes each named option together with its value, accepting both "--db X" and "--db=X".
// Example: ["~/A", "--db=l.sqlite", "--jobs", "4", "-v"] gives {--db: l.sqlite, --jobs: 4} and
// leaves ["~/A", "-v"]. The word after a bare name is always taken as its value, even "--camera".
// An option given twice, or with an empty value, is an error.
QHash<QString, QString> LuIndexCommand::takeValues(QStringList &arguments, const QStringList &names, QString *error)
{
    QHash<QString, QString> values;
    QStringList rest;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // Everything from "--" on, "--" included, passes through untouched, so inputs after it are
        // never read as options.
        if (a == QLatin1String("--")) {
            rest += arguments.mid(i);
            break;
        }
        bool taken = false;
        for (const QString &name : names) {
            // The '=' in the prefix test keeps a longer option such as "--dbx" from being taken as
            // --db.
            if (a != name && !a.startsWith(name + QLatin1Char('=')))
                continue;
            taken = true;
            if (values.contains(name)) {
                *error = QStringLiteral("%1 may be given once").arg(name);
                return values;
            }
            if (a == name) {
                if (i + 1 >= arguments.size()) {
                    *error = QStringLiteral("%1 needs a value").arg(name);
                    return values;
                }
                values.insert(name, arguments[++i]);
            } else {
                values.insert(name, a.mid(name.size() + 1));
            }
            if (values.value(name).isEmpty()) {
                *error = QStringLiteral("%1 needs a value").arg(name);
                return values;
            }
        }
        if (!taken)
            rest << a;
    }
    // Reached only on success; every error returns earlier and leaves arguments as it was.
    arguments = rest;
    return values;
}

// Without --db the default file is used; otherwise locationOf resolves the given text, which may
// be a file or a server connection string.
QString LuIndexCommand::databasePath(const QHash<QString, QString> &values)
{
    if (!values.contains(kDb))
        return LuCatalogDatabase::defaultPath();
    return LuCatalogDatabase::locationOf(values.value(kDb));
}

QString LuIndexCommand::rebuildHint(const QString &archive, const QHash<QString, QString> &values)
{
    // Followed as written, the hint must rebuild the library that is
    // damaged, never the player's own one beside it.
    QString hint = QStringLiteral("dravelo-track index %1 --rebuild")
                       .arg(archive.isEmpty() ? QStringLiteral("ARCHIVE") : LuToolOutput::shellWord(archive));
    // Without --db the hint leaves --db out, so it rebuilds the same default library that failed.
    if (values.contains(kDb))
        hint += QStringLiteral(" --db ") + LuToolOutput::shellWord(values.value(kDb));
    return hint;
}

// An empty result means the path exists and is a folder.
QString LuIndexCommand::archiveProblem(const QString &archive)
{
    const QFileInfo info(archive);
    if (!info.exists())
        return QStringLiteral("%1 does not exist: name the archive folder").arg(archive);
    if (!info.isDir())
        return QStringLiteral("%1 is a file, not a folder: name the archive folder").arg(archive);
    return QString();
}

// A false result means the caller stops with status 2. A library file that is not a library is
// refused and left where it is.
bool LuIndexCommand::moveAside(const QString &database)
{
    // An empty file holds nothing to keep: the index makes the library in it.
    if (QFileInfo(database).size() == 0)
        return true;
    // Named for what it was: a whole library replaced by a rebuild is no
    // damaged one, and another program's database is not moved at all.
    bool damaged = false;
    {
        // The scope ensures old is destroyed before the file is moved.
        LuCatalogDatabase old(database);
        // A library that opens is called damaged only when verify fails. One that does not open is
        // called damaged only when its status is Damaged, and in that case the copy set aside is
        // named as damaged.
        if (old.open(false))
            damaged = !old.verify();
        else if (old.status() == LuCatalogDatabase::NotALibrary) {
            LuToolOutput::message(old.errorText());
            return false;
        } else
            damaged = old.status() == LuCatalogDatabase::Damaged;
    }
    QString error;
    const QString aside = LuCatalogDatabase::moveAside(database, &error, damaged);
    if (aside.isEmpty()) {
        LuToolOutput::message(error);
        return false;
    }
    LuToolOutput::message(QStringLiteral("the old library is kept as %1").arg(QDir::toNativeSeparators(aside)));
    return true;
}

// The log filter rules are applied on every call, even when an application object already exists.
void LuIndexCommand::ensureApplication(bool verbose)
{
    if (!verbose)
        QLoggingCategory::setFilterRules(QStringLiteral("dravelo.*.debug=false\ndravelo.*.info=false"));
    if (QCoreApplication::instance())
        return;
    // QCoreApplication keeps references to argc and argv for its whole lifetime, so they are
    // static and outlive it; the static application is created at most once.
    static int argc = 1;
    static char name[] = "dravelo-track";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

int LuIndexCommand::run(const QStringList &arguments)
{
    QStringList rest = arguments;
    QString usage;
    const QString camera = QStringLiteral("--camera");
    const QString jobs = QStringLiteral("--jobs");
    // takeValues runs first so LuToolArguments never sees --db, --camera or --jobs.
    const QHash<QString, QString> values = takeValues(rest, {kDb, camera, jobs}, &usage);
    const LuToolArguments args(rest, {kRebuild, kPruneMissing});
    // Help wins over any usage error found so far.
    if (args.help()) {
        LuToolOutput::help(help());
        return 0;
    }
    // The first error found is the one reported, checked in this order: option values, the general
    // parser, -o, the number of inputs, --jobs.
    if (usage.isEmpty())
        usage = args.error();
    if (usage.isEmpty() && args.hasOutput())
        usage = QStringLiteral("index takes no -o; name the library with --db");
    if (usage.isEmpty() && args.inputs().size() != 1)
        usage = QStringLiteral("index needs one archive folder");
    bool jobsOk = true;
    // jobCount is 0 when --jobs is absent. "--jobs 0", "--jobs x" and "--jobs 300" are all
    // rejected.
    const int jobCount = values.contains(jobs) ? values.value(jobs).toInt(&jobsOk) : 0;
    if (usage.isEmpty() && (!jobsOk || (values.contains(jobs) && jobCount < 1) || jobCount > 256))
        usage = QStringLiteral("--jobs needs a number of 1 to 256");
    if (!usage.isEmpty()) {
        LuToolOutput::message(usage + QStringLiteral(" (see dravelo-track index --help)"));
        return 2;
    }
    // Output targets are set only once the usage has been checked, so usage errors are always
    // printed.
    LuPrintSink::setTarget(args.verbose() ? LuPrintSink::Stderr : LuPrintSink::Drop);
    LuToolOutput::quietUnlessVerbose(args.verbose());
    ensureApplication(args.verbose());

    const QString archive = args.inputs().first();
    const QString notFolder = archiveProblem(archive);
    if (!notFolder.isEmpty()) {
        LuToolOutput::message(notFolder);
        return 2;
    }
    // A camera rename left unfinished under this archive is completed first; if that fails the
    // index does not start.
    if (!LuRenameCameraCommand::finishEarlierRename(archive))
        return 2;
    const QString database = databasePath(values);
    if (args.has(kRebuild) && LuCatalogServer::isServer(database)) {
        LuToolOutput::message(QStringLiteral("a library on a server is never moved aside: it keeps its own pages whole"));
        return 2;
    }
    // Moving aside is tried only when the file exists; a --rebuild with no file yet skips this
    // step.
    if (args.has(kRebuild) && QFileInfo::exists(database) && !moveAside(database))
        return 2;

    LuCatalogIndexer indexer(database, archive);
    indexer.setCamera(values.value(camera));
    indexer.setPruneMissing(args.has(kPruneMissing));
    indexer.setJobs(jobCount);
    // Progress is drawn only on a terminal, because it redraws a single line with a carriage
    // return and the erase-line escape.
    const bool terminal = isatty(STDERR_FILENO);
    if (terminal)
        indexer.setProgressCallback([](const LuCatalogIndexer::Progress &p) {
            if (p.phase == LuCatalogIndexer::Done)
                std::fputs("\r\033[K", stderr);
            else if (p.total > 0)
                std::fprintf(stderr, "\r\033[K%s %d/%d", phaseName(p.phase), p.done, p.total);
            else
                std::fprintf(stderr, "\r\033[K%s", phaseName(p.phase));
        });
    // The pointer is set before the handlers are installed and cleared after they are reset, so a
    // handler never sees a dangling indexer.
    g_running = &indexer;
    std::signal(SIGINT, cancelOnSignal);
    std::signal(SIGTERM, cancelOnSignal);
    const LuCatalogIndexer::Result r = indexer.run();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    g_running = nullptr;
    // Erases the last progress line so the messages that follow start on a clean line.
    if (terminal)
        std::fputs("\r\033[K", stderr);

    // The order matters: a cancel is reported before an absent archive, and both before any other
    // failure.
    if (r.cancelled) {
        LuToolOutput::message(QStringLiteral("index stopped; what was indexed is kept: run it again to go on"));
        return 1;
    }
    if (r.archiveAbsent) {
        // Builds the command to repeat with --prune-missing and the same --db and --camera, for
        // example "dravelo-track index ~/A --prune-missing --db l.sqlite".
        QString prune = QStringLiteral("dravelo-track index %1 %2").arg(LuToolOutput::shellWord(archive), kPruneMissing);
        for (const QString &name : {kDb, camera})
            if (values.contains(name))
                prune += QLatin1Char(' ') + name + QLatin1Char(' ') + LuToolOutput::shellWord(values.value(name));
        LuToolOutput::message(r.error + QStringLiteral(" If they are gone for good: ") + prune);
        return 1;
    }
    if (!r.ok) {
        // A damaged library adds the command that rebuilds it to the error message.
        LuToolOutput::message(r.damaged ? r.error + QStringLiteral(" (%1)").arg(rebuildHint(archive, values)) : r.error);
        return 2;
    }
    // %10 appears before %9 in the text, but QString::arg fills the lowest-numbered placeholder
    // left, so the ninth value (the library's name) goes to %9 and the tenth (photos) to %10.
    const QString text =
        QStringLiteral("%1 recordings (%2 new, %3 changed, %4 missing, %5 dropped); %6 trips (%7 written, %8 "
                       "removed); %10 photos\nlibrary: %9\n")
            .arg(r.files)
            .arg(r.added)
            .arg(r.changed)
            .arg(r.missing)
            .arg(r.dropped)
            .arg(r.trips)
            .arg(r.tripsWritten)
            .arg(r.tripsRemoved)
            .arg(LuCatalogDatabase(database).shownName())
            .arg(r.photos);
    // The result goes to stdout while messages go through LuToolOutput, so a script can capture
    // the counts alone.
    std::fputs(text.toLocal8Bit().constData(), stdout);
    // Recordings the library already holds under another name are only reported; the exit status
    // stays 0.
    if (r.copies > 0)
        LuToolOutput::message(QStringLiteral("%1 recordings left out: the library has each of them under another "
                                             "name already (the same SHA-256 as the import verified)")
                                  .arg(r.copies));
    return 0;
}
