// A trip's time line: trip seconds to recordings and back, exact where one
// file ends and the next begins, gaps closed, the recorder's clock kept.
#include "LuTripGrouper.h"
#include "LuTripTimeline.h"
#include "TripTestSupport.h"

#include <QtTest>

namespace {
// Three files as cameras cut them: lengths that are no round numbers, and
// (by the recorder's clock) a gap of 4 s before the third.
const QVector<double> kLengths{60.02, 59.98, 61.5};
const QVector<qint64> kStarts{1706696100, 1706696160, 1706696224}; // 2024-01-31 10:15:00, 10:16:00, 10:17:04
}

class tst_LuTripTimeline : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TripTest::quiet(); }

    void tripSecondToFile_data()
    {
        QTest::addColumn<double>("tripSecond");
        QTest::addColumn<int>("recording");
        QTest::addColumn<double>("inFile");
        QTest::newRow("start") << 0.0 << 0 << 0.0;
        QTest::newRow("inside the first") << 12.5 << 0 << 12.5;
        QTest::newRow("a microsecond before the first ends") << 60.019999 << 0 << 60.019999;
        // The end of one file is the start of the next.
        QTest::newRow("first boundary") << 60.02 << 1 << 0.0;
        QTest::newRow("second boundary") << 120.0 << 2 << 0.0;
        QTest::newRow("inside the last") << 150.25 << 2 << 30.25;
        QTest::newRow("the very end: the last file's end") << 181.5 << 2 << 61.5;
        QTest::newRow("before the start: clamped") << -3.0 << 0 << 0.0;
        QTest::newRow("past the end: clamped") << 999.0 << 2 << 61.5;
        QTest::newRow("not a number: the start") << qQNaN() << 0 << 0.0;
    }
    void tripSecondToFile()
    {
        QFETCH(double, tripSecond);
        QFETCH(int, recording);
        QFETCH(double, inFile);
        const LuTripTimeline timeline(kLengths, kStarts);
        const LuTripTimeline::Position p = timeline.at(tripSecond);
        QCOMPARE(p.recording, recording);
        QCOMPARE(p.seconds, inFile);
        if (tripSecond >= 0 && tripSecond <= timeline.seconds())
            QCOMPARE(timeline.tripSecond(p.recording, p.seconds), tripSecond);
    }

    void fileToTripSecond_data()
    {
        QTest::addColumn<int>("recording");
        QTest::addColumn<double>("inFile");
        QTest::addColumn<double>("tripSecond");
        QTest::newRow("first, start") << 0 << 0.0 << 0.0;
        QTest::newRow("first, end = second, start") << 0 << 60.02 << 60.02;
        QTest::newRow("second, start") << 1 << 0.0 << 60.02;
        QTest::newRow("second, end") << 1 << 59.98 << 120.0;
        QTest::newRow("third, in it") << 2 << 1.5 << 121.5;
        QTest::newRow("past a file's end: its end") << 1 << 70.0 << 120.0;
        QTest::newRow("before a file's start: its start") << 2 << -1.0 << 120.0;
        QTest::newRow("no such recording") << 3 << 0.0 << -1.0;
    }
    void fileToTripSecond()
    {
        QFETCH(int, recording);
        QFETCH(double, inFile);
        QFETCH(double, tripSecond);
        QCOMPARE(LuTripTimeline(kLengths, kStarts).tripSecond(recording, inFile), tripSecond);
    }

    void everyBoundaryOfALongTrip()
    {
        // Sums of many inexact lengths: a double sum would drift off the
        // boundaries after some hundred files; whole microseconds do not.
        QVector<double> lengths;
        for (int i = 0; i < 1000; ++i)
            lengths.append(i % 3 == 0 ? 60.1 : i % 3 == 1 ? 59.9 : 1001.0 / 30000.0 * 1800);
        const LuTripTimeline timeline(lengths);
        for (int i = 1; i < lengths.size(); ++i) {
            const double boundary = timeline.startOf(i);
            QCOMPARE(timeline.tripSecond(i - 1, lengths[i - 1]), boundary);
            const LuTripTimeline::Position p = timeline.at(boundary);
            QCOMPARE(p.recording, i);
            QCOMPARE(p.seconds, 0.0);
        }
        QCOMPARE(timeline.at(timeline.seconds()).recording, 999);
    }

    void gapsClosedClockKept()
    {
        const LuTripTimeline timeline(kLengths, kStarts);
        QCOMPARE(timeline.seconds(), 181.5);
        QCOMPARE(timeline.gapBefore(0), 0.0);
        QCOMPARE(timeline.gapBefore(1), -0.02); // the first file ran 20 ms past the next stamp
        QCOMPARE(timeline.gapBefore(2), 4.02);
        // The recorder's clock: the recording's own stamp plus the position.
        const QDateTime day(QDate(2024, 1, 31), QTime(0, 0), Qt::UTC);
        QCOMPARE(timeline.clockAt(0.0), day.addSecs(10 * 3600 + 15 * 60));
        QCOMPARE(timeline.clockAt(121.5), day.addSecs(10 * 3600 + 17 * 60 + 5).addMSecs(500));
        QCOMPARE(timeline.clockAt(181.5), day.addSecs(10 * 3600 + 18 * 60 + 5).addMSecs(500));
        QVERIFY(!LuTripTimeline(kLengths).clockAt(10).isValid());
    }

    void fromATrip()
    {
        const QVector<LuTrip> trips = LuTripGrouper::group(
            {{QStringLiteral("/c/2024_0131_101500_001A.MP4"), 60.5}, {QStringLiteral("/c/2024_0131_101500_002B.MP4"), 60.0},
             {QStringLiteral("/c/2024_0131_101605_003A.MP4"), std::nullopt}});
        QCOMPARE(trips.size(), 1);
        const LuTripTimeline timeline(trips.first());
        QCOMPARE(timeline.count(), 2);
        QCOMPARE(timeline.lengthOf(0), 60.5);
        QCOMPARE(timeline.lengthOf(1), 60.5); // assumed: the trip's usual length
        QCOMPARE(timeline.gapBefore(1), 4.5);
        QCOMPARE(timeline.at(61.0).recording, 1);
    }

    void degenerateTrips()
    {
        const LuTripTimeline empty;
        QCOMPARE(empty.at(3.0).recording, -1);
        QCOMPARE(empty.seconds(), 0.0);
        QVERIFY(!empty.clockAt(0).isValid());
        // A file of no length gives way to the one that plays from there.
        const LuTripTimeline withEmptyFile({10.0, 0.0, 5.0, 0.0});
        QCOMPARE(withEmptyFile.at(10.0).recording, 2);
        QCOMPARE(withEmptyFile.at(15.0).recording, 2);
        QCOMPARE(withEmptyFile.at(15.0).seconds, 5.0);
        QCOMPARE(LuTripTimeline({-4.0, 3.0}).at(0.0).recording, 1);
    }
};

QTEST_GUILESS_MAIN(tst_LuTripTimeline)
#include "tst_LuTripTimeline.moc"
