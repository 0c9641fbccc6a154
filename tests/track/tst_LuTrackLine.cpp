/*
 * Checks how a track line is built, written and read back. LuTrackLine::format is compared with
 * snprintf for every style, LuNumberText is compared with QByteArray's number parsing, and
 * LuTrackFix::setEpochTime is compared with QDateTime. It also checks that the writer's range
 * guard agrees with LuTrackGrammar and that LuGPSModel reads written lines back. beijingFix
 * supplies the reference fix that most cases start from, and initTestCase silences logging before
 * any other slot runs.
 */
#include "CommaLocale.h"
#include "LuGPSModel.h"
#include "LuNumberText.h"
#include "LuPrintSink.h"
#include "LuTrackGrammar.h"
#include "LuTrackLine.h"
#include "LuTrackOutput.h"
#include "LuTrackWriter.h"

#include <QtTest>

#include <climits>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

namespace {
// Builds the reference fix that every expected line in this file is spelled from. Latitude and
// longitude are in degrees and minutes: 3958.123456 is 39 degrees 58.123456 minutes. The year is a
// parameter because the two-digit style takes 21 and the four-digit style takes 2021.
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
    // The three G values are written as the last three integer fields, ",12,-3,1024".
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
        // Output sent through LuPrintSink is dropped for the whole run.
        LuPrintSink::setTarget(LuPrintSink::Drop);
        // An empty handler swallows every Qt debug and warning message the code under test emits.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    }

    void formats_data()
    {
        // The style is stored as an int, so rows cast the enum going in and the test casts it
        // back.
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("year");
        QTest::addColumn<QByteArray>("line");
        // One expected text serves both year styles. Year 21 is printed after a literal "20", and
        // 2021 is printed as four digits, so both give "2021".
        const QByteArray mp4 = "A20210611123456,3958.123456,N,11623.456789,E,30.00,90.50,12,-3,1024\n";
        QTest::newRow("two-digit year") << int(LuTrackLine::TwoDigitYear) << 21 << mp4;
        QTest::newRow("four-digit year gives the same text") << int(LuTrackLine::FourDigitYear) << 2021 << mp4;
        // The transport-stream style appends ",0.000000" after the G values.
        QTest::newRow("transport stream adds a twelfth field")
            << int(LuTrackLine::TransportStream) << 21
            << QByteArray("A20210611123456,3958.123456,N,11623.456789,E,30.00,90.50,12,-3,1024,0.000000\n");
        // Year 5 is zero-padded to "05", giving "2005".
        QTest::newRow("year 5 pads to two digits") << int(LuTrackLine::TwoDigitYear) << 5
                                                  << QByteArray("A20050611123456,3958.123456,N,11623.456789,E,30.00,"
                                                                "90.50,12,-3,1024\n");
    }

    void formats()
    {
        QFETCH(int, style);
        QFETCH(int, year);
        QFETCH(QByteArray, line);
        // Uses the format overload that returns a QByteArray; the compared text includes the
        // trailing newline.
        QCOMPARE(LuTrackLine::format(LuTrackLine::Style(style), beijingFix(year)), line);
    }

