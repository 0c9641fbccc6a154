#include "DraveloResources.h"
#include "LuCampassLabel.h"
#include "PointerImages.h"

#include <QtTest>

namespace {
constexpr int kSamePicture = 4;

QImage compassImage(double heading, const QString &style = QString())
{
    LuCampassLabel label;
    label.setStyleSheet(style);
    label.resize(110, 110);
    label.setHeading(heading);
    return renderOf(&label);
}
}

class tst_LuCampassLabel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initDraveloResources(); }

    // A heading turns the needle the other way from the speedometer's:
    // counter-clockwise for a positive heading, clockwise for a negative one.
    void turnsAgainstTheHeading_data()
    {
        QTest::addColumn<double>("heading");
        QTest::newRow("-90 clockwise") << -90.0;
        QTest::newRow("-30 clockwise") << -30.0;
        QTest::newRow("90 counter-clockwise") << 90.0;
        QTest::newRow("200") << 200.0;
        QTest::newRow("359.5") << 359.5;
    }

    void turnsAgainstTheHeading()
    {
        QFETCH(double, heading);
        const double up = tipBearing(compassImage(0));
        QVERIFY2(std::abs(up) < 2.0, "the needle points up at heading 0");
        const double turn = turnBetween(up, tipBearing(compassImage(heading)));
        QVERIFY2(std::abs(turnBetween(-heading, turn)) < 2.0, qPrintable(QString::number(turn)));
    }

    void quarterTurnsAreAboutTheCentre_data()
    {
        QTest::addColumn<double>("heading");
        QTest::addColumn<double>("clockwise");
        QTest::newRow("-90") << -90.0 << 90.0;
        QTest::newRow("90") << 90.0 << -90.0;
        QTest::newRow("180") << 180.0 << 180.0;
        QTest::newRow("360") << 360.0 << 0.0;
    }

    void quarterTurnsAreAboutTheCentre()
    {
        QFETCH(double, heading);
        QFETCH(double, clockwise);
        const QImage zero = compassImage(0);
        QVERIFY(maxDifference(compassImage(heading), zero.transformed(QTransform().rotate(clockwise)))
                <= kSamePicture);
    }

    // The ring is the label's own style image; the needle is drawn over it
    // and must not hide it.
    void keepsItsRing()
    {
        const QString ring = QStringLiteral("border-image: url(:/images/images/icon_pointer_ring.png);");
        const QImage bare = compassImage(30);
        const QImage withRing = compassImage(30, ring);
        QVERIFY(maxDifference(bare, withRing) > 50);
        // The needle is still there, in the same place (inside the ring's
        // own red north mark).
        const QRect inside(26, 26, 58, 58);
        QVERIFY(QLineF(centroidOf(bare.copy(inside), isRedTip), centroidOf(withRing.copy(inside), isRedTip)).length()
                < 1.0);
    }

    // The cardinal points are written by the label, in the user's
    // language, beside the needle; the needle stays where it was, and the
    // tip tells the point it heads to.
    void writesTheCardinalPoints()
    {
        LuCampassLabel label;
        label.resize(110, 110);
        label.setHeading(30);
        const QImage bare = renderOf(&label);
        label.setPointsShown(true);
        const QImage written = renderOf(&label);
        for (const QRect &spot : {QRect(45, 10, 20, 16), QRect(82, 47, 16, 16), QRect(45, 84, 20, 16), QRect(12, 47, 16, 16)})
            QVERIFY2(maxDifference(bare.copy(spot), written.copy(spot)) > 50,
                     qPrintable(QStringLiteral("%1,%2").arg(spot.x()).arg(spot.y())));
        const QRect inside(26, 26, 58, 58);
        QVERIFY(QLineF(centroidOf(bare.copy(inside), isRedTip), centroidOf(written.copy(inside), isRedTip)).length()
                < 1.0);
        QCOMPARE(label.toolTip(), QStringLiteral("东北 30°"));
        label.setHeading(-90);
        QCOMPARE(label.toolTip(), QStringLiteral("西 270°"));
    }
};

QTEST_MAIN(tst_LuCampassLabel)
#include "tst_LuCampassLabel.moc"
