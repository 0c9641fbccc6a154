/*
 * Draws the share overlay's elements onto YUV 4:2:0 frames. Each region gets a layer: an
 * even-sized ARGB image painted with QPainter, then converted into a luma plane, two chroma planes
 * and matching "left" planes that say how much of the frame shows through. For each chroma row the
 * layer also keeps the column span that holds any overlay. prepare() repaints and reconverts a
 * layer only when its element's state string changes, and only the rows that differ. mix() then
 * blends every frame in place. Regions and layers pair by index, so the overlay's region list must
 * keep the length it had at construction.
 */
#include "LuOverlayMixer.h"

#include "LuShareOverlay.h"

#include <QPainter>

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cstring>

namespace {
// (x * left + 127) / 255 + add, at most 255, for `n` pixels of a row: what
// the overlay leaves of the picture and what it adds. The division by 255
// is exact without dividing: (y + (y >> 8)) >> 8 with y = x * left + 128.
void blend(uint8_t *row, const uint8_t *left, const uint8_t *add, int n)
{
    int x = 0;
#if defined(__GNUC__)
    // Sixteen pixels at a time on sixteen-bit lanes (at most 255 * 255 +
    // 128 each), in the compiler's vectors: whatever the processor has.
    typedef uint8_t Bytes __attribute__((vector_size(16)));
    typedef uint16_t Lanes __attribute__((vector_size(32)));
    // Each lane needs sixteen bits, since 255 * 255 + 128 = 65153 fits there; the remaining fewer
    // than sixteen pixels go through the scalar loop.
    for (; x + 16 <= n; x += 16) {
        Bytes r, l, a;
        std::memcpy(&r, row + x, 16);
        std::memcpy(&l, left + x, 16);
        std::memcpy(&a, add + x, 16);
        Lanes y = __builtin_convertvector(r, Lanes) * __builtin_convertvector(l, Lanes) + 128;
        y = ((y + (y >> 8)) >> 8) + __builtin_convertvector(a, Lanes);
        // Saturates at 255 before narrowing back to bytes, because the kept part plus add can
        // exceed a byte.
        y = y > 255 ? Lanes{} + 255 : y;
        r = __builtin_convertvector(y, Bytes);
        std::memcpy(row + x, &r, 16);
    }
#endif
    for (; x < n; ++x) {
        const unsigned y = row[x] * left[x] + 128u;
        row[x] = uint8_t(std::min(255u, ((y + (y >> 8)) >> 8) + add[x]));
    }
}
}

LuOverlayMixer::LuOverlayMixer(const LuShareOverlay &overlay)
    : m_overlay(overlay)
{
    for (const QRect &r : overlay.regions()) {
        Layer layer;
        // Width and height are rounded down to even, so each 2x2 block maps to one chroma sample:
        // a 101x51 region gets a 100x50 layer.
        const QSize size(r.width() & ~1, r.height() & ~1);
        layer.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        layer.previous = QImage(size, QImage::Format_ARGB32_Premultiplied);
        const int w = size.width(), h = size.height();
        layer.luma.assign(size_t(w) * h, 0);
        // Until it is drawn, a layer keeps every pixel whole (255 left) and adds nothing.
        layer.lumaLeft.assign(size_t(w) * h, 255);
        layer.u.assign(size_t(w / 2) * (h / 2), 0);
        layer.v.assign(size_t(w / 2) * (h / 2), 0);
        layer.chromaLeft.assign(size_t(w / 2) * (h / 2), 255);
        layer.first.assign(size_t(h / 2), 0);
        layer.end.assign(size_t(h / 2), 0);
        m_layers.append(layer);
    }
}

void LuOverlayMixer::draw(AVFrame *frame, double seconds)
{
    prepare(seconds);
    const QVector<QRect> regions = m_overlay.regions();
    for (int i = 0; i < regions.size(); ++i)
        if (!m_layers[i].image.isNull())
            mix(m_layers[i], frame, regions[i].topLeft());
}

void LuOverlayMixer::prepare(double seconds)
{
    const QVector<QRect> regions = m_overlay.regions();
    for (int i = 0; i < regions.size(); ++i) {
        Layer &layer = m_layers[i];
        if (layer.image.isNull())
            continue;
        const QString state = m_overlay.elementState(i, seconds);
        // Equal state strings reuse the last conversion, so most frames cost only the blend.
        if (!layer.drawn || state != layer.state) {
            layer.image.fill(Qt::transparent);
            QPainter painter(&layer.image);
            painter.translate(-regions[i].topLeft());
            m_overlay.paintElement(i, painter, seconds);
            painter.end();
            convert(layer, !layer.drawn);
            // After the swap, previous holds this drawing, which the next repaint's rows are
            // compared against.
            std::swap(layer.image, layer.previous);
            layer.state = state;
            layer.drawn = true;
        }
    }
}

