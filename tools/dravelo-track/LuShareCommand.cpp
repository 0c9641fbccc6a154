/*
 * Runs "share", which encodes one range of the recordings into a single MP4 with the track drawn
 * over each picture and, optionally, regions hidden. run checks every option first: takeOptions,
 * range usage, size, units, buildLayout, and --redact. It then checks that the videos are readable
 * and the output folder writable. After that it starts an offscreen QGuiApplication for the
 * painter, picks the overlay language with useLanguage, and orders the channels with
 * chooseChannels. The request is filled in with the range cut at the lead channel's end, the
 * region filter from readRegions, and the lead channel's track from readTrack. LuShareEncoder then
 * encodes with a progress line and Ctrl-C cancellation, and keepRegions stores the applied region
 * file beside the video.
 */
#include "LuShareCommand.h"

#include "HWDefaultSettings.h"
#include "LuChannelStart.h"
#include "LuPrintSink.h"
#include "LuRedactFilter.h"
#include "LuRecorderClock.h"
#include "LuShareEncoder.h"
#include "LuToolArguments.h"
#include "LuToolExtraction.h"
#include "LuToolOutput.h"
#include "LuToolProgress.h"
#include "LuToolRecordings.h"
#include "Translation.h"
#include "LuTileRouteBackground.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {
// Set only by the signal handler and read by the encoder through setCancelFlag; it is atomic
// because the handler can interrupt any point of the encode.
std::atomic_bool g_cancel{false};

// Ctrl-C cancels: the encoder then removes its partial file.
void cancelOnSignal(int)
{
    g_cancel = true;
}

// Parsed values: from and to stay -1 when not given, size and layout start at their defaults, and
// the empty strings mean "use the setting or the default".
struct Options {
    double from = -1;
    double to = -1;
    QString channel;
    QString arrange;
    QString size = QStringLiteral("1080");
    QString layout = QStringLiteral("corner");
    QString elements;
    QString units;
    QString language;
    QString regions;
    QString redact;
    bool mute = false;
    QStringList rest;
    QString error;
};

// The command's options with a value ("--name V" or "--name=V"); the rest
// goes to the common parser.
Options takeOptions(const QStringList &arguments)
{
    Options o;
    // Each entry points at either a text member or a number member of Options, never both, so one
    // loop stores every valued option.
    const struct {
        const char *name;
        QString Options::*text;
        double Options::*number;
    } valued[] = {{"--from", nullptr, &Options::from},
                  {"--to", nullptr, &Options::to},
                  {"--channel", &Options::channel, nullptr},
                  {"--arrange", &Options::arrange, nullptr},
                  {"--size", &Options::size, nullptr},
                  {"--layout", &Options::layout, nullptr},
                  {"--elements", &Options::elements, nullptr},
                  {"--units", &Options::units, nullptr},
                  {"--lang", &Options::language, nullptr},
                  {"--regions", &Options::regions, nullptr},
                  {"--redact", &Options::redact, nullptr}};
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // A "--" stops option parsing: it and everything after it go to the common parser as they
        // are.
        if (a == QLatin1String("--")) {
            o.rest += arguments.mid(i);
            break;
        }
        if (a == QLatin1String("--mute")) {
            o.mute = true;
            continue;
        }
        bool taken = false;
        for (const auto &v : valued) {
            const QString name = QLatin1String(v.name);
            // The exact name or "name=value" matches, so "--lang=en" is taken and "--language" is
            // not.
            if (a != name && !a.startsWith(name + QLatin1Char('=')))
                continue;
            taken = true;
            QString value;
            if (a == name) {
                if (i + 1 >= arguments.size()) {
                    o.error = QStringLiteral("%1 needs a value").arg(name);
                    return o;
                }
                value = arguments[++i];
            } else {
                value = a.mid(name.size() + 1);
            }
            if (v.text) {
                o.*v.text = value;
                // This continue moves to the next table entry, not the next argument; no other
                // name can match the same argument.
                continue;
            }
            bool ok = false;
            o.*v.number = value.toDouble(&ok); // C number format: "12.5"
            // Numbers are seconds and must not be negative, so "-5" and "ten" are both refused.
            if (!ok || o.*v.number < 0) {
                o.error = QStringLiteral("not a number of seconds: %1").arg(value);
                return o;
            }
        }
        if (!taken)
            o.rest << a;
    }
    return o;
}

