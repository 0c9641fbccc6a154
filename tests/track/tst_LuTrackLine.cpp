#include "CommaLocale.h"
#include "LuGPSModel.h"
#include "LuPrintSink.h"
#include "LuTrackLine.h"

#include <QtTest>

namespace {
LuTrackFix beijingFix(int year)
{
    LuTrackFix f;
    f.status = 'A';
    f.year = year;
    f.month = 6;
    f.day = 11;
    f.hour = 12;
    f.minute = 34;
    f.second = 56;
    f.latitude = 3958.123456;
    f.ns = 'N';
    f.longitude = 11623.456789;
    f.ew = 'E';
    f.speedKnots = 30.0f;
    f.course = 90.5f;
    f.gx = 12;
    f.gy = -3;
    f.gz = 1024;
    return f;
}
}

class tst_LuTrackLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        LuPrintSink::setTarget(LuPrintSink::Drop);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    }

    void formats_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("year");
        QTest::addColumn<QByteArray>("line");
        const QByteArray mp4 = "A20210611123456,3958.123456,N,11623.456789,E,30.00,90.50,12,-3,1024\n";
        QTest::newRow("two-digit year") << int(LuTrackLine::TwoDigitYear) << 21 << mp4;
        QTest::newRow("four-digit year gives the same text") << int(LuTrackLine::FourDigitYear) << 2021 << mp4;
        QTest::newRow("transport stream adds a twelfth field")
            << int(LuTrackLine::TransportStream) << 21
            << QByteArray("A20210611123456,3958.123456,N,11623.456789,E,30.00,90.50,12,-3,1024,0.000000\n");
        QTest::newRow("year 5 pads to two digits") << int(LuTrackLine::TwoDigitYear) << 5
                                                  << QByteArray("A20050611123456,3958.123456,N,11623.456789,E,30.00,"
                                                                "90.50,12,-3,1024\n");
    }

    void formats()
    {
        QFETCH(int, style);
        QFETCH(int, year);
        QFETCH(QByteArray, line);
        QCOMPARE(LuTrackLine::format(LuTrackLine::Style(style), beijingFix(year)), line);
    }

    void roundTripsThroughTheReader()
    {
        const QByteArray line = LuTrackLine::format(LuTrackLine::FourDigitYear, beijingFix(2021));
        const LuGPSModel s(line.constData());
        QCOMPARE(s.dateTime(), QDateTime(QDate(2021, 6, 11), QTime(12, 34, 56)));
        QCOMPARE(s.wgsPointText(), QStringLiteral("{lng:116.390946,lat:39.968724}"));
        QCOMPARE(s.gsensorRawZ(), 1024);
    }

    void hugeValuesAreNeverCut()
    {
        LuTrackFix f = beijingFix(21);
        f.latitude = 1e300;
        f.longitude = -1e300;
        f.speedKnots = 3.4e38;
        const QByteArray line = LuTrackLine::format(LuTrackLine::TransportStream, f);
        QVERIFY(line.size() > 256);
        QVERIFY(line.endsWith(",12,-3,1024,0.000000\n"));
        QVERIFY(!line.contains('\0'));
        QCOMPARE(LuGPSModel(line.constData()).gsensorRawZ(), 1024);
    }

    void writesTheSameUnderACommaLocale()
    {
        const QByteArray reference = LuTrackLine::format(LuTrackLine::TransportStream, beijingFix(21));
        CommaLocale comma;
        QVERIFY2(comma.ok(), "no locale with a decimal comma is installed (de_DE.UTF-8 or ru_RU.UTF-8)");
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 0.5);
        QCOMPARE(QByteArray(probe), QByteArray("0,5")); // the locale really is in effect
        QCOMPARE(LuTrackLine::format(LuTrackLine::TransportStream, beijingFix(21)), reference);
    }
};

QTEST_GUILESS_MAIN(tst_LuTrackLine)
#include "tst_LuTrackLine.moc"
