// What the dashboard shows of a second: the speed and the maximum in the
// unit chosen (the maximum over the whole recording, whatever part has
// played), the place in the map's datum or WGS-84, and what stays when a
// second has no fix or no sample.
#include "LuDashboardState.h"
#include "LuUnitTexts.h"

#include <QtTest>

namespace {
LuGPSModel sample(const char *status, const char *knots, const char *course)
{
    const QByteArray line = QByteArray(status) + "20210611123456,3958.123456,N,11623.456789,E," + knots + ',' + course
                            + ",12,-3,1024";
    return LuGPSModel(line.constData());
}
}

class tst_LuDashboardState : public QObject
{
    Q_OBJECT

private slots:
    void secondsOfARecording_data();
    void secondsOfARecording();
    void emptyAndOutOfRange();
    void formatPlayTime_data();
    void formatPlayTime();
};

void tst_LuDashboardState::secondsOfARecording_data()
{
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("miles");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<bool>("fix");
    QTest::addColumn<double>("heading");

    // 10 knots, 40 knots (the fastest, played last), no fix at 60 knots.
    QTest::newRow("first second, km/h") << 0 << false << "18" << "74" << true << 90.5;
    QTest::newRow("first second, mph: the maximum is of the whole file") << 0 << true << "11" << "46" << true << 90.5;
    QTest::newRow("the fastest second") << 1 << false << "74" << "74" << true << 180.0;
    QTest::newRow("no fix: no speed, the maximum ignores it") << 2 << false << "" << "74" << false << 45.0;
}

void tst_LuDashboardState::secondsOfARecording()
{
    QFETCH(int, second);
    QFETCH(bool, miles);
    QFETCH(QString, speed);
    QFETCH(QString, maximum);
    QFETCH(bool, fix);
    QFETCH(double, heading);

    LuDashboardState state;
    state.setSamples({sample("A", "10.00", "90.50"), sample("A", "40.00", "180.00"), sample("V", "60.00", "45.00")});
    state.setMiles(miles);
    QVERIFY(state.setSecond(second));
    const LuDashboardState::Shown s = state.shown();
    QCOMPARE(s.sample, true);
    QCOMPARE(s.second, second);
    QCOMPARE(s.speedValue, speed);
    // The unit in the user's language, the same beside the speed and the maximum.
    QCOMPARE(s.speedUnit, LuUnitTexts::speedUnit(miles ? 1 : 0));
    QCOMPARE(s.maxSpeed, maximum + QLatin1Char(' ') + s.speedUnit);
    QCOMPARE(s.fix, fix);
    QCOMPARE(s.heading, heading);
    QCOMPARE(s.gauge, fix ? speed.toFloat() : 0.0f);
    QCOMPARE(s.latitude, fix ? QStringLiteral("39.968724") : QStringLiteral("–"));
    QCOMPARE(s.longitude, fix ? QStringLiteral("116.390946") : QStringLiteral("–"));
    QCOMPARE(s.marker.isEmpty(), !fix);
    QVERIFY(!s.maxCaption.isEmpty());
    QCOMPARE(s.gX.left(3), QStringLiteral("X: "));
    QVERIFY(s.gX != QStringLiteral("X: 0"));
}

void tst_LuDashboardState::emptyAndOutOfRange()
{
    LuDashboardState state;
    LuDashboardState::Shown s = state.shown();
    // Nothing plays: no number rather than a made-up one.
    QCOMPARE(s.sample, false);
    QCOMPARE(s.speedValue, QStringLiteral("–"));
    QCOMPARE(s.maxSpeed, QStringLiteral("–"));
    QCOMPARE(s.latitude, QStringLiteral("–"));
    QCOMPARE(s.second, -1);

    state.setSamples({sample("A", "10.00", "90.50")});
    QVERIFY(state.setSecond(0));
    // A second the file has no sample for leaves what shows.
    QVERIFY(!state.setSecond(5));
    QVERIFY(!state.setSecond(-1));
    QCOMPARE(state.shown().speedValue, QStringLiteral("18"));
    // A new file starts empty, with its own maximum.
    state.setSamples({sample("A", "20.00", "90.50")});
    QCOMPARE(state.shown().sample, false);
    QCOMPARE(state.shown().maxSpeed, QStringLiteral("37 ") + LuUnitTexts::speedUnit(0));
    // A recording without a fix has a maximum of nothing.
    state.setSamples({sample("V", "20.00", "90.50")});
    QCOMPARE(state.shown().maxSpeed, QStringLiteral("0 ") + LuUnitTexts::speedUnit(0));
    state.clear();
    QCOMPARE(state.shown().maxSpeed, QStringLiteral("–"));
}

void tst_LuDashboardState::formatPlayTime_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << "00:00";
    QTest::newRow("minutes") << 754 << "12:34";
    QTest::newRow("an hour on") << 3600 << "01:00:00";
    QTest::newRow("long trip") << 36061 << "10:01:01";
}

void tst_LuDashboardState::formatPlayTime()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(LuDashboardState::formatPlayTime(seconds), text);
}

QTEST_GUILESS_MAIN(tst_LuDashboardState)
#include "tst_LuDashboardState.moc"
