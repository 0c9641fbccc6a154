#include "LuCutSession.h"

#include "LuAvError.h"
#include "LuExportLog.h"
#include "LuMovieEditList.h"

#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace {
using Status = LuStreamCutter::Status;
using Failure = LuCutSession::Failure;

constexpr AVRational kMicroseconds = {1, AV_TIME_BASE};
// After the video has passed the out point, the other streams get this much
// longer to deliver their last packets (they lag behind in the file).
constexpr int64_t kTrailingUs = 2 * AV_TIME_BASE;
// Pictures ending this much before the container's duration mean lost data.
constexpr int64_t kShortfallUs = AV_TIME_BASE;
// A seek that lands after the in point is retried this many times, each
// time twice as far back.
constexpr int kSeekRetries = 5;

Failure fail(Status status, const QString &message)
{
    return Failure{status, message};
}

// Why a recording could not be opened or read: gone, unreadable or damaged.
Failure sourceFailure(const QString &path, int code, const QString &what)
{
    if (!QFileInfo::exists(path))
        return fail(Status::SourceMissing, QStringLiteral("%1: the recording is gone").arg(path));
    if (code == AVERROR(EACCES) || code == AVERROR(EPERM) || code == AVERROR(EIO))
        return fail(Status::SourceUnreadable,
                    QStringLiteral("%1: cannot be read (%2)").arg(path, LuAvError::text(code)));
    return fail(Status::SourceDamaged, QStringLiteral("%1: damaged, %2 (%3)").arg(path, what, LuAvError::text(code)));
}

Failure destinationFailure(const QString &path, int code)
{
    if (code == AVERROR(ENOSPC) || code == AVERROR(EDQUOT) || code == AVERROR(EFBIG))
        return fail(Status::DiskFull, QStringLiteral("%1: the disk is full").arg(path));
    if (code == AVERROR(EACCES) || code == AVERROR(EPERM) || code == AVERROR(EROFS) || code == AVERROR(ENOENT))
        return fail(Status::DestinationNotWritable,
                    QStringLiteral("%1: cannot be written (%2)").arg(path, LuAvError::text(code)));
    return fail(Status::Failed, QStringLiteral("%1: write error (%2)").arg(path, LuAvError::text(code)));
}

bool selected(const AVStream *s)
{
    const AVMediaType type = s->codecpar->codec_type;
    return (type == AVMEDIA_TYPE_VIDEO && !(s->disposition & AV_DISPOSITION_ATTACHED_PIC))
           || type == AVMEDIA_TYPE_AUDIO;
}

int interruptCallback(void *opaque)
{
    const auto *cancel = static_cast<const std::atomic_bool *>(opaque);
    return cancel && cancel->load() ? 1 : 0;
}
}

LuCutSession::Input::~Input()
{
    avformat_close_input(&context);
}

void LuCutSession::PacketFree::operator()(AVPacket *p) const
{
    av_packet_free(&p);
}

LuCutSession::LuCutSession(const QString &outputPath, const std::atomic_bool *cancel,
                           const std::function<void(double)> &progress)
    : m_path(outputPath)
    , m_cancel(cancel)
    , m_progress(progress)
{
}

LuCutSession::~LuCutSession()
{
    if (m_output) {
        avio_closep(&m_output->pb);
        avformat_free_context(m_output);
    }
}

