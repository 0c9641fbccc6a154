#include "LuSideBySideEncoder.h"

#include "LuRecorderClock.h"

#include "LuAvError.h"
#include "LuExportLog.h"
#include "LuH264Writer.h"
#include "LuPaneDecoder.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QThreadPool>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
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
    if (!pane.scaled && !(pane.scaled = LuH264Writer::newPicture(pane.width, paneHeight)))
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
    return LuH264Writer::encoderName();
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

    LuH264Writer film(output);
    LuH264Writer::Options options;
    options.width = result.width;
    options.height = result.height;
    options.frameRate = AVRational{m_fps, 1};
    result.message = film.open(options);
    if (!result.message.isEmpty())
        return result;
    // Two pictures: the next one is composed while the encoder takes this one.
    std::unique_ptr<AVFrame, void (*)(AVFrame *)> pictures[2] = {
        {LuH264Writer::newPicture(result.width, result.height), [](AVFrame *f) { av_frame_free(&f); }},
        {LuH264Writer::newPicture(result.width, result.height), [](AVFrame *f) { av_frame_free(&f); }}};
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
