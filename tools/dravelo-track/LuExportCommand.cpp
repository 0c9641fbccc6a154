/*
 * Runs the evidence export. run uses takeOptions to take --from, --to and --no-track off the
 * arguments, and the common parser handles the rest. It then checks the range and the inputs,
 * groups the videos into channels with LuToolRecordings and fills an LuEvidenceExport::Request,
 * adding the lead channel's GPS fixes when the track is wanted. The job runs with SIGINT and
 * SIGTERM wired to its cancel through a file-scope pointer that is set only around run(). On
 * success, the exported file names and then the manifest name go to standard output, one per line.
 * Skipped damaged videos and a clipped range end go to the message output.
 */
#include "LuExportCommand.h"

#include "LuEvidenceExport.h"
#include "LuGPSModel.h"
#include "LuPrintSink.h"
#include "LuToolArguments.h"
#include "LuToolExtraction.h"
#include "LuToolOutput.h"
#include "LuToolRecordings.h"

#include <csignal>
#include <cstdio>

namespace {
// Non-null only while job.run() is in progress: it is set before the signal handlers are installed
// and cleared after the defaults are restored.
LuEvidenceExport *g_running = nullptr;

// Ctrl-C cancels: the export then removes what it had written.
void cancelOnSignal(int)
{
    if (g_running)
        g_running->cancel();
}

// "--from S", "--from=S", "--to S", "--to=S" and "--no-track" are this
// command's own; the rest goes to the common parser.
struct Options {
    // -1 marks a bound that was not given; takeOptions refuses negative values, so a bound read
    // from the command line is always 0 or more.
    double from = -1;
    double to = -1;
    bool track = true;
    QStringList rest;
    QString error;
};

// Scans the arguments once, left to right, and returns at the first error with o.error set and
// rest only partly filled. A later --from or --to overrides an earlier one.
Options takeOptions(const QStringList &arguments)
{
    Options o;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // Everything from "--" on, the "--" included, goes to the common parser untouched, so an
        // input named like an option after it stays an input.
        if (a == QLatin1String("--")) {
            o.rest += arguments.mid(i);
            break;
        }
        if (a == QLatin1String("--no-track")) {
            o.track = false;
            continue;
        }
        double *target = nullptr;
        QString value;
        // Example: "--to=215" sets target to &o.to and value to "215"; a bare "--to" takes the
        // next argument as its value and advances i past it.
        for (const auto &name : {QStringLiteral("--from"), QStringLiteral("--to")}) {
            if (a == name || a.startsWith(name + QLatin1Char('='))) {
                target = name == QLatin1String("--from") ? &o.from : &o.to;
                if (a == name) {
                    // A bare --from or --to as the last argument has no value to take.
                    if (i + 1 >= arguments.size()) {
                        o.error = QStringLiteral("%1 needs a number of seconds").arg(name);
                        return o;
                    }
                    value = arguments[++i];
                } else {
                    // Skips the name and the "=": for "--from=95", mid(7) gives "95".
                    value = a.mid(name.size() + 1);
                }
            }
        }
        if (!target) {
            o.rest << a;
            continue;
        }
        // ok reports whether the parse failed; an empty value such as the one from "--from=" fails
        // here too.
        bool ok = false;
        *target = value.toDouble(&ok); // C number format: "12.5"
        // Refusing negatives also keeps -1 free to mean the bound was not given.
        if (!ok || *target < 0) {
            o.error = QStringLiteral("not a number of seconds: %1").arg(value);
            return o;
        }
    }
    return o;
}

