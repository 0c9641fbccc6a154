#include "LuSideBySideEncoder.h"

#include "LuRecorderClock.h"

#include "LuAvError.h"
#include "LuExportLog.h"
#include "LuPaneDecoder.h"

#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QThreadPool>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>
#include <type_traits>
#include <vector>

namespace {
int even(double value)
{
    return std::max(2, int(std::lround(value / 2)) * 2);
}

const AVCodec *h264Encoder()
{
    const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
    return codec ? codec : avcodec_find_encoder(AV_CODEC_ID_H264);
}

// The text line under the pictures: rendered with QPainter only when it
// changes, then converted into the film's YUV rows once.
class Caption
{
public:
    Caption(int width, int height)
        : m_image(width, height, QImage::Format_RGB32)
    {
        m_convert = sws_getContext(width, height, AV_PIX_FMT_RGB32, width, height, AV_PIX_FMT_YUV420P, SWS_POINT,
                                   nullptr, nullptr, nullptr);
    }
    ~Caption() { sws_freeContext(m_convert); }

    // Draws `text` into the rows from `top` of `frame` (YUV 4:2:0).
    void draw(const QString &text, AVFrame *frame, int top)
    {
        if (text == m_text && !m_dirty)
            return;
        m_text = text;
        m_dirty = false;
        m_image.fill(Qt::black);
        QPainter painter(&m_image);
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setStyleHint(QFont::Monospace);
        font.setPixelSize(std::max(8, m_image.height() * 2 / 3));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(m_image.rect().adjusted(m_image.height() / 3, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
        painter.end();
        const uint8_t *source[1] = {m_image.constBits()};
        const int sourceStride[1] = {int(m_image.bytesPerLine())};
        uint8_t *target[3] = {frame->data[0] + top * frame->linesize[0], frame->data[1] + top / 2 * frame->linesize[1],
                              frame->data[2] + top / 2 * frame->linesize[2]};
        sws_scale(m_convert, source, sourceStride, 0, m_image.height(), target, frame->linesize);
    }
    // The frame's buffer was replaced: the band must be drawn again.
    void invalidate() { m_dirty = true; }

private:
    QImage m_image;
    SwsContext *m_convert = nullptr;
    QString m_text;
    bool m_dirty = true;
};

// One channel: its decoder, and its picture scaled to the film's height.
struct Pane {
    std::unique_ptr<LuPaneDecoder> decoder;
    SwsContext *scale = nullptr;
    AVFrame *scaled = nullptr;
    int sourceWidth = 0;
    int sourceHeight = 0;
    int sourceFormat = -1;
    int x = 0;
    int width = 0;
    double offset = 0;
    ~Pane()
    {
        sws_freeContext(scale);
        av_frame_free(&scaled);
    }
};

AVFrame *newPicture(int width, int height)
{
    AVFrame *frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame, 0) < 0)
        av_frame_free(&frame);
    return frame;
}

// The film being written: encoder, muxer, and the output removed unless
// finished.
class Film
{
public:
    explicit Film(const QString &path)
        : m_path(path)
    {
    }
    ~Film()
    {
        avcodec_free_context(&m_encoder);
        av_packet_free(&m_packet);
        if (m_output) {
            avio_closep(&m_output->pb);
            avformat_free_context(m_output);
        }
        if (!m_finished)
            QFile::remove(m_path);
    }

