#pragma once

// Clips whose every frame shows its own number as a row of black and white
// blocks across the top, and the reading of that number back from what the
// screen shows: a channel's frame is known from outside the player.
#include "TestClips.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace NumberedFrames {

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr int kBits = 12;
constexpr int kBlock = 26;
constexpr int kRows = 24;

// Bit k of the frame number N is the k-th block of the top rows: white for
// 1, black for 0, the rest of the picture mid grey. Larger pictures carry the
// same pattern scaled up over a moving test picture, so that they cost a
// decoder what a camera's picture does.
// `bFrames`: how many B-frames the encoder may put between references.
inline bool make(const QString &path, double seconds, int fps = 30, int width = kWidth, int height = kHeight,
                 int bFrames = 0)
{
    const QString expression = QStringLiteral("if(lt(Y,%1),255*mod(floor(N/pow(2,floor(X/%2))),2),128)")
                                   .arg(kRows)
                                   .arg(kBlock);
    const QString pattern = QStringLiteral("color=c=gray:s=%1x%2:r=%3:d=%4").arg(kWidth).arg(kHeight).arg(fps).arg(seconds);
    QStringList arguments{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), pattern};
    QString filter = QStringLiteral("[0]format=gray,geq=lum='%1'").arg(expression);
    if (width == kWidth && height == kHeight) {
        filter += QStringLiteral(",format=yuv420p");
    } else {
        const int stripHeight = kRows * height / kHeight;
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("testsrc2=s=%1x%2:r=%3:d=%4").arg(width).arg(height).arg(fps).arg(seconds);
        filter += QStringLiteral(",crop=%1:%2:0:0,scale=%3:%4:flags=neighbor,format=yuv420p[strip];"
                                 "[1][strip]overlay=0:0,format=yuv420p")
                      .arg(kWidth)
                      .arg(kRows)
                      .arg(width)
                      .arg(stripHeight);
    }
    arguments << QStringLiteral("-filter_complex") << filter << QStringLiteral("-c:v") << QStringLiteral("libx264")
              << QStringLiteral("-preset") << QStringLiteral("veryfast") << QStringLiteral("-g")
              << QStringLiteral("%1").arg(fps) << QStringLiteral("-bf") << QString::number(bFrames) << path;
    return TestClips::runFfmpeg(arguments);
}

// The frame number a widget showing such a clip (aspect kept, centred)
// shows in `screen` (a grab of the whole screen); -1 when unreadable.
inline int read(const QImage &screen, const QWidget *widget)
{
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    const double scale = std::min(double(widget->width()) / kWidth, double(widget->height()) / kHeight);
    const double left = origin.x() + (widget->width() - kWidth * scale) / 2;
    const double top = origin.y() + (widget->height() - kHeight * scale) / 2;
    int number = 0;
    for (int bit = 0; bit < kBits; ++bit) {
        const int x = int(left + (bit * kBlock + kBlock / 2.0) * scale);
        const int y = int(top + kRows / 2.0 * scale);
        if (x < 0 || y < 0 || x >= screen.width() || y >= screen.height())
            return -1;
        const int level = qGray(screen.pixel(x, y));
        if (level > 190)
            number |= 1 << bit;
        else if (level > 64)
            return -1;
    }
    return number;
}

// Only the band of blocks of one widget's picture, grabbed and read: fast
// enough to follow a picture change within a few milliseconds.
inline int readBand(const QWidget *widget)
{
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    const double scale = std::min(double(widget->width()) / kWidth, double(widget->height()) / kHeight);
    const int top = int(origin.y() + (widget->height() - kHeight * scale) / 2 + kRows / 2.0 * scale);
    const QImage band = QGuiApplication::primaryScreen()
                            ->grabWindow(0, origin.x(), top, widget->width(), 1)
                            .toImage();
    const double left = (widget->width() - kWidth * scale) / 2;
    int number = 0;
    for (int bit = 0; bit < kBits; ++bit) {
        const int x = int(left + (bit * kBlock + kBlock / 2.0) * scale);
        if (x < 0 || x >= band.width())
            return -1;
        const int level = qGray(band.pixel(x, 0));
        if (level > 190)
            number |= 1 << bit;
        else if (level > 64)
            return -1;
    }
    return number;
}

inline QImage grabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

}
