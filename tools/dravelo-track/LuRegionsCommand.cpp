/*
 * Runs the "regions" subcommand, which makes, follows, accepts and lists region files of boxes to
 * hide on one channel of the videos. run splits the action word and the valued options off with
 * takeOptions, hands the rest to LuToolArguments, then dispatches to suggest, add, follow or mark,
 * or lists the regions for show. The video-based actions use channelFiles to pick one channel's
 * files and their starts on the shared timeline, and read or start a LuRedactRegionList. The
 * region file is saved to -o, and each action reports on standard error or prints a summary. Every
 * failure goes through fail, which prints the message and returns exit status 2.
 */
#include "LuRegionsCommand.h"

#include "LuPrintSink.h"
#include "LuRedactRegionList.h"
#include "LuRedactSuggester.h"
#include "LuRegionFollower.h"
#include "LuToolArguments.h"
#include "LuToolExtraction.h"
#include "LuToolOutput.h"
#include "LuToolRecordings.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

namespace {
// Values from the command line; from and to stay at -1 when not given. error holds the first parse
// problem, and the rest of the line is left unparsed after it.
struct Options {
    QString action;
    double from = -1;
    double to = -1;
    // Filled in by channelFiles with the first channel's name when empty, so later steps see the
    // name actually used.
    QString channel; // empty: the one share leads with
    // Detector stride in frames; takeOptions refuses values below 1.
    int every = 10;
    QString yunet;
    QString textModel;
    QString regions;
    QString box;
    // Arguments that are not valued options, passed on to LuToolArguments (inputs, -o, switches
    // such as --all).
    QStringList rest;
    QString error;
};

// Accepts "--name V" and "--name=V" for each name in kValued. A first argument that does not start
// with '-' is the action, and scanning starts after it.
Options takeOptions(const QStringList &arguments)
{
    Options o;
    if (!arguments.isEmpty() && !arguments.first().startsWith(QLatin1Char('-')))
        o.action = arguments.first();
    // Options that take a value; any other argument is passed through untouched in rest.
    static const char *const kValued[] = {"--from", "--to", "--channel", "--every", "--yunet", "--text-model", "--regions", "--box"};
    for (int i = o.action.isEmpty() ? 0 : 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        const char *named = nullptr;
        // Matches the exact name or the name followed by '=', so "--to" never matches "--total"
        // and "--from=3" matches only "--from".
        for (const char *v : kValued)
            if (a == QLatin1String(v) || a.startsWith(QLatin1String(v) + QLatin1Char('=')))
                named = v;
        if (!named) {
            o.rest << a;
            continue;
        }
        const QString name = QLatin1String(named);
        QString value;
        if (a == name) {
            // A valued name as the last argument has no value to take, so parsing stops with an
            // error.
            if (i + 1 >= arguments.size()) {
                o.error = QStringLiteral("%1 needs a value").arg(name);
                return o;
            }
            value = arguments[++i];
        } else {
            // "--every=5" gives "5": the name's length plus one skips the '='.
            value = a.mid(name.size() + 1);
        }
        bool ok = true;
        if (name == QLatin1String("--from"))
            o.from = value.toDouble(&ok);
        else if (name == QLatin1String("--to"))
            o.to = value.toDouble(&ok);
        else if (name == QLatin1String("--every"))
            ok = (o.every = value.toInt(&ok)) >= 1 && ok;
        else if (name == QLatin1String("--channel"))
            o.channel = value;
        else if (name == QLatin1String("--yunet"))
            o.yunet = value;
        else if (name == QLatin1String("--text-model"))
            o.textModel = value;
        else if (name == QLatin1String("--box"))
            o.box = value;
        else
            o.regions = value;
        if (!ok) {
            // This message also covers an --every below 1 that parsed as a number.
            o.error = QStringLiteral("%1 takes a number, not %2").arg(name, value);
            return o;
        }
    }
    return o;
}

// The chosen channel's files on the timeline the share command places
// them on; without a name, the channel share leads with (the front).
QString channelFiles(const QStringList &inputs, QString *name, QVector<LuEvidenceExport::FilmChannel> *files)
{
    // A folder among the inputs stands for the videos under it; the first unreadable one ends the
    // command with its message.
    const QStringList videos = LuToolExtraction::videosOf(inputs);
    const QString unreadable = LuToolExtraction::checkAllReadable(videos);
    if (!unreadable.isEmpty())
        return unreadable;
    const LuToolRecordings recordings(videos);
    QStringList names;
    // names gathers every channel for the error message, even after the chosen one is found.
    for (const LuEvidenceExport::Channel &c : recordings.channels()) {
        names << c.name;
        // No --channel: the first channel listed becomes the choice and is written back to the
        // caller's name.
        if (name->isEmpty())
            *name = c.name;
        if (c.name != *name)
            continue;
        // fileStarts gives each file's place in seconds on the timeline, index for index with
        // c.files.
        const QVector<double> starts = recordings.fileStarts(c);
        for (int f = 0; f < c.files.size(); ++f)
            files->append({c.files[f], starts[f]});
    }
    if (files->isEmpty())
        return QStringLiteral("no %1 channel among the videos (there are: %2)").arg(*name, names.join(QStringLiteral(", ")));
    return QString();
}

// Prints one tab-separated line per region: id, channel, frame range, the same range in seconds,
// origin (hand or the detector's name), state, and the number of check spans not yet confirmed.
void printSummary(const LuRedactRegionList &list)
{
    for (const LuRedactRegion &r : list.regions()) {
        int open = 0;
        for (const LuRedactCheck &c : r.checks())
            open += !c.confirmed;
        std::printf("%s\t%s\t%d-%d\t%.3f-%.3f s\t%s\t%s\t%d check span(s) open\n", qPrintable(r.id()), qPrintable(r.channel()),
                    r.first(), r.last(), list.secondsAt(r.first()), list.secondsAt(r.last()),
                    r.origin() == LuRedactRegion::Hand ? "hand" : qPrintable(r.detector()),
                    r.deleted() ? "deleted" : r.accepted() ? "accepted" : "suggested", open);
    }
}

int fail(const QString &message, int status = 2)
{
    LuToolOutput::message(message);
    return status;
}

// Options is taken by value because channelFiles writes the chosen channel into o.channel.
int suggest(Options o, const LuToolArguments &args)
{
    const QString usage = LuToolRecordings::rangeUsage(QStringLiteral("regions suggest"), args, o.from, o.to,
                                                       QStringLiteral("the region file to write: -o FILE.json"));
    // rangeUsage returns text when the range or -o is wrong; an empty string means the usage is
    // fine.
    if (!usage.isEmpty())
        return fail(usage + QStringLiteral(" (see dravelo-track regions --help)"));
    QVector<LuEvidenceExport::FilmChannel> files;
    const QString missing = channelFiles(args.inputs(), &o.channel, &files);
    if (!missing.isEmpty())
        return fail(missing);
    LuRedactRegionList list;
    QString error;
    // With --regions the existing file is loaded, and its frame rate is kept, so new regions count
    // frames as the old ones do.
    if (!o.regions.isEmpty() && !LuRedactRegionList::load(o.regions, &list, &error))
        return fail(QStringLiteral("region file refused: %1").arg(error));
    if (o.regions.isEmpty())
        list.setFrameRate(LuRegionFollower::frameRateOf(files.first().path));
    LuRedactSuggester::Options options;
    options.every = o.every;
    options.faces = !args.has(QStringLiteral("--no-faces"));
    options.plates = !args.has(QStringLiteral("--no-plates"));
    options.yunetModel = o.yunet;
    options.textModel = o.textModel;
    LuRedactSuggester suggester(files, list.frameRate(), options);
    // Detector models are loaded before any frame is read, so a refused --yunet or --text-model
    // file fails early.
    if (!suggester.load(&error))
        return fail(QStringLiteral("detector refused: %1").arg(error));
    QElapsedTimer clock;
    clock.start();
    // From and to in seconds become frames at the list's rate; for example at 30 fps, --from 95
    // --to 125 looks at frames 2850 to 3750.
    if (!suggester.suggest(&list, o.channel, list.frameAt(o.from), list.frameAt(o.to), &error))
        return fail(error);
    // Nothing is written to -o unless suggestion succeeds.
    if (!list.save(args.output(), &error))
        return fail(error);
    const LuRedactSuggester::Tally &t = suggester.tally();
    QStringList by;
    for (auto it = t.byDetector.constBegin(); it != t.byDetector.constEnd(); ++it)
        by << QStringLiteral("%1 %2").arg(it.value()).arg(it.key());
    LuToolOutput::message(QStringLiteral("%1 region(s) suggested (%2) from %3 finds on %4 frames looked at, in %5 s")
                              .arg(t.regions)
                              .arg(by.isEmpty() ? QStringLiteral("none") : by.join(QStringLiteral(", ")))
                              .arg(t.finds)
                              .arg(t.framesLooked)
                              .arg(clock.elapsed() / 1000.0, 0, 'f', 1));
    // Standard output gets only the written path, in the local file-name encoding, so scripts can
    // capture it.
    std::printf("%s\n", QFile::encodeName(args.output()).constData());
    return 0;
}

// A box drawn by hand over a range: its key on the range's first frame,
// to be followed after.
int add(Options o, const LuToolArguments &args)
{
    const QString usage = LuToolRecordings::rangeUsage(QStringLiteral("regions add"), args, o.from, o.to,
                                                       QStringLiteral("the region file to write: -o FILE.json"));
    // Each part that is not a number becomes 0 through toInt. An absent --box splits into one
    // empty part and is refused by the count check.
    const QStringList parts = o.box.split(QLatin1Char(','));
    QVector<int> numbers;
    for (const QString &p : parts)
        numbers << p.trimmed().toInt();
    // The range error takes precedence over the box error when both apply.
    if (!usage.isEmpty() || parts.size() != 4)
        return fail((usage.isEmpty() ? QStringLiteral("regions add needs --box X,Y,WIDTH,HEIGHT") : usage)
                    + QStringLiteral(" (see dravelo-track regions --help)"));
    QVector<LuEvidenceExport::FilmChannel> files;
    QString error = channelFiles(args.inputs(), &o.channel, &files);
    if (!error.isEmpty())
        return fail(error);
    LuRedactRegionList list;
    if (!o.regions.isEmpty() && !LuRedactRegionList::load(o.regions, &list, &error))
        return fail(QStringLiteral("region file refused: %1").arg(error));
    if (o.regions.isEmpty())
        list.setFrameRate(LuRegionFollower::frameRateOf(files.first().path));
    // The box is in the channel's picture pixels, so the list records that picture size for the
    // channel if it has none yet.
    if (!list.pictureSize(o.channel).isValid())
        list.setPictureSize(o.channel, LuRegionFollower::pictureSizeOf(files.first().path));
    // The drawn box is the region's key on the --from frame. extendTo then stretches the region to
    // --to, and follow fills in the boxes between.
    LuRedactRegion r = LuRedactRegion::drawn(list.newId(), o.channel, list.frameAt(o.from),
                                             QRect(numbers[0], numbers[1], numbers[2], numbers[3]));
    r.extendTo(list.frameAt(o.to));
    list.add(r);
    if (!list.save(args.output(), &error))
        return fail(error);
    // The summary lists every region in the file, not only the new one.
    printSummary(list);
    return 0;
}

int follow(Options o, const LuToolArguments &args)
{
    // The channel comes from the videos, and the key boxes come from --regions.
    if (o.regions.isEmpty() || !args.hasOutput() || args.inputs().isEmpty())
        return fail(QStringLiteral("regions follow needs VIDEO..., --regions FILE and -o FILE (see dravelo-track regions --help)"));
    LuRedactRegionList list;
    QString error;
    if (!LuRedactRegionList::load(o.regions, &list, &error))
        return fail(QStringLiteral("region file refused: %1").arg(error));
    QVector<LuEvidenceExport::FilmChannel> files;
    error = channelFiles(args.inputs(), &o.channel, &files);
    // The follower is built before the channel error is checked; that error is still reported
    // first, because the condition below tests it before following.
    LuRegionFollower follower(files, list.frameRate());
    // Following, then saving: the first failure stops the chain, and its message is in error.
    if (!error.isEmpty() || !follower.follow(&list, o.channel, {}, &error) || !list.save(args.output(), &error))
        return fail(error);
    printSummary(list);
    return 0;
}

// Accepts the regions named (all with --all), or marks their check spans confirmed.
int mark(const Options &o, const LuToolArguments &args, bool confirm)
{
    // The first input is the region file; the inputs after it are region ids.
    if (args.inputs().isEmpty() || !args.hasOutput())
        return fail(QStringLiteral("regions %1 needs FILE, the region ids (or --all) and -o FILE").arg(o.action));
    LuRedactRegionList list;
    QString error;
    if (!LuRedactRegionList::load(args.inputs().first(), &list, &error))
        return fail(QStringLiteral("region file refused: %1").arg(error));
    const QStringList ids = args.inputs().mid(1);
    // Every id given is checked before anything changes, so one unknown id fails the command with
    // no region touched and nothing saved.
    for (const QString &id : ids)
        if (!list.find(id))
            return fail(QStringLiteral("no region %1 in %2").arg(id, args.inputs().first()));
    for (LuRedactRegion &r : list.regions()) {
        // With --all every region is marked; otherwise only the regions whose ids were listed.
        // With neither, no region changes and the file is still written.
        if (!args.has(QStringLiteral("--all")) && !ids.contains(r.id()))
            continue;
        // accept marks the region accepted; confirm leaves the region's state alone and confirms
        // each of its check spans by its first frame.
        if (!confirm)
            r.accept();
        for (const LuRedactCheck &c : r.checks())
            if (confirm)
                r.confirmCheck(c.first);
    }
    if (!list.save(args.output(), &error))
        return fail(error);
    printSummary(list);
    return 0;
}
}