// The lead channel's track, and the UTC time at the timeline's 0: the first
// fix of a file is taken as that file's start, and the file is placed by its
// name's stamp or after the files before it.
bool readTrack(const LuToolRecordings &recordings, LuEvidenceExport::Request *request)
{
    // Requires a non-empty channel list, since first() on an empty one is undefined. fileStarts
    // gives each lead file's start in seconds on the timeline, indexed like lead.files.
    const LuEvidenceExport::Channel &lead = recordings.channels().first();
    const QVector<double> starts = recordings.fileStarts(lead);
    for (int f = 0; f < lead.files.size(); ++f) {
        for (const LuGPSModel &sample : LuToolRecordings::samplesOf(lead.files[f])) {
            // Only samples with status 'A', a position fix, go into the track.
            if (sample.status() != 'A')
                continue;
            QDateTime utc = sample.dateTime();
            // The recorder's time is relabelled as UTC, not converted from local time.
            utc.setTimeSpec(Qt::UTC);
            // The first valid fix sets the timeline's 0. Example: a fix at time T in a file that
            // starts at 60 s gives trackStartUtc = T minus 60000 ms.
            if (!request->trackStartUtc.isValid() && utc.isValid())
                request->trackStartUtc = utc.addMSecs(-qint64(starts[f] * 1000));
            // Every fix is appended in file order, then sample order, even one whose time is
            // invalid.
            request->track.append({utc, sample.wgsLatitude(), sample.wgsLongitude(), sample.speedKmh(), sample.course()});
        }
    }
    return true;
}
}

const char *LuExportCommand::summary()
{
    return "export a range of every channel, its track and a manifest, for evidence";
}

QString LuExportCommand::help()
{
    return QStringLiteral(
        "Usage: dravelo-track export VIDEO... --from S --to S -o FOLDER [--no-track] [-v]\n"
        "\n"
        "Exports the minutes that matter after an incident into FOLDER (made when\n"
        "missing; it must be empty): every channel of the videos given, cut without\n"
        "re-encoding from the key frame at or before S up to the out point\n"
        "(front.mp4, rear.mp4, interior.mp4; consecutive recordings of a channel\n"
        "joined into one file); the GPS track of the range as track.gpx and\n"
        "track.csv; and manifest.json, written last, with the name, path, size,\n"
        "SHA-256 and range used of every original and the SHA-256 of every\n"
        "exported file. \"dravelo-track verify FOLDER\" checks them later.\n"
        "\n"
        "The videos may be the channels of one or several recordings: channels\n"
        "are told by their names as the player tells them (...A.MP4 front,\n"
        "...B.MP4 rear, ...C.MP4 interior). S counts seconds from the start of the\n"
        "earliest video given, decimals allowed; recordings are placed by the time\n"
        "stamps in their names, or one after the other. A --to past the end of the\n"
        "recordings exports up to their end and says so. The track is named by the\n"
        "recorder's clock over the range (the date, the first and the last second,\n"
        "from the name stamps). A VIDEO may be a folder: the recordings under it\n"
        "are taken.\n"
        "\n"
        "A damaged video inside the range is skipped and listed in the manifest as\n"
        "damaged; its channel is then written in parts (front-1.mp4, front-2.mp4),\n"
        "none joined across the gap. Files are written under hidden temporary\n"
        "names and renamed when complete; an export that fails or is interrupted\n"
        "(Ctrl-C) removes everything it wrote.\n"
        "\n"
        "Options:\n"
        "  --from S           start of the range, in seconds\n"
        "  --to S             end of the range, in seconds\n"
        "  -o, --output DIR   the folder to export into (required)\n"
        "  --no-track         leave out the GPS track\n"
        "  -v, --verbose      print progress and the decoders' diagnostics\n"
        "  -h, --help         show this help\n"
        "\n"
        "Exit status: 0 exported, 1 exported but damaged videos were skipped,\n"
        "2 wrong usage, a video that cannot be read, or an export that failed\n"
        "(disk full, folder not writable, a video gone).\n"
        "\n"
        "Example:\n"
        "  dravelo-track export /media/card/DCIM/2024_0301_0815*.MP4 --from 95 --to 215 -o incident\n");
}

