#include "LuImportCommand.h"

#include "LuArchiveImport.h"
#include "LuArchiveLayout.h"
#include "LuCatalogDatabase.h"
#include "LuCatalogIndexer.h"
#include "LuIndexCommand.h"
#include "LuPrintSink.h"
#include "LuRenameCameraCommand.h"
#include "LuToolArguments.h"
#include "LuToolOutput.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace {
LuArchiveImport *g_running = nullptr;

// Ctrl-C cancels between blocks: the partial file goes, the verified stay.
void cancelOnSignal(int)
{
    if (g_running)
        g_running->cancel();
}

struct Options {
    QString archive;
    QString camera;
    QString db;
    QStringList rest;
    QString error;
};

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
        if (a == name) {
            if (i + 1 >= arguments.size()) {
                o.error = QStringLiteral("%1 needs a value").arg(name);
                return o;
            }
            *target = arguments[++i];
        } else {
            *target = a.mid(name.size() + 1);
        }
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
    const QString library = LuCatalogDatabase::locationOf(db);
    QStringList sorted(cameras.cbegin(), cameras.cend());
    sorted.sort();
    for (const QString &camera : sorted) {
        if (camera.isEmpty())
            continue;
        LuCatalogIndexer indexer(library, archive);
        indexer.setCamera(camera);
        const LuCatalogIndexer::Result r = indexer.run();
        if (!r.ok) {
            LuToolOutput::message(r.error.isEmpty() ? QStringLiteral("the library was not brought up to date") : r.error);
            return false;
        }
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
    default:
        return library.errorText() + QStringLiteral(" Nothing was copied.");
    }
}

const char *resultName(LuArchiveImport::FileResult result)
{
    switch (result) {
    case LuArchiveImport::Copied:
        return "copied";
    case LuArchiveImport::CopiedBeside:
        return "copied-beside";
    case LuArchiveImport::Replaced:
        return "replaced-damaged";
    case LuArchiveImport::AlreadyThere:
        return "already-there";
    case LuArchiveImport::Changed:
        return "changed";
    case LuArchiveImport::Failed:
        return "failed";
    }
    return "failed";
}

const char *kindName(LuCardScan::Kind kind)
{
    switch (kind) {
    case LuCardScan::Recording:
        return "recording";
    case LuCardScan::TrackFile:
        return "track";
    case LuCardScan::Photo:
        return "photo";
    case LuCardScan::CameraFile:
        return "camera-file";
    }
    return "camera-file";
}

const char *statusName(LuArchiveImport::Status status)
{
    switch (status) {
    case LuArchiveImport::Ok:
        return "ok";
    case LuArchiveImport::Cancelled:
        return "cancelled";
    case LuArchiveImport::BadRequest:
        return "bad-request";
    case LuArchiveImport::SourceMissing:
        return "source-missing";
    case LuArchiveImport::SourceGone:
        return "source-gone";
    case LuArchiveImport::ArchiveNotWritable:
        return "archive-not-writable";
    case LuArchiveImport::NotEnoughSpace:
        return "not-enough-space";
    case LuArchiveImport::DiskFull:
        return "disk-full";
    case LuArchiveImport::SomeFailed:
        return "some-failed";
    }
    return "failed";
}

const char *reasonName(LuCameraNames::Reason reason)
{
    switch (reason) {
    case LuCameraNames::Given:
        return "given";
    case LuCameraNames::Remembered:
        return "remembered";
    case LuCameraNames::ImportedBefore:
        return "imported-before";
    case LuCameraNames::Label:
        return "label";
    case LuCameraNames::MountFolder:
        return "mount-folder";
    case LuCameraNames::None:
        break;
    }
    return "none";
}

