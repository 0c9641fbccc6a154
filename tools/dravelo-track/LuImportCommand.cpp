/*
 * Runs the import command. It copies camera cards or folders into an archive through
 * LuArchiveImport and reports each file and the final summary as text or JSON lines. With --db, it
 * afterwards indexes each camera folder that received files into the library. The valued options
 * --to, --camera and --db are taken out by hand before LuToolArguments reads the rest. Before any
 * copying, finishEarlierRename runs on the archive and, with --db, the library is checked for
 * write access. SIGINT and SIGTERM reach the running job through g_running, which is set only
 * while job.run() executes.
 */
#include "LuImportCommand.h"

#include "LuArchiveImport.h"
#include "LuArchiveLayout.h"
#include "LuCatalogDatabase.h"
#include "LuCatalogIndexer.h"
#include "LuImportReport.h"
#include "LuIndexCommand.h"
#include "LuPrintSink.h"
#include "LuRenameCameraCommand.h"
#include "LuToolArguments.h"
#include "LuToolOutput.h"
#include "LuToolProgress.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <csignal>


namespace {
// Points at the job only while job.run() executes, so the handler has something to cancel. While
// it is null the handler does nothing.
LuArchiveImport *g_running = nullptr;

// Ctrl-C cancels between blocks: the partial file goes, the verified stay.
void cancelOnSignal(int)
{
    if (g_running)
        g_running->cancel();
}

// archive, camera and db hold the values of --to, --camera and --db. rest keeps every other
// argument in its order, and error holds the first problem found, empty when none.
struct Options {
    QString archive;
    QString camera;
    QString db;
    QStringList rest;
    QString error;
};

// Each of the three options is accepted as "--to VALUE" or "--to=VALUE", and a repeated option
// keeps its last value. "--token" matches neither form and goes to rest. At "--" the scan stops,
// and "--" itself goes to rest along with everything after it.
Options takeOptions(const QStringList &arguments)
{
    Options o;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--")) {
            o.rest += arguments.mid(i);
            break;
        }
        QString *target = nullptr;
        QString name;
        for (const auto &option : {QStringLiteral("--to"), QStringLiteral("--camera"), QStringLiteral("--db")})
            if (a == option || a.startsWith(option + QLatin1Char('='))) {
                target = option == QLatin1String("--to") ? &o.archive
                         : option == QLatin1String("--db") ? &o.db
                                                            : &o.camera;
                name = option;
            }
        if (!target) {
            o.rest << a;
            continue;
        }
        // A separate value is simply the next argument, whatever it looks like. So "--to --camera"
        // takes "--camera" as the archive.
        if (a == name) {
            if (i + 1 >= arguments.size()) {
                o.error = QStringLiteral("%1 needs a value").arg(name);
                return o;
            }
            *target = arguments[++i];
        } else {
            *target = a.mid(name.size() + 1);
        }
        // An empty value fails in both forms, "--to=" and "--to" followed by an empty argument.
        // The error returns at once with the options parsed so far.
        if (target->isEmpty()) {
            o.error = QStringLiteral("%1 needs a value").arg(name);
            return o;
        }
    }
    return o;
}

// The cameras the import wrote to, indexed into the library at once: two
// machines importing two cameras' cards index their own side by side.
bool indexCameras(const QString &db, const QString &archive, const QSet<QString> &cameras)
{
    // locationOf resolves the --db text once. Each camera then gets its own indexer against that
    // location.
    const QString library = LuCatalogDatabase::locationOf(db);
    // Sorted so that cameras are indexed and reported in a fixed order. An empty camera name is
    // skipped.
    QStringList sorted(cameras.cbegin(), cameras.cend());
    sorted.sort();
    for (const QString &camera : sorted) {
        if (camera.isEmpty())
            continue;
        LuCatalogIndexer indexer(library, archive);
        indexer.setCamera(camera);
        const LuCatalogIndexer::Result r = indexer.run();
        // The first failure stops the loop, so later cameras stay unindexed and run exits 3.
        if (!r.ok) {
            LuToolOutput::message(r.error.isEmpty() ? QStringLiteral("the library was not brought up to date") : r.error);
            return false;
        }
        // The copies note appears only when r.copies is non-zero, for example ", 2 already in the
        // library under another name".
        const QString copies = r.copies ? QStringLiteral(", %1 already in the library under another name").arg(r.copies)
                                        : QString();
        LuToolOutput::message(QStringLiteral("library %1: camera %2, %3 recordings (%4 new%5), %6 trips")
                                  .arg(LuCatalogDatabase(library).shownName(), camera)
                                  .arg(r.files)
                                  .arg(r.added)
                                  .arg(copies)
                                  .arg(r.trips));
    }
    return true;
}

