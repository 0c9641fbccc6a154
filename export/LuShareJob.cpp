#include "LuShareJob.h"

#include "LuChannelStart.h"
#include "LuExportPlan.h"
#include "LuMediaProbe.h"

#include <QFileInfo>

LuShareJob::LuShareJob(const Input &input)
    : m_input(input)
{
}

bool LuShareJob::prepare(LuShareEncoder &encoder, LuShareEncoder::Request &request, QString *error) const
{
    // Every channel (and the track's files) placed as the export places
    // them, so that the range is the same pictures in both.
    QVector<QVector<LuExportPlan::File>> timeline;
    QVector<QStringList> lists;
    for (const LuEvidenceExport::Channel &c : m_input.channels)
        lists.append(c.files);
    lists.append(m_input.trackFiles);
    for (const QStringList &files : qAsConst(lists)) {
        QVector<LuExportPlan::File> placed;
        for (const QString &path : files) {
            const LuMediaProbe::Info info = LuMediaProbe::probe(path);
            LuExportPlan::File file;
            file.path = path;
            file.duration = info.duration;
            file.readable = info.readable();
            file.stamp = LuChannelStart::stampOf(QFileInfo(path).fileName());
            placed.append(file);
        }
        timeline.append(placed);
    }
    const QVector<QVector<double>> starts = LuExportPlan::place(timeline);
    request = m_input.request;
    request.channels.clear();
    for (int c = 0; c < m_input.channels.size(); ++c) {
        LuShareEncoder::Channel channel;
        channel.name = m_input.channels[c].name;
        for (int f = 0; f < timeline[c].size(); ++f)
            if (timeline[c][f].readable)
                channel.files.append({timeline[c][f].path, starts[c][f]});
        if (!channel.files.isEmpty())
            request.channels.append(channel);
    }
    if (request.channels.isEmpty()) {
        *error = QStringLiteral("no video of the range can be read");
        return false;
    }
    LuShareTrack track;
    const int t = timeline.size() - 1;
    for (int f = 0; f < timeline[t].size(); ++f)
        track.addFile(starts[t][f], timeline[t][f].duration, m_input.samples.value(f), timeline[t][f].stamp);
    track.setClock(m_input.clock);
    encoder.setOverlay(track, m_input.layout, m_input.miles);
    return true;
}

void LuShareJob::makeStill()
{
    LuShareEncoder encoder;
    LuShareEncoder::Request request;
    QString error;
    QImage still;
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
    encoder.setCancelFlag(&m_cancel);
    encoder.setProgress([this](int done, int total) { emit progress(done, total); });
    const LuShareEncoder::Result r = encoder.encode(request);
    emit ended(r.ok, r.cancelled, r.message);
}
