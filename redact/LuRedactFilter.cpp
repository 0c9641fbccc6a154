/*
 * Hides boxes inside a planar picture, in place. apply looks up the accepted boxes of a channel at
 * the frame for a time and grows each by the margin (grown). It maps each box from source pixels
 * into the rectangle where the picture sits in the frame, snaps it to even pixels, and then fills,
 * pixelates or blurs the same area on the full-size first plane and the half-size second and third
 * planes. The helpers write back through cv::Mat views of the frame's own memory. misfit tells
 * beforehand whether a channel's boxes were drawn on pictures of the size a video file holds.
 */
#include "LuRedactFilter.h"

#include "LuPaneDecoder.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {
// Indexed by Style: Blur, Pixelate and Solid give "blur", "pixelate" and "box", and styleOf
// searches the same three entries.
const char *const kStyles[] = {"blur", "pixelate", "box"};

// Blurs so strongly that no letter or feature of the box can be read back:
// a Gaussian of about a sixth of the box's larger side, made on a copy
// shrunk by as much (the same look, at a small cost for large boxes). A
// box cut thin by the picture's edge is blurred as strongly as a whole one.
void blur(cv::Mat area)
{
    const int side = std::max(area.cols, area.rows);
    // Example: a 120x60 box gives shrink 10 and a 12x6 copy, and a blur of 2 there spreads about
    // 20 pixels once scaled back. Boxes of 12 pixels or less are not shrunk.
    const double shrink = std::max(1.0, side / 12.0);
    cv::Mat small;
    cv::resize(area, small, cv::Size(std::max(1, int(area.cols / shrink)), std::max(1, int(area.rows / shrink))), 0, 0,
               cv::INTER_AREA);
    cv::GaussianBlur(small, small, cv::Size(0, 0), 2.0, 2.0, cv::BORDER_REPLICATE);
    // Resizing into area, whose size and type already match, writes into its existing buffer, so
    // the result lands in the frame.
    cv::resize(small, area, area.size(), 0, 0, cv::INTER_LINEAR);
}

// Example: a 100x40 area with block 13 shrinks to 7x3 and comes back as coarse blocks through
// nearest-neighbour scaling.
void pixelate(cv::Mat area, int block)
{
    cv::Mat small;
    cv::resize(area, small, cv::Size(std::max(1, area.cols / block), std::max(1, area.rows / block)), 0, 0,
               cv::INTER_AREA);
    cv::resize(small, area, area.size(), 0, 0, cv::INTER_NEAREST);
}
}

LuRedactFilter::LuRedactFilter(const LuRedactRegionList &regions, Style style)
    : m_regions(regions)
    , m_style(style)
{
}

QString LuRedactFilter::nameOf(Style style)
{
    return QLatin1String(kStyles[style]);
}

int LuRedactFilter::styleOf(const QString &name)
{
    // Returns the Style's value as an int, so a caller must check for -1 before casting.
    for (int s = 0; s < 3; ++s)
        if (name == QLatin1String(kStyles[s]))
            return s;
    return -1;
}

QString LuRedactFilter::misfit(const LuRedactRegionList &regions, const QString &channel, const QString &file)
{
    // An invalid size means the list holds none for this channel, so there is nothing to compare
    // and no objection.
    const QSize drawn = regions.pictureSize(channel);
    if (!drawn.isValid())
        return QString();
    LuPaneDecoder decoder;
    QString error;
    // A file that cannot be opened gives the decoder's error as the reason.
    if (!decoder.open(file, &error))
        return error;
    if (QSize(decoder.width(), decoder.height()) == drawn)
        return QString();
    return QStringLiteral("its %1 regions were drawn on pictures of %2x%3, the %1 video's are %4x%5")
        .arg(channel).arg(drawn.width()).arg(drawn.height()).arg(decoder.width()).arg(decoder.height());
}

void LuRedactFilter::setMargin(double share, int atLeast)
{
    m_marginShare = share;
    m_marginAtLeast = atLeast;
}

QRect LuRedactFilter::grown(const QRect &box, const QSize &picture) const
{
    // Example with the defaults 0.15 and 4: a 100x40 box grows by ceil(15) = 15 on each side, and
    // a 10x10 box by 4. Intersecting with the picture keeps the result inside the source.
    const int margin = std::max(m_marginAtLeast, int(std::ceil(m_marginShare * std::max(box.width(), box.height()))));
    return box.adjusted(-margin, -margin, margin, margin) & QRect(QPoint(0, 0), picture);
}

void LuRedactFilter::apply(const QString &channel, double seconds, const Planes &frame, const QRect &place,
                           const QSize &source) const
{
    if (source.isEmpty() || place.isEmpty())
        return;
    const QVector<QRect> boxes = m_regions.boxesAt(channel, m_regions.frameAt(seconds));
    // Source-to-frame scale is taken per axis, since place may stretch the picture unevenly.
    const double sx = double(place.width()) / source.width();
    const double sy = double(place.height()) / source.height();
    for (const QRect &box : boxes) {
        const QRect hidden = grown(box, source);
        // Outwards to whole pixels, then to even ones for the half-size colour planes.
        int left = place.x() + int(std::floor(hidden.x() * sx));
        int top = place.y() + int(std::floor(hidden.y() * sy));
        int right = place.x() + int(std::ceil((hidden.x() + hidden.width()) * sx));
        int bottom = place.y() + int(std::ceil((hidden.y() + hidden.height()) * sy));
        // Example: a 1920x1080 source in a 960x540 place at 0,0 scales by 0.5. A hidden box at
        // 101,51 sized 30x20 maps to 50,25 to 66,36, and the even snap makes it 50,24 to 66,36, so
        // the colour planes get exactly 25,12 to 33,18.
        left = std::max(place.left(), left & ~1);
        top = std::max(place.top(), top & ~1);
        right = std::min(place.x() + place.width(), (right + 1) & ~1);
        bottom = std::min(place.y() + place.height(), (bottom + 1) & ~1);
        // Keeps the area inside the frame's memory even when place reaches past it.
        right = std::min(right, frame.width & ~1);
        bottom = std::min(bottom, frame.height & ~1);
        // Fewer than two luma pixels would leave a colour-plane area of zero width or height.
        if (right - left < 2 || bottom - top < 2)
            continue;
        for (int p = 0; p < 3; ++p) {
            const int shift = p == 0 ? 0 : 1;
            // Wraps the plane's memory with its own line stride and copies nothing, so each edit
            // below changes the frame. Planes 1 and 2 are taken at half width and half height.
            cv::Mat plane(frame.height >> shift, frame.width >> shift, CV_8UC1, frame.data[p], size_t(frame.linesize[p]));
            cv::Mat area = plane(cv::Rect(left >> shift, top >> shift, (right - left) >> shift, (bottom - top) >> shift));
            // In limited-range YUV, 16 is the lowest luma and 128 is neutral colour, so the solid
            // style paints black.
            if (m_style == Solid)
                area.setTo(p == 0 ? 16 : 128);
            else if (m_style == Pixelate)
                pixelate(area, std::max(3, (std::max(area.cols, area.rows) + 7) / 8));
            else
                blur(area);
        }
    }
}
