#include "LuShareEncoder.h"

#include "LuAvError.h"
#include "LuExportLog.h"
#include "LuComposeQueue.h"
#include "LuH264Writer.h"
#include "LuOverlayMixer.h"
#include "LuPaneDecoder.h"
#include "LuPartialFile.h"
#include "LuShareOverlay.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <chrono>
#include <memory>
#include <vector>

namespace {
// Pictures in the pool between the composing thread and the encoder: one
// being made, one being encoded, one ready between them; each more costs a
// picture's memory and gains nothing once the encoder is the slower.
constexpr int kPicturesAhead = 3;

int even(double value)
{
    return std::max(2, int(std::lround(value / 2)) * 2);
}

double seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

using FramePtr = std::unique_ptr<AVFrame, void (*)(AVFrame *)>;

FramePtr newPicture(int width, int height)
{
    return FramePtr(LuH264Writer::newPicture(width, height), [](AVFrame *f) { av_frame_free(&f); });
}

// One channel over its files: the decoder of the file shown at a time,
// opened (and sent to its key frame before that time) when the time
// reaches it.
class ChannelSource
{
public:
    explicit ChannelSource(const LuShareEncoder::Channel &channel)
        : m_channel(channel)
    {
    }
    ~ChannelSource() { sws_freeContext(m_scale); }

    bool open(double t, QString *error) { return switchTo(fileAt(t), t, error); }
    LuPaneDecoder *decoder() { return m_decoder.get(); }

    const AVFrame *pictureAt(double t, QString *error)
    {
        const int file = fileAt(t);
        if (file != m_file && !switchTo(file, t, error))
            return nullptr;
        return m_decoder->pictureAt(t - m_channel.files[m_file].start, error);
    }

    // The picture at `t` scaled into `target` at `place`.
    bool drawInto(double t, AVFrame *target, const QRect &place, QString *error, LuShareEncoder::Timing *timing)
    {
        const auto started = std::chrono::steady_clock::now();
        const AVFrame *picture = pictureAt(t, error);
        const auto decoded = std::chrono::steady_clock::now();
        if (!picture) {
            if (error->isEmpty())
                *error = QStringLiteral("%1: holds no picture").arg(m_channel.files[m_file].path);
            return false;
        }
        // The channel's decoded picture, before it is scaled into its place
        // and the overlay is laid on: where a change of one channel's
        // pictures belongs.
        if (!m_scale || picture->width != m_sourceWidth || picture->height != m_sourceHeight
            || picture->format != m_sourceFormat || place.size() != m_placeSize) {
            sws_freeContext(m_scale);
            m_sourceWidth = picture->width;
            m_sourceHeight = picture->height;
            m_sourceFormat = picture->format;
            m_placeSize = place.size();
            m_scale = sws_getContext(picture->width, picture->height, AVPixelFormat(picture->format), place.width(),
                                     place.height(), AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
            if (!m_scale) {
                *error = QStringLiteral("a picture of %1x%2 cannot be scaled").arg(picture->width).arg(picture->height);
                return false;
            }
        }
        uint8_t *planes[3];
        for (int p = 0; p < 3; ++p) {
            const int shift = p == 0 ? 0 : 1;
            planes[p] = target->data[p] + (place.y() >> shift) * target->linesize[p] + (place.x() >> shift);
        }
        sws_scale(m_scale, picture->data, picture->linesize, 0, picture->height, planes, target->linesize);
        if (timing) {
            timing->decode += seconds(decoded - started);
            timing->place += seconds(std::chrono::steady_clock::now() - decoded);
        }
        return true;
    }

private:
    int fileAt(double t) const
    {
        int file = 0;
        for (int i = 0; i < m_channel.files.size(); ++i)
            if (m_channel.files[i].start <= t + 1e-6)
                file = i;
        return file;
    }

    bool switchTo(int file, double t, QString *error)
    {
        m_decoder.reset(new LuPaneDecoder);
        // One decoding thread: the encoder's work is some five times the
        // decoding's, so the composing thread keeps ahead of it alone, and
        // each thread more holds pictures and a context of its own (some
        // 10 MB at 1080p) and costs processor time to hand them over.
        m_decoder->setThreads(1);
        m_file = file;
        if (!m_decoder->open(m_channel.files[file].path, error))
            return false;
        const double local = t - m_channel.files[file].start;
        return local <= 0.5 || m_decoder->seek(local, error);
    }

public:
    QSize sourceSize() const { return QSize(m_sourceWidth, m_sourceHeight); }

private:
    const LuShareEncoder::Channel &m_channel;
    std::unique_ptr<LuPaneDecoder> m_decoder;
    int m_file = -1;
    SwsContext *m_scale = nullptr;
    int m_sourceWidth = 0, m_sourceHeight = 0, m_sourceFormat = -1;
    QSize m_placeSize;
};

// The lead channel's sound over the range, its packets copied as they are:
// no second encoding, and a cut within a packet of the range's ends.
class SoundCopy
{
public:
    SoundCopy(const LuShareEncoder::Channel &channel, double from, double to)
        : m_channel(channel)
        , m_from(from)
        , m_to(to)
    {
        m_packet = av_packet_alloc();
        for (m_file = 0; m_file < channel.files.size(); ++m_file)
            if (openFile())
                break;
    }
    ~SoundCopy()
    {
        av_packet_free(&m_packet);
        avformat_close_input(&m_format);
        avcodec_parameters_free(&m_parameters);
    }

