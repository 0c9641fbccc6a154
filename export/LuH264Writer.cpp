/*
 * Wraps FFmpeg's encoder and MP4 muxer. open() sets up the encoder and output streams and writes
 * the header, write() and writeAudio() feed pictures and copied sound packets to the interleaving
 * muxer, and finish() drains the encoder, writes the trailer and closes the file. The calls must
 * come in that order. The destructor frees whatever open() allocated and deletes the file unless
 * finish() completed. Errors come back as a message, empty on success, with a full disk named in
 * plain words.
 */
#include "LuH264Writer.h"

#include "LuAvError.h"

#include <QFile>

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace {
const AVCodec *h264Encoder()
{
    // libx264 by name first, else whatever encoder FFmpeg registers for H.264; null when there is
    // neither.
    const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
    return codec ? codec : avcodec_find_encoder(AV_CODEC_ID_H264);
}
}

LuH264Writer::LuH264Writer(const QString &path)
    : m_path(path)
{
}

LuH264Writer::~LuH264Writer()
{
    avcodec_free_context(&m_encoder);
    av_packet_free(&m_packet);
    // After finish() the I/O handle is already closed and null, which avio_closep accepts; the
    // handle is closed before its context is freed.
    if (m_output) {
        avio_closep(&m_output->pb);
        avformat_free_context(m_output);
    }
    if (!m_finished)
        QFile::remove(m_path);
}

QString LuH264Writer::encoderName()
{
    const AVCodec *codec = h264Encoder();
    return codec ? QString::fromLatin1(codec->name) : QString();
}

QString LuH264Writer::failure(int code) const
{
    return QStringLiteral("%1: %2").arg(m_path, code == AVERROR(ENOSPC) ? QStringLiteral("the disk is full")
                                                                         : LuAvError::text(code));
}

QString LuH264Writer::open(const Options &options)
{
    LuAvError::routeLog();
    const AVCodec *codec = h264Encoder();
    if (!codec)
        return QStringLiteral("FFmpeg has no H.264 encoder");
    // The file's name also for the muxer: the index moved to the front is
    // written by reading the file back.
    int ret = avformat_alloc_output_context2(&m_output, nullptr, "mp4", QFile::encodeName(m_path).constData());
    if (ret < 0)
        return LuAvError::text(ret);
    m_encoder = avcodec_alloc_context3(codec);
    m_encoder->width = options.width;
    m_encoder->height = options.height;
    m_encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    // The time base is one frame, so at 30/1 a pts of 45 means 1.5 seconds.
    m_encoder->time_base = av_inv_q(options.frameRate);
    m_encoder->framerate = options.frameRate;
    if (options.keyFrameSeconds > 0)
        m_encoder->gop_size = std::max(1, int(av_q2d(options.frameRate) * options.keyFrameSeconds + 0.5));
    else
        m_encoder->gop_size = -1;
    m_encoder->thread_count = 0;
    // MP4 keeps the parameter sets in its header, so the encoder must put them into extradata
    // instead of into the stream.
    if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
        m_encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(m_encoder->priv_data, "preset", "veryfast", 0);
    av_opt_set(m_encoder->priv_data, "crf", "23", 0);
    if (options.lookaheadInCaller && QLatin1String(codec->name) == QLatin1String("libx264"))
        av_opt_set(m_encoder->priv_data, "x264-params", "sync-lookahead=0", 0);
    ret = avcodec_open2(m_encoder, codec, nullptr);
    if (ret < 0)
        return QStringLiteral("%1 cannot encode %2x%3 (%4)")
            .arg(QLatin1String(codec->name))
            .arg(options.width)
            .arg(options.height)
            .arg(LuAvError::text(ret));
    m_stream = avformat_new_stream(m_output, nullptr);
    // Copied only after avcodec_open2, once the encoder has filled its extradata.
    avcodec_parameters_from_context(m_stream->codecpar, m_encoder);
    m_stream->time_base = m_encoder->time_base;
    m_stream->avg_frame_rate = options.frameRate;
    if (options.audio) {
        m_audio = avformat_new_stream(m_output, nullptr);
        avcodec_parameters_copy(m_audio->codecpar, options.audio);
        m_audio->codecpar->codec_tag = 0;
        m_audio->time_base = options.audioTimeBase;
        // Kept apart because writing the header may change the stream's time base; writeAudio()
        // rescales from the caller's base to the stream's.
        m_audioTimeBase = options.audioTimeBase;
    }
    m_fastStart = options.fastStart;
    ret = avio_open(&m_output->pb, QFile::encodeName(m_path).constData(), AVIO_FLAG_WRITE);
    if (ret < 0)
        return QStringLiteral("%1: cannot be written (%2)").arg(m_path, LuAvError::text(ret));
    AVDictionary *muxing = nullptr;
    if (m_fastStart)
        av_dict_set(&muxing, "movflags", "+faststart", 0);
    ret = avformat_write_header(m_output, &muxing);
    av_dict_free(&muxing);
    if (ret < 0)
        return QStringLiteral("%1: cannot be written (%2)").arg(m_path, LuAvError::text(ret));
    m_packet = av_packet_alloc();
    return QString();
}

QString LuH264Writer::write(const AVFrame *frame)
{
    int ret = avcodec_send_frame(m_encoder, frame);
    // One sent frame may yield any number of packets. EAGAIN (more input wanted) and EOF (drain
    // complete) both end the loop as success.
    while (ret >= 0) {
        ret = avcodec_receive_packet(m_encoder, m_packet);
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
            return QString();
        if (ret < 0)
            break;
        // Converts frame counts into the stream's time base, which the muxer may have changed when
        // it wrote the header.
        av_packet_rescale_ts(m_packet, m_encoder->time_base, m_stream->time_base);
        m_packet->stream_index = m_stream->index;
        ret = av_interleaved_write_frame(m_output, m_packet);
    }
    // Reached only after a failed send, receive or write; ret holds that error.
    return failure(ret);
}

QString LuH264Writer::writeAudio(AVPacket *packet)
{
    if (!m_audio)
        return QString();
    av_packet_rescale_ts(packet, m_audioTimeBase, m_audio->time_base);
    packet->stream_index = m_audio->index;
    packet->pos = -1;
    const int ret = av_interleaved_write_frame(m_output, packet);
    return ret < 0 ? failure(ret) : QString();
}

QString LuH264Writer::finish()
{
    const QString drained = write(nullptr);
    if (!drained.isEmpty())
        return drained;
    int ret = av_write_trailer(m_output);
    const int closed = avio_closep(&m_output->pb);
    // The trailer's error wins; a failed close is reported only when the trailer was written.
    if (ret >= 0)
        ret = closed;
    if (ret < 0)
        return failure(ret);
    m_finished = true;
    return QString();
}

AVFrame *LuH264Writer::newPicture(int width, int height)
{
    AVFrame *frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    // On failure av_frame_free sets the frame to null, and null is returned.
    if (av_frame_get_buffer(frame, 0) < 0)
        av_frame_free(&frame);
    return frame;
}