    // The line is built without printf; it must hold printf's exact digits.
    void formatsLikePrintf_data()
    {
        // The double is put into all four real-valued fields, and the integer into every date,
        // time and G field. This exercises %.2d padding on negative numbers and at INT_MIN and
        // INT_MAX.
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("integer");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        // Worked ties: 0.0078125 is exactly 2^-7, so its sixth place is a tie and it prints
        // 0.007812 (kept even). 0.0234375 is exactly 3/128 and prints 0.023438. At two places,
        // 0.125 prints 0.12 and -0.375 prints -0.38. The two "scaled" rows straddle 2^40 =
        // 1099511627776.
        const struct {
            const char *name;
            double value;
            int integer;
        } rows[] = {
            {"zero", 0.0, 0},
            {"negative zero", -0.0, -1},
            {"halfway in binary, %.2f", 2.675, 5},
            {"halfway at the sixth decimal", 0.0000005, -5},
            {"just below a carry", 9.9999995, 99},
            {"large", 1.0e21, 12345},
            {"largest double", std::numeric_limits<double>::max(), INT_MAX},
            {"smallest double", std::numeric_limits<double>::denorm_min(), INT_MIN},
            {"negative", -3958.123456789, -123456},
            {"float widened", double(3958.1234f), 7},
            // printf rounds the exact binary value half to even
            {"tie at six places, kept even", 0.0078125, 0},
            {"tie at six places, raised to even", 0.0234375, 0},
            {"tie at two places", 0.125, 0},
            {"tie at two places, raised", -0.375, 0},
            {"just under a tie", 2.675, 0},
            {"rounds to minus zero", -1e-9, 0},
            {"minus zero", -0.0, 0},
            {"last exactly scaled value", 1099511627775.9999, 0},
            {"first value past it", 1099511627776.5, 0},
            {"not a number", nan, 0},
            {"infinity", -inf, 0},
        };
        // Each row name becomes the data tag shown when that row fails.
        for (const auto &r : rows)
            QTest::newRow(r.name) << r.value << r.integer;
    }
    void formatsLikePrintf()
    {
        QFETCH(double, value);
        QFETCH(int, integer);
        // beijingFix(integer) also sets the year, so the year field sees the same extreme
        // integers.
        LuTrackFix f = beijingFix(integer);
        f.month = f.day = f.hour = f.minute = f.second = integer;
        f.gx = f.gy = f.gz = integer;
        f.latitude = f.longitude = f.speedKnots = f.course = value;
        // The array is indexed by the Style value, so its order must follow the enum. Index 0 is
        // the two-digit year, index 1 adds the transport stream's twelfth field, and index 2
        // prints the year with four digits.
        const char *formats[] = {"%c20%.2d%.2d%.2d%.2d%.2d%.2d,%f,%c,%f,%c,%.2f,%.2f,%d,%d,%d\n",
                                 "%c20%.2d%.2d%.2d%.2d%.2d%.2d,%f,%c,%f,%c,%.2f,%.2f,%d,%d,%d,0.000000\n",
                                 "%c%.4d%.2d%.2d%.2d%.2d%.2d,%f,%c,%f,%c,%.2f,%.2f,%d,%d,%d\n"};
        for (int style = 0; style < 3; ++style) {
            // %f of the largest double prints about 309 integer digits plus six decimals, so four
            // such fields fit well inside 4096 bytes.
            std::vector<char> text(4096);
            // The fields are passed rather than the double itself. That way snprintf sees exactly
            // what the fix stores after any narrowing on assignment, and so does format.
            std::snprintf(text.data(), text.size(), formats[style], f.status, f.year, f.month, f.day, f.hour, f.minute,
                          f.second, f.latitude, f.ns, f.longitude, f.ew, f.speedKnots, f.course, f.gx, f.gy, f.gz);
            QCOMPARE(LuTrackLine::format(LuTrackLine::Style(style), f), QByteArray(text.data()));
        }
    }

    // Every magnitude a track field can take, and far beyond: the line's
    // own number formatting against the C library's.
    void numbersMatchPrintfAcrossMagnitudes()
    {
        // A fixed seed makes any failing value reproducible.
        std::mt19937_64 random(12);
        const char *formats[] = {"%c20%.2d%.2d%.2d%.2d%.2d%.2d,%f,%c,%f,%c,%.2f,%.2f,%d,%d,%d\n"};
        LuTrackFix f = beijingFix(21);
        for (int i = 0; i < 200000; ++i) {
            // Scales the values from 2^-70 to 2^49. That covers numbers printing as 0.000000 up to
            // ones far longer than any coordinate.
            const int exponent = int(random() % 120) - 70; // 2^-70 .. 2^49
            // Dropping 11 bits leaves 53 random bits, which divided by 2^53 give a mantissa in [0,
            // 1) at full double precision.
            const double mantissa = double(random() >> 11) / double(uint64_t(1) << 53);
            const double value = std::ldexp(mantissa, exponent) * ((random() & 1) ? -1 : 1);
            // Grid values: exact halves of the last printed place occur.
            const double grid = double(int64_t(random() % 4000000) - 2000000) / double(1 << (random() % 12));
            // Latitude and course take the wide-range value, while longitude and speed take the
            // grid value.
            f.latitude = value;
            f.longitude = grid;
            f.speedKnots = grid;
            f.course = value;
            char expected[1024];
            std::snprintf(expected, sizeof expected, formats[0], f.status, f.year, f.month, f.day, f.hour, f.minute,
                          f.second, f.latitude, f.ns, f.longitude, f.ew, f.speedKnots, f.course, f.gx, f.gy, f.gz);
            char line[LuTrackLine::MaxLength];
            // The pointer overload fills the caller's MaxLength buffer and returns the length
            // written. The comparison uses that length, not a terminator.
            const int n = LuTrackLine::format(LuTrackLine::TwoDigitYear, f, line);
            // The failure message prints both inputs with 17 significant digits, which is enough
            // to rebuild each double exactly.
            if (QByteArray(line, n) != QByteArray(expected))
                QFAIL(qPrintable(QStringLiteral("%1 %2: %3 instead of %4")
                                         .arg(value, 0, 'g', 17)
                                         .arg(grid, 0, 'g', 17)
                                         .arg(QString::fromLatin1(line, n), QString::fromLatin1(expected))));
        }
    }

