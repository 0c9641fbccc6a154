/*
 * Checks the pane geometry for up to three video panes. arrange turns an area, a channel count, an
 * arrangement number and per-pane keep flags into three rectangles. The other functions pick the
 * starting arrangement and the next one. By the rows, arrangement 0 shows all three panes, 1 shows
 * panes 1 and 2 side by side, and 2, 3 and 4 show only pane 1, 2 or 3. Neighbouring panes share
 * one pixel row or column, a kept aspect is 16:9, and sizes truncate.
 */
#include "LuPaneLayout.h"

#include <QtTest>

using Keep = std::array<bool, 3>;
// Lets the std::array of three keep flags travel as a QTest data column.
Q_DECLARE_METATYPE(Keep)

class tst_LuPaneLayout : public QObject
{
    Q_OBJECT

private slots:
    // Each row: the display area, channels, arrangement, keep flags, and the
    // three pane rectangles expected ("-" for a hidden pane).
    void arrange_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("arrangement");
        QTest::addColumn<Keep>("keep");
        QTest::addColumn<QStringList>("expected");

        // Most rows use this area, which starts 37 pixels down, so their expected y values include
        // that offset.
        const QRect area(0, 37, 1200, 600);
        const Keep none{{false, false, false}};
        const Keep all{{true, true, true}};
        QTest::newRow("one channel fills the area") << area << 1 << 2 << all
                                                    << QStringList{"0,37 1200x600", "-", "-"};
        QTest::newRow("one channel whatever the arrangement") << area << 1 << 0 << none
                                                              << QStringList{"0,37 1200x600", "-", "-"};
        // 1200 x 600, three channels, no aspect keeping: pane 1 on top, the
        // other two side by side below it, sharing its last row and column.
        QTest::newRow("three, stretched") << QRect(0, 0, 1200, 600) << 3 << 0 << none
                                          << QStringList{"0,0 1200x400", "0,399 600x200", "599,399 600x200"};
        // The top pane gets two thirds of 600, so it is 400 high and 400*16/9 = 711 wide, at x
        // (1200-711)/2 = 244. The bottom panes are 200 high and 355 wide, at y 37+400-1 = 436.
        QTest::newRow("three, keeping aspect") << area << 3 << 0 << all
                                               << QStringList{"244,37 711x400", "244,436 355x200", "598,436 355x200"};
        QTest::newRow("two, stretched") << area << 2 << 1 << none
                                        << QStringList{"0,37 600x600", "599,37 600x600", "-"};
        // Each half is 600 wide and 600*9/16 = 337 high, centred at y 37+(600-337)/2 = 168.
        QTest::newRow("two, keeping aspect") << area << 2 << 1 << all
                                             << QStringList{"0,168 600x337", "599,168 600x337", "-"};
        QTest::newRow("only pane 1") << area << 3 << 2 << none << QStringList{"0,37 1200x600", "-", "-"};
        // Here 1200*9/16 = 675 fits within 700, so the pane is centred at y 37+(700-675)/2 = 49.
        QTest::newRow("only pane 2, keeping, fits the width") << QRect(0, 37, 1200, 700) << 3 << 3 << all
                                                              << QStringList{"-", "0,49 1200x675", "-"};
        // Where 16:9 at the full width would not fit the height, the pane is
        // fitted to the height rather than cut off above and below.
        QTest::newRow("only pane 2, keeping, too tall") << area << 3 << 3 << all
                                                        << QStringList{"-", "67,37 1066x600", "-"};
        // The height sets the size: 433*16/9 = 769 wide, centred at x (846-769)/2 = 38.
        QTest::newRow("one channel in a wide, low area") << QRect(0, 37, 846, 433) << 3 << 2 << all
                                                         << QStringList{"38,37 769x433", "-", "-"};
        // Each pane is 200*16/9 = 355 wide. Together they span 355+355-1 = 709, centred at
        // (1200-709)/2 = 245.
        QTest::newRow("two, keeping, in a very low area") << QRect(0, 0, 1200, 200) << 2 << 1 << all
                                                          << QStringList{"245,0 355x200", "599,0 355x200", "-"};
        // The width sets the size: the top pane is 400*9/16 = 225 high and the bottom panes
        // 200*9/16 = 112. This row expects the group at the top, not centred vertically.
        QTest::newRow("three, keeping, in a narrow tall area") << QRect(0, 0, 400, 900) << 3 << 0 << all
                                                               << QStringList{"0,0 400x225", "0,224 200x112", "199,224 200x112"};
        // Pane 3's own flag is false, so it fills the area stretched, whatever the other two flags
        // say.
        QTest::newRow("only pane 3 keeps its own flag") << area << 3 << 4 << Keep{{true, true, false}}
                                                        << QStringList{"-", "-", "0,37 1200x600"};
        // Two thirds of 1040 is 693, giving 693*16/9 = 1232 wide at x (1920-1232)/2 = 344. The
        // bottom panes are 616 wide and 616*9/16 = 346 high.
        QTest::newRow("full screen 1920 x 1040") << QRect(0, 0, 1920, 1040) << 3 << 0 << all
                                                 << QStringList{"344,0 1232x693", "344,692 616x346", "959,692 616x346"};
        // The heights are 433*2/3 = 288 and 433/3 = 144, and the width is 845/2 = 422. The second
        // row starts at y 5+288-1 = 292 and the third pane at x 5+422-1 = 426.
        QTest::newRow("odd sizes truncate") << QRect(5, 5, 845, 433) << 3 << 0 << none
                                            << QStringList{"5,5 845x288", "5,292 422x144", "426,292 422x144"};
    }
    void arrange()
    {
        QFETCH(QRect, area);
        QFETCH(int, channels);
        QFETCH(int, arrangement);
        QFETCH(Keep, keep);
        QFETCH(QStringList, expected);
        const LuPaneLayout::Panes panes = LuPaneLayout::arrange(area, channels, arrangement, keep);
        QStringList got;
        for (const LuPaneLayout::Pane &pane : panes) {
            // A hidden pane must also carry a zero-width rectangle, not just visible set to false.
            if (!pane.visible) {
                QCOMPARE(pane.rect.width(), 0);
                got << QStringLiteral("-");
            } else {
                got << QStringLiteral("%1,%2 %3x%4").arg(pane.rect.x()).arg(pane.rect.y()).arg(pane.rect.width()).arg(pane.rect.height());
            }
        }
        QCOMPARE(got, expected);
    }

    void nextArrangement_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<QList<int>>("steps");
        QTest::newRow("two channels cycle 1-2-3") << 2 << QList<int>{1, 2, 3, 1};
        // With three channels the cycle skips arrangement 1. The next row shows that a
        // side-by-side arrangement left over from two channels steps to 0.
        QTest::newRow("three channels cycle 0-2-3-4") << 3 << QList<int>{0, 2, 3, 4, 0};
        QTest::newRow("three channels, from an arrangement of two") << 3 << QList<int>{1, 0};
        QTest::newRow("one channel never changes") << 1 << QList<int>{2, 2};
    }
    void nextArrangement()
    {
        QFETCH(int, channels);
        QFETCH(QList<int>, steps);
        for (int i = 0; i + 1 < steps.size(); ++i)
            QCOMPARE(LuPaneLayout::nextArrangement(channels, steps[i]), steps[i + 1]);
    }

    void initialArrangement()
    {
        // One channel starts with only pane 1, two side by side, and three with all panes.
        QCOMPARE(LuPaneLayout::initialArrangement(1), 2);
        QCOMPARE(LuPaneLayout::initialArrangement(2), 1);
        QCOMPARE(LuPaneLayout::initialArrangement(3), 0);
    }

    void startArrangement_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("remembered");
        QTest::addColumn<int>("start");
        QTest::newRow("never chosen, three") << 3 << -1 << 0;
        QTest::newRow("never chosen, two") << 2 << -1 << 1;
        QTest::newRow("picture 1 only, three") << 3 << 2 << 2;
        QTest::newRow("picture 1 only, two") << 2 << 2 << 2;
        // A remembered number is kept only if it suits the channel count, otherwise the initial
        // arrangement is used. -1 always gives the initial one, so one channel always gets 2 and
        // an unknown 9 falls back.
        QTest::newRow("picture 3 only, two has none") << 2 << 4 << 1;
        QTest::newRow("all three, on three") << 3 << 0 << 0;
        QTest::newRow("all three, two side by side") << 2 << 0 << 1;
        QTest::newRow("side by side, on three") << 3 << 1 << 0;
        QTest::newRow("one channel whatever was chosen") << 1 << 3 << 2;
        QTest::newRow("a number from elsewhere") << 3 << 9 << 0;
    }
    void startArrangement()
    {
        QFETCH(int, channels);
        QFETCH(int, remembered);
        QFETCH(int, start);
        QCOMPARE(LuPaneLayout::startArrangement(channels, remembered), start);
    }
};

QTEST_APPLESS_MAIN(tst_LuPaneLayout)
#include "tst_LuPaneLayout.moc"