// Index i is the language number HWDefaultSettings::language uses, and the code passes it to
// loadTranslation.
const char *const kLanguages[] = {"ja", "en", "zh", "ru", "vi"}; // the settings' numbering

// The overlay speaks the window's language unless told another.
QString useLanguage(const QString &asked)
{
    // With no --lang the settings' language is used unchanged.
    int index = HWDefaultSettings::instance()->language();
    if (!asked.isEmpty()) {
        index = -1;
        // The count matches kLanguages' five entries; an unknown code leaves index at -1 and is
        // refused.
        for (int i = 0; i < 5; ++i)
            if (asked == QLatin1String(kLanguages[i]))
                index = i;
        if (index < 0)
            return QStringLiteral("unknown language %1 (zh, en, ja, ru or vi)").arg(asked);
    }
    // Chinese, the source language, has no file: nothing is loaded then.
    loadTranslation(index);
    // appTranslator is installed even when nothing was loaded for the index.
    QCoreApplication::installTranslator(appTranslator());
    return QString();
}

QString buildLayout(const Options &o, LuShareLayout *layout)
{
    QString error;
    // A built-in name such as corner or bar wins; any other value is read as a layout file path.
    if (LuShareLayout::builtInNames().contains(o.layout))
        *layout = LuShareLayout::builtIn(o.layout);
    else if (!LuShareLayout::fromFile(o.layout, layout, &error))
        return QStringLiteral("layout refused: %1").arg(error);
    // Without --elements the layout is used whole.
    if (o.elements.isEmpty())
        return QString();
    QVector<LuShareLayout::Element> kept;
    // "none" leaves kept empty, and keepOnly with an empty list leaves no overlay element.
    if (o.elements != QLatin1String("none"))
        for (const QString &name : o.elements.split(QLatin1Char(','))) {
            const int e = LuShareLayout::elementOf(name.trimmed());
            // The error quotes the name as written, before trimming.
            if (e < 0)
                return QStringLiteral("unknown overlay element %1 (known: %2)")
                    .arg(name, LuShareLayout::elementNames().join(QStringLiteral(", ")));
            kept.append(LuShareLayout::Element(e));
        }
    layout->keepOnly(kept);
    return QString();
}

// The channels of the video, the one asked for (or the front) first.
QString chooseChannels(const Options &o, const LuToolRecordings &recordings, QVector<LuShareEncoder::Channel> *chosen,
                       LuShareEncoder::Arrangement *arrangement)
{
    *arrangement = LuShareEncoder::Single;
    // No --arrange keeps Single; any value other than insets or side-by-side is refused.
    if (o.arrange == QLatin1String("insets"))
        *arrangement = LuShareEncoder::Insets;
    else if (o.arrange == QLatin1String("side-by-side"))
        *arrangement = LuShareEncoder::SideBySide;
    else if (!o.arrange.isEmpty())
        return QStringLiteral("--arrange takes insets or side-by-side");
    QVector<LuEvidenceExport::Channel> order = recordings.channels();
    if (!o.channel.isEmpty()) {
        int found = -1;
        // If several channels share a name, the last match is the one moved to the front.
        for (int i = 0; i < order.size(); ++i)
            if (order[i].name == o.channel)
                found = i;
        if (found < 0) {
            QStringList names;
            for (const LuEvidenceExport::Channel &c : qAsConst(order))
                names << c.name;
            return QStringLiteral("no %1 channel among the videos (there are: %2)").arg(o.channel, names.join(QStringLiteral(", ")));
        }
        // Only the asked channel is moved; the others keep their order after it.
        order.move(found, 0);
    }
    // Every channel is passed on, so chosen's first entry is the lead used for the track and the
    // range end in run.
    for (const LuEvidenceExport::Channel &c : qAsConst(order)) {
        LuShareEncoder::Channel channel;
        channel.name = c.name;
        const QVector<double> starts = recordings.fileStarts(c);
        for (int f = 0; f < c.files.size(); ++f)
            channel.files.append({c.files[f], starts[f]});
        chosen->append(channel);
    }
    return QString();
}