// The library an import is to be indexed into, looked at before the first
// byte is copied: an account that may only read it would otherwise learn
// so only after the whole card. A library not made yet, or a server away
// for a moment, is for the index to make or wait for. Empty when the
// import may go on.
QString libraryRefusal(const QString &db)
{
    // open(false) reads without making a library. A writable library lets the import go ahead. A
    // server the account may only read and a read-only library file get different messages.
    LuCatalogDatabase library(LuCatalogDatabase::locationOf(db));
    if (library.open(false)) {
        if (library.writable())
            return QString();
        return library.isServer()
            ? QStringLiteral("This account may only read the library %1: an import into it needs an importer's "
                             "account. Nothing was copied.")
                  .arg(library.shownName())
            : QStringLiteral("The library %1 is read-only here: nothing was copied.").arg(library.shownName());
    }
    // Only Damaged gets the rebuild hint. rebuildHint is given a one-entry map that holds --db.
    switch (library.status()) {
    case LuCatalogDatabase::Missing:
    case LuCatalogDatabase::Offline:
        return QString();
    case LuCatalogDatabase::Damaged: {
        QHash<QString, QString> named;
        named.insert(QStringLiteral("--db"), db);
        return library.errorText() + QStringLiteral(" (%1) Nothing was copied.")
                                         .arg(LuIndexCommand::rebuildHint(QString(), named));
    }
    // Any other open failure refuses with the library's own error text.
    default:
        return library.errorText() + QStringLiteral(" Nothing was copied.");
    }
}

}

const char *LuImportCommand::summary()
{
    return "copy cards into the archive, every file verified by SHA-256";
}

