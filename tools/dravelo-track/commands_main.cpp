// dravelo-track: reads the GPS track that dash cameras hide in their videos.
// Each command is a class with summary(), help() and run(); adding one is a
// row in the table below.
#include "LuCheckCommand.h"
#include "LuExportCommand.h"
#include "LuExtractCommand.h"
#include "LuFindCommand.h"
#include "LuGpxCommand.h"
#include "LuImportCommand.h"
#include "LuIndexCommand.h"
#include "LuInfoCommand.h"
#include "LuLayoutsCommand.h"
#include "LuPruneCommand.h"
#include "LuRenameCameraCommand.h"
#ifdef DRAVELO_SHARE_COMMAND
#include "LuRegionsCommand.h"
#include "LuShareCommand.h"
#endif
#include "LuToolOutput.h"
#include "LuTripsCommand.h"
#include "LuVerifyCommand.h"

#include <QFile>
#include <QStringList>

namespace {
// A row links the name typed after dravelo-track to plain pointers at the class's static summary,
// help and run, so commands need no common base class.
struct Command {
    const char *name;
    const char *(*summary)();
    QString (*help)();
    int (*run)(const QStringList &);
};

// The row order is the order of the command list in the general help. share and regions have rows
// only in builds that define DRAVELO_SHARE_COMMAND, so elsewhere find() treats them as unknown
// commands.
const Command Commands[] = {
    {"extract", &LuExtractCommand::summary, &LuExtractCommand::help, &LuExtractCommand::run},
    {"gpx", &LuGpxCommand::summary, &LuGpxCommand::help, &LuGpxCommand::run},
    {"info", &LuInfoCommand::summary, &LuInfoCommand::help, &LuInfoCommand::run},
    {"layouts", &LuLayoutsCommand::summary, &LuLayoutsCommand::help, &LuLayoutsCommand::run},
    {"trips", &LuTripsCommand::summary, &LuTripsCommand::help, &LuTripsCommand::run},
    {"export", &LuExportCommand::summary, &LuExportCommand::help, &LuExportCommand::run},
    {"verify", &LuVerifyCommand::summary, &LuVerifyCommand::help, &LuVerifyCommand::run},
#ifdef DRAVELO_SHARE_COMMAND
    {"share", &LuShareCommand::summary, &LuShareCommand::help, &LuShareCommand::run},
    {"regions", &LuRegionsCommand::summary, &LuRegionsCommand::help, &LuRegionsCommand::run},
#endif
    {"import", &LuImportCommand::summary, &LuImportCommand::help, &LuImportCommand::run},
    {"index", &LuIndexCommand::summary, &LuIndexCommand::help, &LuIndexCommand::run},
    {"find", &LuFindCommand::summary, &LuFindCommand::help, &LuFindCommand::run},
    {"check", &LuCheckCommand::summary, &LuCheckCommand::help, &LuCheckCommand::run},
    {"prune", &LuPruneCommand::summary, &LuPruneCommand::help, &LuPruneCommand::run},
    {"rename-camera", &LuRenameCameraCommand::summary, &LuRenameCameraCommand::help, &LuRenameCameraCommand::run},
};

// An exact, case-sensitive scan of the table that returns the first row whose name matches, or
// null; callers turn null into a usage error with status 2.
const Command *find(const QString &name)
{
    for (const Command &c : Commands)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

QString generalHelp()
{
    QString text = QStringLiteral(
        "dravelo-track reads the GPS and G-sensor track that dash cameras store\n"
        "inside their video files, without playing them.\n"
        "\n"
        "Usage:\n"
        "  dravelo-track extract VIDEO -o TRACKFILE [-v]\n"
        "  dravelo-track gpx VIDEO... -o FILE.gpx [-v]\n"
        "  dravelo-track info VIDEO... [-v]\n"
        "  dravelo-track layouts\n"
        "  dravelo-track trips VIDEO... [--json] [-v]\n"
        "  dravelo-track export VIDEO... --from S --to S -o FOLDER [--no-track] [-v]\n"
        "  dravelo-track verify FOLDER [--originals DIR] [-v]\n"
        "  dravelo-track share VIDEO... --from S --to S -o FILE.mp4 [--channel NAME]\n"
        "                      [--arrange HOW] [--size LINES] [--layout L] [--mute]\n"
        "                      [--regions FILE [--redact blur|pixelate|box]] [-v]\n"
        "  dravelo-track regions suggest|add|follow|accept|confirm|show ... (see its --help)\n"
        "  dravelo-track import SOURCE... --to ARCHIVE [--camera NAME] [--json]\n"
        "                       [--delete-verified] [--with-pruned] [--db LIBRARY] [-v]\n"
        "  dravelo-track index ARCHIVE [--db LIBRARY] [--camera NAME] [--rebuild]\n"
        "                      [--prune-missing] [--jobs N] [-v]\n"
        "  dravelo-track check ARCHIVE [--since DATE] [--restart] [--json] [-v]\n"
        "  dravelo-track prune ARCHIVE (--keep-days N | --keep-size SIZE) [--dry-run]\n"
        "                      [--delete] [--exports FOLDER] [--db LIBRARY] [--json] [-v]\n"
        "  dravelo-track rename-camera ARCHIVE OLD NEW [--db LIBRARY] [-v]\n"
        "  dravelo-track find [--db LIBRARY] [--near LAT,LON [--radius M]] [--from DATE]\n"
        "                     [--to DATE] [--event KIND] [--camera NAME] [--protected]\n"
        "                     [--limit N] [--json] [-v]\n"
        "  dravelo-track help [COMMAND]\n"
        "  dravelo-track --version\n"
        "\n"
        "Commands:\n");
    // The field width of -13 pads each name on the right to 13 characters so the summaries line
    // up; "rename-camera", the longest, is exactly 13 and gets no padding.
    for (const Command &c : Commands)
        text += QStringLiteral("  %1  %2\n").arg(QLatin1String(c.name), -13).arg(QLatin1String(c.summary()));
    text += QStringLiteral(
        "\n"
        "Recordings read: MP4 and MOV files with a \"gps0\" box, a \"gps \" index, an\n"
        "\"_haisi\" GPS track or GPS records among the sound data; files with GPS\n"
        "records appended at their end; MPEG transport streams (.ts); and more\n"
        "(\"dravelo-track layouts\" lists them all).\n"
        "\n"
        "Where gpx, info, trips and export take VIDEO..., a folder may be named too\n"
        "(a camera's card): the recordings under it at any depth are taken, the\n"
        "other files there left out with one line on standard error.\n"
        "\n"
        "Examples:\n"
        "  dravelo-track extract FILE0001.MP4 -o FILE0001.txt\n"
        "  dravelo-track gpx FILE0001.MP4 FILE0002.MP4 -o trip.gpx\n"
        "  dravelo-track info /media/card/DCIM/*.MP4\n"
        "  dravelo-track trips /media/card/DCIM/*.MP4\n"
        "  dravelo-track trips /media/card\n"
        "\n"
        "\"dravelo-track COMMAND --help\" tells more about a command.\n"
        "Exit status: 0 done, 1 no GPS track found, 2 wrong usage or a file that\n"
        "cannot be read or written, 3 an import that failed or stopped, a check\n"
        "stopped, a rename the library could not follow yet. Some commands give 1 a meaning of their own: an export that\n"
        "skipped damaged videos, a verify that found a difference, an import that\n"
        "could not delete from the source, an index stopped or refused, a check\n"
        "that found a file damaged or missing, a prune that left the archive over\n"
        "its size.\n");
    return text;
}
}

int main(int argc, char **argv)
{
    // QFile::decodeName reads each argument in the local file-name encoding, so paths with
    // non-ASCII names still open.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    // No arguments at all is a usage error with status 2, not the general help.
    if (arguments.isEmpty()) {
        LuToolOutput::message(QStringLiteral("a command is needed (see dravelo-track --help)"));
        return 2;
    }
    // The command name is taken off the front, so each run() receives only the arguments after it.
    const QString first = arguments.takeFirst();
    // "help COMMAND", "-h COMMAND" and "--help COMMAND" print that command's help without running
    // it. Anything after COMMAND is ignored, and an unknown name is a usage error.
    if (first == QLatin1String("-h") || first == QLatin1String("--help") || first == QLatin1String("help")) {
        if (!arguments.isEmpty()) {
            const Command *c = find(arguments.first());
            if (!c) {
                LuToolOutput::message(QStringLiteral("unknown command %1").arg(arguments.first()));
                return 2;
            }
            LuToolOutput::help(c->help());
            return 0;
        }
        LuToolOutput::help(generalHelp());
        return 0;
    }
    // DRAVELO_VERSION is pasted in by string-literal concatenation, so the build must define it as
    // a string literal.
    if (first == QLatin1String("--version")) {
        LuToolOutput::help(QStringLiteral("dravelo-track " DRAVELO_VERSION "\n"));
        return 0;
    }
    const Command *command = find(first);
    if (!command) {
        LuToolOutput::message(QStringLiteral("unknown command %1 (see dravelo-track --help)").arg(first));
        return 2;
    }
    // The command's own exit status becomes the program's, unchanged.
    return command->run(arguments);
}