// The lead channel's track on the timeline, and the recorder's clock with
// its zone derived from the stamp and the first fix.
LuShareTrack readTrack(const LuShareEncoder::Channel &lead)
{
    LuShareTrack track;
    LuRecorderClock::Evidence evidence;
    // Each file is added at its timeline start with its stamp from the file name, whether or not
    // it has samples.
    for (const LuShareEncoder::File &file : lead.files) {
        const QVector<LuGPSModel> samples = LuToolRecordings::samplesOf(file.path);
        const QDateTime stamp = LuChannelStart::stampOf(QFileInfo(file.path).fileName());
        track.addFile(file.start, LuToolRecordings::duration(file.path), samples, stamp);
        // The clock evidence comes from the first file whose name carries a valid stamp: that
        // stamp and the file's creation time.
        if (!evidence.recorderStart.isValid() && stamp.isValid()) {
            evidence.recorderStart = stamp;
            evidence.creation = LuRecorderClock::creationTime(file.path);
        }
        // The first fix is searched only in files stamped like that first one. A sample counts
        // when its status is 'A' and its date is valid, and fixSecond is its sample index, one
        // sample per second. Once found, the loop condition stops the search.
        for (int i = 0; i < samples.size() && !evidence.gpsUtc.isValid() && stamp == evidence.recorderStart; ++i)
            if (samples[i].status() == 'A' && samples[i].dateTime().isValid()) {
                evidence.gpsUtc = samples[i].dateTime();
                // The sample's date and time are taken as UTC.
                evidence.gpsUtc.setTimeSpec(Qt::UTC);
                evidence.fixSecond = i;
            }
    }
    track.setClock(LuRecorderClock::derive(evidence));
    return track;
}

// The regions to hide, read whole and checked against the pictures they
// were drawn on; null with `error` when the file is refused.
std::shared_ptr<const LuRedactFilter> readRegions(const Options &o, const LuShareEncoder::Request &request,
                                                  QByteArray *file, QString *error)
{
    LuRedactRegionList regions;
    QString reason;
    // The file is loaded and parsed once for its regions, then read again below as raw bytes, so
    // the copy kept beside the video is the file that was applied.
    if (!LuRedactRegionList::load(o.regions, &regions, &reason)) {
        *error = QStringLiteral("region file refused: %1").arg(reason);
        return nullptr;
    }
    for (const LuShareEncoder::Channel &c : request.channels) {
        // Each channel's regions are checked against that channel's first video; the first
        // mismatch refuses the whole file.
        const QString misfit = LuRedactFilter::misfit(regions, c.name, c.files.first().path);
        if (!misfit.isEmpty()) {
            *error = QStringLiteral("region file refused: %1").arg(misfit);
            return nullptr;
        }
    }
    QFile in(o.regions);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(o.regions, in.errorString());
        return nullptr;
    }
    *file = in.readAll();
    int open = 0;
    for (const LuRedactRegion &r : regions.regions())
        for (const LuRedactCheck &c : r.checks())
            open += r.accepted() && !r.deleted() && !c.confirmed;
    if (open > 0)
        LuToolOutput::message(QStringLiteral("%1 check span(s) not confirmed: covered by the last sure box, grown").arg(open));
    // run has already refused a --redact that styleOf does not know, so style here is a valid
    // Style value.
    const int style = o.redact.isEmpty() ? LuRedactFilter::Blur : LuRedactFilter::styleOf(o.redact);
    return std::make_shared<LuRedactFilter>(regions, LuRedactFilter::Style(style));
}

// The region file beside the video, as it was applied: "incident.mp4"
// gets "incident.regions.json".
QString keepRegions(const QString &video, const QByteArray &file)
{
    // completeBaseName drops only the last suffix: "trip.day1.mp4" gives "trip.day1.regions.json",
    // in the video's folder.
    const QFileInfo info(video);
    QSaveFile out(info.dir().filePath(info.completeBaseName() + QStringLiteral(".regions.json")));
    // QSaveFile writes under a temporary name and replaces the target only on commit, so a failed
    // write leaves any earlier file as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size() || !out.commit())
        return QStringLiteral("%1: %2").arg(out.fileName(), out.errorString());
    return QString();
}

