#pragma once

#include "LuPictureFilter.h"
#include "LuRedactRegionList.h"

#include <QString>

// Hides the accepted regions on each picture of the video to send: the
// box, grown by a margin, blurred, pixelated or filled, on the channel it
// was drawn on and every frame of its span.
class LuRedactFilter : public LuPictureFilter
{
public:
    enum Style { Blur, Pixelate, Solid };

    explicit LuRedactFilter(const LuRedactRegionList &regions, Style style = Blur);

    static QString nameOf(Style style); // "blur", "pixelate", "box"
    // Why `regions` cannot be applied to `channel`'s pictures read from
    // `file` (boxes drawn on another picture size); empty when they can.
    static QString misfit(const LuRedactRegionList &regions, const QString &channel, const QString &file);
    static int styleOf(const QString &name); // -1 when unknown

    // The margin each box is grown by on every side: a share of its
    // larger side, and at least some pixels of the source.
    void setMargin(double share, int atLeast);
    // The box hidden at `frame` for a region's `box`, in source pixels.
    QRect grown(const QRect &box, const QSize &picture) const;

    void apply(const QString &channel, double seconds, const Planes &frame, const QRect &place,
               const QSize &source) const override;

private:
    LuRedactRegionList m_regions;
    Style m_style;
    double m_marginShare = 0.15;
    int m_marginAtLeast = 4;
};
