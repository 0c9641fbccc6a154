// Marks on a trip's bar as an export request: the recordings and channels
// the range covers, and the range on the export's own time line, which keeps
// a pause the trip's time line closes.
#include "LuTripExportRange.h"
#include "LuTripIndex.h"

#include <QtTest>

namespace {
// Three recordings of a minute: 10:15:00, 10:16:00 (its rear file stamped a
// second late) and, after a pause of five seconds, 10:17:05 without a rear
// file.
const QStringList kFiles{
    "/cam/2024_0131_101500_001A.MP4", "/cam/2024_0131_101500_001B.MP4", "/cam/2024_0131_101500_001C.MP4",
    "/cam/2024_0131_101600_001A.MP4", "/cam/2024_0131_101601_001B.MP4", "/cam/2024_0131_101600_001C.MP4",
    "/cam/2024_0131_101705_001A.MP4", "/cam/2024_0131_101705_001C.MP4",
};
}

class tst_LuTripExportRange : public QObject
{
    Q_OBJECT

private slots:
    void marksBecomeRecordingsChannelsAndARange_data();
    void marksBecomeRecordingsChannelsAndARange();
    void aRangeThatIsNoneIsRefused();
};

void tst_LuTripExportRange::marksBecomeRecordingsChannelsAndARange_data()
{
    QTest::addColumn<double>("in");
    QTest::addColumn<double>("out");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<QStringList>("rear");
    QTest::newRow("inside the first") << 10.0 << 20.0 << 0 << 0 << 10.0 << 20.0
                                      << QStringList{"/cam/2024_0131_101500_001B.MP4"};
    QTest::newRow("across the first join") << 30.0 << 90.0 << 0 << 1 << 30.0 << 90.0
                                           << QStringList{"/cam/2024_0131_101500_001B.MP4", "/cam/2024_0131_101601_001B.MP4"};
    // The trip plays the third recording right after the second; the
    // export keeps the recorder's pause of five seconds.
    QTest::newRow("across the pause") << 100.0 << 150.0 << 1 << 2 << 40.0 << 95.0
                                      << QStringList{"/cam/2024_0131_101601_001B.MP4"};
    // Out right on a boundary: the recording before it, to its end.
    QTest::newRow("out on a boundary") << 70.0 << 120.0 << 1 << 1 << 10.0 << 60.0
                                       << QStringList{"/cam/2024_0131_101601_001B.MP4"};
}

void tst_LuTripExportRange::marksBecomeRecordingsChannelsAndARange()
{
    QFETCH(double, in);
    QFETCH(double, out);
    LuTripIndex index([](const QString &) { return std::optional<double>(60.0); });
    index.rebuild(kFiles);
    QCOMPARE(index.count(), 1);
    const LuTripExportRange::Plan plan = LuTripExportRange::plan(index, 0, in, out);
    QVERIFY2(plan.error.isEmpty(), qPrintable(plan.error));
    QTEST(plan.firstRecording, "first");
    QTEST(plan.lastRecording, "last");
    QTEST(plan.from, "from");
    QTEST(plan.to, "to");
    QCOMPARE(plan.channels.size(), 3);
    QCOMPARE(plan.channels.at(0).name, QStringLiteral("front"));
    QCOMPARE(plan.channels.at(1).name, QStringLiteral("rear"));
    QTEST(plan.channels.at(1).files, "rear");
    QCOMPARE(plan.channels.at(0).files.size(), plan.lastRecording - plan.firstRecording + 1);
}

void tst_LuTripExportRange::aRangeThatIsNoneIsRefused()
{
    LuTripIndex index([](const QString &) { return std::optional<double>(60.0); });
    index.rebuild(kFiles);
    QVERIFY(!LuTripExportRange::plan(index, 0, 50.0, 50.0).error.isEmpty());
    QVERIFY(!LuTripExportRange::plan(index, 0, 90.0, 30.0).error.isEmpty());
    QVERIFY(!LuTripExportRange::plan(index, 3, 0.0, 30.0).error.isEmpty());
    QVERIFY(LuTripExportRange::plan(index, 3, 0.0, 30.0).channels.isEmpty());
}

QTEST_GUILESS_MAIN(tst_LuTripExportRange)
#include "tst_LuTripExportRange.moc"