const char *LuRegionsCommand::summary()
{
    return "make, follow and accept the regions hidden in a video to send";
}

QString LuRegionsCommand::help()
{
    return QStringLiteral(
        "Usage: dravelo-track regions suggest VIDEO... --from S --to S -o FILE.json\n"
        "                                [--channel NAME] [--every N] [--no-faces]\n"
        "                                [--no-plates] [--yunet MODEL.onnx]\n"
        "                                [--text-model MODEL] [--regions FILE]\n"
        "       dravelo-track regions add VIDEO... --from S --to S --box X,Y,W,H -o FILE\n"
        "                             [--regions FILE] [--channel NAME]\n"
        "       dravelo-track regions follow VIDEO... --regions FILE -o FILE [--channel NAME]\n"
        "       dravelo-track regions accept FILE (ID... | --all) -o FILE\n"
        "       dravelo-track regions confirm FILE (ID... | --all) -o FILE\n"
        "       dravelo-track regions show FILE\n"
        "\n"
        "A region file lists boxes over spans of frames on one channel's picture,\n"
        "drawn by a person or suggested by a detector, for \"dravelo-track share\n"
        "--regions\" to hide. Frames count from the start of the earliest video\n"
        "given, at the channel's frame rate, as S does.\n"
        "\n"
        "suggest   looks for faces and number plates on every Nth frame of the range\n"
        "          (10 by default) and follows each find between those frames and a\n"
        "          little past them. Faces and plates are found with the cascades of\n"
        "          OpenCV's data package; --yunet adds a YuNet face model and\n"
        "          --text-model a DB text detection model (files you provide; a file\n"
        "          that is not such a model is refused). The regions are suggested:\n"
        "          share hides only those accepted. Detectors miss targets and find\n"
        "          things that are none: check every region before sending.\n"
        "          --regions adds to an existing file.\n"
        "add       adds a box drawn by hand (in the channel's picture pixels) on the\n"
        "          frame at --from, its region reaching to --to; follow it after.\n"
        "follow    follows every region of the channel between its key boxes, and\n"
        "          backwards from the first to the region's start. Where the target\n"
        "          is lost, the frames are a check span, covered by the last sure\n"
        "          box, grown, until confirmed.\n"
        "accept    accepts suggested regions; confirm confirms their check spans.\n"
        "show      lists the regions: id, channel, frames, seconds, origin, state.\n"
        "\n"
        "Exit status: 0 done, 2 wrong usage, a video or region file that cannot be\n"
        "read or is refused (with the reason), or a detector model refused.\n"
        "\n"
        "Example:\n"
        "  dravelo-track regions suggest 2024_0301_0815*.MP4 --from 95 --to 125 -o regions.json\n"
        "  dravelo-track regions accept regions.json --all -o regions.json\n"
        "  dravelo-track share 2024_0301_0815*.MP4 --from 95 --to 125 --regions regions.json -o incident.mp4\n");
}

