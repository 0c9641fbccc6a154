/*
 * Runs track extraction for one video. It checks that there is exactly one input and an -o target,
 * sets where diagnostics go, then lets LuToolExtraction write the track file. With "-o -" the
 * track is first written into a temporary folder and then copied to standard output, because
 * extract takes a file path. The three extraction outcomes map directly to the exit statuses 0, 1
 * and 2.
 */
#include "LuExtractCommand.h"

#include "LuPrintSink.h"
#include "LuToolArguments.h"
#include "LuToolExtraction.h"
#include "LuToolOutput.h"

#include <QTemporaryDir>

#include <memory>

const char *LuExtractCommand::summary()
{
    return "write the GPS track of one video as a track file";
}

QString LuExtractCommand::help()
{
    return QStringLiteral(
        "Usage: dravelo-track extract VIDEO -o TRACKFILE [-v]\n"
        "\n"
        "Finds the GPS and G-sensor records that the dash camera stored inside VIDEO\n"
        "and writes them to TRACKFILE, one line per record, in the text format the\n"
        "player keeps in its cache:\n"
        "\n"
        "  A20210611123456,3958.123456,N,11623.456789,E,30.00,90.50,12,-3,1024\n"
        "  | |              |           | |            | |     |     |\n"
        "  | date and time  latitude    | longitude    | speed course G-sensor X,Y,Z\n"
        "  status: A = position fix,    N/S            E/W (knots) (deg) (raw counts)\n"
        "          V = no fix           (ddmm.mmmmmm)  (dddmm.mmmmmm)\n"
        "\n"
        "Transport-stream tracks add a twelfth field, always 0.000000. Numbers always\n"
        "use a decimal point, whatever your language settings.\n"
        "\n"
        "The layouts are tried as the player tries them; the file name decides which:\n"
        "\".mp4\" anywhere in it (any case) means MP4, else \".mov\" MOV, else \".ts\" a\n"
        "transport stream, else MOV. TRACKFILE is written only when a track is found\n"
        "(\"-\" writes it to standard output); an existing file is replaced.\n"
        "\n"
        "Options:\n"
        "  -o, --output FILE  the track file to write (required)\n"
        "  -v, --verbose      print the decoders' progress on standard error; also names\n"
        "                     the layout the track came from (see dravelo-track layouts)\n"
        "                     and says when it came from an \"_haisi\" GPS track\n"
        "  -h, --help         show this help\n"
        "\n"
        "Exit status: 0 track written, 1 the video holds no GPS track,\n"
        "2 wrong usage or a file that cannot be read or written.\n");
}

// Usage checks run in order and keep the first problem found: parser error, input count, then a
// missing -o.
int LuExtractCommand::run(const QStringList &arguments)
{
    const LuToolArguments args(arguments);
    if (args.help()) {
        LuToolOutput::help(help());
        return 0;
    }
    QString usage = args.error();
    if (usage.isEmpty() && args.inputs().size() != 1)
        usage = args.inputs().isEmpty() ? QStringLiteral("extract needs a video file")
                                        : QStringLiteral("extract takes one video file");
    if (usage.isEmpty() && !args.hasOutput())
        usage = QStringLiteral("extract needs the track file to write: -o TRACKFILE");
    if (!usage.isEmpty()) {
        LuToolOutput::message(usage + QStringLiteral(" (see dravelo-track extract --help)"));
        return 2;
    }
    LuPrintSink::setTarget(args.verbose() ? LuPrintSink::Stderr : LuPrintSink::Drop);
    LuToolOutput::quietUnlessVerbose(args.verbose());

    const QString video = args.inputs().first();
    const bool toStdout = args.output() == QLatin1String("-");
    // Standard output gets the track through a temporary folder.
    std::unique_ptr<QTemporaryDir> scratch;
    if (toStdout) {
        scratch.reset(new QTemporaryDir);
        if (!scratch->isValid()) {
            LuToolOutput::message(QStringLiteral("cannot create a temporary folder"));
            return 2;
        }
    }
    // A fixed file name is enough because the folder was just created for this run.
    const QString trackPath = toStdout ? scratch->filePath(QStringLiteral("track.txt")) : args.output();

    LuToolExtraction extraction;
    // Written falls through to the reporting below, while NoTrack and Failed return at once with 1
    // and 2.
    switch (extraction.extract(video, trackPath)) {
    case LuToolExtraction::Written:
        break;
    case LuToolExtraction::NoTrack:
        LuToolOutput::message(QStringLiteral("%1: no GPS track found").arg(video));
        return 1;
    case LuToolExtraction::Failed:
        LuToolOutput::message(extraction.error());
        return 2;
    }
    // The layout and the "_haisi" note are reported only for a written track, so they never appear
    // with status 1 or 2.
    if (args.verbose()) {
        LuToolOutput::message(QStringLiteral("%1: layout %2").arg(video, extraction.layout()));
        if (extraction.haisi())
            LuToolOutput::message(QStringLiteral("%1: the track comes from an \"_haisi\" GPS track").arg(video));
    }
    QString error;
    // A file written to a real -o path needs no copy; a failed copy to standard output gives 2
    // with its error.
    if (toStdout && !LuToolOutput::copyToStdout(trackPath, &error)) {
        LuToolOutput::message(error);
        return 2;
    }
    return 0;
}