LuCutSession::Failure LuCutSession::open(Input &in, const QString &path)
{
    in.context = avformat_alloc_context();
    in.context->interrupt_callback.callback = interruptCallback;
    in.context->interrupt_callback.opaque = const_cast<std::atomic_bool *>(m_cancel);
    int ret = avformat_open_input(&in.context, QFile::encodeName(path).constData(), nullptr, nullptr);
    if (ret >= 0)
        ret = avformat_find_stream_info(in.context, nullptr);
    if (cancelled())
        return fail(Status::Cancelled, QStringLiteral("cancelled"));
    if (ret < 0)
        return sourceFailure(path, ret, QStringLiteral("cannot be opened"));
    in.outputOf.assign(in.context->nb_streams, -1);
    for (unsigned i = 0; i < in.context->nb_streams; ++i) {
        const AVStream *s = in.context->streams[i];
        if (!selected(s))
            continue;
        in.outputOf[i] = int(in.streams.size());
        in.streams.push_back(int(i));
        if (in.video < 0 && s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            in.video = int(i);
    }
    if (in.video < 0)
        return fail(Status::SourceDamaged, QStringLiteral("%1: damaged, holds no video stream").arg(path));
    return {};
}

LuCutSession::Failure LuCutSession::startOutput(const Input &in, const QString &container, const QMap<QString, QString> &metadata)
{
    int ret = avformat_alloc_output_context2(&m_output, nullptr, container.toLatin1().constData(), nullptr);
    if (ret < 0)
        return fail(Status::Failed, QStringLiteral("no %1 writer (%2)").arg(container, LuAvError::text(ret)));
    for (const int index : in.streams) {
        const AVStream *is = in.context->streams[index];
        if (avformat_query_codec(m_output->oformat, is->codecpar->codec_id, FF_COMPLIANCE_NORMAL) != 1)
            return fail(Status::Failed, QStringLiteral("%1 cannot hold %2").arg(container, QLatin1String(avcodec_get_name(is->codecpar->codec_id))));
        AVStream *os = avformat_new_stream(m_output, nullptr);
        if (!os || avcodec_parameters_copy(os->codecpar, is->codecpar) < 0)
            return fail(Status::Failed, QStringLiteral("out of memory"));
        // The recorder's tag may not be the one this container uses.
        os->codecpar->codec_tag = 0;
        os->time_base = is->time_base;
        os->avg_frame_rate = is->avg_frame_rate;
        os->r_frame_rate = is->r_frame_rate;
        os->disposition = is->disposition;
        av_dict_copy(&os->metadata, is->metadata, 0);
        Track track;
        track.inBase = is->time_base;
        track.extradata = QByteArray(reinterpret_cast<const char *>(is->codecpar->extradata), is->codecpar->extradata_size);
        m_tracks.push_back(track);
        if (index == in.video)
            m_videoOut = os->index;
    }
    if (const AVDictionaryEntry *e = av_dict_get(in.context->metadata, "creation_time", nullptr, 0))
        av_dict_set(&m_output->metadata, "creation_time", e->value, 0);
    for (auto it = metadata.cbegin(); it != metadata.cend(); ++it)
        av_dict_set(&m_output->metadata, it.key().toUtf8().constData(), it.value().toUtf8().constData(), 0);

    ret = avio_open(&m_output->pb, QFile::encodeName(m_path).constData(), AVIO_FLAG_WRITE);
    if (ret < 0)
        return destinationFailure(m_path, ret);
    ret = avformat_write_header(m_output, nullptr);
    if (ret < 0)
        return destinationFailure(m_path, ret);
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        const AVStream *os = m_output->streams[i];
        const AVStream *is = in.context->streams[in.streams[i]];
        AVRational rate = is->avg_frame_rate.num > 0 ? is->avg_frame_rate : is->r_frame_rate;
        if (is->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && rate.num > 0 && rate.den > 0)
            m_tracks[i].frameDuration = av_rescale_q(1, av_inv_q(rate), os->time_base);
    }
    return {};
}