QString LuImportCommand::help()
{
    return QStringLiteral("Usage: dravelo-track import SOURCE... --to ARCHIVE [--camera NAME] [--json]\n"
                          "                            [--delete-verified] [--with-pruned]\n"
                          "                            [--db LIBRARY] [-v]\n"
                          "\n"
                          "Copies every file a camera wrote under each SOURCE (a camera's card, a\n"
                          "folder, or files): its recordings, the track files beside them (same name,\n"
                          ".nmea .gps .txt .log .gpx .kml .srt .csv .3gf), its photos and its other\n"
                          "files, into\n"
                          "  ARCHIVE/<camera>/<yyyy>/<MM>/<dd>/<the file's own name>\n"
                          "The date is the one in the file's name (the recorder's clock); a name\n"
                          "without one is placed by the file's modification time. The camera folder\n"
                          "is, for each source: NAME when given; else, for a card (a mounted\n"
                          "volume), the name remembered for it by its file system's UUID\n"
                          "(ARCHIVE/.dravelo-cameras.json, so every machine importing there knows\n"
                          "it), the folder its files went to before, its volume label (not \"NO\n"
                          "NAME\"), or the folder it is mounted at (not its UUID); else the form of\n"
                          "the recordings' names (\"yyyy_MMdd_HHmmss_MP4\"). A name becomes a folder\n"
                          "name any disk takes (/ \\ : * ? \" < > | and control characters as _), and\n"
                          "is remembered for the card; rename-camera renames a folder. Photos and\n"
                          "other files go to the camera of the recordings beside them. A file whose\n"
                          "channel only its card folder tells (the same name in Movie/Front and\n"
                          "Movie/Rear) goes into a Front, Rear or Interior folder of its day. What\n"
                          "desktops leave on a card (.Trashes, System Volume Information, ._*,\n"
                          ".DS_Store, .Spotlight-*, .fseventsd and the like) stays there, named in\n"
                          "the summary with the reason.\n"
                          "\n"
                          "Each file is written under a hidden temporary name, flushed to the disk,\n"
                          "read back from it and compared by SHA-256 with the bytes read from the\n"
                          "source, which must not have changed meanwhile; only then is it renamed.\n"
                          "Run again on the same card, a file of the archive under the same name is\n"
                          "read again: with the card's bytes it is skipped; no longer with the bytes\n"
                          "the import verified there (ARCHIVE/.dravelo-import.log) while the card's\n"
                          "file is the one verified, it is damaged: kept aside as\n"
                          "NAME.damaged-DATE and replaced by the card's copy, verified; otherwise it\n"
                          "is another file, kept, and the new one goes beside it (name~2.ext). A\n"
                          "verified file gone from the archive is copied again, but not one a prune\n"
                          "let go (its log line says so, and the card's file has the size and time\n"
                          "logged): it stays on the source, said and counted, and is never deleted\n"
                          "from it; --with-pruned copies it again. An interrupted import leaves\n"
                          "only verified files; running it again copies the rest. The\n"
                          "free space is checked before the first byte. Files the camera protected\n"
                          "(under Event, EMER, Lock, Locked, RO, Protected, Parking folders and the\n"
                          "like, or read-only) are archived read-only and marked in the log.\n"
                          "Nothing is written to the sources unless --delete-verified is given. An\n"
                          "evidence export found there (a folder holding the manifest.json that\n"
                          "\"dravelo-track export\" writes) is left out, said in the summary. With\n"
                          "--db, the library's rights are checked before the first byte: an\n"
                          "account that may only read it (or a library that cannot be written)\n"
                          "is refused before anything is copied.\n"
                          "\n"
                          "Progress goes to standard error: a bar on a terminal, otherwise only the\n"
                          "final summary. Files not imported, copied under another name, put in\n"
                          "place of a damaged copy, copied again or not deleted are said on a line\n"
                          "each.\n"
                          "\n"
                          "With --json, standard output carries one JSON object a line:\n"
                          "  {\"type\":\"progress\", \"filesDone\", \"filesTotal\", \"bytesDone\",\n"
                          "   \"bytesTotal\", \"bytesPerSecond\", \"secondsLeft\" (-1 unknown),\n"
                          "   \"current\" (the file, below its source)}   at most 4 a second;\n"
                          "  {\"type\":\"file\", \"source\", \"archivePath\" (below ARCHIVE; empty when\n"
                          "   not imported), \"size\", \"sha256\", \"result\" (copied, copied-beside,\n"
                          "   replaced-damaged, already-there, let-go, changed, failed), \"kind\"\n"
                          "   (recording, track, photo, camera-file), \"protected\", \"placedByFileTime\",\n"
                          "   \"deleted\", \"damagedCopy\" (below ARCHIVE, where the damaged copy was\n"
                          "   kept; empty otherwise), \"message\"}   one per file, when it is done;\n"
                          "  {\"type\":\"summary\", \"status\" (ok, cancelled, source-missing,\n"
                          "   source-gone, archive-not-writable, not-enough-space, disk-full,\n"
                          "   some-failed, library-refused), \"message\", \"filesTotal\",\n"
                          "   \"recordings\", \"photos\", \"cameraFiles\", \"copied\", \"copiedBeside\",\n"
                          "   \"replaced\", \"restored\", \"alreadyThere\", \"letGo\", \"failed\",\n"
                          "   \"protected\", \"deleted\", \"notDeleted\", \"exportsLeftOut\" (folders),\n"
                          "   \"leftBehind\" ({\"path\", \"reason\"} each), \"cameras\" ({\"source\",\n"
                          "   \"camera\", \"reason\": given, remembered, imported-before, label,\n"
                          "   mount-folder} each source named so), \"bytesCopied\", \"seconds\"}\n"
                          "   last.\n"
                          "\n"
                          "Options:\n"
                          "  --to ARCHIVE        the archive folder (made when missing; required)\n"
                          "  --camera NAME       the camera folder to use for every file, remembered\n"
                          "                      for the card\n"
                          "  --db LIBRARY        then index the cameras imported into this library\n"
                          "                      (a file, or an office's PostgreSQL server as\n"
                          "                      postgresql://HOST/DB or service=NAME; see index)\n"
                          "  --json              JSON lines on standard output, as above\n"
                          "  --delete-verified   delete from the source every file verified in the\n"
                          "                      archive (copied now, or read there with the same\n"
                          "                      SHA-256); files that cannot be deleted are reported,\n"
                          "                      and what was left on the source stays (so does a\n"
                          "                      file a prune let go from the archive)\n"
                          "  --with-pruned       copy again the files a prune let go from the archive\n"
                          "                      (their log lines lose the mark; the next prune may\n"
                          "                      let them go again)\n"
                          "  -v, --verbose       print diagnostics on standard error\n"
                          "  -h, --help          show this help\n"
                          "\n"
                          "Ctrl-C stops between blocks and removes the partial file.\n"
                          "\n"
                          "Exit status: 0 every file verified in the archive (copied or already\n"
                          "there) or let go from it earlier by a prune, 1 all imported but some\n"
                          "could not be deleted from the source, 2 wrong usage, 3 the import\n"
                          "failed or stopped: a source missing or gone, not enough space, the disk\n"
                          "full, the archive not writable, files that changed while copied or\n"
                          "could not be read, cancelled, or the library of --db refused (nothing\n"
                          "copied).\n"
                          "\n"
                          "Example:\n"
                          "  dravelo-track import /media/card --to ~/Dashcam\n");
}