    // The text decoders read numbers without Qt, as QByteArray reads them.
    void numberTextReadsLikeQByteArray_data()
    {
        QTest::addColumn<QByteArray>("text");
        // The rows cover whitespace, signs, partial exponents, hex, every nan and inf spelling,
        // overflow just past the int limits, leading zeros and a decimal comma.
        for (const char *t : {"12", "-12", "+7", " 42 ", "\t3\n", "1.5", "-0.25", ".5", "5.", ".", "", " ", "1e5",
                              "1E-3", "1e", "1e+", "2.5e+2x", "12abc", "abc", "0x10", "nan", "-nan", "+nan", "inf",
                              "-inf", "+inf", "infinity", "1e999", "-1e999", "1e-999", "0e-999", "0.000", "2147483647",
                              "2147483648", "-2147483648", "-2147483649", "99999999999999999999", "1 2", "--1",
                              "+-1", "007", "3,5"})
            QTest::newRow(t) << QByteArray(t);
        // The explicit length keeps the embedded NUL, so bytes after it reach both readers.
        QTest::newRow("NUL inside") << QByteArray("12\0" "34", 5);
        QTest::newRow("NUL first") << QByteArray("\0" "1", 2);
    }
    void numberTextReadsLikeQByteArray()
    {
        QFETCH(QByteArray, text);
        bool qtOk = false, ok = false;
        // The success flags must agree as well as the values, including on text that QByteArray
        // refuses.
        const double qtDouble = text.toDouble(&qtOk);
        const double d = LuNumberText::toDouble(text.constData(), size_t(text.size()), &ok);
        QCOMPARE(ok, qtOk);
        // NaN never compares equal to itself, so a NaN from Qt only requires a NaN back.
        if (std::isnan(qtDouble))
            QVERIFY(std::isnan(d));
        else
            QCOMPARE(d, qtDouble);
        // The same text is also read as int and as long long, and each result and ok flag is
        // compared with Qt's.
        const int qtInt = text.toInt(&qtOk);
        QCOMPARE(LuNumberText::toInt(text.constData(), size_t(text.size()), &ok), qtInt);
        QCOMPARE(ok, qtOk);
        const qlonglong qtLong = text.toLongLong(&qtOk);
        QCOMPARE(LuNumberText::toLongLong(text.constData(), size_t(text.size()), &ok), qtLong);
        QCOMPARE(ok, qtOk);
    }