// Writes encoding progress to standard error: rewritten in place on a terminal, one line per
// update with -v elsewhere, and nothing otherwise.
class ProgressLine
{
public:
    explicit ProgressLine(bool verbose)
        : m_terminal(::isatty(STDERR_FILENO))
        , m_verbose(verbose)
    {
        m_clock.start();
    }
    void show(int done, int total)
    {
        if (!m_terminal && !m_verbose)
            return;
        const double seconds = m_clock.elapsed() / 1000.0;
        // Frames per second so far; 0 before any time has passed, which gives -1 for the time
        // left.
        const double fps = seconds > 0 ? done / seconds : 0;
        const QString line = QStringLiteral("%1/%2 frames  %3 fps  %4 left")
                                 .arg(done)
                                 .arg(total)
                                 .arg(fps, 0, 'f', 1)
                                 .arg(LuToolProgress::duration(fps > 0 ? (total - done) / fps : -1));
        // On a terminal, "\r" returns to the start of the line and "\033[K" erases what is left of
        // the old line.
        std::fprintf(stderr, m_terminal ? "\r%s\033[K" : "%s\n", qPrintable(line));
        std::fflush(stderr);
        m_shown = true;
    }
    void end()
    {
        // The last progress line is erased only if one was drawn on a terminal, so messages after
        // it start on a clean line.
        if (m_terminal && m_shown)
            std::fputs("\r\033[K", stderr);
    }

private:
    QElapsedTimer m_clock;
    bool m_terminal;
    bool m_verbose;
    bool m_shown = false;
};
}

const char *LuShareCommand::summary()
{
    return "make one video to send of a range, with speed, time and place drawn on it";
}

QString LuShareCommand::help()
{
    return QStringLiteral(
        "Usage: dravelo-track share VIDEO... --from S --to S -o FILE.mp4 [--channel NAME]\n"
        "                          [--arrange insets|side-by-side] [--size 1080|720|source]\n"
        "                          [--layout corner|bar|FILE.json] [--elements LIST]\n"
        "                          [--units kmh|mph] [--lang zh|en|ja|ru|vi] [--mute]\n"
        "                          [--regions FILE [--redact blur|pixelate|box]] [-v]\n"
        "\n"
        "Makes one ordinary video of the range that any phone plays: H.264 in MP4\n"
        "with its index at the front, yuv420p, the recording's frame rate and the\n"
        "recording's sound (unless --mute), with the track drawn on every picture:\n"
        "speed, a speed gauge, the recorder's date and time with its zone,\n"
        "coordinates, heading with compass letters, the G vector with a short trail\n"
        "and a small map of the range's route with the moving position, north arrow\n"
        "and scale bar. Speed, place and heading follow each picture between the\n"
        "one-a-second fixes, as the player's dashboard shows them; a second without\n"
        "a fix shows \"-\" for what it lacks. A range with no track is still made,\n"
        "its track elements saying so.\n"
        "\n"
        "The videos, S and the range's rules are those of \"dravelo-track export\":\n"
        "S counts seconds from the start of the earliest video given, recordings\n"
        "placed by the stamps in their names; a folder stands for the recordings\n"
        "under it. The file is written under a hidden temporary name and renamed\n"
        "when complete: a full disk, a failure or Ctrl-C leaves nothing behind.\n"
        "\n"
        "Options:\n"
        "  --from S, --to S      the range, in seconds\n"
        "  -o, --output FILE     the video to write (required)\n"
        "  --channel NAME        front (the default), rear, interior or video\n"
        "  --arrange HOW         every channel: insets (the chosen one large, the\n"
        "                        others small in its upper right) or side-by-side\n"
        "  --size LINES          1080 (the default), 720 or source\n"
        "  --layout L            corner (the default), bar (along the bottom), or a\n"
        "                        layout file: {\"elements\": [{\"element\": \"speed\",\n"
        "                        \"x\": 0.02, \"y\": 0.8, \"width\": 0.15, \"height\": 0.12}, ...]}\n"
        "                        with places and sizes as shares of the picture\n"
        "  --elements LIST       only these, comma-separated: speed, gauge, time,\n"
        "                        coordinates, heading, g, map; \"none\" for no overlay\n"
        "  --units U             kmh or mph (default: the player's setting)\n"
        "  --lang L              the overlay's language (default: the player's)\n"
        "  --mute                leave the sound out\n"
        "  --regions FILE        hide the accepted regions of this region file (made\n"
        "                        by \"dravelo-track regions\" or the player) on every\n"
        "                        frame of their spans, on the channel each was drawn\n"
        "                        on; the file is kept beside the video as\n"
        "                        NAME.regions.json. A damaged file is refused\n"
        "  --redact HOW          blur (the default), pixelate or box (solid black),\n"
        "                        the box grown by a margin\n"
        "  -v, --verbose         print progress and the decoders' diagnostics\n"
        "  -h, --help            show this help\n"
        "\n"
        "Exit status: 0 made, 2 wrong usage, a video that cannot be read, a layout\n"
        "or region file refused, or a video that could not be made (disk full, folder not\n"
        "writable, cancelled).\n"
        "\n"
        "Example:\n"
        "  dravelo-track share /media/card/DCIM/2024_0301_0815*.MP4 --from 95 --to 125 -o incident.mp4\n");
}

