/*
 * Drives one LuCutSession through the segments in order. The first readable recording starts the
 * output with the container and tags, and each later one is checked against it before its range is
 * copied. The run stops at the first step that does not return Ok. The last Failure becomes the
 * result, and a closing pass uses it to decide whether the output is finished or discarded along
 * with the reported ranges.
 */
#include "LuStreamCutter.h"

#include "LuAvError.h"
#include "LuCutSession.h"
#include "LuExportLog.h"

namespace {
using Status = LuStreamCutter::Status;

// True for the statuses that blame one recording. Only these keep failedSegment; any other stop
// resets it to -1.
bool segmentFault(Status status)
{
    return status == Status::SourceMissing || status == Status::SourceUnreadable || status == Status::SourceDamaged
           || status == Status::CannotJoin;
}
}

LuStreamCutter::Result LuStreamCutter::cut(const QVector<Segment> &segments, const QString &outputPath,
                                           const QString &container)
{
    LuAvError::routeLog();
    Result result;
    // An empty list returns with the default status Failed and leaves the output path untouched.
    if (segments.isEmpty()) {
        result.message = QStringLiteral("nothing to cut");
        return result;
    }
    LuCutSession cut(outputPath, m_cancel, m_progress);
    bool started = false;
    LuCutSession::Failure stop;
    for (int i = 0; i < segments.size(); ++i) {
        const Segment &segment = segments.at(i);
        LuCutSession::Input in;
        stop = cut.open(in, segment.path);
        // If starting the output fails, the session is discarded and the loop leaves with started
        // still false. That stop never sets failedSegment.
        if (stop.status == Status::Ok && !started) {
            stop = cut.startOutput(in, container, m_metadata);
            started = stop.status == Status::Ok;
            if (!started) {
                cut.discard();
                break;
            }
        } else if (stop.status == Status::Ok) {
            stop = cut.checkJoinable(in, segment.path);
        }
        if (stop.status != Status::Ok) {
            result.failedSegment = i;
            break;
        }
        Range used;
        // used starts as an empty range at the in point. A copy that moved nothing before failing
        // leaves from == to and is not appended.
        used.from = used.to = segment.from;
        stop = cut.copy(in, segment, &used);
        // A failed copy still reports the part it did copy, so a segment read in part has its
        // entry.
        if (stop.status == Status::Ok || used.to > used.from)
            result.used.append(used);
        if (stop.status != Status::Ok) {
            result.failedSegment = i;
            break;
        }
        qCDebug(lcExport) << "LuStreamCutter: copied" << segment.path << used.from << used.to;
    }
    // stop holds the status of the last step taken, which is Ok only when every segment copied.
    result.status = stop.status;
    result.message = stop.message;
    if (!segmentFault(stop.status))
        result.failedSegment = -1;
    // A damaged or unjoinable recording ends this output; what came before
    // it is kept. Anything else leaves no output at all.
    const bool keepsWhatCame =
        stop.status == Status::Ok || stop.status == Status::SourceDamaged || stop.status == Status::CannotJoin;
    // Cancellation is expected, so it is not logged as a warning.
    if (stop.status != Status::Ok && stop.status != Status::Cancelled)
        qCWarning(lcExport).noquote() << "LuStreamCutter:" << stop.message;
    // When no output was started there is nothing here to finish or discard.
    if (!started)
        return result;
    if (!keepsWhatCame) {
        cut.discard();
        result.used.clear();
        return result;
    }
    // Even a run where every segment copied fails when no video was written. A run stopped early
    // keeps its own status instead.
    if (!cut.wroteVideo()) {
        cut.discard();
        if (stop.status == Status::Ok) {
            result.status = Status::Failed;
            result.message = QStringLiteral("%1: the range holds no picture").arg(segments.first().path);
        }
        return result;
    }
    // If finishing fails, the output and all reported ranges are dropped, so written stays false.
    const LuCutSession::Failure finished = cut.finish();
    if (finished.status != Status::Ok) {
        cut.discard();
        result.status = finished.status;
        result.message = finished.message;
        result.failedSegment = -1;
        result.used.clear();
        return result;
    }
    result.written = true;
    result.duration = cut.duration();
    return result;
}

// A short text for each status; a value outside the enum gives an empty string.
QString LuStreamCutter::statusName(Status status)
{
    switch (status) {
    case Ok: return QStringLiteral("ok");
    case Cancelled: return QStringLiteral("cancelled");
    case SourceMissing: return QStringLiteral("source gone");
    case SourceUnreadable: return QStringLiteral("source unreadable");
    case SourceDamaged: return QStringLiteral("damaged file");
    case CannotJoin: return QStringLiteral("cannot join");
    case DestinationNotWritable: return QStringLiteral("folder not writable");
    case DiskFull: return QStringLiteral("disk full");
    case Failed: return QStringLiteral("failed");
    }
    return QString();
}