    // The first file's sound, or null when the range has none.
    const AVCodecParameters *parameters() const { return m_parameters; }
    int sampleRate() const { return m_parameters ? m_parameters->sample_rate : 0; }

    // Writes the packets that begin before `until` (seconds on the timeline).
    QString writeUntil(double until, LuH264Writer &writer)
    {
        while (m_format) {
            const int read = av_read_frame(m_format, m_packet);
            if (read < 0) {
                avformat_close_input(&m_format);
                ++m_file;
                while (m_file < m_channel.files.size() && !openFile())
                    ++m_file;
                continue;
            }
            if (m_packet->stream_index != m_stream || m_packet->pts == AV_NOPTS_VALUE) {
                av_packet_unref(m_packet);
                continue;
            }
            const AVStream *stream = m_format->streams[m_stream];
            const double t = m_channel.files[m_file].start + (m_packet->pts - m_streamStart) * av_q2d(stream->time_base);
            if (t >= m_to - 1e-6) {
                av_packet_unref(m_packet);
                avformat_close_input(&m_format);
                return QString();
            }
            if (t < m_from - 1e-6 || t < m_written - 1e-6) {
                av_packet_unref(m_packet);
                continue;
            }
            const AVRational out{1, sampleRate()};
            m_packet->duration = av_rescale_q(m_packet->duration, stream->time_base, out);
            m_packet->pts = m_packet->dts = std::llround((t - m_from) * sampleRate());
            m_written = t + m_packet->duration / double(sampleRate());
            const QString error = writer.writeAudio(m_packet);
            av_packet_unref(m_packet);
            if (!error.isEmpty())
                return error;
            if (t >= until)
                return QString();
        }
        return QString();
    }

private:
    bool openFile()
    {
        const LuShareEncoder::File &file = m_channel.files[m_file];
        if (file.start >= m_to)
            return false;
        if (avformat_open_input(&m_format, QFile::encodeName(file.path).constData(), nullptr, nullptr) < 0
            || avformat_find_stream_info(m_format, nullptr) < 0
            || (m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0)) < 0) {
            avformat_close_input(&m_format);
            return false;
        }
        const AVStream *stream = m_format->streams[m_stream];
        // The sound of a later file joins only when it is of the same kind.
        if (m_parameters && (stream->codecpar->codec_id != m_parameters->codec_id
                             || stream->codecpar->sample_rate != m_parameters->sample_rate)) {
            avformat_close_input(&m_format);
            return false;
        }
        if (!m_parameters) {
            m_parameters = avcodec_parameters_alloc();
            avcodec_parameters_copy(m_parameters, stream->codecpar);
        }
        m_streamStart = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        const double local = m_from - file.start;
        if (local > 1.0)
            av_seek_frame(m_format, m_stream, m_streamStart + int64_t((local - 1.0) / av_q2d(stream->time_base)),
                          AVSEEK_FLAG_BACKWARD);
        return true;
    }