LuCutSession::Failure LuCutSession::checkJoinable(const Input &in, const QString &path) const
{
    const auto differs = [&](const QString &what) {
        return fail(Status::CannotJoin, QStringLiteral("%1: %2 differs from the files before it").arg(path, what));
    };
    if (in.streams.size() != m_tracks.size())
        return differs(QStringLiteral("the number of streams"));
    for (size_t i = 0; i < in.streams.size(); ++i) {
        const AVCodecParameters *a = in.context->streams[in.streams[i]]->codecpar;
        const AVCodecParameters *b = m_output->streams[i]->codecpar;
        if (a->codec_type != b->codec_type || a->codec_id != b->codec_id)
            return differs(QStringLiteral("the codec"));
        if (a->codec_type == AVMEDIA_TYPE_VIDEO && (a->width != b->width || a->height != b->height))
            return differs(QStringLiteral("the picture size"));
        if (a->codec_type == AVMEDIA_TYPE_AUDIO
            && (a->sample_rate != b->sample_rate || a->ch_layout.nb_channels != b->ch_layout.nb_channels))
            return differs(QStringLiteral("the sound format"));
        if (QByteArray::fromRawData(reinterpret_cast<const char *>(a->extradata), a->extradata_size)
            != m_tracks[i].extradata)
            qCWarning(lcExport) << "LuStreamCutter: the decoder setup of" << path << "stream" << i
                                << "differs from the first file's; joined anyway";
    }
    return {};
}

