#pragma once

#include <QImage>
#include <QString>
#include <QVector>

#include <cstdint>
#include <vector>

class LuShareOverlay;
struct AVFrame;

// Lays each overlay element over its own small region of the picture: drawn
// with QPainter into a premultiplied ARGB image of that region, converted
// once into what it adds to the YUV rows and how much of them it leaves
// (BT.601, limited range, as the encoder is told), then mixed into each
// picture. An element is drawn again only when what it shows changes, and
// of a new drawing only the rows that differ from the last are converted;
// the rest of the picture is never touched.
class LuOverlayMixer
{
public:
    explicit LuOverlayMixer(const LuShareOverlay &overlay);
    // Draws the overlay of the picture at `seconds` into `frame` (yuv420p).
    void draw(AVFrame *frame, double seconds);
    // Draws the elements as they stand at `seconds` without mixing them into
    // a picture: what the first drawing reads and makes (the route map's
    // ground, the world's shapes parsed for it) comes and goes before the
    // encoder's memory is taken, so the two never add up.
    void prepare(double seconds);

private:
    struct Layer {
        QImage image;
        QImage previous; // the drawing before, to find the rows that changed
        QString state;
        bool drawn = false;
        // Per pixel: what it adds to the luma, and how much of the luma
        // stays (255 - alpha); per 2 x 2 pixels the same for the chroma.
        std::vector<uint8_t> luma, lumaLeft, u, v, chromaLeft;
        // Per pair of rows, the columns (even, end exclusive) that show
        // anything: the mixing skips what is clear.
        std::vector<int> first, end;
    };
    static void convert(Layer &layer, bool whole);
    static void convertRows(Layer &layer, int y);
    static void mix(const Layer &layer, AVFrame *frame, QPoint at);

    const LuShareOverlay &m_overlay;
    QVector<Layer> m_layers;
};