int LuRegionsCommand::run(const QStringList &arguments)
{
    const Options options = takeOptions(arguments);
    // The three names are on/off switches, which LuToolArguments accepts without a value.
    const LuToolArguments args(options.rest, {QStringLiteral("--no-faces"), QStringLiteral("--no-plates"), QStringLiteral("--all")});
    if (args.help() || options.action.isEmpty()) {
        LuToolOutput::help(help());
        // A missing action prints the help and exits 2; an asked-for --help exits 0.
        return options.action.isEmpty() && !args.help() ? 2 : 0;
    }
    if (!options.error.isEmpty() || !args.error().isEmpty())
        return fail((options.error.isEmpty() ? args.error() : options.error) + QStringLiteral(" (see dravelo-track regions --help)"));
    // Diagnostics go to standard error only with -v, and are dropped otherwise.
    LuPrintSink::setTarget(args.verbose() ? LuPrintSink::Stderr : LuPrintSink::Drop);
    LuToolOutput::quietUnlessVerbose(args.verbose());
    if (options.action == QLatin1String("suggest"))
        return suggest(options, args);
    if (options.action == QLatin1String("follow"))
        return follow(options, args);
    if (options.action == QLatin1String("add"))
        return add(options, args);
    if (options.action == QLatin1String("accept") || options.action == QLatin1String("confirm"))
        return mark(options, args, options.action == QLatin1String("confirm"));
    if (options.action == QLatin1String("show")) {
        LuRedactRegionList list;
        QString error;
        // show reads only the first input and writes nothing.
        if (args.inputs().isEmpty() || !LuRedactRegionList::load(args.inputs().first(), &list, &error))
            return fail(args.inputs().isEmpty() ? QStringLiteral("regions show needs FILE") : QStringLiteral("region file refused: %1").arg(error));
        printSummary(list);
        return 0;
    }
    return fail(QStringLiteral("unknown action %1: suggest, add, follow, accept, confirm or show").arg(options.action));
}