    QString open(int width, int height, int fps)
    {
        const AVCodec *codec = h264Encoder();
        if (!codec)
            return QStringLiteral("FFmpeg has no H.264 encoder");
        int ret = avformat_alloc_output_context2(&m_output, nullptr, "mp4", nullptr);
        if (ret < 0)
            return LuAvError::text(ret);
        m_encoder = avcodec_alloc_context3(codec);
        m_encoder->width = width;
        m_encoder->height = height;
        m_encoder->pix_fmt = AV_PIX_FMT_YUV420P;
        m_encoder->time_base = AVRational{1, fps};
        m_encoder->framerate = AVRational{fps, 1};
        m_encoder->gop_size = fps;
        m_encoder->thread_count = 0;
        if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
            m_encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        av_opt_set(m_encoder->priv_data, "preset", "veryfast", 0);
        av_opt_set(m_encoder->priv_data, "crf", "23", 0);
        ret = avcodec_open2(m_encoder, codec, nullptr);
        if (ret < 0)
            return QStringLiteral("%1 cannot encode %2x%3 (%4)").arg(QLatin1String(codec->name)).arg(width).arg(height).arg(LuAvError::text(ret));
        m_stream = avformat_new_stream(m_output, nullptr);
        avcodec_parameters_from_context(m_stream->codecpar, m_encoder);
        m_stream->time_base = m_encoder->time_base;
        ret = avio_open(&m_output->pb, QFile::encodeName(m_path).constData(), AVIO_FLAG_WRITE);
        if (ret >= 0)
            ret = avformat_write_header(m_output, nullptr);
        if (ret < 0)
            return QStringLiteral("%1: cannot be written (%2)").arg(m_path, LuAvError::text(ret));
        m_packet = av_packet_alloc();
        return QString();
    }

    // Encodes one picture, or drains the encoder when `frame` is null.
    QString write(const AVFrame *frame)
    {
        int ret = avcodec_send_frame(m_encoder, frame);
        while (ret >= 0) {
            ret = avcodec_receive_packet(m_encoder, m_packet);
            if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
                return QString();
            if (ret < 0)
                break;
            av_packet_rescale_ts(m_packet, m_encoder->time_base, m_stream->time_base);
            m_packet->stream_index = m_stream->index;
            ret = av_interleaved_write_frame(m_output, m_packet);
        }
        return QStringLiteral("%1: %2").arg(m_path, ret == AVERROR(ENOSPC) ? QStringLiteral("the disk is full")
                                                                           : LuAvError::text(ret));
    }

    QString finish()
    {
        const QString drained = write(nullptr);
        if (!drained.isEmpty())
            return drained;
        int ret = av_write_trailer(m_output);
        const int closed = avio_closep(&m_output->pb);
        if (ret >= 0)
            ret = closed;
        if (ret < 0)
            return QStringLiteral("%1: %2").arg(m_path, LuAvError::text(ret));
        m_finished = true;
        return QString();
    }

private:
    QString m_path;
    AVFormatContext *m_output = nullptr;
    AVCodecContext *m_encoder = nullptr;
    AVStream *m_stream = nullptr;
    AVPacket *m_packet = nullptr;
    bool m_finished = false;
};

// Scales a channel's picture to the film's height; a picture of another
// size or format than the one before gets a new scaler.
bool scale(Pane &pane, const AVFrame *picture, int paneHeight)
{
    if (!pane.scale || picture->width != pane.sourceWidth || picture->height != pane.sourceHeight
        || picture->format != pane.sourceFormat) {
        sws_freeContext(pane.scale);
        pane.sourceWidth = picture->width;
        pane.sourceHeight = picture->height;
        pane.sourceFormat = picture->format;
        pane.scale = sws_getContext(picture->width, picture->height, AVPixelFormat(picture->format), pane.width,
                                    paneHeight, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!pane.scale)
            return false;
    }
    if (!pane.scaled && !(pane.scaled = newPicture(pane.width, paneHeight)))
        return false;
    sws_scale(pane.scale, picture->data, picture->linesize, 0, picture->height, pane.scaled->data,
              pane.scaled->linesize);
    return true;
}

struct Composed {
    QString error;
    bool moved = false; // the film's picture got a new buffer
};

// Runs `job` on one of the pool's threads; its result (or exception) comes
// through the future.
template <typename Job>
std::future<std::invoke_result_t<Job>> runIn(QThreadPool &pool, Job job)
{
    auto task = std::make_shared<std::packaged_task<std::invoke_result_t<Job>()>>(std::move(job));
    std::future<std::invoke_result_t<Job>> result = task->get_future();
    pool.start([task] { (*task)(); });
    return result;
}

// Puts every channel's picture due at `t` into `film`: the channels decoded
// and scaled side by side on the pool's threads, then copied into their places.
Composed compose(QThreadPool &pool, std::vector<std::unique_ptr<Pane>> &panes, double t, AVFrame *film,
                 int paneHeight)
{
    std::vector<std::future<QString>> jobs;
    for (const std::unique_ptr<Pane> &pane : panes)
        jobs.push_back(runIn(pool, [&pane, t, paneHeight] {
            QString error;
            const AVFrame *source = pane->decoder->pictureAt(t - pane->offset, &error);
            if (error.isEmpty() && (!source || !scale(*pane, source, paneHeight)))
                error = QStringLiteral("a channel holds no picture");
            return error;
        }));
    Composed composed;
    for (std::future<QString> &job : jobs) {
        const QString error = job.get();
        if (composed.error.isEmpty())
            composed.error = error;
    }
    if (!composed.error.isEmpty())
        return composed;
    // The encoder may still hold this picture from two frames before.
    const uint8_t *before = film->data[0];
    av_frame_make_writable(film);
    composed.moved = film->data[0] != before;
    for (const std::unique_ptr<Pane> &pane : panes) {
        for (int plane = 0; plane < 3; ++plane) {
            const int shift = plane == 0 ? 0 : 1;
            av_image_copy_plane(film->data[plane] + (pane->x >> shift), film->linesize[plane], pane->scaled->data[plane],
                                pane->scaled->linesize[plane], pane->width >> shift, paneHeight >> shift);
        }
    }
    return composed;
}
}

