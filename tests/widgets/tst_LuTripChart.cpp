#include "LuTripChart.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
const QColor kSpeed(47, 179, 255);

// Rows of `column` painted in the speed line's own colour.
int speedRows(const QImage &image, int column)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        if (QColor(image.pixel(column, y)) == kSpeed)
            ++rows;
    return rows;
}

QVector<LuTripChart::Point> steadyDrive(double from, double to, double speed)
{
    QVector<LuTripChart::Point> points;
    for (double t = from; t <= to; t += 1.0)
        points.append({t, speed, false, 0.0});
    return points;
}
}

class tst_LuTripChart : public QObject
{
    Q_OBJECT

private slots:
    void secondsAndColumnsMapBothWays();
    void clicksSeekToTheSecondOrToAMarkWithinReach();
    void noLineIsDrawnAcrossAPartWithoutTrack();
    void nothingToSeekWithoutATrip();
};

void tst_LuTripChart::secondsAndColumnsMapBothWays()
{
    LuTripChart chart;
    chart.resize(642, 96);
    chart.setTrip(3 * 3600.0, steadyDrive(0, 3 * 3600.0, 50), {});
    // Both ends of the trip and every round second in between come back to
    // within one column's worth of seconds.
    const double perColumn = chart.duration() / (chart.width() - 42 - 1);
    for (double t : {0.0, 1.0, 59.5, 3600.0, 7777.0, 3 * 3600.0}) {
        const int x = chart.xOf(t);
        QVERIFY2(std::abs(chart.secondAt(x) - t) <= perColumn / 2 + 1e-9, qPrintable(QString::number(t)));
    }
    // Outside the plot: clamped to the trip.
    QCOMPARE(chart.secondAt(-50), 0.0);
    QCOMPARE(chart.secondAt(5000), chart.duration());
    QCOMPARE(chart.xOf(-1.0), -1);
}

void tst_LuTripChart::clicksSeekToTheSecondOrToAMarkWithinReach()
{
    LuTripChart chart;
    chart.resize(642, 96);
    chart.setTrip(600.0, steadyDrive(0, 600, 40), {});
    chart.setMarks({{120.0, 0, QStringLiteral("braking")}, {125.0, 2, QStringLiteral("impact")},
                    {400.0, 1, QStringLiteral("acceleration")}});
    QSignalSpy seeks(&chart, &LuTripChart::seekRequested);

    // Right on a mark, and a few pixels beside one: the mark's own second.
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(chart.xOf(400.0), 40));
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(chart.xOf(400.0) + 4, 40));
    // Between two close marks: the nearer one.
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(chart.xOf(125.0) + 1, 40));
    // Far from any mark: the second under the pointer.
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(chart.xOf(300.0), 40));
    // Another button does not seek.
    QTest::mouseClick(&chart, Qt::RightButton, {}, QPoint(chart.xOf(300.0), 40));

    QCOMPARE(seeks.count(), 4);
    QCOMPARE(seeks.at(0).at(0).toDouble(), 400.0);
    QCOMPARE(seeks.at(1).at(0).toDouble(), 400.0);
    QCOMPARE(seeks.at(2).at(0).toDouble(), 125.0);
    QVERIFY(std::abs(seeks.at(3).at(0).toDouble() - 300.0) < 1.0);
}

void tst_LuTripChart::noLineIsDrawnAcrossAPartWithoutTrack()
{
    // Two recordings with a track and one between them without: the middle
    // third of the chart stays empty instead of bridging the two.
    LuTripChart chart;
    chart.resize(642, 96);
    QVector<LuTripChart::Point> points = steadyDrive(0, 60, 50);
    points += steadyDrive(120, 180, 70);
    chart.setTrip(180.0, points, {{60.0, 120.0}});
    chart.setPosition(-1.0);
    const QImage image = chart.grab().toImage();
    // Every column of a part with track is drawn, also between its samples
    // (the chart has more columns than the trip has seconds).
    for (int x = chart.xOf(0.0); x <= chart.xOf(60.0); ++x)
        QVERIFY2(speedRows(image, x) >= 1, qPrintable(QString::number(x)));
    for (int x = chart.xOf(120.0); x <= chart.xOf(180.0); ++x)
        QVERIFY2(speedRows(image, x) >= 1, qPrintable(QString::number(x)));
    for (double t = 65.0; t <= 115.0; t += 5.0)
        QCOMPARE(speedRows(image, chart.xOf(t)), 0);
    // The faster part stands higher.
    const auto top = [&](int x) {
        for (int y = 0; y < image.height(); ++y)
            if (QColor(image.pixel(x, y)) == kSpeed)
                return y;
        return image.height();
    };
    QVERIFY(top(chart.xOf(150.0)) < top(chart.xOf(30.0)));
}

void tst_LuTripChart::nothingToSeekWithoutATrip()
{
    LuTripChart chart;
    chart.resize(400, 96);
    QSignalSpy seeks(&chart, &LuTripChart::seekRequested);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(200, 40));
    chart.setTrip(60.0, steadyDrive(0, 60, 10), {});
    chart.clear();
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(200, 40));
    QCOMPARE(seeks.count(), 0);
    QVERIFY(!chart.grab().isNull());
}

QTEST_MAIN(tst_LuTripChart)
#include "tst_LuTripChart.moc"
