/*
 * Builds the video to send, or its first still, from an Input. place() measures every file of
 * every channel and of the track and lets LuExportPlan::place give each one a start on a shared
 * time line. trackOf() lays the samples on that time line, and prepare() turns the placed,
 * readable files into the encoder's request and sets its overlay. makeStill() and run() each build
 * a fresh encoder through prepare() and answer only through signals; run() also hands the encoder
 * the cancel flag and forwards its progress. forExport() defers all placing until the export calls
 * the maker.
 */
#include "LuShareJob.h"

#include "LuChannelStart.h"
#include "LuMediaProbe.h"

#include <QFileInfo>

LuShareJob::LuShareJob(const Input &input)
    : m_input(input)
{
}

LuShareJob::Placed LuShareJob::place(const Input &input)
{
    // Every channel (and the track's files) placed as the export places
    // them, so that the range is the same pictures in both.
    Placed placed;
    // The track's files are appended after every channel, so they are placed together with the
    // channels; trackOf() relies on them being the last row.
    QVector<QStringList> lists;
    for (const LuEvidenceExport::Channel &c : input.channels)
        lists.append(c.files);
    lists.append(input.trackFiles);
    for (const QStringList &files : qAsConst(lists)) {
        QVector<LuExportPlan::File> channel;
        for (const QString &path : files) {
            const LuMediaProbe::Info info = LuMediaProbe::probe(path);
            LuExportPlan::File file;
            file.path = path;
            file.duration = info.duration;
            file.readable = info.readable();
            file.stamp = LuChannelStart::stampOf(QFileInfo(path).fileName());
            channel.append(file);
        }
        placed.timeline.append(channel);
    }
    placed.starts = LuExportPlan::place(placed.timeline);
    return placed;
}

LuShareTrack LuShareJob::trackOf(const Input &input, const Placed &placed)
{
    LuShareTrack track;
    // The last row is the track's files. Samples are matched to files by index, and QVector::value
    // gives an empty list for a file with no samples.
    const int t = placed.timeline.size() - 1;
    for (int f = 0; f < placed.timeline[t].size(); ++f)
        track.addFile(placed.starts[t][f], placed.timeline[t][f].duration, input.samples.value(f),
                      placed.timeline[t][f].stamp);
    track.setClock(input.clock);
    return track;
}

bool LuShareJob::prepare(LuShareEncoder &encoder, LuShareEncoder::Request &request, QString *error) const
{
    const Placed placed = place(m_input);
    // Copies every choice of the request, then rebuilds its channels from the placed files.
    request = m_input.request;
    request.channels.clear();
    // Timeline rows 0 to channels-1 follow m_input.channels by index. Unreadable files are
    // dropped, and a channel left with no files is dropped too, so the first channel that keeps a
    // file becomes the lead.
    for (int c = 0; c < m_input.channels.size(); ++c) {
        LuShareEncoder::Channel channel;
        channel.name = m_input.channels[c].name;
        for (int f = 0; f < placed.timeline[c].size(); ++f)
            if (placed.timeline[c][f].readable)
                channel.files.append({placed.timeline[c][f].path, placed.starts[c][f]});
        if (!channel.files.isEmpty())
            request.channels.append(channel);
    }
    if (request.channels.isEmpty()) {
        *error = QStringLiteral("no video of the range can be read");
        return false;
    }
    encoder.setOverlay(trackOf(m_input, placed), m_input.layout, m_input.miles);
    return true;
}

LuEvidenceExport::FilmMaker LuShareJob::forExport(const Input &input)
{
    // The input is captured by value. Probing and placing happen each time the maker runs, on the
    // export's thread, not when forExport is called.
    return [input](const QVector<LuEvidenceExport::FilmChannel> &cut, const QString &output,
                   const std::atomic_bool *cancel, const LuEvidenceExport::FilmProgress &progress) {
        const LuShareTrack track = trackOf(input, place(input));
        return LuShareEncoder::forExport(track, input.layout, input.miles, input.request, input.lead)(cut, output, cancel,
                                                                                                progress);
    };
}

void LuShareJob::makeStill()
{
    LuShareEncoder encoder;
    LuShareEncoder::Request request;
    QString error;
    QImage still;
    // When prepare fails, still stays a null image and error holds the reason; stillMade is
    // emitted in both cases.
    if (prepare(encoder, request, &error))
        still = encoder.still(request, &error);
    emit stillMade(still, error);
}

void LuShareJob::run()
{
    LuShareEncoder encoder;
    LuShareEncoder::Request request;
    QString error;
    if (!prepare(encoder, request, &error)) {
        emit ended(false, false, error);
        return;
    }
    // m_cancel belongs to the job and outlives encode(), which returns before run() does. Progress
    // is emitted from the thread that runs run().
    encoder.setCancelFlag(&m_cancel);
    encoder.setProgress([this](int done, int total) { emit progress(done, total); });
    const LuShareEncoder::Result r = encoder.encode(request);
    emit ended(r.ok, r.cancelled, r.message);
}