// takeOptions runs first, so the values of --to, --camera and --db never reach LuToolArguments as
// inputs.
int LuImportCommand::run(const QStringList &arguments)
{
    const Options options = takeOptions(arguments);
    const QString json = QStringLiteral("--json");
    const QString deleteVerified = QStringLiteral("--delete-verified");
    const QString withPruned = QStringLiteral("--with-pruned");
    const LuToolArguments args(options.rest, {json, deleteVerified, withPruned});
    if (args.help()) {
        LuToolOutput::help(help());
        return 0;
    }
    // An error from takeOptions wins over one from LuToolArguments. Each later check runs only
    // while usage is empty, so the first problem is reported, with exit 2.
    QString usage = options.error.isEmpty() ? args.error() : options.error;
    if (usage.isEmpty() && args.hasOutput())
        usage = QStringLiteral("import takes the archive as --to ARCHIVE, not -o");
    if (usage.isEmpty() && args.inputs().isEmpty())
        usage = QStringLiteral("import needs at least one source folder or file");
    if (usage.isEmpty() && options.archive.isEmpty())
        usage = QStringLiteral("import needs the archive: --to ARCHIVE");
    // A --camera name whose folder form from LuArchiveLayout::nameAsFolder is empty is refused
    // before anything starts.
    if (usage.isEmpty() && !options.camera.isEmpty() && LuArchiveLayout::nameAsFolder(options.camera).isEmpty())
        usage = QStringLiteral("--camera needs a name that can name a folder");
    if (!usage.isEmpty()) {
        LuToolOutput::message(usage + QStringLiteral(" (see dravelo-track import --help)"));
        return 2;
    }
    LuPrintSink::setTarget(args.verbose() ? LuPrintSink::Stderr : LuPrintSink::Drop);
    LuToolOutput::quietUnlessVerbose(args.verbose());
    const bool asJson = args.has(json);

    // When finishEarlierRename fails, nothing is imported and the exit is 3.
    if (!LuRenameCameraCommand::finishEarlierRename(options.archive))
        return 3;
    // The library is checked only when --db is given, after ensureApplication. In JSON mode a
    // refusal still ends with a summary line of status library-refused, carrying a default
    // Summary.
    if (!options.db.isEmpty()) {
        LuIndexCommand::ensureApplication(args.verbose());
        const QString refusal = libraryRefusal(options.db);
        if (!refusal.isEmpty()) {
            if (asJson)
                LuImportReport::printSummary(QStringLiteral("library-refused"), refusal, LuArchiveImport::Summary());
            LuToolOutput::message(refusal);
            return 3;
        }
    }

    LuArchiveImport::Request request;
    request.sources = args.inputs();
    request.archive = options.archive;
    request.camera = options.camera;
    request.deleteVerified = args.has(deleteVerified);
    request.withPruned = args.has(withPruned);
    LuArchiveImport job(request);

    LuToolProgress shown(asJson);
    // Each progress event is copied field by field into the display, in the order
    // LuToolProgress::show takes them.
    QObject::connect(&job, &LuArchiveImport::progress, [&](const LuArchiveImport::Progress &p) {
        shown.show({p.filesDone, p.filesTotal, p.bytesDone, p.bytesTotal, p.bytesPerSecond, p.secondsLeft, p.current});
    });
    QSet<QString> cameras; // the archive's camera folders this import wrote to
    // cameraOf maps each archivePath to its camera folder. A file not placed in the archive has an
    // empty archivePath and adds no camera.
    QObject::connect(&job, &LuArchiveImport::fileDone, [&](const LuArchiveImport::FileReport &f) {
        if (!f.archivePath.isEmpty())
            cameras.insert(LuCatalogIndexer::cameraOf(f.archivePath));
        if (asJson)
            LuImportReport::printFile(f);
        // A plain result is a file copied or found already there, not restored, and either deleted
        // or with no deletion asked for. Only results that are not plain get a text line, unless
        // -v prints every one. The progress display is cleared first so the line does not run into
        // the bar.
        const bool plain = (f.result == LuArchiveImport::Copied || f.result == LuArchiveImport::AlreadyThere) &&
                           !f.restored && (f.deleted || !request.deleteVerified);
        if (!plain || args.verbose()) {
            shown.clear();
            LuToolOutput::message(QStringLiteral("%1: %2%3")
                                      .arg(f.source, QLatin1String(LuImportReport::resultName(f.result)),
                                           f.message.isEmpty() ? QString() : QStringLiteral(". ") + f.message));
        }
    });

    // The handlers are installed only around run() and reset to the default afterwards, and
    // g_running is cleared. A later Ctrl-C therefore ends the process instead of calling into a
    // finished job.
    g_running = &job;
    std::signal(SIGINT, cancelOnSignal);
    std::signal(SIGTERM, cancelOnSignal);
    job.run();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    g_running = nullptr;
    // The bar is cleared before the summary text is written.
    shown.clear();

    const LuArchiveImport::Summary &s = job.summary();
    if (asJson)
        LuImportReport::printSummary(QLatin1String(LuImportReport::statusName(job.status())), job.message(), s);
    // An import refused before it took a file has its reason to say, and
    // no counts of nothing.
    if ((job.status() == LuArchiveImport::Ok || s.filesTotal > 0) && job.status() != LuArchiveImport::NotEnoughSpace)
        LuToolOutput::message(LuImportReport::summaryText(s, QFileInfo(request.archive).absoluteFilePath()));
    // Any status other than Ok ends with the job's message and exit 3, and the library is then not
    // indexed.
    if (job.status() != LuArchiveImport::Ok) {
        LuToolOutput::message(job.message());
        return 3;
    }
    // Indexing runs only after a successful import and only for the cameras collected in fileDone.
    // An indexing failure also gives exit 3.
    if (!options.db.isEmpty() && !indexCameras(options.db, request.archive, cameras))
        return 3;
    // Exit 1 means some files could not be deleted from the source.
    return s.notDeleted > 0 ? 1 : 0;
}
