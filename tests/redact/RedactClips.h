#pragma once

// Clips with a target whose place is known on every frame: a plate-like
// box with letters, or a piece of a packaged photograph, moving, growing,
// passing behind an occluder and leaving the picture; made with ffmpeg from
// pictures drawn here, and read back with ffmpeg as grey pictures.
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRect>
#include <QVector>

#include <cmath>
#include <functional>

namespace RedactClips {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kRate = 30;

// A textured, still background: a tracker needs something to hold on to,
// and a blur must have something to hide.
inline QImage background(quint32 seed)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB888);
    QRandomGenerator random(seed);
    QPainter p(&image);
    p.fillRect(image.rect(), QColor(90, 100, 110));
    for (int i = 0; i < 160; ++i) {
        const int gray = int(random.bounded(40, 200));
        p.fillRect(QRect(int(random.bounded(kWidth)), int(random.bounded(kHeight)), int(random.bounded(10, 60)),
                         int(random.bounded(6, 30))),
                   QColor(gray, gray - 10 < 0 ? 0 : gray - 10, gray));
    }
    return image;
}

// A number plate's look: black letters on white with a black border.
inline QImage plate(const QSize &size, const QString &text)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, std::max(2, size.height() / 12)));
    p.drawRect(image.rect().adjusted(1, 1, -2, -2));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(int(size.height() * 0.7));
    p.setFont(font);
    p.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

struct Scene {
    QImage background;
    QImage target; // drawn scaled to each frame's box
    std::function<QRect(int)> boxAt; // the target's place on frame n (may reach past the picture)
    QRect occluder; // drawn over the target; empty: none
    int frames = 90;
};

inline QImage frameOf(const Scene &s, int n)
{
    QImage image = s.background.copy();
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(s.boxAt(n), s.target);
    if (!s.occluder.isEmpty())
        p.fillRect(s.occluder, QColor(30, 70, 40));
    return image;
}

// H.264 in MP4 at 30 fps, a key frame a second, as a recorder writes.
inline bool write(const Scene &s, const QString &path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
                  QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"), QStringLiteral("-s"),
                  QStringLiteral("%1x%2").arg(kWidth).arg(kHeight), QStringLiteral("-r"), QString::number(kRate),
                  QStringLiteral("-i"), QStringLiteral("-"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                  QStringLiteral("-preset"), QStringLiteral("veryfast"), QStringLiteral("-crf"), QStringLiteral("18"),
                  QStringLiteral("-g"), QString::number(kRate), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), path});
    if (!ffmpeg.waitForStarted())
        return false;
    for (int n = 0; n < s.frames; ++n) {
        const QImage image = frameOf(s, n);
        for (int y = 0; y < kHeight; ++y)
            ffmpeg.write(reinterpret_cast<const char *>(image.constScanLine(y)), kWidth * 3);
        ffmpeg.waitForBytesWritten(-1);
    }
    ffmpeg.closeWriteChannel();
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0;
}

// Every picture of a video as grey levels, in order.
inline QVector<QImage> greyFrames(const QString &path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                            QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                                            QStringLiteral("gray"), QStringLiteral("-")});
    ffmpeg.waitForFinished(120000);
    const QByteArray all = ffmpeg.readAllStandardOutput();
    QVector<QImage> frames;
    const int size = kWidth * kHeight;
    for (int at = 0; at + size <= all.size(); at += size) {
        QImage image(kWidth, kHeight, QImage::Format_Grayscale8);
        for (int y = 0; y < kHeight; ++y)
            memcpy(image.scanLine(y), all.constData() + at + y * kWidth, kWidth);
        frames.append(image);
    }
    return frames;
}

// How much detail an area shows: the sum of grey steps between
// neighbours, over the pixels of `area` not hidden by `except`.
inline double detail(const QImage &grey, const QRect &area, const QRect &except = QRect())
{
    double sum = 0;
    const QRect inside = area & grey.rect().adjusted(0, 0, -1, -1);
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const uchar *row = grey.constScanLine(y);
        const uchar *next = grey.constScanLine(y + 1);
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (!except.contains(x, y) && !except.contains(x + 1, y + 1))
                sum += std::abs(row[x + 1] - row[x]) + std::abs(next[x] - row[x]);
    }
    return sum;
}

}
