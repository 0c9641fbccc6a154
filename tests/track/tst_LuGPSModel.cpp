/*
 * Reads a track line into LuGPSModel: a status letter joined to a date-time, NMEA latitude and
 * longitude each followed by a hemisphere letter, speed in knots, course, and three raw G-sensor
 * counts, all comma separated. Its tests check the conversion to signed WGS-84 degrees and to the
 * BD-09 map datum, speed in km/h and mph, and the G scale. They also check lines cut short, with
 * NUL bytes, with odd speeds and courses, or off the grammar, whether read as a C string or with
 * an explicit length. A last check repeats the reading under a locale with a decimal comma.
 */
#include "CommaLocale.h"
#include "LuChinaLocation.h"
#include "LuGPSModel.h"
#include "LuPrintSink.h"

#include <QtTest>

#include <cmath>

namespace {
// 3958.123456 is 39 degrees plus 58.123456/60, which gives 39.968724; 11623.456789 is 116 plus
// 23.456789/60, which gives 116.390946. The speed is 30 knots, the course 90.5, and the raw G
// values are 12, -3 and 1024.
const char kBeijing[] = "A20210611123456,3958.123456,N,11623.456789,E,30.00,90.50,12,-3,1024";

QString fixed(double value, int decimals = 6)
{
    // Degrees are compared as six-decimal text, so that a result equal to the printed digits
    // passes without exact double equality.
    return QString::number(value, 'f', decimals);
}

// Every field of two samples, for "gives the same sample" checks.
template <int N>
QByteArray literal(const char (&text)[N])
{
    // Taking N-1 bytes keeps any embedded NUL and drops only the literal's terminator; building
    // from a plain char pointer would stop at the first NUL.
    return QByteArray(text, N - 1);
}

// Only the parsed fields are compared: raw G counts rather than scaled g, and no derived dateTime
// or speed units.
void compareSamples(const LuGPSModel &a, const LuGPSModel &b)
{
    QCOMPARE(a.status(), b.status());
    QCOMPARE(a.timeText(), b.timeText());
    QCOMPARE(a.wgsLatitude(), b.wgsLatitude());
    QCOMPARE(a.wgsLongitude(), b.wgsLongitude());
    QCOMPARE(a.latitude(), b.latitude());
    QCOMPARE(a.longitude(), b.longitude());
    QCOMPARE(a.nsIndicator(), b.nsIndicator());
    QCOMPARE(a.ewIndicator(), b.ewIndicator());
    QCOMPARE(a.speedKnots(), b.speedKnots());
    QCOMPARE(a.course(), b.course());
    QCOMPARE(a.gsensorRawX(), b.gsensorRawX());
    QCOMPARE(a.gsensorRawY(), b.gsensorRawY());
    QCOMPARE(a.gsensorRawZ(), b.gsensorRawZ());
}
}