int LuShareCommand::run(const QStringList &arguments)
{
    const Options options = takeOptions(arguments);
    const LuToolArguments args(options.rest);
    if (args.help()) {
        LuToolOutput::help(help());
        return 0;
    }
    // Usage checks run in order, each only while no earlier one has failed, and only the first
    // error is reported.
    QString usage = !options.error.isEmpty()
                        ? options.error
                        : LuToolRecordings::rangeUsage(QStringLiteral("share"), args, options.from, options.to,
                                                       QStringLiteral("the video to write: -o FILE.mp4"));
    int height = 0;
    if (usage.isEmpty() && options.size != QLatin1String("source")) {
        // "source" keeps height 0; any other text must be exactly 1080 or 720, so "abc" (0) is
        // refused.
        height = options.size.toInt();
        if (height != 1080 && height != 720)
            usage = QStringLiteral("--size takes 1080, 720 or source");
    }
    if (usage.isEmpty() && !options.units.isEmpty() && options.units != QLatin1String("kmh")
        && options.units != QLatin1String("mph"))
        usage = QStringLiteral("--units takes kmh or mph");
    LuShareLayout layout;
    if (usage.isEmpty())
        usage = buildLayout(options, &layout);
    // --redact needs --regions and a style styleOf knows.
    if (usage.isEmpty() && !options.redact.isEmpty()
        && (options.regions.isEmpty() || LuRedactFilter::styleOf(options.redact) < 0))
        usage = QStringLiteral("--redact takes blur, pixelate or box, with --regions FILE");
    if (!usage.isEmpty()) {
        LuToolOutput::message(usage + QStringLiteral(" (see dravelo-track share --help)"));
        return 2;
    }
    LuPrintSink::setTarget(args.verbose() ? LuPrintSink::Stderr : LuPrintSink::Drop);
    LuToolOutput::quietUnlessVerbose(args.verbose());
    const QStringList videos = LuToolExtraction::videosOf(args.inputs());
    const QString unreadable = LuToolExtraction::checkAllReadable(videos);
    if (!unreadable.isEmpty()) {
        LuToolOutput::message(unreadable);
        return 2;
    }
    const QFileInfo destination(args.output());
    // The output folder is checked before any decoding so a bad -o fails at once.
    if (!QFileInfo(destination.absolutePath()).isDir() || !QFileInfo(destination.absolutePath()).isWritable()) {
        LuToolOutput::message(QStringLiteral("%1: the folder cannot be written").arg(destination.absolutePath()));
        return 2;
    }

    // The overlay is drawn with Qt's painter, whose fonts need a GUI
    // application; no display is ever opened.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QGuiApplication requires argc and argv to stay valid for its whole lifetime.
    static int argc = 1;
    static char name[] = "dravelo-track";
    static char *argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    // The overlay's words: the translations compiled into the program's
    // resources, without its images.
    Q_INIT_RESOURCE(translate);
    // The language is set after the application and its resources exist, since the translations
    // come from those resources.
    const QString language = useLanguage(options.language);
    if (!language.isEmpty()) {
        LuToolOutput::message(language + QStringLiteral(" (see dravelo-track share --help)"));
        return 2;
    }
    // Without --units, a speed-unit setting of 1 means miles per hour.
    const bool miles = options.units.isEmpty() ? HWDefaultSettings::instance()->speedUnit() == 1
                                               : options.units == QLatin1String("mph");

    const LuToolRecordings recordings(videos);
    LuShareEncoder::Request request;
    usage = chooseChannels(options, recordings, &request.channels, &request.arrangement);
    if (!usage.isEmpty()) {
        LuToolOutput::message(usage);
        return 2;
    }
    // As export does: a range past the recordings' end is cut there.
    double end = 0;
    // The end of the recordings is the latest start plus duration among the lead channel's files.
    // For example, files at 0 s and 60 s of 60 s each end at 120 s.
    for (const LuShareEncoder::File &f : request.channels.first().files)
        end = std::max(end, f.start + LuToolRecordings::duration(f.path));
    // With that 120 s end, --from 120 or later is refused, and --to 125 is cut to 120 with a
    // notice.
    if (options.from >= end) {
        LuToolOutput::message(QStringLiteral("--from %1 lies past the end of the recordings (%2 s)").arg(options.from).arg(end, 0, 'f', 3));
        return 2;
    }
    request.from = options.from;
    request.to = std::min(options.to, end);
    if (options.to > end)
        LuToolOutput::message(QStringLiteral("--to %1 lies past the end of the recordings: the video ends with them, at %2 s")
                                  .arg(options.to)
                                  .arg(end, 0, 'f', 3));
    request.height = height;
    request.mute = options.mute;
    request.output = destination.absoluteFilePath();
    QByteArray regionFile;
    if (!options.regions.isEmpty()) {
        QString refused;
        // readRegions needs request.channels filled, since it checks each channel's pictures, and
        // it fills regionFile for keepRegions.
        request.filter = readRegions(options, request, &regionFile, &refused);
        if (!request.filter) {
            LuToolOutput::message(refused);
            return 2;
        }
    }
    // The route map on the maps the settings give, never the network.
    request.routeBackground = std::make_shared<const LuTileRouteBackground>(LuTileRouteBackground::sourcesFromSettings());
    const LuShareTrack track = readTrack(request.channels.first());
    // The no-track notice is shown only when the layout still has elements to draw.
    if (!layout.items.isEmpty() && !track.hasFix(options.from, options.to))
        LuToolOutput::message(QStringLiteral("no track in the range: the overlay's speed, place, heading and map say so"));

    LuShareEncoder encoder;
    encoder.setOverlay(track, layout, miles);
    encoder.setCancelFlag(&g_cancel);
    ProgressLine progress(args.verbose());
    // The lambda holds progress by reference; progress outlives encode because both live in this
    // function.
    encoder.setProgress([&progress](int done, int total) { progress.show(done, total); });
    // The handlers are installed only for the encode and reset to the defaults afterwards, so a
    // Ctrl-C at another time ends the program as usual.
    std::signal(SIGINT, cancelOnSignal);
    std::signal(SIGTERM, cancelOnSignal);
    const LuShareEncoder::Result result = encoder.encode(request);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    // The progress line is erased before any result message is printed.
    progress.end();
    if (!result.ok) {
        LuToolOutput::message(result.cancelled ? QStringLiteral("cancelled: nothing was written") : result.message);
        return 2;
    }
    // The path goes to standard output as soon as the video exists, before the region file is
    // kept.
    std::printf("%s\n", QFile::encodeName(request.output).constData());
    if (request.filter) {
        const QString kept = keepRegions(request.output, regionFile);
        if (!kept.isEmpty()) {
            LuToolOutput::message(QStringLiteral("the video is made, but its region file could not be kept beside it: ") + kept);
            // The video stays written, but the exit is 2 because its region file could not be
            // stored beside it.
            return 2;
        }
    }
    if (args.verbose())
        LuToolOutput::message(QStringLiteral("%1 frames, %2x%3 at %4 fps, %5")
                                  .arg(result.frames)
                                  .arg(result.width)
                                  .arg(result.height)
                                  .arg(result.frameRate, 0, 'f', 3)
                                  .arg(result.audio ? QStringLiteral("with sound") : QStringLiteral("no sound")));
    return 0;
}
