// The window's units and measures, read without a translation loaded: the
// numbers and the choices between the source texts.
#include "LuUnitTexts.h"

#include <QtTest>

class tst_LuUnitTexts : public QObject
{
    Q_OBJECT

private slots:
    void fileSize_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << qint64(0) << "0 KB";
        QTest::newRow("one byte is a kilobyte begun") << qint64(1) << "1 KB";
        QTest::newRow("exactly a kilobyte") << qint64(1000) << "1 KB";
        QTest::newRow("a byte more") << qint64(1001) << "2 KB";
        QTest::newRow("a preview picture") << qint64(300 * 1000 + 5) << "301 KB";
        QTest::newRow("a byte short of a megabyte") << qint64(1000 * 1000 - 1) << "1000 KB";
        QTest::newRow("a megabyte") << qint64(1000 * 1000) << "1.0 MB";
        QTest::newRow("a short clip") << qint64(1500 * 1000) << "1.5 MB";
        QTest::newRow("just under ten") << qint64(9940000) << "9.9 MB";
        QTest::newRow("rounds to ten") << qint64(9960000) << "10 MB";
        QTest::newRow("a minute of 1080p") << qint64(100600000) << "101 MB";
        // The command line's figure for the same file.
        QTest::newRow("what the command line calls 923 MB") << qint64(922640000) << "923 MB";
        QTest::newRow("four gigabytes") << qint64(4) * 1000 * 1000 * 1000 << "4000 MB";
        QTest::newRow("negative reads as empty") << qint64(-5) << "0 KB";
    }
    void fileSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(LuUnitTexts::fileSize(bytes), text);
    }

    void compassPoint_data()
    {
        QTest::addColumn<double>("heading");
        QTest::addColumn<QString>("point");
        QTest::newRow("north") << 0.0 << "北";
        QTest::newRow("just west of north") << 350.0 << "北";
        QTest::newRow("halfway rounds on") << 22.5 << "东北";
        QTest::newRow("just before halfway") << 22.4 << "北";
        QTest::newRow("north-east") << 45.0 << "东北";
        QTest::newRow("east") << 90.0 << "东";
        QTest::newRow("south-east") << 135.0 << "东南";
        QTest::newRow("south") << 180.0 << "南";
        QTest::newRow("south-west") << 225.0 << "西南";
        QTest::newRow("west") << 270.0 << "西";
        QTest::newRow("north-west") << 315.0 << "西北";
        QTest::newRow("a whole turn on") << 360.0 + 90.0 << "东";
        // Some recorders sign the course.
        QTest::newRow("signed, west") << -90.0 << "西";
        QTest::newRow("signed, north-west") << -40.0 << "西北";
        QTest::newRow("not a number") << std::nan("") << "";
    }
    void compassPoint()
    {
        QFETCH(double, heading);
        QFETCH(QString, point);
        QCOMPARE(LuUnitTexts::compassPoint(heading), point);
    }

    void speedUnitAndSeconds()
    {
        QCOMPARE(LuUnitTexts::speedUnit(0), QStringLiteral("公里/小时"));
        QCOMPARE(LuUnitTexts::speedUnit(1), QStringLiteral("英里/小时"));
        // Anything else is the default unit, as the settings read it.
        QCOMPARE(LuUnitTexts::speedUnit(7), QStringLiteral("公里/小时"));
        QCOMPARE(LuUnitTexts::secondsAfter(0), QStringLiteral("+0 秒"));
        QCOMPARE(LuUnitTexts::secondsAfter(12.4), QStringLiteral("+12 秒"));
    }
};

QTEST_GUILESS_MAIN(tst_LuUnitTexts)
#include "tst_LuUnitTexts.moc"