QString LuSideBySideEncoder::encoderName()
{
    const AVCodec *codec = h264Encoder();
    return codec ? QString::fromLatin1(codec->name) : QString();
}

LuSideBySideEncoder::Result LuSideBySideEncoder::encode(const QVector<Input> &inputs, const QString &output,
                                                        double seconds)
{
    Result result;
    if (inputs.isEmpty() || m_fps <= 0) {
        result.message = QStringLiteral("no channel to put side by side");
        return result;
    }
    std::vector<std::unique_ptr<Pane>> panes;
    double end = 0;
    for (const Input &input : inputs) {
        panes.emplace_back(new Pane);
        Pane &pane = *panes.back();
        pane.decoder.reset(new LuPaneDecoder);
        if (!pane.decoder->open(input.path, &result.message))
            return result;
        pane.offset = input.offset;
        end = std::max(end, pane.offset + pane.decoder->duration());
    }
    const int paneHeight = even(m_paneHeight > 0 ? m_paneHeight : panes.front()->decoder->height());
    int x = 0;
    for (const std::unique_ptr<Pane> &pane : panes) {
        pane->x = x;
        pane->width = even(double(pane->decoder->width()) * paneHeight / std::max(1, pane->decoder->height()));
        x += pane->width;
    }
    const int bandHeight = even(std::max(24, paneHeight / 12));
    result.width = x;
    result.height = paneHeight + bandHeight;
    const double length = seconds >= 0 ? seconds : end;
    const int frames = int(std::floor(length * m_fps + 1e-6));

    Film film(output);
    result.message = film.open(result.width, result.height, m_fps);
    if (!result.message.isEmpty())
        return result;
    // Two pictures: the next one is composed while the encoder takes this one.
    std::unique_ptr<AVFrame, void (*)(AVFrame *)> pictures[2] = {
        {newPicture(result.width, result.height), [](AVFrame *f) { av_frame_free(&f); }},
        {newPicture(result.width, result.height), [](AVFrame *f) { av_frame_free(&f); }}};
    Caption captions[2] = {{result.width, bandHeight}, {result.width, bandHeight}};
    // The same threads for the whole film, not new ones for each picture: one
    // composes the next picture and waits for its channels, one per channel
    // decodes and scales, so no job ever waits for a free thread. Declared
    // after everything its jobs touch, so that leaving early waits for them
    // before those go.
    QThreadPool pool;
    pool.setMaxThreadCount(int(panes.size()) + 1);
    const auto composeAt = [&](int n) {
        return runIn(pool, [&, n] { return compose(pool, panes, double(n) / m_fps, pictures[n % 2].get(), paneHeight); });
    };
    std::future<Composed> next;
    if (frames > 0)
        next = composeAt(0);
    for (int n = 0; n < frames; ++n) {
        const Composed composed = next.get();
        if (m_cancel && m_cancel->load()) {
            result.cancelled = true;
            result.message = QStringLiteral("cancelled");
            return result;
        }
        if (!composed.error.isEmpty()) {
            result.message = composed.error;
            return result;
        }
        AVFrame *picture = pictures[n % 2].get();
        if (n + 1 < frames)
            next = composeAt(n + 1);
        const double t = double(n) / m_fps;
        if (composed.moved)
            captions[n % 2].invalidate();
        captions[n % 2].draw(m_caption ? m_caption(t) : QString(), picture, paneHeight);
        picture->pts = n;
        result.message = film.write(picture);
        if (!result.message.isEmpty())
            return result;
        if (m_progress && n % m_fps == 0)
            m_progress(t);
    }
    result.message = film.finish();
    result.ok = result.message.isEmpty();
    result.frames = frames;
    if (result.ok && m_progress)
        m_progress(length);
    if (!result.ok)
        qCWarning(lcExport).noquote() << "LuSideBySideEncoder:" << result.message;
    return result;
}

