/*
 * Draws LuGPSSpeedLabel off screen with renderOf and checks the picture. At speed 0 it is the
 * pointer image on the background. A speed turns that image clockwise about the centre by one
 * degree per unit, with whole turns wrapping and no clamping. Pictures are compared per channel
 * within kSamePicture, or through positions found by the PointerImages helpers. The label's own
 * text never shows.
 */
#include "DraveloResources.h"
#include "LuGPSSpeedLabel.h"
#include "PointerImages.h"

#include <QPainter>
#include <QtTest>

namespace {
// Smooth sampling may move a channel by a step or two between two ways of
// drawing the same picture.
constexpr int kSamePicture = 4;

QImage speedImage(float speed, const QSize &size = QSize(156, 156))
{
    LuGPSSpeedLabel label;
    label.resize(size);
    label.setSpeed(speed);
    return renderOf(&label);
}
}

class tst_LuGPSSpeedLabel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initDraveloResources(); }

    void zeroDrawsThePointerAsItIs()
    {
        LuGPSSpeedLabel label;
        label.resize(156, 156);
        QCOMPARE(label.speed(), 0.0f);
        const QImage drawn = renderOf(&label);

        QImage expected(drawn.size(), QImage::Format_ARGB32);
        // The background is copied from the drawn picture's top-left pixel, so the expected
        // picture shares it without reading the palette.
        expected.fill(drawn.pixel(0, 0));
        QPainter painter(&expected);
        painter.drawImage(0, 0, QImage(QStringLiteral(":/images/images/icon_meter_pointer.png")));
        painter.end();
        QVERIFY(maxDifference(drawn, expected) <= kSamePicture);
    }

    void fullTurnsDrawTheSame_data()
    {
        QTest::addColumn<float>("speed");
        QTest::addColumn<float>("same");
        // Angles wrap by whole turns in both directions, e.g. 450 − 360 = 90 and −90 + 360 = 270.
        QTest::newRow("360 as 0") << 360.0f << 0.0f;
        QTest::newRow("450 as 90") << 450.0f << 90.0f;
        QTest::newRow("-90 as 270") << -90.0f << 270.0f;
    }

    void fullTurnsDrawTheSame()
    {
        QFETCH(float, speed);
        QFETCH(float, same);
        QVERIFY(maxDifference(speedImage(speed), speedImage(same)) <= kSamePicture);
    }

    // A quarter turn of the label must be the same picture as the zero
    // picture turned as an image: the turn is about the exact centre.
    void quarterTurnsAreClockwiseAboutTheCentre_data()
    {
        QTest::addColumn<float>("speed");
        QTest::newRow("90") << 90.0f;
        QTest::newRow("180") << 180.0f;
        QTest::newRow("270") << 270.0f;
    }

    void quarterTurnsAreClockwiseAboutTheCentre()
    {
        QFETCH(float, speed);
        const QImage zero = speedImage(0);
        const QImage turned = speedImage(speed);
        // This first proves that the picture changed, so the match below cannot come from a
        // pointer that stayed put.
        QVERIFY2(maxDifference(turned, zero) > 100, "the pointer did not move");
        // A square image turned by a multiple of 90 keeps its size, so both pictures line up pixel
        // for pixel.
        QVERIFY(maxDifference(turned, zero.transformed(QTransform().rotate(speed))) <= kSamePicture);
    }

    void eachUnitIsOneDegree_data()
    {
        QTest::addColumn<float>("speed");
        QTest::newRow("30") << 30.0f;
        QTest::newRow("135") << 135.0f;
        QTest::newRow("270 without clamping") << 270.0f;
        QTest::newRow("300 without clamping") << 300.0f;
    }

    void eachUnitIsOneDegree()
    {
        QFETCH(float, speed);
        // The bearing at 0 serves as the base, so the pointer image need not point up; 2 degrees
        // of slack absorb where the tip's pixels fall.
        const double turn = turnBetween(tipBearing(speedImage(0)), tipBearing(speedImage(speed)));
        QVERIFY2(std::abs(turnBetween(speed, turn)) < 2.0, qPrintable(QString::number(turn)));
    }

    void resizingRescalesAboutTheCentre_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("smaller") << QSize(100, 100);
        QTest::newRow("larger than the image") << QSize(230, 230);
    }

    void resizingRescalesAboutTheCentre()
    {
        QFETCH(QSize, size);
        // Positions become fractions of the width, e.g. 78 in 156 gives 0.5, so different sizes
        // compare directly.
        const QPointF original = centroidOf(speedImage(60), isRedTip) / 156.0;
        const QPointF resized = centroidOf(speedImage(60, size), isRedTip) / double(size.width());
        QVERIFY2(QLineF(original, resized).length() < 0.02,
                 qPrintable(QStringLiteral("%1,%2 vs %3,%4").arg(original.x()).arg(original.y())
                                .arg(resized.x()).arg(resized.y())));
        // Half a turn mirrors the tip through the middle of the new size.
        const QPointF half = centroidOf(speedImage(240, size), isRedTip) / double(size.width());
        // At 240 the tip lies half a turn from 60, so the two fractions mirror through 0.5,0.5 and
        // sum to 1,1.
        QVERIFY(QLineF(resized + half, QPointF(1, 1)).length() < 0.02);
    }

    void neverDrawsItsText()
    {
        LuGPSSpeedLabel label;
        label.resize(156, 156);
        label.setSpeed(45);
        const QImage plain = renderOf(&label);
        label.setText(QStringLiteral("888 888 888"));
        label.setAlignment(Qt::AlignCenter);
        // The comparison is exact: text and alignment may change no pixel at all.
        QCOMPARE(renderOf(&label), plain);
    }
};

QTEST_MAIN(tst_LuGPSSpeedLabel)
#include "tst_LuGPSSpeedLabel.moc"
