/*
 * Turns one or more dashcam videos into a single GPX file. Every input is checked readable first.
 * Each video's GPS track is then extracted into one scratch file and added to a LuTripTrack as a
 * segment named after the video; the segments are sorted by time and the GPX text goes to the -o
 * target. An unreadable video, a failed extraction or a failed write stops with exit 2 before
 * anything is written. Videos without a track are reported and skipped, and exit 1 means none had
 * one.
 */
#include "LuGpxCommand.h"

#include "LuGpxWriter.h"
#include "LuPrintSink.h"
#include "LuToolArguments.h"
#include "LuToolExtraction.h"
#include "LuToolOutput.h"
#include "LuTripTrack.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

const char *LuGpxCommand::summary()
{
    return "write the GPS track of a trip's videos as one GPX track";
}

QString LuGpxCommand::help()
{
    return QStringLiteral(
        "Usage: dravelo-track gpx VIDEO... -o FILE.gpx [-v]\n"
        "\n"
        "Writes one GPX 1.1 file that maps, GPS software and photo geotaggers read:\n"
        "one track with one segment per video, the segments in time order (by\n"
        "their first point), one point per record with a position fix. Points\n"
        "carry the position in WGS-84 degrees, the record's time as UTC (GPS\n"
        "receivers give UTC; no time zone is applied), and the speed (m/s) and\n"
        "course (degrees) as TrackPointExtension values.\n"
        "\n"
        "Videos without a GPS track are named on standard error and left out.\n"
        "Nothing is written when no video has a track, or when any video cannot be\n"
        "read. \"-o -\" writes the GPX to standard output.\n"
        "\n"
        "Options:\n"
        "  -o, --output FILE  the GPX file to write (required)\n"
        "  -v, --verbose      print the decoders' progress on standard error\n"
        "  -h, --help         show this help\n"
        "\n"
        "Exit status: 0 GPX written, 1 none of the videos holds a GPS track,\n"
        "2 wrong usage or a file that cannot be read or written.\n"
        "\n"
        "Example:\n"
        "  dravelo-track gpx /media/card/DCIM/*.MP4 -o trip.gpx\n");
}

int LuGpxCommand::run(const QStringList &arguments)
{
    const LuToolArguments args(arguments);
    if (args.help()) {
        LuToolOutput::help(help());
        return 0;
    }
    QString usage = args.error();
    if (usage.isEmpty() && args.inputs().isEmpty())
        usage = QStringLiteral("gpx needs at least one video file");
    if (usage.isEmpty() && !args.hasOutput())
        usage = QStringLiteral("gpx needs the GPX file to write: -o FILE.gpx");
    if (!usage.isEmpty()) {
        LuToolOutput::message(usage + QStringLiteral(" (see dravelo-track gpx --help)"));
        return 2;
    }
    LuPrintSink::setTarget(args.verbose() ? LuPrintSink::Stderr : LuPrintSink::Drop);
    LuToolOutput::quietUnlessVerbose(args.verbose());
    // Both loops below go through this list from videosOf, not through the raw inputs.
    const QStringList videos = LuToolExtraction::videosOf(args.inputs());

    // Every video is checked before any work, so that a typo costs nothing.
    for (const QString &video : videos) {
        const QString problem = LuToolExtraction::checkReadable(video);
        if (!problem.isEmpty()) {
            LuToolOutput::message(problem);
            return 2;
        }
    }
    // The scratch folder and its track file are removed when scratch goes out of scope, on every
    // return path.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        LuToolOutput::message(QStringLiteral("cannot create a temporary folder"));
        return 2;
    }

    LuTripTrack trip;
    // One path serves every video: each Written result is read back at once, before the next video
    // is extracted.
    const QString trackPath = scratch.filePath(QStringLiteral("track.txt"));
    for (const QString &video : videos) {
        LuToolExtraction extraction;
        switch (extraction.extract(video, trackPath)) {
        case LuToolExtraction::Written: {
            QFile track(trackPath);
            if (!track.open(QIODevice::ReadOnly)) {
                LuToolOutput::message(QStringLiteral("cannot read the track of %1").arg(video));
                return 2;
            }
            // The segment is named by the video's file name without its folder. That name later
            // names the GPX.
            trip.addSegment(QFileInfo(video).fileName(), track.readAll());
            break;
        }
        case LuToolExtraction::NoTrack:
            LuToolOutput::message(QStringLiteral("%1: no GPS track found").arg(video));
            break;
        case LuToolExtraction::Failed:
            LuToolOutput::message(extraction.error());
            return 2;
        }
    }
    // Exit 1 comes with no further message, because each skipped video was already named above.
    if (trip.segments().isEmpty())
        return 1;
    trip.sortByTime();
    // Named after the first video in time.
    const QString name = QFileInfo(trip.segments().first().name).completeBaseName();
    QString error;
    // writeFile supplies its own error text. Per the help, "-o -" sends the document to standard
    // output.
    if (!LuToolOutput::writeFile(args.output(), LuGpxWriter::document(trip, name), &error)) {
        LuToolOutput::message(error);
        return 2;
    }
    return 0;
}
