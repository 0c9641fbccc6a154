/*
 * Runs "rename-camera", which renames a camera folder of an archive together with its log and
 * library records through LuCameraRename. run checks the usage, the archive and the --db choice,
 * then calls rename and maps the result to exit status 0, 2 or 3. finishEarlierRename is the
 * shared first step for commands on an archive: when an earlier rename's intent is still pending,
 * it calls recover to finish or undo it and says which. A command goes on unless the archive
 * itself is not whole yet.
 */
#include "LuRenameCameraCommand.h"

#include "LuCameraRename.h"
#include "LuIndexCommand.h"
#include "LuPrintSink.h"
#include "LuToolArguments.h"
#include "LuToolOutput.h"

#include <QHash>

namespace {
// The one valued option, which takeValues removes from the argument list before the common parser
// sees it.
const QString kDb = QStringLiteral("--db");
}

const char *LuRenameCameraCommand::summary()
{
    return "rename a camera folder of the archive, with its log and library";
}

QString LuRenameCameraCommand::help()
{
    return QStringLiteral(
        "Usage: dravelo-track rename-camera ARCHIVE OLD NEW [--db LIBRARY] [-v]\n"
        "\n"
        "Renames the camera folder ARCHIVE/OLD to NEW, and with it everything that\n"
        "names its files: the import log (ARCHIVE/.dravelo-import.log), the check\n"
        "state, the names remembered for the cards that go to it\n"
        "(ARCHIVE/.dravelo-cameras.json: their next import goes to NEW) and the\n"
        "library's files, photos and drives. NEW is made a folder name any disk\n"
        "takes (characters such as / \\ : * ? \" < > | and control characters become\n"
        "_, no leading dot); a name of nothing, a folder NEW already there, or a\n"
        "library that still lists files under NEW is refused, and nothing changes.\n"
        "\n"
        "The rename is one step as far as anyone can see: its intent is written\n"
        "first (ARCHIVE/.dravelo-rename.json), the folder is moved, the files and\n"
        "the library follow, and the intent goes last. Killed anywhere, the next\n"
        "command on the archive (import, index, check, prune, rename-camera, or the\n"
        "player) undoes it when the folder had not moved yet, and finishes it\n"
        "otherwise. A rename waits for the imports running into the archive,\n"
        "and an import waits for a rename.\n"
        "\n"
        "Options:\n"
        "  --db LIBRARY   the library to bring along (default: the player's own;\n"
        "                 none made yet: nothing to bring along)\n"
        "  -v, --verbose  print diagnostics on standard error\n"
        "  -h, --help     show this help\n"
        "\n"
        "Exit status: 0 renamed, 2 wrong usage or refused (nothing renamed), 3\n"
        "renamed in the archive, but the library could not be reached: the next\n"
        "command on the archive brings it along.\n"
        "\n"
        "Example:\n"
        "  dravelo-track rename-camera ~/Dashcam yyyy_MMdd_HHmmss_MP4 \"Family car\"\n");
}

bool LuRenameCameraCommand::finishEarlierRename(const QString &archive)
{
    // No intent left by an earlier rename: the archive is whole and nothing is said.
    if (!LuCameraRename::pending(archive))
        return true;
    // The library's driver needs the application; the filters of -v stay.
    LuIndexCommand::ensureApplication(true);
    const LuCameraRename::Result r = LuCameraRename(archive, QString()).recover();
    // On failure the message is printed, and the return value is libraryPending: true lets the
    // caller go on when only the library is still behind.
    if (!r.ok) {
        LuToolOutput::message(r.error);
        // The archive is whole under the new name: only that library waits.
        return r.libraryPending;
    }
    if (r.finishedEarlier)
        LuToolOutput::message(QStringLiteral("An interrupted rename of the camera folder %1 to %2 was finished.")
                                  .arg(r.earlierFrom, r.earlierTo));
    else if (r.undoneEarlier)
        LuToolOutput::message(QStringLiteral("An interrupted rename of the camera folder %1 to %2 was undone: the "
                                             "folder is still %1.")
                                  .arg(r.earlierFrom, r.earlierTo));
    return true;
}

int LuRenameCameraCommand::run(const QStringList &arguments)
{
    QStringList rest = arguments;
    QString usage;
    // takeValues removes --db and its value from rest and writes any problem with them into usage.
    const QHash<QString, QString> values = LuIndexCommand::takeValues(rest, {kDb}, &usage);
    const LuToolArguments args(rest);
    // --help wins over every usage error.
    if (args.help()) {
        LuToolOutput::help(help());
        return 0;
    }
    // Usage errors are checked in order and the first one found is reported.
    if (usage.isEmpty())
        usage = args.error();
    if (usage.isEmpty() && args.hasOutput())
        usage = QStringLiteral("rename-camera takes no -o");
    // The three inputs are the archive, the current folder name and the new name.
    if (usage.isEmpty() && args.inputs().size() != 3)
        usage = QStringLiteral("rename-camera needs the archive, the camera folder and its new name");
    if (!usage.isEmpty()) {
        LuToolOutput::message(usage + QStringLiteral(" (see dravelo-track rename-camera --help)"));
        return 2;
    }
    LuPrintSink::setTarget(args.verbose() ? LuPrintSink::Stderr : LuPrintSink::Drop);
    LuToolOutput::quietUnlessVerbose(args.verbose());
    LuIndexCommand::ensureApplication(args.verbose());
    const QString archive = args.inputs().at(0);
    const QString notFolder = LuIndexCommand::archiveProblem(archive);
    if (!notFolder.isEmpty()) {
        LuToolOutput::message(notFolder);
        return 2;
    }
    LuCameraRename rename(archive, LuIndexCommand::databasePath(values));
    // The callback prints the notice when LuCameraRename calls it and returns true.
    rename.setWaiting([] {
        LuToolOutput::message(QStringLiteral("The archive is in use by an import: waiting for it to end..."));
        return true;
    });
    // rename also handles an interrupted earlier rename first; the flags below tell which way it
    // went.
    const LuCameraRename::Result r = rename.rename(args.inputs().at(1), args.inputs().at(2));
    if (r.finishedEarlier || r.undoneEarlier)
        LuToolOutput::message(QStringLiteral("An interrupted rename of the camera folder %1 to %2 was %3 first.")
                                  .arg(r.earlierFrom, r.earlierTo,
                                       r.finishedEarlier ? QStringLiteral("finished") : QStringLiteral("undone")));
    if (!r.ok) {
        LuToolOutput::message(r.error);
        // An intent still pending after a failure means the folder moved but the library did not
        // follow, so the exit is 3; otherwise nothing changed and the exit is 2.
        return LuCameraRename::pending(archive) ? 3 : 2;
    }
    LuToolOutput::message(QStringLiteral("%1 renamed %2 (%3 files and photos in the library).")
                              .arg(r.from, r.to)
                              .arg(r.libraryFiles));
    return 0;
}
