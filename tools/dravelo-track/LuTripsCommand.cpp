/*
 * Implements the trips command. run checks the command line and expands any folder into the videos
 * under it. It pairs each video's absolute path with the length LuMediaDuration reads and hands
 * that list to LuTripGrouper::group. Each trip that comes back is printed to standard output as
 * one line: the plain text built by line, or the compact JSON built by object, both naming
 * channels through channelNames. An unreadable file stops the command before any trip is printed.
 * A failed flush of standard output turns a finished listing into exit status 2.
 */
#include "LuTripsCommand.h"

#include "LuMediaDuration.h"
#include "LuPrintSink.h"
#include "LuToolArguments.h"
#include "LuToolExtraction.h"
#include "LuToolOutput.h"
#include "LuTripGrouper.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {
// The one flag trips adds to the common ones; handing it to LuToolArguments makes it accepted, and
// has() later tests for it.
const QString kJson = QStringLiteral("--json");
// The recorder's clock to the second, with no zone; the JSON form uses ISO 8601 with milliseconds
// instead.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Bit c of the mask stands for channel c, and names always come out in the fixed order Front,
// Rear, Interior, Unmarked, whatever order the bits were set in.
QStringList channelNames(int mask)
{
    QStringList names;
    for (int c : {LuTrip::Front, LuTrip::Rear, LuTrip::Interior, LuTrip::Unmarked})
        if (mask & (1 << c))
            names.append(LuTrip::channelName(c));
    return names;
}

// START  END  N recordings  CHANNELS[  M of unknown length]  FIRST FILE
QString line(const LuTrip &trip)
{
    // Without a date, "undated  -" fills the place of START and END, so the line still opens with
    // two fields before the count.
    const int n = trip.recordings.size();
    QString text = trip.dated ? trip.startTime().toString(kTimeFormat) + QStringLiteral("  ")
                                    + trip.endTime().toString(kTimeFormat)
                              : QStringLiteral("undated  -");
    // Exactly one recording reads "1 recording", three read "3 recordings"; the channel names are
    // joined with '+'.
    text += QStringLiteral("  %1 %2  %3").arg(n).arg(n == 1 ? QStringLiteral("recording") : QStringLiteral("recordings"))
                .arg(channelNames(trip.channelMask()).join(QLatin1Char('+')));
    // The unknown-length part is added only when at least one recording's length was assumed; with
    // zero it is left out, matching the bracket in the help's format.
    if (trip.assumedLengths())
        text += QStringLiteral("  %1 of unknown length").arg(trip.assumedLengths());
    // first() relies on every trip from the grouper holding at least one recording; the line ends
    // with the lead file of that first recording.
    return text + QStringLiteral("  ") + trip.recordings.first().leadPath();
}

// Gives null for an undated trip, so JSON readers never see a made-up time. Otherwise it gives ISO
// 8601 with milliseconds, with any 'Z' removed, because the stamp is the recorder's clock with no
// zone.
QJsonValue clockText(const LuTrip &trip, const QDateTime &t)
{
    return trip.dated ? QJsonValue(t.toString(Qt::ISODateWithMs).remove(QLatin1Char('Z'))) : QJsonValue();
}

QJsonObject object(const LuTrip &trip)
{
    QJsonArray recordings;
    for (const LuTrip::Recording &r : trip.recordings) {
        QJsonObject files;
        // Only slots that hold a file become keys, so a recording with just a front file gets a
        // files object with one key.
        for (int c = 0; c < LuTrip::ChannelSlots; ++c)
            if (!r.files[size_t(c)].isEmpty())
                files.insert(LuTrip::channelName(c), r.files[size_t(c)]);
        // Recording starts also go through the trip's dated flag, so every recording of an undated
        // trip has a null start.
        recordings.append(QJsonObject{{QStringLiteral("start"), clockText(trip, r.startTime())},
                                      {QStringLiteral("seconds"), r.seconds},
                                      {QStringLiteral("lengthAssumed"), r.lengthAssumed},
                                      {QStringLiteral("lead"), LuTrip::channelName(r.lead)},
                                      {QStringLiteral("files"), files}});
    }
    return QJsonObject{{QStringLiteral("start"), clockText(trip, trip.startTime())},
                       {QStringLiteral("end"), clockText(trip, trip.endTime())},
                       {QStringLiteral("seconds"), trip.seconds()},
                       {QStringLiteral("channels"), QJsonArray::fromStringList(channelNames(trip.channelMask()))},
                       {QStringLiteral("lengthsAssumed"), trip.assumedLengths()},
                       {QStringLiteral("camera"), trip.camera},
                       {QStringLiteral("recordings"), recordings}};
}
}

