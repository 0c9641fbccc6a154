#include "LuTripExportRange.h"

#include "LuChannelStart.h"
#include "LuExportPlan.h"
#include "LuMediaProbe.h"
#include "LuTripIndex.h"

#include <QFileInfo>

LuTripExportRange::Plan LuTripExportRange::plan(const LuTripIndex &index, int trip, double inSecond, double outSecond)
{
    Plan plan;
    if (trip < 0 || trip >= index.count()) {
        plan.error = QStringLiteral("no such trip");
        return plan;
    }
    if (!(outSecond > inSecond)) {
        plan.error = QStringLiteral("the out mark must lie after the in mark");
        return plan;
    }
    const LuTrip &t = index.trip(trip);
    const LuTripTimeline &timeline = index.timeline(trip);
    const LuTripTimeline::Position in = timeline.at(inSecond);
    // The out mark at a boundary ends the recording before it, rather than
    // taking in a first frame of the next.
    LuTripTimeline::Position out = timeline.at(outSecond);
    if (out.recording > in.recording && out.seconds <= 0.0) {
        --out.recording;
        out.seconds = timeline.lengthOf(out.recording);
    }
    if (in.recording < 0 || out.recording < in.recording) {
        plan.error = QStringLiteral("the range covers no recording");
        return plan;
    }
    plan.firstRecording = in.recording;
    plan.lastRecording = out.recording;

    // Every channel any recording of the range has, front first.
    QVector<QVector<LuExportPlan::File>> files;
    int leadChannel = -1;
    for (int c : {LuTrip::Front, LuTrip::Rear, LuTrip::Interior, LuTrip::Unmarked}) {
        LuEvidenceExport::Channel channel;
        channel.name = LuTrip::channelName(c);
        QVector<LuExportPlan::File> planned;
        for (int r = in.recording; r <= out.recording; ++r) {
            const QString &path = t.recordings.at(r).files[size_t(c)];
            if (path.isEmpty())
                continue;
            channel.files << path;
            // Measured as the export measures them, so that the range lands
            // on the same frames there; the trip's length where the file
            // cannot be looked at here.
            LuExportPlan::File file;
            file.path = path;
            const LuMediaProbe::Info info = LuMediaProbe::probe(path);
            const bool looked = info.status != LuMediaProbe::Missing && info.status != LuMediaProbe::Unreadable;
            file.duration = looked && info.readable() ? info.duration : timeline.lengthOf(r);
            file.readable = !looked || info.readable();
            file.stamp = LuChannelStart::stampOf(QFileInfo(path).fileName());
            planned.append(file);
        }
        if (channel.files.isEmpty())
            continue;
        if (c == t.recordings.at(in.recording).lead && leadChannel < 0)
            leadChannel = plan.channels.size();
        plan.channels.append(channel);
        files.append(planned);
    }
    if (leadChannel < 0)
        leadChannel = 0;

    // The lead's files on the export's time line, as the export lays them.
    const QVector<QVector<double>> starts = LuExportPlan::place(files);
    const QVector<double> &lead = starts.at(leadChannel);
    const auto startOf = [&](int recording) {
        const QString &path = t.recordings.at(recording).files[size_t(t.recordings.at(in.recording).lead)];
        for (int i = 0; i < files.at(leadChannel).size(); ++i)
            if (files.at(leadChannel).at(i).path == path)
                return lead.at(i);
        return -1.0;
    };
    const double inStart = startOf(in.recording);
    const double outStart = startOf(out.recording);
    if (inStart < 0.0 || outStart < 0.0) {
        plan.error = QStringLiteral("the lead channel is missing from a recording of the range");
        return plan;
    }
    plan.from = inStart + in.seconds;
    plan.to = outStart + out.seconds;
    return plan;
}
