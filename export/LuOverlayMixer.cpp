#include "LuOverlayMixer.h"

#include "LuShareOverlay.h"

#include <QPainter>

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>

LuOverlayMixer::LuOverlayMixer(const LuShareOverlay &overlay)
    : m_overlay(overlay)
{
    for (const QRect &r : overlay.regions()) {
        Layer layer;
        layer.image = QImage(QSize(r.width() & ~1, r.height() & ~1), QImage::Format_ARGB32_Premultiplied);
        m_layers.append(layer);
    }
}

void LuOverlayMixer::draw(AVFrame *frame, double seconds)
{
    const QVector<QRect> regions = m_overlay.regions();
    for (int i = 0; i < regions.size(); ++i) {
        Layer &layer = m_layers[i];
        if (layer.image.isNull())
            continue;
        const QString state = m_overlay.elementState(i, seconds);
        if (!layer.drawn || state != layer.state) {
            layer.image.fill(Qt::transparent);
            QPainter painter(&layer.image);
            painter.translate(-regions[i].topLeft());
            m_overlay.paintElement(i, painter, seconds);
            painter.end();
            convert(layer);
            layer.state = state;
            layer.drawn = true;
        }
        mix(layer, frame, regions[i].topLeft());
    }
}

void LuOverlayMixer::convert(Layer &layer)
{
    const int w = layer.image.width(), h = layer.image.height();
    layer.luma.assign(size_t(w) * h, 0);
    layer.lumaLeft.assign(size_t(w) * h, 255);
    layer.u.assign(size_t(w / 2) * (h / 2), 0);
    layer.v.assign(size_t(w / 2) * (h / 2), 0);
    layer.chromaLeft.assign(size_t(w / 2) * (h / 2), 255);
    for (int y = 0; y < h; y += 2) {
        for (int x = 0; x < w; x += 2) {
            int sr = 0, sg = 0, sb = 0, sa = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const QRgb p = reinterpret_cast<const QRgb *>(layer.image.constScanLine(y + dy))[x + dx];
                    const int a = qAlpha(p);
                    if (!a)
                        continue;
                    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
                    sa += a;
                    sr += r;
                    sg += g;
                    sb += b;
                    // Premultiplied: the colour already carries its alpha.
                    const size_t at = size_t(y + dy) * w + x + dx;
                    layer.luma[at] = uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + (16 * a + 127) / 255);
                    layer.lumaLeft[at] = uint8_t(255 - a);
                }
            if (!sa)
                continue;
            sa /= 4;
            sr /= 4;
            sg /= 4;
            sb /= 4;
            const size_t at = size_t(y / 2) * (w / 2) + x / 2;
            layer.u[at] = uint8_t(std::clamp(((-38 * sr - 74 * sg + 112 * sb + 128) >> 8) + (128 * sa + 127) / 255, 0, 255));
            layer.v[at] = uint8_t(std::clamp(((112 * sr - 94 * sg - 18 * sb + 128) >> 8) + (128 * sa + 127) / 255, 0, 255));
            layer.chromaLeft[at] = uint8_t(255 - sa);
        }
    }
}

void LuOverlayMixer::mix(const Layer &layer, AVFrame *frame, QPoint at)
{
    const int w = layer.image.width(), h = layer.image.height();
    for (int y = 0; y < h; ++y) {
        uint8_t *row = frame->data[0] + (at.y() + y) * frame->linesize[0] + at.x();
        const uint8_t *add = layer.luma.data() + size_t(y) * w;
        const uint8_t *left = layer.lumaLeft.data() + size_t(y) * w;
        for (int x = 0; x < w; ++x)
            if (left[x] != 255)
                row[x] = uint8_t((row[x] * left[x] + 127) / 255 + add[x]);
    }
    for (int y = 0; y < h / 2; ++y) {
        uint8_t *u = frame->data[1] + (at.y() / 2 + y) * frame->linesize[1] + at.x() / 2;
        uint8_t *v = frame->data[2] + (at.y() / 2 + y) * frame->linesize[2] + at.x() / 2;
        const size_t row = size_t(y) * (w / 2);
        for (int x = 0; x < w / 2; ++x) {
            const int left = layer.chromaLeft[row + x];
            if (left == 255)
                continue;
            u[x] = uint8_t(std::min(255, (u[x] * left + 127) / 255 + layer.u[row + x]));
            v[x] = uint8_t(std::min(255, (v[x] * left + 127) / 255 + layer.v[row + x]));
        }
    }
}