    // Seconds since 1970 as a date, over the years a recorder can write.
    void epochTimesMatchQDateTime()
    {
        // A fixed seed keeps the random dates reproducible.
        std::mt19937_64 random(3);
        // first is 0001-01-01T00:00:00 UTC and last is 9999-12-31T23:59:59 UTC.
        const qint64 first = -62135596800LL, last = 253402300799LL; // years 1 to 9999
        // Fixed samples include both ends, zero, one second before zero, and 86399 and 86400,
        // which straddle the end of the first day.
        QVector<qint64> samples = {first, last, 0, -1, 86399, 86400, 951782400, 951868799, 4107542400LL};
        for (int i = 0; i < 20000; ++i)
            samples.append(first + qint64(random() % quint64(last - first + 1)));
        for (qint64 s : samples) {
            LuTrackFix f;
            f.setEpochTime(s);
            // Both sides use UTC, so the machine's time zone never enters the comparison.
            const QDateTime t = QDateTime::fromSecsSinceEpoch(s, Qt::UTC);
            // An out-of-range field makes the QDate or QTime invalid, so wrong fields show up as a
            // mismatch instead of passing unnoticed.
            const QDateTime ours(QDate(f.year, f.month, f.day), QTime(f.hour, f.minute, f.second), Qt::UTC);
            if (ours != t)
                QFAIL(qPrintable(QStringLiteral("%1: %2 instead of %3").arg(s).arg(ours.toString(Qt::ISODate), t.toString(Qt::ISODate))));
        }
    }

    void roundTripsThroughTheReader()
    {
        const QByteArray line = LuTrackLine::format(LuTrackLine::FourDigitYear, beijingFix(2021));
        // LuGPSModel parses the formatted text directly, which closes the loop from writer to
        // reader.
        const LuGPSModel s(line.constData());
        QCOMPARE(s.dateTime(), QDateTime(QDate(2021, 6, 11), QTime(12, 34, 56)));
        // Decimal degrees are degrees plus minutes over 60. For example, 39 + 58.123456/60 =
        // 39.968724 and 116 + 23.456789/60 = 116.390946, each to six places.
        QCOMPARE(s.wgsPointText(), QStringLiteral("{lng:116.390946,lat:39.968724}"));
        QCOMPARE(s.gsensorRawZ(), 1024);
    }

    // Positions near 1e300 print about 300 digits each. A line longer than 256 bytes that still
    // ends with the G values shows that no fixed buffer cut it short.
    void hugeValuesAreNeverCut()
    {
        LuTrackFix f = beijingFix(21);
        f.latitude = 1e300;
        f.longitude = -1e300;
        f.speedKnots = 3.4e38;
        const QByteArray line = LuTrackLine::format(LuTrackLine::TransportStream, f);
        // Tests that no field is truncated and no terminator is embedded, and that the reader
        // still finds the last G value.
        QVERIFY(line.size() > 256);
        QVERIFY(line.endsWith(",12,-3,1024,0.000000\n"));
        QVERIFY(!line.contains('\0'));
        QCOMPARE(LuGPSModel(line.constData()).gsensorRawZ(), 1024);
    }

