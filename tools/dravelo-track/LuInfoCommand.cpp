/*
 * Prints one compact JSON line per video, describing it the way the player's recording list does.
 * run checks the arguments, expands the inputs to videos and builds one LuFileInfoModel per
 * distinct absolute path; the models are owned by a vector of unique_ptr, and their raw pointers
 * go to groupRecordings. It then loads each track through one shared LuTrackCache and writes
 * tripSummary for it. layoutOf may extract a cached track again into a scratch file inside a
 * temporary folder, so that folder must outlive the print loop.
 */
#include "LuInfoCommand.h"

#include "LuFileInfoModel.h"
#include "LuToolExtraction.h"
#include "LuPrintSink.h"
#include "LuToolArguments.h"
#include "LuToolOutput.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QtGlobal>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <memory>
#include <vector>

namespace {
// The float's own shortest digits, not those of its widened double.
QJsonValue number(float value)
{
    // std::to_chars on a float writes the shortest digits that read back as that float, and strtod
    // parses those digits as a double, so 0.1f comes out as 0.1 rather than the
    // 0.10000000149011612 a plain widening would give.
    char text[64];
    // to_chars writes no terminator; result.ptr marks where the digits end, and 64 characters is
    // far more than any float needs.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return QJsonValue(std::strtod(std::string(text, result.ptr).c_str(), nullptr));
}

QJsonValue pathOf(const LuFileInfoModel *file)
{
    // A missing neighbour becomes JSON null rather than an empty string.
    return file ? QJsonValue(file->filePath()) : QJsonValue(QJsonValue::Null);
}

// The layout of the file's track: known when loading it extracted it, else
// (a track from the cache) found by extracting it again into a scratch file.
QString layoutOf(LuFileInfoModel *file, const QString &scratch)
{
    // Without samples the answer is "none" even when a layout was recorded, so a file with no
    // track never names a layout.
    if (file->samples().isEmpty())
        return QStringLiteral("none");
    // Set only when this load extracted the track itself; a track read from the cache leaves it
    // empty and falls through.
    if (!file->trackLayout().isEmpty())
        return file->trackLayout();
    // An empty scratch path means the temporary folder could not be made, so no extraction is
    // tried.
    if (scratch.isEmpty())
        return QStringLiteral("none");
    // The extracted track is only a by-product; it is removed at once and only the layout it
    // reports is kept.
    LuToolExtraction extraction;
    extraction.extract(file->filePath(), scratch);
    QFile::remove(scratch);
    return extraction.layout();
}

QJsonObject tripSummary(LuFileInfoModel *file, const QString &layout)
{
    QJsonObject o;
    o.insert(QStringLiteral("fileName"), file->fileName());
    o.insert(QStringLiteral("filePath"), file->filePath());
    o.insert(QStringLiteral("channel"), file->channel());
    o.insert(QStringLiteral("foundFiles"), file->foundFiles());
    o.insert(QStringLiteral("firstSiblingPath"), file->firstSiblingPath());
    o.insert(QStringLiteral("secondSiblingPath"), file->secondSiblingPath());
    o.insert(QStringLiteral("prevFile"), pathOf(file->prevFile()));
    o.insert(QStringLiteral("nextFile"), pathOf(file->nextFile()));
    o.insert(QStringLiteral("channelCount"), file->channelCount());
    o.insert(QStringLiteral("trackPath"), file->trackPath());
    // The count of track lines, not the samples themselves.
    o.insert(QStringLiteral("samples"), file->samples().size());
    o.insert(QStringLiteral("startTime"), file->startTimeText());
    o.insert(QStringLiteral("endTime"), file->endTimeText());
    // Every float field goes through number() so the JSON shows the float's own shortest digits.
    o.insert(QStringLiteral("duration"), number(file->duration()));
    o.insert(QStringLiteral("distance"), number(file->distance()));
    o.insert(QStringLiteral("maxSpeed"), number(file->maxSpeed()));
    o.insert(QStringLiteral("averageSpeed"), number(file->averageSpeed()));
    o.insert(QStringLiteral("hasGsensorData"), file->hasGsensorData());
    o.insert(QStringLiteral("layout"), layout);
    return o;
}
}

const char *LuInfoCommand::summary()
{
    return "print the trip summary of videos as the player sees them (JSON lines)";
}