class tst_LuGPSModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Output from LuPrintSink is dropped so that the test log shows only test results.
        LuPrintSink::setTarget(LuPrintSink::Drop);
        // Conversions outside China warn once per sample; not under test here.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    }

    void readsTheBeijingExample()
    {
        const LuGPSModel s(kBeijing);
        QCOMPARE(s.status(), 'A');
        QCOMPARE(s.timeText(), QStringLiteral("20210611123456"));
        QCOMPARE(s.dateTime(), QDateTime(QDate(2021, 6, 11), QTime(12, 34, 56)));
        QCOMPARE(fixed(s.wgsLatitude()), QStringLiteral("39.968724"));
        QCOMPARE(fixed(s.wgsLongitude()), QStringLiteral("116.390946"));
        QCOMPARE(s.nsIndicator(), 'N');
        QCOMPARE(s.ewIndicator(), 'E');
        QCOMPARE(s.speedKnots(), 30.0f);
        // 30 knots times 1.852 gives 55.56 km/h; speedKmh is compared with that product rounded to
        // float.
        QCOMPARE(s.speedKmh(), static_cast<float>(30.0 * 1.852));
        QCOMPARE(fixed(s.speedKmh(), 2), QStringLiteral("55.56"));
        // 55.56 km/h divided by 1.609344 gives 34.52337 mph to five decimals.
        QCOMPARE(fixed(s.speedMph(), 5), QStringLiteral("34.52337"));
        QCOMPARE(s.course(), 90.5f);
        QCOMPARE(s.gsensorRawX(), 12);
        QCOMPARE(s.gsensorRawY(), -3);
        QCOMPARE(s.gsensorRawZ(), 1024);
        QCOMPARE(s.wgsPointText(), QStringLiteral("{lng:116.390946,lat:39.968724}"));

        // The map datum is BD-09 of the WGS-84 pair, after GCJ-02.
        double lon = s.wgsLongitude();
        double lat = s.wgsLatitude();
        // The same singleton conversions are applied in the same order, GCJ-02 first and then
        // BD-09, so the results can be compared exactly.
        LuChinaLocation::instance()->convert_wgs84_to_gcj02(lon, lat, lon, lat);
        LuChinaLocation::instance()->convert_gcj02_to_bd09(lon, lat, lon, lat);
        QCOMPARE(s.longitude(), lon);
        QCOMPARE(s.latitude(), lat);
        // The absolute figures pin the datum chain itself, which matching the conversion calls
        // alone would not catch.
        QVERIFY(std::fabs(s.longitude() - 116.403586) < 2e-6);
        QVERIFY(std::fabs(s.latitude() - 39.976476) < 2e-6);
        QCOMPARE(s.mapPointText(), LuGPSModel::pointText(lon, lat));
    }

    void southWestIsNegativeAndUnconverted()
    {
        const LuGPSModel s("A20210611123456,3958.123456,S,11623.456789,W,30.00,90.50,12,-3,1024");
        QCOMPARE(fixed(s.wgsLatitude()), QStringLiteral("-39.968724"));
        QCOMPARE(fixed(s.wgsLongitude()), QStringLiteral("-116.390946"));
        // For this position the map coordinates are the WGS-84 pair itself, only negated for S and
        // W.
        QCOMPARE(s.latitude(), s.wgsLatitude());
        QCOMPARE(s.longitude(), s.wgsLongitude());
        QCOMPARE(s.wgsPointText(), QStringLiteral("{lng:-116.390946,lat:-39.968724}"));
    }

    void equivalentLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("same");
        // A twelfth field after the G counts is ignored.
        QTest::newRow("transport-stream twelfth field")
            << QByteArray("A20210611123456,3958.123456,N,11623.456789,E,30.00,90.50,12,-3,1024,0.000000")
            << QByteArray(kBeijing);
        QTest::newRow("CR LF line end")
            << QByteArray("A20210611123456,3958.123456,N,11623.456789,E,30.00,90.50,12,-3,1024\r\n")
            << QByteArray(kBeijing);
    }

    void equivalentLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, same);
        compareSamples(LuGPSModel(line.constData()), LuGPSModel(same.constData()));
        // Two lines that both failed to parse would still compare equal, so a parsed position is
        // checked as well.
        QVERIFY(LuGPSModel(line.constData()).wgsLatitude() > 0);
    }

    void partialAndEmptyLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<char>("status");
        QTest::addColumn<QString>("time");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<float>("knots");
        QTest::addColumn<int>("z");
        QTest::newRow("no fix") << QByteArray("V20210611123456,0.000000,N,0.000000,E,0.00,0.00,0,0,0") << 'V'
                                << "20210611123456" << 0.0 << 0.0 << 0.0f << 0;
        QTest::newRow("empty") << QByteArray("") << '\0' << "" << 0.0 << 0.0 << 0.0f << 0;
        // A line that ends before its position (a track file cut short) is
        // no fix: its latitude alone would put one on the meridian.
        QTest::newRow("status only") << QByteArray("A") << 'V' << "" << 0.0 << 0.0 << 0.0f << 0;
        QTest::newRow("empty date-time ends the reading")
            << QByteArray("A,3958.123456,N,11623.456789,E,30.00,90.50,12,-3,1024") << 'V' << "" << 0.0 << 0.0
            << 0.0f << 0;
        QTest::newRow("stops at latitude") << QByteArray("A20210611123456,3930.000000") << 'V' << "20210611123456"
                                           << 0.0 << 0.0 << 0.0f << 0;
        QTest::newRow("garbage number stops the reading")
            << QByteArray("A20210611123456,3930.0,N,abc,E,30.00,90.50,12,-3,1024") << 'V' << "20210611123456"
            << 0.0 << 0.0 << 0.0f << 0;
        QTest::newRow("cut inside the longitude")
            << QByteArray("A20210611123456,3930.000000,N,116") << 'V' << "20210611123456" << 0.0 << 0.0 << 0.0f << 0;
        // Some recorders write a four-digit year after the literal "20": the
        // field is cut to 15 characters, the fields after it are still read.
        QTest::newRow("date-time longer than 15 characters")
            << QByteArray("A202021061112345,3930.000000,N,11630.000000,E,10.00,0.00,0,0,256") << 'A'
            << "202021061112345" << 39.5 << 116.5 << 10.0f << 256;
        QTest::newRow("very long date-time")
            << QByteArray("A2021061112345678901234567890123456789,3930.000000,N,00030.000000,W,1.50,0.00,0,0,7")
            << 'A' << "202106111234567" << 39.5 << -0.5 << 1.5f << 7;
    }

    void partialAndEmptyLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(char, status);
        QFETCH(QString, time);
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(float, knots);
        QFETCH(int, z);
        const LuGPSModel s(line.constData());
        QCOMPARE(s.status(), status);
        QCOMPARE(s.timeText(), time);
        QCOMPARE(s.wgsLatitude(), lat);
        QCOMPARE(s.wgsLongitude(), lon);
        QCOMPARE(s.speedKnots(), knots);
        QCOMPARE(s.gsensorRawZ(), z);
        // Only a 14-character time makes a valid dateTime; the empty and 15-character rows must
        // give none.
        if (time.size() != 14)
            QVERIFY(!s.dateTime().isValid());
    }

    // Tracks cached by older builds may hold NUL bytes where a no-fix record
    // had 0 in its status or hemisphere bytes.
    void linesWithNulLettersFromOlderCaches_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("length");
        QTest::addColumn<char>("status");
        QTest::addColumn<char>("ns");
        QTest::addColumn<char>("ew");
        QTest::addColumn<double>("lat");
        const QByteArray noFix = literal("V20210611123456,0.000000,\0,0.000000,\0,1.50,90.00,512,-256,1024\n");
        // NUL hemisphere bytes read as 'N' and 'E', and the remaining fields are still read
        // because the explicit length reaches past the NUL.
        QTest::newRow("NUL hemispheres, no fix") << noFix << noFix.size() << 'V' << 'N' << 'E' << 0.0;
        const QByteArray fix = literal("A20210611123456,3930.000000,\0,11630.000000,\0,1.50,90.00,512,-256,1024\r\n");
        QTest::newRow("NUL hemispheres, a position") << fix << fix.size() << 'A' << 'N' << 'E' << 39.5;
        const QByteArray status = literal("\0" "20210611123456,3930.000000,S,11630.000000,\0,1.50,90.00,512,-256,1024");
        // A NUL status reads as 'V', while the 'S' hemisphere still negates the latitude to -39.5.
        QTest::newRow("NUL status") << status << status.size() << 'V' << 'S' << 'E' << -39.5;
        const QByteArray longer = literal("A20210611123456,3930.000000,N,11630.000000,E,1.50,90.00,512,-256,1024999");
        // The length stops 3 bytes short, so "1024999" is read as 1024.
        QTest::newRow("no NUL, the length ends it") << longer << longer.size() - 3 << 'A' << 'N' << 'E' << 39.5;
    }
    void linesWithNulLettersFromOlderCaches()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, length);
        QFETCH(char, status);
        QFETCH(char, ns);
        QFETCH(char, ew);
        QFETCH(double, lat);
        const LuGPSModel s(line.constData(), length);
        QCOMPARE(s.status(), status);
        QCOMPARE(s.nsIndicator(), ns);
        QCOMPARE(s.ewIndicator(), ew);
        QCOMPARE(s.wgsLatitude(), lat);
        QCOMPARE(s.timeText(), QStringLiteral("20210611123456"));
        QCOMPARE(s.speedKnots(), 1.5f);
        QCOMPARE(s.course(), 90.0f);
        QCOMPARE(s.gsensorRawX(), 512);
        QCOMPARE(s.gsensorRawY(), -256);
        QCOMPARE(s.gsensorRawZ(), 1024);
        // As a C string the same line loses everything after the NUL.
        if (line.contains('\0'))
            QCOMPARE(LuGPSModel(line.constData()).gsensorRawZ(), 0);
    }

    // A speed or course is no reason to lose a position: tracks cached by
    // older builds may hold one no vehicle has (9.25e27 knots), read as 0,
    // and a speed below 0, read as 0 too (averaged in, -63 and 0 knots made
    // -31.5); a course keeps its sign. Only a position off the globe takes
    // the fix.
    void oddSpeedOrCourse_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("inRange");
        QTest::addColumn<float>("knots");
        QTest::addColumn<float>("course");
        const QByteArray example = "A20210611123456,3958.123456,N,11623.456789,E,30.00,90.50,12,-3,1024";
        auto with = [&](const char *speed, const char *course) {
            return QByteArray(example).replace(",30.00,90.50,", QByteArray(",") + speed + ',' + course + ',');
        };
        QTest::newRow("as written") << example << true << 30.0f << 90.5f;
        QTest::newRow("a standing car's -0.50 knots") << with("-0.50", "90.50") << true << 0.0f << 90.5f;
        QTest::newRow("-63 knots") << with("-63.00", "90.50") << true << 0.0f << 90.5f;
        QTest::newRow("signed course -45") << with("30.00", "-45.00") << true << 30.0f << -45.0f;
        QTest::newRow("-2000 knots, -360 degrees") << with("-2000.00", "-360.00") << true << 0.0f << -360.0f;
        QTest::newRow("9.25e27 knots") << with("9250000000000000000000000000.00", "90.50") << true << 0.0f << 90.5f;
        // A speed just above 2000 knots is already read as 0.
        QTest::newRow("2000.01 knots") << with("2000.01", "90.50") << true << 0.0f << 90.5f;
        // A course of 720 reads as 0, yet -360 in the row above is kept; this row and the one
        // above bound the kept course range from both sides.
        QTest::newRow("course 720") << with("30.00", "720.00") << true << 30.0f << 0.0f;
        QTest::newRow("infinite speed, course not a number") << with("inf", "nan") << true << 0.0f << 0.0f;
        // 91 degrees of latitude leaves the globe. Speed, course and the 'A' status are still
        // kept; only inRange() turns false.
        QTest::newRow("latitude off the globe")
            << QByteArray(example).replace("3958.123456", "9100.000000") << false << 30.0f << 90.5f;
    }

    void oddSpeedOrCourse()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, inRange);
        QFETCH(float, knots);
        QFETCH(float, course);
        const LuGPSModel s(line.constData(), line.size());
        QCOMPARE(s.inRange(), inRange);
        QCOMPARE(s.speedKnots(), knots);
        // km/h is derived from the knots after clamping, so a speed read as 0 gives 0 km/h.
        QCOMPARE(s.speedKmh(), float(double(knots) * 1.852));
        QCOMPARE(s.course(), course);
        QCOMPARE(s.status(), 'A');
        if (inRange)
            QCOMPARE(s.wgsPointText(), QStringLiteral("{lng:116.390946,lat:39.968724}"));
    }

    // Lines as older builds cached them, copying whatever byte a record held
    // into the status and hemisphere fields, and minutes of 60 or more: read
    // as the extraction writes them now. A small letter is its capital; any
    // other letter, minutes that are no minutes or a signed position, and the
    // second has no fix (its time, speed, course and G values kept). The
    // reader negates only 'S' and 'W': a 'w' taken as it stands put a fix at
    // +122 degrees instead of -122.
    void linesOffTheGrammarFromOlderCaches_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<char>("status");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        const QByteArray good = "A20210611123456,3958.123456,N,12223.456789,E,30.00,90.50,12,-3,1024";
        // The expected degrees are 39 + 58.123456/60 and 122 + 23.456789/60, signed per row.
        const double lat = 39.0 + 58.123456 / 60, lon = 122.0 + 23.456789 / 60;
        auto field = [&](int index, const QByteArray &value) {
            // After splitting on commas, index 0 is the status and time, 1 the latitude, 2 its
            // hemisphere, 3 the longitude and 4 its hemisphere.
            QList<QByteArray> f = good.split(',');
            f[index] = value;
            return f.join(',');
        };
        QTest::newRow("as written") << good << 'A' << lat << lon;
        QTest::newRow("west as w") << field(4, "w") << 'A' << lat << -lon;
        QTest::newRow("south as s") << field(2, "s") << 'A' << -lat << lon;
        QTest::newRow("hemisphere t") << field(2, "t") << 'V' << 0.0 << 0.0;
        QTest::newRow("hemisphere z") << field(4, "z") << 'V' << 0.0 << 0.0;
        // 'E' in the latitude's hemisphere slot is no valid hemisphere, so the line has no fix.
        QTest::newRow("hemispheres swapped") << field(2, "E") << 'V' << 0.0 << 0.0;
        QTest::newRow("status X") << QByteArray(good).replace(0, 1, "X") << 'V' << 0.0 << 0.0;
        QTest::newRow("status r") << QByteArray(good).replace(0, 1, "r") << 'V' << 0.0 << 0.0;
        QTest::newRow("status a") << QByteArray(good).replace(0, 1, "a") << 'A' << lat << lon;
        // A lowercase 'v' becomes 'V', but unlike 'X' or 'r' it keeps the position.
        QTest::newRow("status v") << QByteArray(good).replace(0, 1, "v") << 'V' << lat << lon;
        QTest::newRow("longitude 105 degrees 99.457031 minutes") << field(3, "10599.457031") << 'V' << 0.0 << 0.0;
        // 60 minutes is not a valid minute value, while 59.999999 in the next row still is.
        QTest::newRow("latitude 39 degrees 60 minutes") << field(1, "3960.000000") << 'V' << 0.0 << 0.0;
        QTest::newRow("latitude 39 degrees 59.999999 minutes")
            << field(1, "3959.999999") << 'A' << 39.0 + 59.999999 / 60 << lon;
        QTest::newRow("signed latitude") << field(1, "-3958.123456") << 'V' << 0.0 << 0.0;
    }

    void linesOffTheGrammarFromOlderCaches()
    {
        QFETCH(QByteArray, line);
        QFETCH(char, status);
        QFETCH(double, lat);
        QFETCH(double, lon);
        // The C-string reading and the length-bounded reading must agree on every row.
        for (const LuGPSModel &s : {LuGPSModel(line.constData()), LuGPSModel(line.constData(), line.size())}) {
            QCOMPARE(s.status(), status);
            QVERIFY2(std::fabs(s.wgsLatitude() - lat) < 1e-9, qPrintable(fixed(s.wgsLatitude())));
            QVERIFY2(std::fabs(s.wgsLongitude() - lon) < 1e-9, qPrintable(fixed(s.wgsLongitude())));
            // A position cleared to 0,0 is still on the globe, so inRange() stays true.
            QVERIFY(s.inRange());
            // The hemisphere letters follow the sign of the stored degrees, so a cleared position
            // reports 'N' and 'E'.
            QCOMPARE(s.nsIndicator(), lat < 0 ? 'S' : 'N');
            QCOMPARE(s.ewIndicator(), lon < 0 ? 'W' : 'E');
            QCOMPARE(s.timeText(), QStringLiteral("20210611123456"));
            QCOMPARE(s.speedKnots(), 30.0f);
            QCOMPARE(s.gsensorRawZ(), 1024);
        }
    }

    void nmeaDegreesRoundToEightDecimalsFirst_data()
    {
        QTest::addColumn<double>("nmea");
        QTest::addColumn<double>("degrees");
        QTest::newRow("plain") << 3930.0 << 39.5;
        QTest::newRow("just below a whole degree") << 3959.9999999999 << 40.0;
        QTest::newRow("zero") << 0.0 << 0.0;
        // With three degree digits, 11623.456789 splits into 116 degrees and 23.456789 minutes.
        QTest::newRow("three-digit degrees") << 11623.456789 << 116.0 + 23.456789 / 60.0;
    }

    void nmeaDegreesRoundToEightDecimalsFirst()
    {
        QFETCH(double, nmea);
        QFETCH(double, degrees);
        QVERIFY2(std::fabs(LuGPSModel::nmeaToDegrees(nmea) - degrees) < 1e-9,
                 qPrintable(QString::number(LuGPSModel::nmeaToDegrees(nmea), 'f', 12)));
    }

    void gsensorScale_data()
    {
        QTest::addColumn<int>("raw");
        QTest::addColumn<bool>("fine");
        QTest::addColumn<float>("g");
        // Fine resolution divides by 4096: 1024 gives 0.25 and 12 gives 0.0029296875. Coarse
        // divides by 256: 1024 gives 4 and -3 gives -0.01171875.
        QTest::newRow("1024 at 1/4096") << 1024 << true << 0.25f;
        QTest::newRow("1024 at 1/256") << 1024 << false << 4.0f;
        QTest::newRow("-3 at 1/256") << -3 << false << -0.01171875f;
        QTest::newRow("12 at 1/4096") << 12 << true << 0.0029296875f;
    }

    void gsensorScale()
    {
        QFETCH(int, raw);
        QFETCH(bool, fine);
        QFETCH(float, g);
        const QByteArray line = "A20210611123456,3958.123456,N,11623.456789,E,30.00,90.50," + QByteArray::number(raw)
            + ',' + QByteArray::number(raw) + ',' + QByteArray::number(raw);
        LuGPSModel s(line.constData());
        // A new sample starts at the coarse resolution, counts of 1/256 g.
        QVERIFY(!s.gsensorResolution());
        s.setGsensorResolution(fine);
        QCOMPARE(s.gsensorX(), g);
        QCOMPARE(s.gsensorY(), g);
        QCOMPARE(s.gsensorZ(), g);
    }

    void readsTheSameUnderACommaLocale()
    {
        // The reference is read before the comma locale is set, so both readings can be compared.
        const LuGPSModel reference(kBeijing);
        CommaLocale comma;
        // With no decimal-comma locale installed this fails rather than being skipped.
        QVERIFY2(comma.ok(), "no locale with a decimal comma is installed (de_DE.UTF-8 or ru_RU.UTF-8)");
        compareSamples(LuGPSModel(kBeijing), reference);
        QCOMPARE(LuGPSModel(kBeijing).wgsPointText(), QStringLiteral("{lng:116.390946,lat:39.968724}"));
        QCOMPARE(fixed(LuGPSModel(kBeijing).speedKmh(), 2), QStringLiteral("55.56"));
    }
};

QTEST_GUILESS_MAIN(tst_LuGPSModel)
#include "tst_LuGPSModel.moc"