// Steps run in order: options, help, usage, verbosity, readability of the videos, grouping,
// request, optional track, run, report. Status 2 covers every failure before or during the export;
// 1 means the export finished with damaged videos skipped.
int LuExportCommand::run(const QStringList &arguments)
{
    const Options options = takeOptions(arguments);
    const LuToolArguments args(options.rest);
    if (args.help()) {
        LuToolOutput::help(help());
        return 0;
    }
    // An error from takeOptions comes first; otherwise rangeUsage checks the range and the inputs,
    // and its last argument is its wording for a missing -o.
    const QString usage = !options.error.isEmpty()
                              ? options.error
                              : LuToolRecordings::rangeUsage(QStringLiteral("export"), args, options.from, options.to,
                                                             QStringLiteral("the folder to export into: -o FOLDER"));
    if (!usage.isEmpty()) {
        LuToolOutput::message(usage + QStringLiteral(" (see dravelo-track export --help)"));
        return 2;
    }
    LuPrintSink::setTarget(args.verbose() ? LuPrintSink::Stderr : LuPrintSink::Drop);
    LuToolOutput::quietUnlessVerbose(args.verbose());
    // Folders among the inputs are expanded into their recordings before the readability check, so
    // a video that cannot be read stops the command before anything is written.
    const QStringList videos = LuToolExtraction::videosOf(args.inputs());
    const QString unreadable = LuToolExtraction::checkAllReadable(videos);
    if (!unreadable.isEmpty()) {
        LuToolOutput::message(unreadable);
        return 2;
    }

    const LuToolRecordings grouped(videos);
    LuEvidenceExport::Request request;
    request.channels = grouped.channels();
    request.from = options.from;
    request.to = options.to;
    request.destination = args.output();
    request.includeTrack = options.track;
    // The channel offsets and the earliest name stamp place the recordings on the shared timeline
    // that --from and --to count on.
    request.timeOffsets = grouped.channelOffsets();
    request.clockStart = grouped.earliestStamp();
    // DRAVELO_VERSION must be defined at build time as a string literal for QStringLiteral to
    // accept it.
    request.programVersion = QStringLiteral(DRAVELO_VERSION);
    if (options.track && !readTrack(grouped, &request)) {
        LuToolOutput::message(QStringLiteral("cannot read the track"));
        return 2;
    }
    if (args.verbose()) {
        QStringList names;
        for (const LuEvidenceExport::Channel &c : grouped.channels())
            names << QStringLiteral("%1 (%2 files)").arg(c.name).arg(c.files.size());
        LuToolOutput::message(QStringLiteral("%1 recordings; channels %2; %3 track points")
                                  .arg(grouped.recordings())
                                  .arg(names.join(QStringLiteral(", ")))
                                  .arg(request.track.size()));
    }

    LuEvidenceExport job(request);
    QString lastText;
    // With -v, progress is printed only when its text changes, and total > 0 guards the division.
    // Example: done 30 of total 120 prints "25% ...".
    if (args.verbose())
        QObject::connect(&job, &LuEvidenceExport::progress, [&](qint64 done, qint64 total, const QString &text) {
            if (text != lastText && total > 0)
                LuToolOutput::message(QStringLiteral("%1% %2").arg(100 * done / total).arg(text));
            lastText = text;
        });
    // Same order as in the check command: pointer first, then handlers, then defaults back before
    // the pointer is cleared.
    g_running = &job;
    std::signal(SIGINT, cancelOnSignal);
    std::signal(SIGTERM, cancelOnSignal);
    job.run();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    g_running = nullptr;

    // Every status other than Ok, a cancel included, ends in status 2 with the job's message.
    if (job.status() != LuEvidenceExport::Ok) {
        LuToolOutput::message(job.message());
        return 2;
    }
    // Standard output carries only names, the exported files first and the manifest last; it is
    // flushed before the messages that follow.
    for (const LuExportManifest::Exported &e : job.manifest().exported)
        std::printf("%s\n", e.name.toLocal8Bit().constData());
    std::printf("%s\n", LuExportManifest::FileName.toLocal8Bit().constData());
    std::fflush(stdout);
    for (const QString &damaged : job.damaged())
        LuToolOutput::message(QStringLiteral("skipped, damaged: %1").arg(damaged));
    // A range end below the requested --to means the recordings ran out first; the end actually
    // used is shown to the millisecond.
    if (job.rangeEnd() < options.to)
        LuToolOutput::message(QStringLiteral("--to %1 lies past the end of the recordings: exported up to their end, %2 s")
                                  .arg(options.to)
                                  .arg(job.rangeEnd(), 0, 'f', 3));
    // Skipped damaged videos give 1 even though the export completed.
    return job.damaged().isEmpty() ? 0 : 1;
}