std::function<QString(double)> LuSideBySideEncoder::trackCaption(const QVector<LuTrackPoint> &points,
                                                                 const QDateTime &utcAtZero, std::optional<int> utcOffset)
{
    return [points, utcAtZero, utcOffset](double seconds) {
        const QDateTime utc = utcAtZero.addMSecs(qint64(std::floor(seconds)) * 1000);
        QString text;
        if (utcOffset) {
            text = QStringLiteral("%1 (%2)  %3 UTC")
                       .arg(utc.addSecs(*utcOffset).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                            LuRecorderClock::offsetText(*utcOffset), utc.toString(QStringLiteral("HH:mm:ss")));
        } else {
            text = QStringLiteral("%1 UTC").arg(utc.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        }
        // Points come in time order: the last one at or before `utc`.
        const auto after = std::upper_bound(points.cbegin(), points.cend(), utc,
                                            [](const QDateTime &t, const LuTrackPoint &p) { return t < p.utc; });
        const LuTrackPoint *at = after == points.cbegin() ? nullptr : &*(after - 1);
        if (at)
            text += QStringLiteral("  %1 km/h  %2 %3 %4 %5")
                        .arg(std::lround(at->speedKmh))
                        .arg(std::abs(at->latitude), 0, 'f', 6)
                        .arg(at->latitude < 0 ? QLatin1Char('S') : QLatin1Char('N'))
                        .arg(std::abs(at->longitude), 0, 'f', 6)
                        .arg(at->longitude < 0 ? QLatin1Char('W') : QLatin1Char('E'));
        return text;
    };
}

LuEvidenceExport::FilmMaker LuSideBySideEncoder::forExport(const QVector<LuTrackPoint> &track,
                                                           const QDateTime &trackStartUtc, std::optional<int> utcOffset,
                                                           int paneHeight)
{
    return [track, trackStartUtc, utcOffset, paneHeight](const QVector<LuEvidenceExport::FilmChannel> &channels,
                                                         const QString &output, const std::atomic_bool *cancel,
                                                         const LuEvidenceExport::FilmProgress &progress) {
        double first = channels.first().start;
        for (const LuEvidenceExport::FilmChannel &c : channels)
            first = std::min(first, c.start);
        QVector<Input> inputs;
        for (const LuEvidenceExport::FilmChannel &c : channels)
            inputs.append({c.path, c.start - first});
        LuSideBySideEncoder encoder;
        encoder.setCancelFlag(cancel);
        // The film's length as encode() finds it, until the last channel
        // ends, to tell the progress as a share of it.
        double length = 0;
        for (int i = 0; i < inputs.size(); ++i) {
            LuPaneDecoder probe;
            QString error;
            if (!probe.open(inputs[i].path, &error))
                continue;
            length = std::max(length, inputs[i].offset + probe.duration());
            // Never larger than the recordings: a 1080p channel is halved.
            if (i == 0)
                encoder.setPaneHeight(std::min(paneHeight, probe.height()));
        }
        if (progress && length > 0)
            encoder.setProgress([&progress, length](double seconds) { progress(std::min(1.0, seconds / length)); });
        if (trackStartUtc.isValid())
            encoder.setCaption(trackCaption(track, trackStartUtc.addMSecs(qint64(first * 1000)), utcOffset));
        const Result r = encoder.encode(inputs, output);
        return r.ok || r.cancelled ? QString() : r.message;
    };
}
