// The overlay laid into the pictures' YUV rows: over a picture of every
// shade, each picture of a drive gets exactly the elements QPainter draws
// for its time, each blended over its region as BT.601 limited range (luma
// per pixel, colour per 2 x 2 pixels), although the mixer redraws only
// what changed, converts only the rows that differ from its last drawing
// and blends many pixels at a time.
#include "LuGPSModel.h"
#include "LuH264Writer.h"
#include "LuOverlayMixer.h"
#include "LuPrintSink.h"
#include "LuShareOverlay.h"
#include "RecordingFixture.h"

#include <QGuiApplication>
#include <QPainter>
#include <QtTest>

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cmath>

namespace {
constexpr int kWidth = 640;
constexpr int kHeight = 360;

// Every luma and colour value somewhere: the blend's rounding shows.
void shade(AVFrame *frame)
{
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            frame->data[0][y * frame->linesize[0] + x] = uint8_t((x * 7 + y * 3) & 255);
    for (int y = 0; y < kHeight / 2; ++y)
        for (int x = 0; x < kWidth / 2; ++x) {
            frame->data[1][y * frame->linesize[1] + x] = uint8_t((x * 5 + y) & 255);
            frame->data[2][y * frame->linesize[2] + x] = uint8_t((x + y * 9) & 255);
        }
}

int divide(int x)
{
    return (x + 127) / 255;
}

QByteArray planesOf(const AVFrame *frame);

// The overlay of `seconds` over the shaded picture: each element drawn
// whole into its own region, then blended pixel by pixel, one after the
// other.
QByteArray expected(const LuShareOverlay &overlay, double seconds)
{
    AVFrame *frame = LuH264Writer::newPicture(kWidth, kHeight);
    shade(frame);
    const QVector<QRect> regions = overlay.regions();
    for (int i = 0; i < regions.size(); ++i) {
        const QRect r = regions[i];
        QImage image(r.width() & ~1, r.height() & ~1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.translate(-r.topLeft());
            overlay.paintElement(i, painter, seconds);
        }
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                const int a = qAlpha(p);
                if (!a)
                    continue;
                uint8_t &luma = frame->data[0][(r.y() + y) * frame->linesize[0] + r.x() + x];
                const int add = ((66 * qRed(p) + 129 * qGreen(p) + 25 * qBlue(p) + 128) >> 8) + (16 * a + 127) / 255;
                luma = uint8_t(std::min(255, divide(luma * (255 - a)) + add));
            }
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2) {
                int red = 0, green = 0, blue = 0, a = 0;
                for (int d = 0; d < 4; ++d) {
                    const QRgb p = image.pixel(x + d % 2, y + d / 2);
                    red += qRed(p);
                    green += qGreen(p);
                    blue += qBlue(p);
                    a += qAlpha(p);
                }
                if (!a)
                    continue;
                red /= 4, green /= 4, blue /= 4, a /= 4;
                const int addU = std::clamp(((-38 * red - 74 * green + 112 * blue + 128) >> 8) + (128 * a + 127) / 255, 0, 255);
                const int addV = std::clamp(((112 * red - 94 * green - 18 * blue + 128) >> 8) + (128 * a + 127) / 255, 0, 255);
                const int at = (r.y() + y) / 2 * frame->linesize[1] + (r.x() + x) / 2;
                frame->data[1][at] = uint8_t(std::min(255, divide(frame->data[1][at] * (255 - a)) + addU));
                frame->data[2][at] = uint8_t(std::min(255, divide(frame->data[2][at] * (255 - a)) + addV));
            }
    }
    const QByteArray planes = planesOf(frame);
    av_frame_free(&frame);
    return planes;
}

QByteArray planesOf(const AVFrame *frame)
{
    QByteArray planes;
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < (p ? kHeight / 2 : kHeight); ++y)
            planes.append(reinterpret_cast<const char *>(frame->data[p] + y * frame->linesize[p]), p ? kWidth / 2 : kWidth);
    return planes;
}
}

class tst_LuOverlayMixer : public QObject
{
    Q_OBJECT

private slots:
    void everyPictureAsDrawn_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::newRow("corner") << QStringLiteral("corner");
        QTest::newRow("bar") << QStringLiteral("bar");
    }

    void everyPictureAsDrawn()
    {
        QFETCH(QString, layout);
        // A drive whose speed, heading and G change every second, one
        // second without a fix.
        QVector<Fixture::Fix> fixes = Fixture::drive(6, 14.0);
        QVector<LuGPSModel> samples;
        for (int i = 0; i < fixes.size(); ++i) {
            fixes[i].speed = float((30 + 17 * i) / 1.852);
            fixes[i].course = float(40 * i);
            fixes[i].gx = 150 * (i % 3) - 150;
            fixes[i].gy = 90 * (i % 2);
            fixes[i].status = i == 3 ? 'V' : 'A';
            const QByteArray line = Fixture::trackLine(fixes[i]);
            samples.append(LuGPSModel(line.constData(), line.size()));
        }
        LuShareTrack track;
        track.addFile(0, 6, samples, QDateTime(QDate(2024, 3, 1), QTime(8, 15)));
        const LuShareOverlay overlay(track, LuShareLayout::builtIn(layout), QSize(kWidth, kHeight),
                                     LuShareOverlay::Options{false, 0, 6});
        LuOverlayMixer mixer(overlay);
        AVFrame *frame = LuH264Writer::newPicture(kWidth, kHeight);
        // Every picture of the first seconds at 30 a second, then a jump
        // back: rows of one drawing must not stay in the next.
        QVector<int> pictures;
        for (int n = 0; n < 130; ++n)
            pictures << n;
        pictures << 10 << 11;
        for (int n : pictures) {
            shade(frame);
            mixer.draw(frame, n / 30.0);
            if (n % 7 && n < 120)
                continue; // a sample of them checked: each check draws the whole overlay
            QVERIFY2(planesOf(frame) == expected(overlay, n / 30.0), qPrintable(QStringLiteral("picture %1").arg(n)));
        }
        av_frame_free(&frame);
    }
};

int main(int argc, char **argv)
{
    // The overlay's fonts need a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The track model's notes on each position are not the test's.
    LuPrintSink::setTarget(LuPrintSink::Drop);
    tst_LuOverlayMixer test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_LuOverlayMixer.moc"
