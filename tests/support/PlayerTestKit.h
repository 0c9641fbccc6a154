#pragma once

// Helpers shared by the playback tests: libmpv's own view of an option, the
// pixels on screen (QWidget::grab cannot see what libmpv draws).
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QWidget>

#include <mpv/client.h>

namespace PlayerTestKit {

inline double mpvDouble(mpv_handle *handle, const char *name)
{
    double value = -12345.0;
    mpv_get_property(handle, name, MPV_FORMAT_DOUBLE, &value);
    return value;
}

inline QString mpvText(mpv_handle *handle, const char *name)
{
    char *text = mpv_get_property_string(handle, name);
    const QString result = text ? QString::fromUtf8(text) : QString();
    mpv_free(text);
    return result;
}

inline void setMpvDouble(mpv_handle *handle, const char *name, double value)
{
    mpv_set_property(handle, name, MPV_FORMAT_DOUBLE, &value);
}

// What the screen shows where the widget is.
inline QImage screenPixels(const QWidget *widget)
{
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, origin.x(), origin.y(), widget->width(), widget->height())
        .toImage();
}

// Share of the pixels in the rows [top, bottom) that are not near black.
inline double litShare(const QImage &image, int top, int bottom)
{
    int lit = 0;
    int total = 0;
    for (int y = qMax(0, top); y < qMin(bottom, image.height()); ++y) {
        for (int x = 0; x < image.width(); ++x, ++total) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) + qGreen(p) + qBlue(p) > 60)
                ++lit;
        }
    }
    return total ? double(lit) / total : 0.0;
}

}