    const LuShareEncoder::Channel &m_channel;
    double m_from;
    double m_to;
    double m_written = -1e9;
    int m_file = 0;
    AVFormatContext *m_format = nullptr;
    AVCodecParameters *m_parameters = nullptr;
    AVPacket *m_packet = nullptr;
    int m_stream = -1;
    int64_t m_streamStart = 0;
};

struct Placement {
    QSize frame;
    QVector<QRect> panes; // per channel
};

Placement place(const LuShareEncoder::Request &request, const QVector<QSize> &sources)
{
    Placement p;
    const QSize lead = sources.first();
    const int height = even(request.height > 0 ? request.height : lead.height());
    if (request.arrangement == LuShareEncoder::SideBySide && sources.size() > 1) {
        p.frame = QSize(even(height * 16.0 / 9.0), height);
        const int width = even(double(p.frame.width()) / sources.size() - 1);
        for (int i = 0; i < sources.size(); ++i) {
            const int h = std::min(height, even(double(width) * sources[i].height() / std::max(1, sources[i].width())));
            p.panes.append(QRect(even(i * double(p.frame.width()) / sources.size() - 1), even((height - h) / 2.0 - 1), width, h));
        }
        return p;
    }
    p.frame = QSize(even(double(height) * lead.width() / std::max(1, lead.height())), height);
    p.panes.append(QRect(QPoint(0, 0), p.frame));
    if (request.arrangement != LuShareEncoder::Insets)
        return p;
    // The others a quarter wide down the upper right, clear of the corner
    // layout's time on the left and map below.
    const int margin = even(height * 0.02);
    int y = margin;
    for (int i = 1; i < sources.size(); ++i) {
        const int w = even(p.frame.width() / 4.0);
        const int h = even(double(w) * sources[i].height() / std::max(1, sources[i].width()));
        p.panes.append(QRect(p.frame.width() - w - margin, y, w, h));
        y += h + margin;
    }
    return p;
}

void blacken(AVFrame *frame)
{
    for (int p = 0; p < 3; ++p) {
        const int rows = p == 0 ? frame->height : frame->height / 2;
        for (int y = 0; y < rows; ++y)
            std::memset(frame->data[p] + y * frame->linesize[p], p == 0 ? 16 : 128, p == 0 ? frame->width : frame->width / 2);
    }
}

// The pool's pictures, black; none when memory runs out.
std::vector<AVFrame *> blackPictures(int width, int height)
{
    std::vector<AVFrame *> pool;
    for (int i = 0; i < kPicturesAhead; ++i) {
        pool.push_back(LuH264Writer::newPicture(width, height));
        if (!pool.back()) {
            for (AVFrame *&p : pool)
                av_frame_free(&p);
            return {};
        }
        blacken(pool.back());
    }
    return pool;
}

// What the encoding loop needs of the request and the caller.
struct Timed {
    double from;
    AVRational rate;
    const std::atomic_bool *cancel;
    const std::function<void(int, int)> &progress;
};

// The queue's pictures encoded in order, the sound up to each copied after
// it; false with the result's message (or its cancel) set when one failed.
bool writePictures(LuComposeQueue &pictures, int frames, const Timed &timed, LuH264Writer &writer, SoundCopy *sound,
                   LuShareEncoder::Result &result)
{
    LuShareEncoder::Timing &timing = result.timing;
    for (int n = 0; n < frames; ++n) {
        const auto started = std::chrono::steady_clock::now();
        AVFrame *picture = pictures.take(&result.message);
        const auto taken = std::chrono::steady_clock::now();
        timing.waiting += seconds(taken - started);
        if (timed.cancel && timed.cancel->load()) {
            result.cancelled = true;
            result.message = QStringLiteral("cancelled");
            return false;
        }
        if (!picture)
            return false;
        const double t = timed.from + n / av_q2d(timed.rate);
        result.message = writer.write(picture);
        pictures.give(picture);
        if (result.message.isEmpty() && sound)
            result.message = sound->writeUntil(t + 1 / av_q2d(timed.rate), writer);
        timing.encode += seconds(std::chrono::steady_clock::now() - taken);
        if (!result.message.isEmpty())
            return false;
        if (timed.progress && (n + 1) % std::max(1, int(av_q2d(timed.rate) + 0.5)) == 0)
            timed.progress(n + 1, frames);
    }
    return true;
}

// The channels of a request opened at its start, and where each goes.
struct Sources {
    QVector<LuShareEncoder::Channel> channels;
    std::vector<std::unique_ptr<ChannelSource>> open;
    Placement placement;
    AVRational rate{30, 1};
    const LuPictureFilter *filter = nullptr;

