/*
 * Checks the region test, the two coordinate conversions and the distance function of
 * LuChinaLocation through Qt Test data-driven slots. Each *_data slot builds a table whose columns
 * the matching slot reads with QFETCH by name and type, so the two must agree. initTestCase runs
 * first and sends the print sink's output to Drop. The conversion tests fix their results at six
 * decimals and require points outside the region to come out unchanged, with the output written
 * over the input in the first case.
 */
#include "LuChinaLocation.h"
#include "LuPrintSink.h"

#include <QtTest>

#include <cmath>
#include <limits>

class tst_LuChinaLocation : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every other slot, so nothing the library prints reaches the test log.
    void initTestCase() { LuPrintSink::setTarget(LuPrintSink::Drop); }

    void isInRegion_data()
    {
        // Note the order latitude then longitude, which isInRegion also takes, unlike the
        // conversions and gpsDistance, which take longitude first.
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<bool>("inside");
        QTest::newRow("Beijing, region 2") << 39.968724 << 116.390946 << true;
        // A point inside an included region but also inside an excluded one must report false, so
        // exclusions win.
        QTest::newRow("Taipei, region 5 but exclusion 1") << 25.0330 << 121.5654 << false;
        QTest::newRow("origin") << 0.0 << 0.0 << false;
        QTest::newRow("negative latitude") << -39.968724 << 116.390946 << false;
        QTest::newRow("negative longitude") << 39.968724 << -116.390946 << false;
        // Points lying exactly on a region's edge count as inside.
        QTest::newRow("on the edge of region 1") << 42.8899 << 80.0 << true;
        QTest::newRow("west corner of region 3") << 42.8899 << 73.1246 << true;
        // One ten-thousandth of a degree west of the corner value above, at another latitude, is
        // already outside.
        QTest::newRow("just outside region 3") << 35.0 << 73.1245 << false;
        QTest::newRow("Hanoi, exclusion 2") << 21.0 << 105.8 << false;
        QTest::newRow("Vladivostok area, exclusion 6") << 43.1 << 131.9 << false;
        QTest::newRow("Shenzhen, region 5") << 22.54 << 114.06 << true;
        QTest::newRow("Hainan, region 6") << 19.0 << 109.5 << true;
        // Every comparison with NaN is false, so a NaN coordinate must not slip through to inside.
        QTest::newRow("NaN latitude") << std::numeric_limits<double>::quiet_NaN() << 116.0 << false;
        QTest::newRow("NaN longitude") << 39.0 << std::numeric_limits<double>::quiet_NaN() << false;
    }

    void isInRegion()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(bool, inside);
        QCOMPARE(LuChinaLocation::instance()->isInRegion(lat, lon), inside);
    }

    void convertsInsideChina()
    {
        const LuChinaLocation *china = LuChinaLocation::instance();
        double lon = 116.390946;
        double lat = 39.968724;
        // The sample converts its own fields in place: input and output alias.
        china->convert_wgs84_to_gcj02(lon, lat, lon, lat);
        // Compared as six-decimal text, so differences below the sixth decimal do not fail the
        // test.
        QCOMPARE(QString::number(lon, 'f', 6), QStringLiteral("116.397195"));
        QCOMPARE(QString::number(lat, 'f', 6), QStringLiteral("39.970128"));
        // Chained: the second conversion starts from the first one's output, not from the original
        // point.
        china->convert_gcj02_to_bd09(lon, lat, lon, lat);
        QCOMPARE(QString::number(lon, 'f', 6), QStringLiteral("116.403586"));
        QCOMPARE(QString::number(lat, 'f', 6), QStringLiteral("39.976476"));
    }

    void outsideChinaIsUnchanged_data()
    {
        QTest::addColumn<double>("lon");
        QTest::addColumn<double>("lat");
        QTest::newRow("Taipei") << 121.5654 << 25.0330;
        QTest::newRow("origin") << 0.0 << 0.0;
        QTest::newRow("southern hemisphere") << 116.390946 << -39.968724;
        QTest::newRow("western hemisphere") << -116.390946 << 39.968724;
    }

    void outsideChinaIsUnchanged()
    {
        QFETCH(double, lon);
        QFETCH(double, lat);
        const LuChinaLocation *china = LuChinaLocation::instance();
        // Outputs start at 1, a value no row uses, so a conversion that never wrote them fails
        // instead of passing by chance.
        double outLon = 1;
        double outLat = 1;
        china->convert_wgs84_to_gcj02(lon, lat, outLon, outLat);
        QCOMPARE(outLon, lon);
        QCOMPARE(outLat, lat);
        // Reset before the second conversion so its result cannot be mistaken for the first one's.
        outLon = outLat = 1;
        china->convert_gcj02_to_bd09(lon, lat, outLon, outLat);
        QCOMPARE(outLon, lon);
        QCOMPARE(outLat, lat);
    }

    void gpsDistance_data()
    {
        QTest::addColumn<double>("lon1");
        QTest::addColumn<double>("lat1");
        QTest::addColumn<double>("lon2");
        QTest::addColumn<double>("lat2");
        QTest::addColumn<double>("metres");
        QTest::newRow("one degree of latitude") << 116.0 << 39.0 << 116.0 << 40.0 << 111319.4908;
        // Matches 111319.4908 × 0.001 × cos 40° = 85.2757, one degree of latitude scaled by the
        // cosine of the latitude.
        QTest::newRow("a thousandth of longitude at 40N") << 116.0 << 40.0 << 116.001 << 40.0 << 85.2757;
        QTest::newRow("same point") << 116.0 << 40.0 << 116.0 << 40.0 << 0.0;
        // The first row with its points swapped: the distance must not depend on argument order.
        QTest::newRow("symmetric") << 116.0 << 40.0 << 116.0 << 39.0 << 111319.4908;
    }

    void gpsDistance()
    {
        QFETCH(double, lon1);
        QFETCH(double, lat1);
        QFETCH(double, lon2);
        QFETCH(double, lat2);
        QFETCH(double, metres);
        // Arguments are (lon1, lat1, lon2, lat2), longitude first.
        const double d = LuChinaLocation::gpsDistance(lon1, lat1, lon2, lat2);
        // Rounded to four decimals: exactly the value to 1e-9.
        QVERIFY2(std::fabs(d - metres) < 1e-9, qPrintable(QString::number(d, 'f', 10)));
    }
};

// Builds a QCoreApplication only, since nothing here needs widgets.
QTEST_GUILESS_MAIN(tst_LuChinaLocation)
#include "tst_LuChinaLocation.moc"