// Copies one segment. Packets are held back from the latest key frame at or
// before the in point until the in point has been passed, so that the copy
// starts exactly there whatever the demuxer's seek precision.
LuCutSession::Failure LuCutSession::copy(Input &in, const LuStreamCutter::Segment &segment, LuStreamCutter::Range *used)
{
    AVFormatContext *ic = in.context;
    // A file's time 0 is its first picture: sound may start a little
    // earlier (an encoder's priming), and a transport stream anywhere.
    const int64_t containerStart = ic->start_time != AV_NOPTS_VALUE ? ic->start_time : 0;
    const AVStream *videoStream = ic->streams[in.video];
    const int64_t start = videoStream->start_time != AV_NOPTS_VALUE
                              ? av_rescale_q(videoStream->start_time, videoStream->time_base, kMicroseconds)
                              : containerStart;
    const int64_t inPoint = start + std::llround(segment.from * AV_TIME_BASE);
    const int64_t outPoint =
        segment.to < 0 ? std::numeric_limits<int64_t>::max() - kTrailingUs : start + std::llround(segment.to * AV_TIME_BASE);
    const AVRational videoBase = ic->streams[in.video]->time_base;

    int64_t seekTarget = inPoint;
    bool sought = false;
    if (segment.from > 0) {
        av_seek_frame(ic, -1, seekTarget, AVSEEK_FLAG_BACKWARD);
        sought = true;
    }
    std::vector<Packet> buffer;
    std::vector<Packet> afterOut; // video decoded before the out point, shown after it
    int64_t keyUs = AV_NOPTS_VALUE;
    int64_t keyDts = AV_NOPTS_VALUE;
    bool copying = false;
    bool videoPassed = false;
    int retries = 0;
    int64_t lastVideoEndUs = AV_NOPTS_VALUE;
    Packet packet(av_packet_alloc());
    for (;;) {
        if (cancelled())
            return fail(Status::Cancelled, QStringLiteral("cancelled"));
        const int ret = av_read_frame(ic, packet.get());
        if (ret == AVERROR_EOF)
            break;
        if (ret < 0 && cancelled())
            return fail(Status::Cancelled, QStringLiteral("cancelled"));
        if (ret < 0) {
            Failure f = sourceFailure(segment.path, ret, QStringLiteral("read error"));
            if (f.status == Status::SourceDamaged || f.status == Status::SourceUnreadable) {
                // What came before the damage stays in the output.
                if (!copying && keyDts != AV_NOPTS_VALUE) {
                    const Failure c = commit(in, buffer, keyDts);
                    if (c.status != Status::Ok)
                        return c;
                }
                endBeforeHole(&lastVideoEndUs);
                if (used && lastVideoEndUs != AV_NOPTS_VALUE)
                    *used = {(keyUs - start) / double(AV_TIME_BASE), (lastVideoEndUs - start) / double(AV_TIME_BASE)};
            }
            return f;
        }
        const int si = packet->stream_index;
        if (si >= int(in.outputOf.size()) || in.outputOf[si] < 0) {
            av_packet_unref(packet.get());
            continue;
        }
        const AVRational base = ic->streams[si]->time_base;
        const int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        const int64_t tsUs = ts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : av_rescale_q(ts, base, kMicroseconds);
        const bool isVideo = si == in.video;
        const bool isKey = packet->flags & AV_PKT_FLAG_KEY;

        if (!copying) {
            if (isVideo && isKey && tsUs != AV_NOPTS_VALUE && tsUs <= inPoint) {
                // A later key frame still at or before the in point: start there.
                keyUs = tsUs;
                keyDts = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
                std::vector<Packet> kept;
                for (Packet &p : buffer) {
                    const AVRational b = ic->streams[p->stream_index]->time_base;
                    const int64_t t = p->pts != AV_NOPTS_VALUE ? p->pts : p->dts;
                    if (p->stream_index != in.video && t != AV_NOPTS_VALUE && av_rescale_q(t, b, kMicroseconds) >= keyUs)
                        kept.push_back(std::move(p));
                }
                buffer.swap(kept);
                buffer.emplace_back(av_packet_clone(packet.get()));
                av_packet_unref(packet.get());
                continue;
            }
            if (isVideo && tsUs != AV_NOPTS_VALUE && tsUs > inPoint) {
                if (keyDts == AV_NOPTS_VALUE) {
                    if (sought && retries < kSeekRetries && seekTarget > start) {
                        // The demuxer landed after the in point: go further back.
                        seekTarget = std::max(start, inPoint - (int64_t(AV_TIME_BASE) << retries));
                        ++retries;
                        buffer.clear();
                        av_packet_unref(packet.get());
                        av_seek_frame(ic, -1, seekTarget, AVSEEK_FLAG_BACKWARD);
                        continue;
                    }
                    if (!isKey) {
                        // Nothing before the first key frame can be decoded.
                        av_packet_unref(packet.get());
                        continue;
                    }
                    keyUs = tsUs;
                    keyDts = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
                    std::vector<Packet> kept;
                    for (Packet &p : buffer)
                        if (p->stream_index != in.video)
                            kept.push_back(std::move(p));
                    buffer.swap(kept);
                }
                const Failure c = commit(in, buffer, keyDts);
                if (c.status != Status::Ok)
                    return c;
                copying = true;
            } else {
                if (!isVideo || keyDts != AV_NOPTS_VALUE)
                    buffer.emplace_back(av_packet_clone(packet.get()));
                av_packet_unref(packet.get());
                continue;
            }
        }

        if (tsUs != AV_NOPTS_VALUE && tsUs >= outPoint) {
            const int64_t dts = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
            const bool decodedBeforeOut = av_rescale_q(dts, base, kMicroseconds) < outPoint;
            if (isVideo && decodedBeforeOut && !videoPassed) {
                // Shown after the out point but decoded before it: a frame
                // before the out point that comes later in decoding order
                // may refer to it (B-frames), so it is kept, hidden.
                afterOut.emplace_back(av_packet_clone(packet.get()));
                av_packet_unref(packet.get());
                continue;
            }
            if (isVideo)
                videoPassed = true;
            const bool late = tsUs >= outPoint + kTrailingUs;
            av_packet_unref(packet.get());
            if ((videoPassed && !isVideo) || late)
                break;
            continue;
        }
        if (isVideo) {
            for (Packet &p : afterOut) {
                const Failure w = write(in, p.get(), false);
                if (w.status != Status::Ok)
                    return w;
            }
            afterOut.clear();
            const int64_t duration = packet->duration > 0 ? packet->duration
                                                           : av_rescale_q(m_tracks[size_t(in.outputOf[si])].frameDuration,
                                                                          m_output->streams[m_videoOut]->time_base, base);
            lastVideoEndUs = std::max(lastVideoEndUs, av_rescale_q(ts + duration, videoBase, kMicroseconds));
        }
        const Failure w = write(in, packet.get());
        if (w.status != Status::Ok)
            return w;
    }
    if (!copying && keyDts != AV_NOPTS_VALUE) {
        // The range starts in the last group of pictures of the file.
        const Failure c = commit(in, buffer, keyDts);
        if (c.status != Status::Ok)
            return c;
    }
    // A file whose index promises more than its data holds (cut off by a
    // power loss after the index was written) must not be joined to the
    // next one as if nothing were missing.
    const bool shortfall = ic->duration != AV_NOPTS_VALUE && lastVideoEndUs != AV_NOPTS_VALUE
                           && lastVideoEndUs + kShortfallUs < std::min(outPoint, containerStart + ic->duration);
    if (shortfall)
        endBeforeHole(&lastVideoEndUs);
    if (used && keyUs != AV_NOPTS_VALUE)
        *used = {(keyUs - start) / double(AV_TIME_BASE),
                 (lastVideoEndUs != AV_NOPTS_VALUE ? lastVideoEndUs - start : keyUs - start) / double(AV_TIME_BASE)};
    if (shortfall)
        return fail(Status::SourceDamaged, QStringLiteral("%1: damaged, its pictures end at %2 s of %3 s")
                                               .arg(segment.path)
                                               .arg((lastVideoEndUs - start) / double(AV_TIME_BASE), 0, 'f', 1)
                                               .arg(ic->duration / double(AV_TIME_BASE), 0, 'f', 1));
    return {};
}