    bool drawInto(double t, AVFrame *picture, QString *error, LuShareEncoder::Timing *timing = nullptr)
    {
        for (size_t c = 0; c < open.size(); ++c) {
            if (!open[c]->drawInto(t, picture, placement.panes[int(c)], error, timing))
                return false;
            if (filter)
                filter->apply(channels[int(c)].name, t,
                              {{picture->data[0], picture->data[1], picture->data[2]},
                               {picture->linesize[0], picture->linesize[1], picture->linesize[2]},
                               picture->width, picture->height},
                              placement.panes[int(c)], open[c]->sourceSize());
        }
        return true;
    }
};

QString openSources(const LuShareEncoder::Request &request, Sources *s)
{
    if (request.channels.isEmpty() || request.to <= request.from)
        return QStringLiteral("nothing to share: no channel or an empty range");
    for (const LuShareEncoder::Channel &c : request.channels)
        if (!c.files.isEmpty() && (s->channels.isEmpty() || request.arrangement != LuShareEncoder::Single))
            s->channels.append(c);
    QVector<QSize> sizes;
    QString error;
    for (const LuShareEncoder::Channel &c : qAsConst(s->channels)) {
        s->open.emplace_back(new ChannelSource(c));
        if (!s->open.back()->open(request.from, &error))
            return error;
        sizes.append(QSize(s->open.back()->decoder()->width(), s->open.back()->decoder()->height()));
    }
    if (s->open.empty())
        return QStringLiteral("nothing to share: no video");
    const AVRational rate = s->open.front()->decoder()->frameRate();
    if (rate.num > 0 && rate.den > 0)
        s->rate = rate;
    s->placement = place(request, sizes);
    s->filter = request.filter.get();
    return QString();
}
}

QImage LuShareEncoder::still(const Request &request, QString *error)
{
    Sources sources;
    *error = openSources(request, &sources);
    if (!error->isEmpty())
        return QImage();
    const QSize size = sources.placement.frame;
    FramePtr picture = newPicture(size.width(), size.height());
    blacken(picture.get());
    if (!sources.drawInto(request.from, picture.get(), error))
        return QImage();
    LuShareOverlay overlay(m_track, m_layout, size, LuShareOverlay::Options{m_miles, request.from, request.to});
    overlay.setRouteBackground(request.routeBackground ? request.routeBackground : m_background);
    LuOverlayMixer(overlay).draw(picture.get(), request.from);
    QImage image(size, QImage::Format_RGB32);
    SwsContext *convert = sws_getContext(size.width(), size.height(), AV_PIX_FMT_YUV420P, size.width(), size.height(),
                                         AV_PIX_FMT_RGB32, SWS_POINT, nullptr, nullptr, nullptr);
    uint8_t *target[1] = {image.bits()};
    const int stride[1] = {int(image.bytesPerLine())};
    sws_scale(convert, picture->data, picture->linesize, 0, size.height(), target, stride);
    sws_freeContext(convert);
    return image;
}

LuEvidenceExport::FilmMaker LuShareEncoder::forExport(const LuShareTrack &track, const LuShareLayout &layout, bool miles,
                                                      const Request &shape, const QString &lead)
{
    return [track, layout, miles, shape, lead](const QVector<LuEvidenceExport::FilmChannel> &cut, const QString &output,
                                         const std::atomic_bool *cancel, const LuEvidenceExport::FilmProgress &progress) {
        Request request = shape;
        request.channels.clear();
        // A cut channel is named by its file: "front.mp4", "rear-1.mp4".
        for (const LuEvidenceExport::FilmChannel &c : cut) {
            const QString name = QFileInfo(c.path).completeBaseName().section(QLatin1Char('-'), 0, 0);
            request.channels.append({name, {{c.path, c.start}}});
            if (name == lead)
                request.channels.move(request.channels.size() - 1, 0);
        }
        request.output = output;
        LuShareEncoder encoder;
        encoder.setOverlay(track, layout, miles);
        encoder.setCancelFlag(cancel);
        if (progress)
            encoder.setProgress([&progress](int done, int total) { progress(total > 0 ? double(done) / total : 1.0); });
        const Result r = encoder.encode(request);
        return r.ok || r.cancelled ? QString() : r.message;
    };
}

QJsonObject LuShareEncoder::details(const Request &request, const LuShareLayout &layout, const QString &layoutName)
{
    static const char *const kArrangements[] = {"single", "insets", "side by side"};
    return QJsonObject{{QStringLiteral("kind"), QStringLiteral("video with the track drawn on it")},
                       {QStringLiteral("range"), QJsonObject{{QStringLiteral("from"), request.from},
                                                             {QStringLiteral("to"), request.to}}},
                       {QStringLiteral("arrangement"), QLatin1String(kArrangements[request.arrangement])},
                       {QStringLiteral("height"), request.height},
                       {QStringLiteral("sound"), !request.mute},
                       {QStringLiteral("overlay"), QJsonArray::fromStringList(layout.names())},
                       {QStringLiteral("layout"), layoutName}};
}