    // The writer's own guard and the strict judge the fuzz targets apply
    // agree, case by case: what the writer lets through is on the grammar.
    // Only a position (minutes of 60 or more too) or a time off the line
    // refuses the fix; a speed or a course no vehicle has is written as 0, a
    // speed below 0 as 0, any other as it is, a course's sign and all.
    // The fix goes through the track writer into an extraction's output, as a
    // decoder's does.
    void writerRefusesWhatLiesOutOfRange_data()
    {
        // Each row changes one field of the reference fix. It records whether the writer keeps the
        // line and what the speed and course fields become.
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QByteArray>("speedCourse"); // as written
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // The styles are held as ints because the column type is int.
        const int two = LuTrackLine::TwoDigitYear, four = LuTrackLine::FourDigitYear, ts = LuTrackLine::TransportStream;
        // The unchanged speed and course as they appear in the reference line.
        const QByteArray as = "30.00,90.50";
        QTest::newRow("the example") << two << "none" << 0.0 << true << as;
        QTest::newRow("transport stream") << ts << "none" << 0.0 << true << as;
        // 9000.0 is 90 degrees 0 minutes, the pole, and is kept. 8960.6 has 60.6 minutes and
        // 3999.5 has 99.5 minutes, so both are refused.
        QTest::newRow("latitude 90") << two << "latitude" << 9000.0 << true << as;
        QTest::newRow("latitude 89 60.6") << two << "latitude" << 8960.6 << false << as;
        QTest::newRow("latitude 39 60") << two << "latitude" << 3960.0 << false << as;
        QTest::newRow("latitude 39 99.5") << two << "latitude" << 3999.5 << false << as;
        QTest::newRow("longitude 105 99.457031") << two << "longitude" << 10599.457031 << false << as;
        QTest::newRow("latitude 1e300") << two << "latitude" << 1e300 << false << as;
        QTest::newRow("latitude -inf") << two << "latitude" << -inf << false << as;
        QTest::newRow("latitude negative") << two << "latitude" << -3958.0 << false << as;
        // 18000.0 is exactly 180 degrees and is kept. 18000.5 adds half a minute past 180 and is
        // refused.
        QTest::newRow("longitude 180") << two << "longitude" << 18000.0 << true << as;
        QTest::newRow("longitude 180 0.5") << two << "longitude" << 18000.5 << false << as;
        QTest::newRow("longitude nan") << two << "longitude" << nan << false << as;
        QTest::newRow("speed 0") << two << "speed" << 0.0 << true << QByteArray("0.00,90.50");
        // A speed of 2000 is kept while 2000.01 is written as 0.00, so 2000 is the highest speed
        // written as it is.
        QTest::newRow("speed 2000") << two << "speed" << 2000.0 << true << QByteArray("2000.00,90.50");
        QTest::newRow("speed 2000.01") << two << "speed" << 2000.01 << true << QByteArray("0.00,90.50");
        QTest::newRow("speed 9.25e27") << two << "speed" << 9.25e27 << true << QByteArray("0.00,90.50");
        QTest::newRow("speed -1") << two << "speed" << -1.0 << true << QByteArray("0.00,90.50");
        QTest::newRow("speed -0.001") << two << "speed" << -0.001 << true << QByteArray("0.00,90.50");
        QTest::newRow("speed -0") << two << "speed" << -0.0 << true << QByteArray("0.00,90.50");
        QTest::newRow("speed -63") << two << "speed" << -63.0 << true << QByteArray("0.00,90.50");
        QTest::newRow("speed -2000") << two << "speed" << -2000.0 << true << QByteArray("0.00,90.50");
        QTest::newRow("speed -3e38") << two << "speed" << -3e38 << true << QByteArray("0.00,90.50");
        QTest::newRow("speed nan") << four << "speed" << nan << true << QByteArray("0.00,90.50");
        QTest::newRow("speed inf") << ts << "speed" << inf << true << QByteArray("0.00,90.50");
        // A course of 360 or -360 is kept with its sign, while 361 is written as 0.00.
        QTest::newRow("course 360") << two << "course" << 360.0 << true << QByteArray("30.00,360.00");
        QTest::newRow("course 361") << two << "course" << 361.0 << true << QByteArray("30.00,0.00");
        QTest::newRow("course -45") << two << "course" << -45.0 << true << QByteArray("30.00,-45.00");
        QTest::newRow("course -360") << two << "course" << -360.0 << true << QByteArray("30.00,-360.00");
        QTest::newRow("course -1e300") << two << "course" << -1e300 << true << QByteArray("30.00,0.00");
        QTest::newRow("course nan") << two << "course" << nan << true << QByteArray("30.00,0.00");
        // In the two-digit style the year follows a literal "20". So 99 gives 2099, but 2021 would
        // print six digits and is refused.
        QTest::newRow("year 99 after 20") << two << "year" << 99.0 << true << as;
        QTest::newRow("year 2021 after 20") << two << "year" << 2021.0 << false << as;
        QTest::newRow("year 2021") << four << "year" << 2021.0 << true << as;
        QTest::newRow("year 10000") << four << "year" << 10000.0 << false << as;
        QTest::newRow("month 100") << four << "month" << 100.0 << false << as;
        QTest::newRow("second -1") << four << "second" << -1.0 << false << as;
    }