void LuCutSession::endBeforeHole(int64_t *lastVideoEndUs)
{
    // Damage ends a recording somewhere in decoding order: with B-frames the
    // last pictures read then leave holes among those shown (a picture shown
    // after one that never came). The clip ends before the first hole, as a
    // cut at an out point does.
    std::vector<int64_t> pts = m_segmentPts;
    Track &t = m_tracks[size_t(m_videoOut)];
    if (pts.size() < 2 || t.frameDuration <= 0)
        return;
    std::sort(pts.begin(), pts.end());
    size_t last = 0;
    while (last + 1 < pts.size() && pts[last + 1] - pts[last] <= t.frameDuration + t.frameDuration / 2)
        ++last;
    if (last + 1 == pts.size())
        return;
    t.ptsEnd = pts[last] + t.frameDuration;
    m_hiddenTail = true;
    *lastVideoEndUs = av_rescale_q(t.ptsEnd + t.shift, m_output->streams[m_videoOut]->time_base, kMicroseconds);
}

// Lines this segment's timestamps up behind the previous segment's and
// writes what was held back.
LuCutSession::Failure LuCutSession::commit(Input &in, std::vector<Packet> &buffer, int64_t keyDts)
{
    const AVRational videoIn = in.context->streams[in.video]->time_base;
    const AVRational videoOut = m_output->streams[m_videoOut]->time_base;
    // The key frame's decoding time goes where the previous video ended; the
    // first key frame is shown at 0, so that a stream with B-frames (decoded
    // a frame or two before it is shown) starts with a negative decoding
    // time rather than with an empty stretch before its first picture.
    int64_t anchor = keyDts;
    if (m_videoPackets == 0) {
        for (const Packet &p : buffer)
            if (p->stream_index == in.video && p->pts != AV_NOPTS_VALUE) {
                anchor = p->pts;
                break;
            }
    }
    const int64_t videoEnd = m_tracks[size_t(m_videoOut)].dtsEnd;
    const int64_t keyOut = av_rescale_q(anchor, videoIn, videoOut);
    const int64_t keyUs = av_rescale_q(anchor, videoIn, kMicroseconds);
    const int64_t endUs = av_rescale_q(videoEnd, videoOut, kMicroseconds);
    m_segmentPts.clear();
    if (m_hiddenTail)
        qCWarning(lcExport) << "LuStreamCutter: a segment follows one cut before its end; the frames kept past that"
                               " cut as references will be shown";
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        Track &t = m_tracks[i];
        t.inBase = in.context->streams[in.streams[i]]->time_base;
        if (int(i) == m_videoOut)
            t.shift = keyOut - videoEnd;
        else
            t.shift = av_rescale_q(keyUs - endUs, kMicroseconds, m_output->streams[i]->time_base);
    }
    for (Packet &p : buffer) {
        const Failure w = write(in, p.get());
        if (w.status != Status::Ok)
            return w;
    }
    buffer.clear();
    return {};
}