void LuShareEncoder::setOverlay(const LuShareTrack &track, const LuShareLayout &layout, bool miles)
{
    m_track = track;
    m_layout = layout;
    m_miles = miles;
}

LuShareEncoder::Result LuShareEncoder::encode(const Request &request)
{
    Result result;
    if (request.channels.isEmpty() || request.to <= request.from) {
        result.message = QStringLiteral("nothing to share: no channel or an empty range");
        return result;
    }
    Sources sources;
    result.message = openSources(request, &sources);
    if (!result.message.isEmpty())
        return result;
    const QVector<Channel> &channels = sources.channels;
    const Placement &placement = sources.placement;
    const AVRational rate = sources.rate;
    result.width = placement.frame.width();
    result.height = placement.frame.height();
    result.frameRate = av_q2d(rate);
    const int frames = int(std::floor((request.to - request.from) * av_q2d(rate) + 1e-6));

    LuShareOverlay overlay(m_track, m_layout, placement.frame, LuShareOverlay::Options{m_miles, request.from, request.to});
    overlay.setRouteBackground(request.routeBackground ? request.routeBackground : m_background);
    std::unique_ptr<LuOverlayMixer> mixer;
    if (!m_layout.items.isEmpty()) {
        mixer.reset(new LuOverlayMixer(overlay));
        // The route map's ground is drawn once, from the world's shapes
        // parsed for it: done before the encoder takes its memory, the
        // parse's goes back first and the peak is the larger of the two.
        mixer->prepare(request.from);
    }

    // The destination is tried before any picture is made.
    const QString temporary = LuPartialFile::temporaryFor(request.output);
    std::unique_ptr<SoundCopy> sound;
    if (!request.mute)
        sound.reset(new SoundCopy(channels.first(), request.from, request.to));
    LuH264Writer writer(temporary);
    LuH264Writer::Options options;
    options.width = result.width;
    options.height = result.height;
    options.frameRate = rate;
    options.fastStart = true;
    // Played from its start and sent as small as its quality allows, as a
    // phone's own video is: the encoder places its key frames.
    options.keyFrameSeconds = 0;
    // This thread only encodes: it has the time for the look-ahead.
    options.lookaheadInCaller = true;
    if (sound && sound->parameters()) {
        options.audio = sound->parameters();
        options.audioTimeBase = AVRational{1, sound->sampleRate()};
        result.audio = true;
    }
    result.message = writer.open(options);
    if (!result.message.isEmpty())
        return result;

    // The pictures are decoded, scaled and drawn on a thread of their own,
    // a few ahead of the encoder, so that its threads never wait for one.
    std::vector<AVFrame *> pool = blackPictures(result.width, result.height);
    if (pool.empty()) {
        result.message = QStringLiteral("out of memory");
        return result;
    }
    // The composing thread's own account, read once its last picture is taken.
    Timing composing;
    LuComposeQueue pictures(pool, frames, [&](int n, AVFrame *picture) {
        const double t = request.from + n / av_q2d(rate);
        QString error;
        if (!sources.drawInto(t, picture, &error, &composing))
            return error;
        if (mixer) {
            const auto started = std::chrono::steady_clock::now();
            mixer->draw(picture, t);
            composing.overlay += seconds(std::chrono::steady_clock::now() - started);
        }
        picture->pts = n;
        return QString();
    });
    if (!writePictures(pictures, frames, Timed{request.from, rate, m_cancel, m_progress}, writer, sound.get(), result))
        return result;
    result.timing.decode = composing.decode;
    result.timing.place = composing.place;
    result.timing.overlay = composing.overlay;
    result.message = writer.finish();
    if (result.message.isEmpty()) {
        const LuPartialFile::Outcome published = LuPartialFile::publish(temporary, request.output);
        if (!published.ok()) {
            QFile::remove(temporary);
            result.message = published.message;
        }
    }
    result.ok = result.message.isEmpty();
    result.frames = frames;
    if (result.ok && m_progress)
        m_progress(frames, frames);
    if (!result.ok)
        qCWarning(lcExport).noquote() << "LuShareEncoder:" << result.message;
    return result;
}