QString LuInfoCommand::help()
{
    return QStringLiteral(
        "Usage: dravelo-track info VIDEO... [-v]\n"
        "\n"
        "Looks at the videos as the player's recording list does: finds the front,\n"
        "rear and interior files of each moment by their names, links them, and\n"
        "loads each file's GPS track through the player's own cache\n"
        "(~/.cache/dravelo-player/GPS: a track extracted here is found by the player\n"
        "and the other way round). Prints one JSON object per file, one per line,\n"
        "in the order of the player's list (sorted by path):\n"
        "\n"
        "  fileName, filePath       the file\n"
        "  channel                  1 front, 2 rear, 3 interior, 0 unknown\n"
        "  foundFiles               1 + the sibling channel files found on disk\n"
        "  firstSiblingPath,        the first two of them (\"\" when none)\n"
        "  secondSiblingPath\n"
        "  prevFile, nextFile       the linked files of the recording, or null\n"
        "  channelCount             how many channels the recording has (1 to 3)\n"
        "  trackPath                the cached track file\n"
        "  samples                  the number of track lines\n"
        "  startTime, endTime       recorder clock of the first and last line\n"
        "                           (yyyyMMddHHmmss; empty under two lines)\n"
        "  duration                 seconds from the first to the last line\n"
        "  distance                 route length in metres\n"
        "  maxSpeed, averageSpeed   in knots (1 knot = 1.852 km/h)\n"
        "  hasGsensorData           whether any G-sensor value is not 0\n"
        "  layout                   the recorder layout the track came from, \"none\"\n"
        "                           without a track (see dravelo-track layouts)\n"
        "\n"
        "Example:\n"
        "  dravelo-track info /media/card/DCIM/*.MP4\n"
        "\n"
        "Options:\n"
        "  -v, --verbose  print the player's diagnostics on standard error\n"
        "  -h, --help     show this help\n"
        "\n"
        "Exit status: 0 done (also for videos without a track), 2 wrong usage or a\n"
        "file that does not exist.\n");
}

int LuInfoCommand::run(const QStringList &arguments)
{
    const LuToolArguments args(arguments);
    // Help is checked before any error, so "info --help" with otherwise bad arguments still prints
    // the help and returns 0.
    if (args.help()) {
        LuToolOutput::help(help());
        return 0;
    }
    QString usage = args.error();
    // Each check runs only while usage is still empty, so the first problem found is the one
    // reported.
    if (usage.isEmpty() && args.hasOutput())
        usage = QStringLiteral("info prints to standard output and takes no -o");
    if (usage.isEmpty() && args.inputs().isEmpty())
        usage = QStringLiteral("info needs at least one video file");
    if (!usage.isEmpty()) {
        LuToolOutput::message(usage + QStringLiteral(" (see dravelo-track info --help)"));
        return 2;
    }
    // Diagnostics reach standard error only with -v; otherwise they are dropped and standard
    // output holds nothing but JSON lines.
    LuPrintSink::setTarget(args.verbose() ? LuPrintSink::Stderr : LuPrintSink::Drop);
    LuToolOutput::quietUnlessVerbose(args.verbose());
    const QStringList videos = LuToolExtraction::videosOf(args.inputs());

    std::vector<std::unique_ptr<LuFileInfoModel>> owned;
    QList<LuFileInfoModel *> files;
    QSet<QString> seen;
    for (const QString &argument : videos) {
        const QFileInfo info(argument);
        // Any input that is not a regular file stops the run with 2 before any line is printed,
        // because printing happens only in the later loop.
        if (!info.isFile()) {
            LuToolOutput::message(QStringLiteral("%1: no such file").arg(argument));
            return 2;
        }
        // The player refuses a file it already lists; so does the summary.
        const QString path = info.absoluteFilePath();
        // Duplicates are caught by absolute path, so "a.MP4" and "./a.MP4" count once and the
        // first occurrence keeps its place.
        if (seen.contains(path))
            continue;
        seen.insert(path);
        // Growing the vector moves the unique_ptrs but not the models, so the raw pointers already
        // in `files` stay valid.
        owned.emplace_back(new LuFileInfoModel(info.fileName(), path));
        files << owned.back().get();
    }
    // Grouping runs before any track is loaded, and the print loop walks `files` afterwards in
    // whatever order grouping leaves.
    LuFileInfoModel::groupRecordings(files);
    QTemporaryDir scratchDir;
    // Empty when the temporary folder is not usable; layoutOf then answers "none" for tracks found
    // in the cache.
    const QString scratch = scratchDir.isValid() ? scratchDir.filePath(QStringLiteral("track.txt")) : QString();
    // One cache for all the files of this run.
    LuTrackCache tracks;
    for (LuFileInfoModel *file : files) {
        file->loadTrack(tracks);
        const QString layout = layoutOf(file, scratch);
        const QByteArray line = QJsonDocument(tripSummary(file, layout)).toJson(QJsonDocument::Compact);
        // Compact JSON ends without a newline, so one is written after each object to make JSON
        // lines.
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
        std::fputc('\n', stdout);
    }
    // Write errors are checked only once, after all lines: a failure returns 2 even though some
    // lines may already be out.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        LuToolOutput::message(QStringLiteral("cannot write to standard output"));
        return 2;
    }
    return 0;
}
