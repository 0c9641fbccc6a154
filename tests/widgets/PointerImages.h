#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QWidget>
#include <QtMath>

#include <algorithm>
#include <cstdlib>

// Reading painted gauges back from their pixels.

inline QImage renderOf(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The largest difference of any colour channel between two equal-sized images.
inline int maxDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 256;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

// Both pointer images have a red tip on one side of their centre.
inline bool isRedTip(QRgb p)
{
    return qRed(p) > 150 && qGreen(p) < 0.6 * qRed(p) && qBlue(p) < 0.6 * qRed(p);
}

inline QPointF centroidOf(const QImage &image, bool (*belongs)(QRgb))
{
    double sx = 0;
    double sy = 0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (belongs(image.pixel(x, y))) {
                sx += x + 0.5;
                sy += y + 0.5;
                ++n;
            }
    return n ? QPointF(sx / n, sy / n) : QPointF(-1, -1);
}

// Where the red tip points, in degrees clockwise on screen from straight up,
// seen from the integer centre of the image.
inline double tipBearing(const QImage &image)
{
    const QPointF tip = centroidOf(image, isRedTip) - QPointF(image.width() / 2, image.height() / 2);
    return qRadiansToDegrees(std::atan2(tip.x(), -tip.y()));
}

// The smallest signed turn from `from` to `to`, in (-180, 180].
inline double turnBetween(double from, double to)
{
    double d = std::fmod(to - from, 360.0);
    if (d <= -180)
        d += 360;
    if (d > 180)
        d -= 360;
    return d;
}
