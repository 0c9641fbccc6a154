#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>

// Changes a channel's picture in the video to send after it is placed in
// the output frame and before anything is drawn over it: the one place
// where the pictures themselves are altered (bystanders hidden). Called
// for one frame at a time, from the thread that composes the frames.
class LuPictureFilter
{
public:
    // The output frame: yuv420p, the chroma planes at half size.
    struct Planes {
        uint8_t *data[3];
        int linesize[3];
        int width;
        int height;
    };
    virtual ~LuPictureFilter() = default;
    // `channel`'s picture at `seconds` on the request's timeline lies at
    // `place` in `frame`, scaled from a picture of `source` pixels.
    virtual void apply(const QString &channel, double seconds, const Planes &frame, const QRect &place,
                       const QSize &source) const = 0;
};
