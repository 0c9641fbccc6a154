/*
 * Opens a file's best video stream with a threaded decoder and hands out pictures by time through
 * two frames: m_current, the latest picture already due, and m_next, the one decoded ahead of it.
 * pictureAt() moves forward by swapping the two while the next one is due, and decodeNext()
 * refills m_next by feeding packets until the decoder gives a frame or runs dry. seek() flushes
 * the decoder and clears both frames and the four state flags, so the next pictureAt() decodes
 * afresh. open() must succeed before any other call.
 */
#include "LuPaneDecoder.h"

#include "LuAvError.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <utility>

LuPaneDecoder::~LuPaneDecoder()
{
    av_frame_free(&m_current);
    av_frame_free(&m_next);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_decoder);
    avformat_close_input(&m_format);
}

bool LuPaneDecoder::open(const QString &path, QString *error)
{
    LuAvError::routeLog();
    m_path = path;
    int ret = avformat_open_input(&m_format, QFile::encodeName(path).constData(), nullptr, nullptr);
    if (ret >= 0)
        ret = avformat_find_stream_info(m_format, nullptr);
    const AVCodec *codec = nullptr;
    if (ret >= 0)
        ret = m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (ret < 0) {
        *error = QStringLiteral("%1: no video can be read (%2)").arg(path, LuAvError::text(ret));
        return false;
    }
    const AVStream *stream = m_format->streams[m_stream];
    m_decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(m_decoder, stream->codecpar);
    // By default every core: the film is made as fast as the decoders
    // allow, and the delay frame threads add is of no concern to a file.
    m_decoder->thread_count = m_threads;
    m_decoder->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    ret = avcodec_open2(m_decoder, codec, nullptr);
    if (ret < 0) {
        *error = QStringLiteral("%1: no decoder (%2)").arg(path, LuAvError::text(ret));
        return false;
    }
    // The stream's first timestamp in seconds, e.g. 90000 at a time base of 1/90000 is 1.0 s;
    // timeOf() subtracts it so the first picture lies near 0.
    m_start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time * av_q2d(stream->time_base) : 0;
    // The container's duration is counted in AV_TIME_BASE units (microseconds).
    m_duration = m_format->duration != AV_NOPTS_VALUE ? m_format->duration / double(AV_TIME_BASE) : 0;
    m_packet = av_packet_alloc();
    m_current = av_frame_alloc();
    m_next = av_frame_alloc();
    return true;
}

int LuPaneDecoder::width() const
{
    return m_decoder ? m_decoder->width : 0;
}

int LuPaneDecoder::height() const
{
    return m_decoder ? m_decoder->height : 0;
}

double LuPaneDecoder::timeOf(const AVFrame *frame) const
{
    // A frame without any timestamp counts as time 0.
    const int64_t ts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    return ts == AV_NOPTS_VALUE ? 0 : ts * av_q2d(m_format->streams[m_stream]->time_base) - m_start;
}

// Decodes the picture after m_next into m_next; false at the end or on an
// error (then `error` is set).
bool LuPaneDecoder::decodeNext(QString *error)
{
    av_frame_unref(m_next);
    for (;;) {
        const int got = avcodec_receive_frame(m_decoder, m_next);
        if (got == 0)
            return true;
        // After the flush packet has been sent, any non-zero answer, EAGAIN included, means no
        // more frames.
        if (got == AVERROR_EOF || m_draining) {
            m_ended = true;
            return false;
        }
        if (got != AVERROR(EAGAIN)) {
            *error = QStringLiteral("%1: cannot be decoded (%2)").arg(m_path, LuAvError::text(got));
            return false;
        }
        const int read = av_read_frame(m_format, m_packet);
        if (read == AVERROR_EOF) {
            m_draining = true;
            // A null packet starts draining: the decoder gives out the frames it still holds.
            avcodec_send_packet(m_decoder, nullptr);
            continue;
        }
        if (read < 0) {
            *error = QStringLiteral("%1: read error (%2)").arg(m_path, LuAvError::text(read));
            return false;
        }
        if (m_packet->stream_index == m_stream) {
            const int sent = avcodec_send_packet(m_decoder, m_packet);
            // A damaged packet is dropped and decoding goes on; other failures stop.
            if (sent < 0 && sent != AVERROR_INVALIDDATA) {
                av_packet_unref(m_packet);
                *error = QStringLiteral("%1: cannot be decoded (%2)").arg(m_path, LuAvError::text(sent));
                return false;
            }
        }
        av_packet_unref(m_packet);
    }
}

const AVFrame *LuPaneDecoder::pictureAt(double seconds, QString *error)
{
    // `error` must come in empty: a non-empty one is taken as this call's failure.
    if (!m_hasNext && !m_ended) {
        m_hasNext = decodeNext(error);
        if (!error->isEmpty())
            return nullptr;
    }
    // Half a millisecond of slack: a picture due at exactly `seconds` is shown.
    while (m_hasNext && timeOf(m_next) <= seconds + 0.0005) {
        std::swap(m_current, m_next);
        m_hasCurrent = true;
        m_hasNext = decodeNext(error);
        if (!error->isEmpty())
            return nullptr;
    }
    if (m_hasCurrent)
        return m_current;
    // Before the first picture is due, that first picture is shown.
    return m_hasNext ? m_next : nullptr;
}

AVRational LuPaneDecoder::frameRate() const
{
    if (!m_format)
        return AVRational{0, 1};
    const AVStream *stream = m_format->streams[m_stream];
    // The average rate where known, otherwise the stream's base rate.
    return stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
}

bool LuPaneDecoder::seek(double seconds, QString *error)
{
    const AVStream *stream = m_format->streams[m_stream];
    // Back to the stream's own timestamps: 10 s with m_start 1 s at 1/90000 gives 990000.
    const int64_t target = int64_t((seconds + m_start) / av_q2d(stream->time_base));
    const int ret = av_seek_frame(m_format, m_stream, target, AVSEEK_FLAG_BACKWARD);
    if (ret < 0) {
        *error = QStringLiteral("%1: cannot go to %2 s (%3)").arg(m_path).arg(seconds).arg(LuAvError::text(ret));
        return false;
    }
    avcodec_flush_buffers(m_decoder);
    av_frame_unref(m_current);
    av_frame_unref(m_next);
    // Clearing m_ended and m_draining lets a file read to its end be read again.
    m_hasCurrent = m_hasNext = m_draining = m_ended = false;
    return true;
}