    void writerRefusesWhatLiesOutOfRange()
    {
        QFETCH(int, style);
        QFETCH(QString, field);
        QFETCH(double, value);
        QFETCH(bool, written);
        QFETCH(QByteArray, speedCourse);
        // Uses the year that suits the style, so rows that change another field start from a fix
        // that is in range.
        LuTrackFix f = beijingFix(style == LuTrackLine::FourDigitYear ? 2021 : 21);
        if (field == QLatin1String("latitude"))
            f.latitude = value;
        else if (field == QLatin1String("longitude"))
            f.longitude = value;
        else if (field == QLatin1String("speed"))
            f.speedKnots = value;
        else if (field == QLatin1String("course"))
            f.course = value;
        else if (field == QLatin1String("year"))
            f.year = int(value);
        else if (field == QLatin1String("month"))
            f.month = int(value);
        else if (field == QLatin1String("second"))
            f.second = int(value);
        const auto s = LuTrackLine::Style(style);
        // The static range check must predict exactly what the writer does.
        QCOMPARE(LuTrackLine::inRange(s, f), written);
        LuTrackOutput out;
        // The writer needs open() before write() and close() after, as a decoder uses it.
        LuTrackWriter writer(out);
        QVERIFY(writer.open());
        writer.write(s, f);
        QVERIFY(writer.close());
        // The writer's count and the output's count must both be 1 for a kept fix and 0 for a
        // refused one.
        QCOMPARE(writer.lines(), written ? 1 : 0);
        QCOMPARE(out.lines(), writer.lines());
        QByteArray line = QByteArray::fromStdString(out.text());
        if (!written) {
            QCOMPARE(line, QByteArray());
            // The refused fix is off the grammar.
            line = LuTrackLine::format(s, f);
            // The grammar takes a line without its trailing newline.
            line.chop(1);
            QVERIFY(!LuTrackGrammar::matches(line.constData(), size_t(line.size())));
            return;
        }
        QVERIFY(line.endsWith('\n'));
        line.chop(1);
        QVERIFY2(LuTrackGrammar::matches(line.constData(), size_t(line.size())), line.constData());
        // Tests that speed and course are written as the table expects, between the longitude's
        // hemisphere and the G values.
        QVERIFY2(line.contains(",E," + speedCourse + ",12,-3,1024"), line.constData());
        // The reader takes the fix as written: an odd speed or course keeps
        // its position.
        const LuGPSModel sample(line.constData(), line.size());
        QVERIFY(sample.inRange());
        QCOMPARE(sample.status(), 'A');
        // The unchanged reference fix at the same year. A speed or course row must leave the
        // reader's position identical to it.
        const LuGPSModel example(LuTrackLine::format(s, beijingFix(f.year)).constData());
        if (field == QLatin1String("speed") || field == QLatin1String("course"))
            QCOMPARE(sample.wgsPointText(), example.wgsPointText());
    }

