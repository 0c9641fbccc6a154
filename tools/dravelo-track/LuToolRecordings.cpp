/*
 * Groups a command's videos into channels and recordings and answers time questions about them.
 * The constructor drops duplicate paths, lets LuFileInfoModel link the files, and keeps each
 * non-empty channel with its files, front, rear and interior first and the unnamed channel last.
 * channelOffsets() and earliestStamp() read the stamps in the channels' first file names,
 * fileStarts() places files through LuExportPlan, and samplesOf() extracts one video's track to a
 * scratch folder and parses it line by line.
 */
#include "LuToolRecordings.h"

#include "LuChannelStart.h"
#include "LuExportPlan.h"
#include "LuFileInfoModel.h"
#include "LuMediaProbe.h"
#include "LuToolExtraction.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {
// Indexed by the channel number LuFileInfoModel reports; a number outside 0 to 3 is treated as 0
// below.
const char *const kChannelNames[] = {"video", "front", "rear", "interior"};
}

LuToolRecordings::LuToolRecordings(const QStringList &videos)
{
    // The player's own grouping: channel from the name, recordings linked
    // front to rear to interior; each channel's files in path order, which
    // is the order of their time stamps.
    std::vector<std::unique_ptr<LuFileInfoModel>> owned;
    QList<LuFileInfoModel *> files;
    QSet<QString> seen;
    for (const QString &input : videos) {
        const QFileInfo info(input);
        // Duplicates are found by absolute path, so "a.mp4" and "./a.mp4" count once, kept under
        // the absolute path.
        if (seen.contains(info.absoluteFilePath()))
            continue;
        seen.insert(info.absoluteFilePath());
        owned.emplace_back(new LuFileInfoModel(info.fileName(), info.absoluteFilePath()));
        files << owned.back().get();
    }
    LuFileInfoModel::groupRecordings(files);
    QStringList byChannel[4];
    for (const LuFileInfoModel *f : qAsConst(files)) {
        const int channel = f->channel() >= 0 && f->channel() <= 3 ? f->channel() : 0;
        byChannel[channel] << f->filePath();
        // A recording is counted by its lead: the first channel present.
        if (!f->prevFile())
            ++m_recordings;
    }
    // Order of m_channels: front, rear, interior, then channel 0; empty channels are left out.
    for (int c : {1, 2, 3, 0})
        if (!byChannel[c].isEmpty())
            m_channels.append({QLatin1String(kChannelNames[c]), byChannel[c]});
}

QJsonValue LuToolRecordings::channelOffsets() const
{
    // A channel whose first file has no readable stamp makes the whole answer null rather than a
    // partial set of offsets.
    QString earliest;
    for (const LuEvidenceExport::Channel &c : m_channels) {
        const QString name = QFileInfo(c.files.first()).fileName();
        if (!LuChannelStart::stampOf(name).isValid())
            return QJsonValue();
        if (earliest.isEmpty() || LuChannelStart::stampOf(name) < LuChannelStart::stampOf(earliest))
            earliest = name;
    }
    QJsonObject offsets;
    for (const LuEvidenceExport::Channel &c : m_channels)
        offsets.insert(c.name, LuChannelStart::offsetBetween(earliest, QFileInfo(c.files.first()).fileName()));
    return QJsonObject{{QStringLiteral("source"), QStringLiteral("file name stamps")},
                       {QStringLiteral("channelStartSeconds"), offsets}};
}

QDateTime LuToolRecordings::earliestStamp() const
{
    // Channels whose first file has no stamp are skipped; with none stamped an invalid QDateTime
    // is returned.
    QDateTime earliest;
    for (const LuEvidenceExport::Channel &c : m_channels) {
        const QDateTime stamp = LuChannelStart::stampOf(QFileInfo(c.files.first()).fileName());
        if (stamp.isValid() && (!earliest.isValid() || stamp < earliest))
            earliest = stamp;
    }
    return earliest;
}

QVector<double> LuToolRecordings::fileStarts(const LuEvidenceExport::Channel &channel) const
{
    // The export's own placement of every channel, so that a second of the
    // range is the same picture here as in the export.
    QVector<QVector<LuExportPlan::File>> timeline;
    int index = -1;
    for (const LuEvidenceExport::Channel &c : m_channels) {
        // The channel is matched by its file list, so the argument need not be one of m_channels'
        // own objects; the last match wins.
        if (c.files == channel.files)
            index = timeline.size();
        QVector<LuExportPlan::File> files;
        for (const QString &path : c.files) {
            LuExportPlan::File file;
            file.path = path;
            file.duration = duration(path);
            // A file the probe gives no positive duration is marked unreadable for the plan.
            file.readable = file.duration > 0;
            file.stamp = LuChannelStart::stampOf(QFileInfo(path).fileName());
            files.append(file);
        }
        timeline.append(files);
    }
    // A channel not found among m_channels gets every one of its files placed at 0.
    return index < 0 ? QVector<double>(channel.files.size(), 0.0) : LuExportPlan::place(timeline).at(index);
}

double LuToolRecordings::duration(const QString &video)
{
    return LuMediaProbe::probe(video).duration;
}

QVector<LuGPSModel> LuToolRecordings::samplesOf(const QString &video)
{
    QVector<LuGPSModel> samples;
    // The track is written into a folder removed when `scratch` goes out of scope; any failure on
    // the way gives an empty list, not an error.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return samples;
    const QString trackPath = scratch.filePath(QStringLiteral("track.txt"));
    LuToolExtraction extraction;
    if (extraction.extract(video, trackPath) != LuToolExtraction::Written)
        return samples;
    QFile track(trackPath);
    if (!track.open(QIODevice::ReadOnly))
        return samples;
    for (const QByteArray &line : track.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        LuGPSModel sample(line.constData(), line.size());
        sample.setGsensorResolution(extraction.haisi());
        // A sample with an active fix ('A') whose values fail inRange() is kept without its fix,
        // so every non-empty line still yields one sample.
        samples.append(sample.status() == 'A' && !sample.inRange() ? sample.withoutFix() : sample);
    }
    return samples;
}

// Checks run in a fixed order and the first problem is returned: argument errors, no inputs, a
// negative bound, a range that is empty or backwards (from 10, to 10 gives "--to must come after
// --from"), then no output; `output` names what to ask for.
QString LuToolRecordings::rangeUsage(const QString &command, const LuToolArguments &args, double from, double to,
                                     const QString &output)
{
    if (!args.error().isEmpty())
        return args.error();
    if (args.inputs().isEmpty())
        return QStringLiteral("%1 needs at least one video file").arg(command);
    if (from < 0 || to < 0)
        return QStringLiteral("%1 needs the range: --from S --to S").arg(command);
    if (to <= from)
        return QStringLiteral("--to must come after --from");
    if (!args.hasOutput())
        return QStringLiteral("%1 needs %2").arg(command, output);
    return QString();
}