const char *LuTripsCommand::summary()
{
    return "print the trips (drives) the videos make, one line each";
}

QString LuTripsCommand::help()
{
    return QStringLiteral(
        "Usage: dravelo-track trips VIDEO... [--json] [-v]\n"
        "\n"
        "Puts the files a camera cut a drive into back together. Files belong to\n"
        "one camera when they lie in one folder and their names share the text\n"
        "before the time stamp, the stamp's form and the extension. The front,\n"
        "rear and interior files of one moment (stamps at most 2 s apart) make one\n"
        "recording; a recording continues the trip when it starts at most 10 s\n"
        "after the previous one ends. Lengths are read from the containers'\n"
        "headers (MP4/MOV movie header, transport stream clocks); a file whose\n"
        "length cannot be read counts as the trip's usual file length. A recorder\n"
        "clock that jumps back starts a trip of its own. Files without a time stamp\n"
        "in their name are a trip each.\n"
        "\n"
        "Prints one line per trip, in time order, the recorder's clock:\n"
        "\n"
        "  START  END  N recordings  CHANNELS[  M of unknown length]  FIRST FILE\n"
        "\n"
        "Options:\n"
        "  --json         one JSON object per trip and line instead: start, end\n"
        "                 (recorder's clock, no zone; null when undated), seconds,\n"
        "                 channels, lengthsAssumed, camera and the recordings\n"
        "                 (start, seconds, lengthAssumed, lead, files by channel)\n"
        "  -v, --verbose  print diagnostics on standard error\n"
        "  -h, --help     show this help\n"
        "\n"
        "Exit status: 0 done, 2 wrong usage or a file that cannot be read.\n"
        "\n"
        "Example:\n"
        "  dravelo-track trips /media/card/DCIM/*.MP4\n");
}

// The order of checks matters: help wins over every error, and each usage error ends with a
// pointer to the help and status 2. Only after that are the diagnostics routed and the files
// touched.
int LuTripsCommand::run(const QStringList &arguments)
{
    const LuToolArguments args(arguments, {kJson});
    if (args.help()) {
        LuToolOutput::help(help());
        return 0;
    }
    QString usage = args.error();
    if (usage.isEmpty() && args.hasOutput())
        usage = QStringLiteral("trips prints to standard output and takes no -o");
    if (usage.isEmpty() && args.inputs().isEmpty())
        usage = QStringLiteral("trips needs at least one video file");
    if (!usage.isEmpty()) {
        LuToolOutput::message(usage + QStringLiteral(" (see dravelo-track trips --help)"));
        return 2;
    }
    // With -v, decoder prints go to standard error; otherwise they are dropped, so they never mix
    // into the listing on standard output.
    LuPrintSink::setTarget(args.verbose() ? LuPrintSink::Stderr : LuPrintSink::Drop);
    LuToolOutput::quietUnlessVerbose(args.verbose());
    const QStringList videos = LuToolExtraction::videosOf(args.inputs());

    QVector<LuTripGrouper::File> files;
    for (const QString &video : videos) {
        // Every file is checked before any grouping. The first unreadable one ends the command
        // with status 2, so a partial list of trips is never printed.
        const QString problem = LuToolExtraction::checkReadable(video);
        if (!problem.isEmpty()) {
            LuToolOutput::message(problem);
            return 2;
        }
        // Absolute paths make the printed paths and JSON file names the same whatever form the
        // command line used.
        const QString path = QFileInfo(video).absoluteFilePath();
        files.append({path, LuMediaDuration::seconds(path)});
    }
    const bool json = args.has(kJson);
    for (const LuTrip &trip : LuTripGrouper::group(files)) {
        const QByteArray text =
            json ? QJsonDocument(object(trip)).toJson(QJsonDocument::Compact) : line(trip).toUtf8();
        // Single writes are not checked. A failure from any of them is caught once, after the
        // loop, through fflush and ferror.
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        std::fputc('\n', stdout);
    }
    // fflush pushes out what is still buffered, and ferror reports a failure from any earlier
    // write (a full disk, a closed pipe), so a cut-short listing gives status 2 instead of 0.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        LuToolOutput::message(QStringLiteral("cannot write to standard output"));
        return 2;
    }
    return 0;
}