LuCutSession::Failure LuCutSession::write(const Input &in, AVPacket *packet, bool shown)
{
    const int out = in.outputOf[packet->stream_index];
    Track &t = m_tracks[size_t(out)];
    const AVRational outBase = m_output->streams[out]->time_base;
    const auto map = [&](int64_t ts) {
        return ts == AV_NOPTS_VALUE
                   ? AV_NOPTS_VALUE
                   : av_rescale_q_rnd(ts, t.inBase, outBase, AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX)) - t.shift;
    };
    packet->pts = map(packet->pts);
    packet->dts = map(packet->dts);
    packet->duration = packet->duration > 0 ? av_rescale_q(packet->duration, t.inBase, outBase) : t.frameDuration;
    if (packet->dts == AV_NOPTS_VALUE)
        packet->dts = packet->pts;
    if ((t.lastDts != AV_NOPTS_VALUE && packet->dts <= t.lastDts) || (out != m_videoOut && packet->dts < 0)) {
        // Sound running a little past the picture at a join overlaps the
        // next file's first packets, and sound from before the first key
        // frame has no picture: those are dropped, never reordered.
        qCDebug(lcExport) << "LuStreamCutter: dropped a packet out of order in stream" << out << packet->dts
                          << t.lastDts;
        av_packet_unref(packet);
        return {};
    }
    t.lastDts = packet->dts;
    t.dtsEnd = packet->dts + packet->duration;
    if (packet->pts != AV_NOPTS_VALUE) {
        t.ptsStart = std::min(t.ptsStart, packet->pts);
        if (shown)
            t.ptsEnd = std::max(t.ptsEnd, packet->pts + packet->duration);
    }
    if (out == m_videoOut) {
        ++m_videoPackets;
        m_hiddenTail = m_hiddenTail || !shown;
        if (shown && packet->pts != AV_NOPTS_VALUE)
            m_segmentPts.push_back(packet->pts);
    }
    packet->stream_index = out;
    packet->pos = -1;
    const int ret = av_interleaved_write_frame(m_output, packet);
    if (ret < 0)
        return destinationFailure(m_path, ret);
    if (m_progress) {
        const double seconds = duration();
        if (seconds - m_reported >= 0.5) {
            m_reported = seconds;
            m_progress(seconds);
        }
    }
    return {};
}

double LuCutSession::duration() const
{
    if (m_videoOut < 0 || !m_output || m_videoPackets == 0)
        return 0;
    // Shown from the first picture on (the muxer's edit list skips a
    // decoder's delay before it).
    const Track &t = m_tracks[size_t(m_videoOut)];
    return std::max<int64_t>(0, t.ptsEnd - t.ptsStart) * av_q2d(m_output->streams[m_videoOut]->time_base);
}

LuCutSession::Failure LuCutSession::finish()
{
    int ret = av_write_trailer(m_output);
    const int closed = avio_closep(&m_output->pb);
    if (ret >= 0)
        ret = closed;
    if (ret < 0)
        return destinationFailure(m_path, ret);
    if (m_hiddenTail) {
        // The frames kept only as references end the clip's presentation
        // at the out point, not at the last of them.
        const Track &t = m_tracks[size_t(m_videoOut)];
        QString error;
        if (!LuMovieEditList::shortenMediaEdit(m_path, m_videoOut, t.ptsEnd - t.ptsStart, &error))
            return fail(Status::Failed, QStringLiteral("cannot end the clip at the out point: %1").arg(error));
    }
    // On the disk before anything refers to it (the manifest, a rename).
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        return destinationFailure(m_path, AVERROR(error));
    }
    ::close(fd);
    if (m_progress)
        m_progress(duration());
    return {};
}

void LuCutSession::discard()
{
    if (m_output) {
        avio_closep(&m_output->pb);
        avformat_free_context(m_output);
        m_output = nullptr;
    }
    QFile::remove(m_path);
}