// Converts the rows of the new drawing (in `image`) that differ from the
// one before (in `previous`), or all of them.
void LuOverlayMixer::convert(Layer &layer, bool whole)
{
    const int h = layer.image.height();
    const size_t bytes = size_t(layer.image.width()) * 4;
    for (int y = 0; y < h; y += 2) {
        // Rows go in pairs because one chroma row spans two image rows; a pair is skipped only
        // when both of its rows match byte for byte.
        if (!whole && std::memcmp(layer.image.constScanLine(y), layer.previous.constScanLine(y), bytes) == 0
            && std::memcmp(layer.image.constScanLine(y + 1), layer.previous.constScanLine(y + 1), bytes) == 0)
            continue;
        convertRows(layer, y);
    }
}

// Rows `y` and `y + 1`, and the chroma row between them.
void LuOverlayMixer::convertRows(Layer &layer, int y)
{
    const int w = layer.image.width();
    const QRgb *lines[2] = {reinterpret_cast<const QRgb *>(layer.image.constScanLine(y)),
                            reinterpret_cast<const QRgb *>(layer.image.constScanLine(y + 1))};
    uint8_t *luma[2] = {layer.luma.data() + size_t(y) * w, layer.luma.data() + size_t(y + 1) * w};
    uint8_t *lumaLeft[2] = {layer.lumaLeft.data() + size_t(y) * w, layer.lumaLeft.data() + size_t(y + 1) * w};
    const size_t row = size_t(y / 2) * (w / 2);
    int first = w, end = 0;
    for (int x = 0; x < w; x += 2) {
        int sr = 0, sg = 0, sb = 0, sa = 0;
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
                const QRgb p = lines[dy][x + dx];
                const int a = qAlpha(p);
                if (!a) {
                    luma[dy][x + dx] = 0;
                    lumaLeft[dy][x + dx] = 255;
                    continue;
                }
                const int r = qRed(p), g = qGreen(p), b = qBlue(p);
                sa += a;
                sr += r;
                sg += g;
                sb += b;
                // Premultiplied: the colour already carries its alpha.
                luma[dy][x + dx] = uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + (16 * a + 127) / 255);
                // The part of the frame's pixel that remains: 255 - alpha, so an opaque pixel
                // leaves 0.
                lumaLeft[dy][x + dx] = uint8_t(255 - a);
            }
        const size_t at = row + x / 2;
        if (!sa) {
            layer.u[at] = layer.v[at] = 0;
            layer.chromaLeft[at] = 255;
            continue;
        }
        // The span covers every 2x2 block that has any overlay. With none, first stays at w and is
        // clamped to end, which is 0, giving an empty span.
        first = std::min(first, x);
        end = x + 2;
        // The four pixels are averaged, and chroma and alpha come from the same mean, so a
        // half-covered block blends at half strength.
        sa /= 4;
        sr /= 4;
        sg /= 4;
        sb /= 4;
        // The 128 offset is scaled by alpha like the luma's 16, and clamp keeps rounding within a
        // byte.
        layer.u[at] = uint8_t(std::clamp(((-38 * sr - 74 * sg + 112 * sb + 128) >> 8) + (128 * sa + 127) / 255, 0, 255));
        layer.v[at] = uint8_t(std::clamp(((112 * sr - 94 * sg - 18 * sb + 128) >> 8) + (128 * sa + 127) / 255, 0, 255));
        layer.chromaLeft[at] = uint8_t(255 - sa);
    }
    layer.first[size_t(y / 2)] = std::min(first, end);
    layer.end[size_t(y / 2)] = end;
}

// A pixel left alone keeps its value exactly: (v * 255 + 127) / 255 + 0 is v,
// so every pixel of a row's span goes through the same arithmetic.
void LuOverlayMixer::mix(const Layer &layer, AVFrame *frame, QPoint at)
{
    const int w = layer.image.width(), h = layer.image.height();
    // Both luma rows of a pair use their chroma row's span, so they cover the same columns.
    for (int y = 0; y < h; ++y) {
        const int first = layer.first[size_t(y / 2)], end = layer.end[size_t(y / 2)];
        const size_t row = size_t(y) * w + first;
        blend(frame->data[0] + (at.y() + y) * frame->linesize[0] + at.x() + first, layer.lumaLeft.data() + row,
              layer.luma.data() + row, end - first);
    }
    for (int y = 0; y < h / 2; ++y) {
        // Spans are counted in luma columns and are always even, so they are halved for the chroma
        // planes: columns 4 to 10 become 2 to 5.
        const int first = layer.first[size_t(y)] / 2, end = layer.end[size_t(y)] / 2;
        const size_t row = size_t(y) * (w / 2) + first;
        const int offset = (at.y() / 2 + y) * frame->linesize[1] + at.x() / 2 + first;
        blend(frame->data[1] + offset, layer.chromaLeft.data() + row, layer.u.data() + row, end - first);
        blend(frame->data[2] + (at.y() / 2 + y) * frame->linesize[2] + at.x() / 2 + first, layer.chromaLeft.data() + row,
              layer.v.data() + row, end - first);
    }
}