// " Camera folder "Family car" (the name remembered for the card)."
QString camerasText(const QVector<LuArchiveImport::Camera> &cameras)
{
    QString text;
    for (const LuArchiveImport::Camera &c : cameras) {
        const char *why = c.reason == LuCameraNames::Given            ? "the name given"
                          : c.reason == LuCameraNames::Remembered     ? "the name remembered for the card"
                          : c.reason == LuCameraNames::ImportedBefore ? "where the card's files went before"
                          : c.reason == LuCameraNames::Label          ? "the card's label"
                                                                      : "the folder the card is mounted at";
        text += QStringLiteral(" Camera folder \"%1\" (%2)%3.")
                    .arg(c.camera, QLatin1String(why), cameras.size() > 1 ? QStringLiteral(" for ") + c.source : QString());
    }
    return text;
}

void printJson(const QJsonObject &object)
{
    std::fputs(QJsonDocument(object).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void printSummary(const QString &status, const QString &message, const LuArchiveImport::Summary &s)
{
    QJsonArray left;
    for (const LuCardScan::LeftBehind &l : s.leftBehind)
        left.append(QJsonObject{{QStringLiteral("path"), l.path}, {QStringLiteral("reason"), l.reason}});
    QJsonArray cameras;
    for (const LuArchiveImport::Camera &c : s.cameras)
        cameras.append(QJsonObject{{QStringLiteral("source"), c.source},
                                   {QStringLiteral("camera"), c.camera},
                                   {QStringLiteral("reason"), QLatin1String(reasonName(c.reason))}});
    printJson({{QStringLiteral("type"), QStringLiteral("summary")},
               {QStringLiteral("status"), status},
               {QStringLiteral("message"), message},
               {QStringLiteral("filesTotal"), s.filesTotal},
               {QStringLiteral("recordings"), s.recordings},
               {QStringLiteral("photos"), s.photos},
               {QStringLiteral("cameraFiles"), s.cameraFiles},
               {QStringLiteral("copied"), s.copied},
               {QStringLiteral("copiedBeside"), s.copiedBeside},
               {QStringLiteral("replaced"), s.replaced},
               {QStringLiteral("restored"), s.restored},
               {QStringLiteral("alreadyThere"), s.alreadyThere},
               {QStringLiteral("failed"), s.failed},
               {QStringLiteral("protected"), s.protectedFiles},
               {QStringLiteral("deleted"), s.deleted},
               {QStringLiteral("notDeleted"), s.notDeleted},
               {QStringLiteral("exportsLeftOut"), QJsonArray::fromStringList(s.exportsLeftOut)},
               {QStringLiteral("leftBehind"), left},
               {QStringLiteral("cameras"), cameras},
               {QStringLiteral("bytesCopied"), double(s.bytesCopied)},
               {QStringLiteral("seconds"), s.seconds}});
}

QString duration(double seconds)
{
    if (seconds < 0)
        return QStringLiteral("--:--");
    const qint64 s = qint64(seconds + 0.5);
    return s >= 3600 ? QStringLiteral("%1:%2:%3")
                           .arg(s / 3600)
                           .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                           .arg(s % 60, 2, 10, QLatin1Char('0'))
                     : QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// "[#########-----------]  12/40 files  340/1200 MB  85.3 MB/s  0:10 left"
QString bar(const LuArchiveImport::Progress &p)
{
    constexpr int width = 24;
    const double fraction = p.bytesTotal > 0 ? double(p.bytesDone) / p.bytesTotal : 0;
    const int filled = qBound(0, int(fraction * width), width);
    return QStringLiteral("[%1%2] %3/%4 files  %5/%6 MB  %7 MB/s  %8 left")
        .arg(QString(filled, QLatin1Char('#')), QString(width - filled, QLatin1Char('-')))
        .arg(p.filesDone)
        .arg(p.filesTotal)
        .arg(p.bytesDone / 1e6, 0, 'f', 0)
        .arg(p.bytesTotal / 1e6, 0, 'f', 0)
        .arg(p.bytesPerSecond / 1e6, 0, 'f', 1)
        .arg(duration(p.secondsLeft));
}

// "Left on the source: a desktop's trash (.Trashes), a desktop's file
// metadata (3: ._A.MP4, ._B.MP4, ._C.MP4)."
QString leftBehindText(const QVector<LuCardScan::LeftBehind> &left)
{
    if (left.isEmpty())
        return QString();
    QStringList reasons;
    QHash<QString, QStringList> names;
    for (const LuCardScan::LeftBehind &l : left) {
        if (!names.contains(l.reason))
            reasons << l.reason;
        names[l.reason] << QFileInfo(l.path).fileName();
    }
    constexpr int kNamed = 3;
    QStringList parts;
    for (const QString &reason : qAsConst(reasons)) {
        const QStringList &of = names[reason];
        QString list = of.mid(0, kNamed).join(QStringLiteral(", "));
        if (of.size() > kNamed)
            list += QStringLiteral(", ...");
        parts << QStringLiteral("%1 (%2%3)").arg(reason, of.size() > 1 ? QStringLiteral("%1: ").arg(of.size()) : QString(), list);
    }
    return QStringLiteral(" Left on the source, not imported: %1.").arg(parts.join(QStringLiteral(", ")));
}

QString summaryText(const LuArchiveImport &job, const QString &archive)
{
    const LuArchiveImport::Summary &s = job.summary();
    QString exports;
    if (!s.exportsLeftOut.isEmpty())
        exports = QStringLiteral(" %1 left out: an evidence export, no recordings of a camera (%2).")
                      .arg(s.exportsLeftOut.size() == 1 ? QStringLiteral("1 folder")
                                                        : QStringLiteral("%1 folders").arg(s.exportsLeftOut.size()),
                           s.exportsLeftOut.join(QStringLiteral(", ")));
    exports += leftBehindText(s.leftBehind);
    if (s.filesTotal == 0)
        return QStringLiteral("No camera file found to import into %1.").arg(archive) + exports;
    QString text = QStringLiteral("%1 of %2 files in %3 (%4 MB copied in %5 s): %6 copied, %7 already there")
                       .arg(s.copied + s.alreadyThere)
                       .arg(s.filesTotal)
                       .arg(archive)
                       .arg(s.bytesCopied / 1e6, 0, 'f', 1)
                       .arg(s.seconds, 0, 'f', 1)
                       .arg(s.copied)
                       .arg(s.alreadyThere);
    if (s.copiedBeside)
        text += QStringLiteral(", %1 copied beside a file of the same name").arg(s.copiedBeside);
    if (s.replaced)
        text += QStringLiteral(", %1 put in place of a damaged copy (kept aside as NAME.damaged-DATE)").arg(s.replaced);
    if (s.restored)
        text += QStringLiteral(", %1 copied again where the archive had lost it").arg(s.restored);
    if (s.protectedFiles)
        text += QStringLiteral(", %1 protected").arg(s.protectedFiles);
    if (s.failed)
        text += QStringLiteral(", %1 not imported").arg(s.failed);
    if (s.deleted || s.notDeleted)
        text += QStringLiteral("; %1 deleted from the source, %2 could not be").arg(s.deleted).arg(s.notDeleted);
    if (s.photos || s.cameraFiles)
        text += QStringLiteral(". Of them %1 recordings and track files, %2 photos, %3 other files of the camera")
                    .arg(s.recordings)
                    .arg(s.photos)
                    .arg(s.cameraFiles);
    return text + QLatin1Char('.') + camerasText(s.cameras) + exports;
}
}

const char *LuImportCommand::summary()
{
    return "copy cards into the archive, every file verified by SHA-256";
}

QString LuImportCommand::help()
{
    return QStringLiteral("Usage: dravelo-track import SOURCE... --to ARCHIVE [--camera NAME] [--json]\n"
                          "                            [--delete-verified] [--db LIBRARY] [-v]\n"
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
                          "verified file gone from the archive is copied again. An interrupted\n"
                          "import leaves only verified files; running it again copies the rest. The\n"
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
                          "   replaced-damaged, already-there, changed, failed), \"kind\" (recording,\n"
                          "   track, photo, camera-file), \"protected\", \"placedByFileTime\",\n"
                          "   \"deleted\", \"damagedCopy\" (below ARCHIVE, where the damaged copy was\n"
                          "   kept; empty otherwise), \"message\"}   one per file, when it is done;\n"
                          "  {\"type\":\"summary\", \"status\" (ok, cancelled, source-missing,\n"
                          "   source-gone, archive-not-writable, not-enough-space, disk-full,\n"
                          "   some-failed, library-refused), \"message\", \"filesTotal\",\n"
                          "   \"recordings\", \"photos\", \"cameraFiles\", \"copied\", \"copiedBeside\",\n"
                          "   \"replaced\", \"restored\", \"alreadyThere\", \"failed\", \"protected\",\n"
                          "   \"deleted\", \"notDeleted\", \"exportsLeftOut\" (folders), \"leftBehind\"\n"
                          "   ({\"path\", \"reason\"} each), \"cameras\" ({\"source\", \"camera\",\n"
                          "   \"reason\": given, remembered, imported-before, label, mount-folder}\n"
                          "   each source named so), \"bytesCopied\", \"seconds\"}   last.\n"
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
                          "                      and what was left on the source stays\n"
                          "  -v, --verbose       print diagnostics on standard error\n"
                          "  -h, --help          show this help\n"
                          "\n"
                          "Ctrl-C stops between blocks and removes the partial file.\n"
                          "\n"
                          "Exit status: 0 every file verified in the archive (copied or already\n"
                          "there), 1 all imported but some could not be deleted from the source,\n"
                          "2 wrong usage, 3 the import failed or stopped: a source missing or gone,\n"
                          "not enough space, the disk full, the archive not writable, files that\n"
                          "changed while copied or could not be read, cancelled, or the library\n"
                          "of --db refused (nothing copied).\n"
                          "\n"
                          "Example:\n"
                          "  dravelo-track import /media/card --to ~/Dashcam\n");
}

int LuImportCommand::run(const QStringList &arguments)
{
    const Options options = takeOptions(arguments);
    const QString json = QStringLiteral("--json");
    const QString deleteVerified = QStringLiteral("--delete-verified");
    const LuToolArguments args(options.rest, {json, deleteVerified});
    if (args.help()) {
        LuToolOutput::help(help());
        return 0;
    }
    QString usage = options.error.isEmpty() ? args.error() : options.error;
    if (usage.isEmpty() && args.hasOutput())
        usage = QStringLiteral("import takes the archive as --to ARCHIVE, not -o");
    if (usage.isEmpty() && args.inputs().isEmpty())
        usage = QStringLiteral("import needs at least one source folder or file");
    if (usage.isEmpty() && options.archive.isEmpty())
        usage = QStringLiteral("import needs the archive: --to ARCHIVE");
    if (usage.isEmpty() && !options.camera.isEmpty() && LuArchiveLayout::nameAsFolder(options.camera).isEmpty())
        usage = QStringLiteral("--camera needs a name that can name a folder");
    if (!usage.isEmpty()) {
        LuToolOutput::message(usage + QStringLiteral(" (see dravelo-track import --help)"));
        return 2;
    }
    LuPrintSink::setTarget(args.verbose() ? LuPrintSink::Stderr : LuPrintSink::Drop);
    LuToolOutput::quietUnlessVerbose(args.verbose());
    const bool asJson = args.has(json);
    const bool terminal = ::isatty(STDERR_FILENO) == 1;

    if (!LuRenameCameraCommand::finishEarlierRename(options.archive))
        return 3;
    if (!options.db.isEmpty()) {
        LuIndexCommand::ensureApplication(args.verbose());
        const QString refusal = libraryRefusal(options.db);
        if (!refusal.isEmpty()) {
            if (asJson)
                printSummary(QStringLiteral("library-refused"), refusal, LuArchiveImport::Summary());
            LuToolOutput::message(refusal);
            return 3;
        }
    }

    LuArchiveImport::Request request;
    request.sources = args.inputs();
    request.archive = options.archive;
    request.camera = options.camera;
    request.deleteVerified = args.has(deleteVerified);
    LuArchiveImport job(request);

    QElapsedTimer sinceJson;
    QElapsedTimer sinceBar;
    bool barShown = false;
    const auto clearBar = [&] {
        if (barShown)
            std::fputs("\r\033[K", stderr);
        barShown = false;
    };
    QObject::connect(&job, &LuArchiveImport::progress, [&](const LuArchiveImport::Progress &p) {
        if (asJson && (!sinceJson.isValid() || sinceJson.elapsed() >= 250)) {
            sinceJson.start();
            printJson({{QStringLiteral("type"), QStringLiteral("progress")},
                       {QStringLiteral("filesDone"), p.filesDone},
                       {QStringLiteral("filesTotal"), p.filesTotal},
                       {QStringLiteral("bytesDone"), double(p.bytesDone)},
                       {QStringLiteral("bytesTotal"), double(p.bytesTotal)},
                       {QStringLiteral("bytesPerSecond"), qRound64(p.bytesPerSecond) * 1.0},
                       {QStringLiteral("secondsLeft"), p.secondsLeft < 0 ? -1.0 : qRound(p.secondsLeft * 10) / 10.0},
                       {QStringLiteral("current"), p.current}});
        }
        if (terminal && (!sinceBar.isValid() || sinceBar.elapsed() >= 100)) {
            sinceBar.start();
            std::fprintf(stderr, "\r\033[K%s", bar(p).toLocal8Bit().constData());
            std::fflush(stderr);
            barShown = true;
        }
    });
    QSet<QString> cameras; // the archive's camera folders this import wrote to
    QObject::connect(&job, &LuArchiveImport::fileDone, [&](const LuArchiveImport::FileReport &f) {
        if (!f.archivePath.isEmpty())
            cameras.insert(LuCatalogIndexer::cameraOf(f.archivePath));
        if (asJson)
            printJson({{QStringLiteral("type"), QStringLiteral("file")},
                       {QStringLiteral("source"), f.source},
                       {QStringLiteral("archivePath"), f.archivePath},
                       {QStringLiteral("size"), double(f.size)},
                       {QStringLiteral("sha256"), QString::fromLatin1(f.sha256)},
                       {QStringLiteral("result"), QLatin1String(resultName(f.result))},
                       {QStringLiteral("protected"), f.isProtected},
                       {QStringLiteral("kind"), QLatin1String(kindName(f.kind))},
                       {QStringLiteral("placedByFileTime"), f.placedByFileTime},
                       {QStringLiteral("deleted"), f.deleted},
                       {QStringLiteral("damagedCopy"), f.damagedCopy},
                       {QStringLiteral("message"), f.message}});
        const bool plain = (f.result == LuArchiveImport::Copied || f.result == LuArchiveImport::AlreadyThere) &&
                           !f.restored && (f.deleted || !request.deleteVerified);
        if (!plain || args.verbose()) {
            clearBar();
            LuToolOutput::message(QStringLiteral("%1: %2%3")
                                      .arg(f.source, QLatin1String(resultName(f.result)),
                                           f.message.isEmpty() ? QString() : QStringLiteral(". ") + f.message));
        }
    });

    g_running = &job;
    std::signal(SIGINT, cancelOnSignal);
    std::signal(SIGTERM, cancelOnSignal);
    job.run();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    g_running = nullptr;
    clearBar();

    const LuArchiveImport::Summary &s = job.summary();
    if (asJson)
        printSummary(QLatin1String(statusName(job.status())), job.message(), s);
    // An import refused before it took a file has its reason to say, and
    // no counts of nothing.
    if ((job.status() == LuArchiveImport::Ok || s.filesTotal > 0) && job.status() != LuArchiveImport::NotEnoughSpace)
        LuToolOutput::message(summaryText(job, QFileInfo(request.archive).absoluteFilePath()));
    if (job.status() != LuArchiveImport::Ok) {
        LuToolOutput::message(job.message());
        return 3;
    }
    if (!options.db.isEmpty() && !indexCameras(options.db, request.archive, cameras))
        return 3;
    return s.notDeleted > 0 ? 1 : 0;
}