    void grammarRefusesMalformedLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        // The accepted line without its newline. Each row breaks it in one way.
        const QByteArray good = "A20210611123456,3958.123456,N,11623.456789,E,30.00,90.50,12,-3,1024";
        QTest::newRow("no status") << good.mid(1);
        // Removing one date digit leaves thirteen digits after the status letter.
        QTest::newRow("thirteen digits") << QByteArray(good).remove(1, 1);
        QTest::newRow("five decimals") << QByteArray(good).replace("3958.123456", "3958.12345");
        QTest::newRow("no decimals") << QByteArray(good).replace("30.00", "30");
        QTest::newRow("signed latitude") << QByteArray(good).replace("3958.", "-3958.");
        QTest::newRow("inf") << QByteArray(good).replace("3958.123456", "inf");
        QTest::newRow("two G values") << QByteArray(good).replace(",1024", "");
        QTest::newRow("other twelfth field") << good + ",1.000000";
        QTest::newRow("carriage return") << good + "\r";
        QTest::newRow("control character") << QByteArray(good).replace('N', '\x01');
        QTest::newRow("empty") << QByteArray();
        // The grammar refuses speeds above any vehicle's, courses beyond a full turn, and any
        // signed speed, including -0.00.
        QTest::newRow("speed beyond any vehicle") << QByteArray(good).replace(",30.00,", ",9250000000000000000000000000.00,");
        QTest::newRow("course of two turns") << QByteArray(good).replace(",90.50,", ",-720.00,");
        QTest::newRow("speed signed twice") << QByteArray(good).replace(",30.00,", ",--30.00,");
        QTest::newRow("course with a plus sign") << QByteArray(good).replace(",90.50,", ",+90.50,");
        // Letters and values older builds wrote from what a record held.
        QTest::newRow("hemisphere s") << QByteArray(good).replace(",N,", ",s,");
        QTest::newRow("hemisphere w") << QByteArray(good).replace(",E,", ",w,");
        QTest::newRow("hemisphere t") << QByteArray(good).replace(",N,", ",t,");
        QTest::newRow("hemisphere z") << QByteArray(good).replace(",E,", ",z,");
        QTest::newRow("latitude letter in the longitude's place") << QByteArray(good).replace(",E,", ",N,");
        QTest::newRow("status X") << QByteArray(good).replace(0, 1, "X");
        QTest::newRow("status r") << QByteArray(good).replace(0, 1, "r");
        QTest::newRow("status a") << QByteArray(good).replace(0, 1, "a");
        // 10599.457031 carries 99 minutes and 3960.000000 carries 60 minutes. Both are off the
        // grammar.
        QTest::newRow("longitude minutes 99") << QByteArray(good).replace("11623.456789", "10599.457031");
        QTest::newRow("latitude minutes 60") << QByteArray(good).replace("3958.123456", "3960.000000");
        QTest::newRow("speed -63") << QByteArray(good).replace(",30.00,", ",-63.00,");
        QTest::newRow("speed -0") << QByteArray(good).replace(",30.00,", ",-0.00,");
    }

    void grammarRefusesMalformedLines()
    {
        QFETCH(QByteArray, line);
        const QByteArray good = "A20210611123456,3958.123456,N,11623.456789,E,30.00,90.50,12,-3,1024";
        // The good line must pass first, so a grammar that refuses everything cannot pass this
        // test.
        QVERIFY(LuTrackGrammar::matches(good.constData(), size_t(good.size())));
        QVERIFY(!LuTrackGrammar::matches(line.constData(), size_t(line.size())));
    }

    // What the writer makes of the status and hemisphere bytes a record
    // held: 'A'/'V' and 'N'/'S', 'E'/'W', a small letter as its capital, any
    // other byte a second without a fix (no position, 'N' and 'E'; time,
    // speed, course and G values kept). The line is on the grammar, and the
    // reader puts the sample where the letters say.
    void writerKeepsLettersOnTheGrammar_data()
    {
        QTest::addColumn<char>("status");
        QTest::addColumn<char>("ns");
        QTest::addColumn<char>("ew");
        QTest::addColumn<QByteArray>("line");
        const QByteArray fix = "A20210611123456,3958.123456,N,11623.456789,E,30.00,90.50,12,-3,1024\n";
        // The no-position line has status V, 0.000000 for both positions, N and E, and keeps the
        // time, speed, course and G values of the reference fix.
        const QByteArray none = "V20210611123456,0.000000,N,0.000000,E,30.00,90.50,12,-3,1024\n";
        QTest::newRow("as they should be") << 'A' << 'N' << 'E' << fix;
        QTest::newRow("south and west") << 'A' << 'S' << 'W' << QByteArray(fix).replace(",N,", ",S,").replace(",E,", ",W,");
        QTest::newRow("s and w") << 'A' << 's' << 'w' << QByteArray(fix).replace(",N,", ",S,").replace(",E,", ",W,");
        QTest::newRow("n and e") << 'A' << 'n' << 'e' << fix;
        QTest::newRow("status a") << 'a' << 'N' << 'E' << fix;
        // A lower-case v becomes V and keeps the position, like a small letter that is a valid
        // hemisphere.
        QTest::newRow("no fix, v") << 'v' << 'N' << 'E' << QByteArray(fix).replace(0, 1, "V");
        QTest::newRow("hemisphere t") << 'A' << 't' << 'E' << none;
        QTest::newRow("hemisphere z") << 'A' << 'N' << 'z' << none;
        // E in the latitude's place and N in the longitude's place are not accepted swapped, so
        // the position is dropped.
        QTest::newRow("hemispheres swapped") << 'A' << 'E' << 'N' << none;
        QTest::newRow("status X") << 'X' << 'N' << 'E' << none;
        QTest::newRow("status r") << 'r' << 'N' << 'E' << none;
        QTest::newRow("status NUL") << '\0' << 'N' << 'E' << none;
        QTest::newRow("hemisphere NUL, no fix") << 'V' << '\0' << '\0' << none;
        // Comma hemispheres with status A still give the V line, because a comma would split a
        // field.
        QTest::newRow("hemisphere comma, a fix") << 'A' << ',' << ',' << none;
    }

    void writerKeepsLettersOnTheGrammar()
    {
        QFETCH(char, status);
        QFETCH(char, ns);
        QFETCH(char, ew);
        QFETCH(QByteArray, line);
        LuTrackFix f = beijingFix(21);
        f.status = status;
        f.ns = ns;
        f.ew = ew;
        LuTrackOutput out;
        LuTrackWriter writer(out);
        QVERIFY(writer.open());
        writer.write(LuTrackLine::TwoDigitYear, f);
        QVERIFY(writer.close());
        const QByteArray written = QByteArray::fromStdString(out.text());
        QCOMPARE(written, line);
        // The size minus one leaves out the trailing newline, which the grammar does not take.
        QVERIFY(LuTrackGrammar::matches(written.constData(), size_t(written.size() - 1)));
        const LuGPSModel s(written.constData(), written.size());
        // The reader's status is the first byte written.
        QCOMPARE(s.status(), line.at(0));
        // The reader's decimal latitude and longitude are negative exactly when the line says S or
        // W.
        QCOMPARE(s.wgsLatitude() < 0, line.contains(",S,"));
        QCOMPARE(s.wgsLongitude() < 0, line.contains(",W,"));
    }

    // A position whose minutes print as 60.000000 is written as the next
    // whole degree: "3960.000000" would be no place.
    void minutesThatRoundToSixtyCarry_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<QByteArray>("written");
        // %f rounds 59.9999994 minutes to 59.999999, which stays. 59.9999996 rounds to 60.000000,
        // so it carries to 40 degrees 00.000000.
        QTest::newRow("59.9999994 stays") << 3959.9999994 << QByteArray("3959.999999");
        QTest::newRow("59.9999996 carries") << 3959.9999996 << QByteArray("4000.000000");
        QTest::newRow("89 degrees 59.9999999 carries to 90") << 8959.9999999 << QByteArray("9000.000000");
        QTest::newRow("0 degrees 59.99999999 carries to 1") << 59.99999999 << QByteArray("100.000000");
    }

    void minutesThatRoundToSixtyCarry()
    {
        QFETCH(double, latitude);
        QFETCH(QByteArray, written);
        LuTrackFix f = beijingFix(21);
        f.latitude = latitude;
        // The raw minutes are still below 60, so the range check accepts these values before any
        // rounding.
        QVERIFY(LuTrackLine::inRange(LuTrackLine::TwoDigitYear, f));
        // asWritten applies the writer's adjustments, including this carry, before format prints
        // the fix.
        QByteArray line = LuTrackLine::format(LuTrackLine::TwoDigitYear, LuTrackLine::asWritten(f));
        QVERIFY2(line.startsWith("A20210611123456," + written + ",N,"), line.constData());
        line.chop(1);
        QVERIFY2(LuTrackGrammar::matches(line.constData(), size_t(line.size())), line.constData());
    }

    void writesTheSameUnderACommaLocale()
    {
        // The reference text is built before the locale changes, under the default C locale.
        const QByteArray reference = LuTrackLine::format(LuTrackLine::TransportStream, beijingFix(21));
        CommaLocale comma;
        // Fails with a note when the machine lacks a decimal-comma locale, instead of passing
        // silently.
        QVERIFY2(comma.ok(), "no locale with a decimal comma is installed (de_DE.UTF-8 or ru_RU.UTF-8)");
        char probe[16];
        // snprintf follows the current C locale, so "0,5" proves the comma really applies to %f.
        std::snprintf(probe, sizeof probe, "%.1f", 0.5);
        QCOMPARE(QByteArray(probe), QByteArray("0,5")); // the locale really is in effect
        // format must give identical bytes under a comma locale.
        QCOMPARE(LuTrackLine::format(LuTrackLine::TransportStream, beijingFix(21)), reference);
    }
};

// Runs the test without a GUI application object.
QTEST_GUILESS_MAIN(tst_LuTrackLine)
#include "tst_LuTrackLine.moc"
