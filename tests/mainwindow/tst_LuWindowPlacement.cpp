/*
 * Checks where LuWindowPlacement::onScreens puts a window from its stored rectangle and the
 * screens' rectangles: as stored when it fits a screen, moved or shrunk onto one otherwise, and
 * empty when nothing was stored or no screen is given.
 */
#include "LuWindowPlacement.h"

#include <QtTest>

class tst_LuWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void onScreens_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QVector<QRect>>("screens");
        QTest::addColumn<QRect>("placed");
        const QRect hd(0, 0, 1920, 1080);
        const QRect right(1920, 0, 1280, 1024); // a second screen to the right
        QTest::newRow("never stored") << QRect() << QVector<QRect>{hd} << QRect();
        QTest::newRow("no screen") << QRect(10, 10, 800, 600) << QVector<QRect>() << QRect();
        QTest::newRow("inside: as stored") << QRect(100, 50, 1266, 720) << QVector<QRect>{hd} << QRect(100, 50, 1266, 720);
        QTest::newRow("on the second screen") << QRect(2000, 100, 1000, 700) << QVector<QRect>{hd, right}
                                              << QRect(2000, 100, 1000, 700);
        // Centred on the 1920x1080 screen: x = (1920 - 1000) / 2 = 460, y = (1080 - 700) / 2 =
        // 190.
        QTest::newRow("second screen unplugged: centred on the first")
            << QRect(2000, 100, 1000, 700) << QVector<QRect>{hd} << QRect(460, 190, 1000, 700);
        // Pushed back to the edges: x = 1920 - 800 = 1120, y = 1080 - 600 = 480.
        QTest::newRow("partly off the bottom right: moved in")
            << QRect(1500, 900, 800, 600) << QVector<QRect>{hd} << QRect(1120, 480, 800, 600);
        QTest::newRow("above the top: moved down") << QRect(100, -300, 800, 600) << QVector<QRect>{hd}
                                                 << QRect(100, 0, 800, 600);
        QTest::newRow("larger than a lowered resolution: shrunk")
            << QRect(0, 0, 2560, 1440) << QVector<QRect>{QRect(0, 0, 1366, 768)} << QRect(0, 0, 1366, 768);
        // It covers 220 px of the first screen and 780 px of the second, so it goes onto the
        // second, starting at its left edge, 1920.
        QTest::newRow("across two screens: the one it covers most")
            << QRect(1700, 100, 1000, 700) << QVector<QRect>{hd, right} << QRect(1920, 100, 1000, 700);
        QTest::newRow("a panel at the top of the screen")
            << QRect(0, 0, 800, 600) << QVector<QRect>{QRect(0, 32, 1920, 1048)} << QRect(0, 32, 800, 600);
    }

    void onScreens()
    {
        QFETCH(QRect, stored);
        QFETCH(QVector<QRect>, screens);
        QFETCH(QRect, placed);
        const QRect result = LuWindowPlacement::onScreens(stored, screens);
        QCOMPARE(result, placed);
        if (!result.isEmpty()) {
            bool inside = false;
            // One screen must hold the whole result; being split across two screens does not
            // count.
            for (const QRect &screen : screens)
                inside = inside || screen.contains(result);
            QVERIFY(inside);
        }
    }
};

QTEST_GUILESS_MAIN(tst_LuWindowPlacement)
#include "tst_LuWindowPlacement.moc"
