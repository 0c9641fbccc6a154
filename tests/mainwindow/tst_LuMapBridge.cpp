// What the map page may tell the window: a drive clicked, "drives through
// here" at a point, the part of the world shown; anything else dropped.
#include "LuMapBridge.h"
#include "QuietLog.h"

#include <QSignalSpy>
#include <QtTest>

class tst_LuMapBridge : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QuietLog::install(); }
    void messages_data();
    void messages();
};

void tst_LuMapBridge::messages_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("told"); // what the window hears, or empty

    QTest::newRow("drive") << "drive" << "42" << "drive 42";
    QTest::newRow("drive id not a number") << "drive" << "\"42\"" << "";
    QTest::newRow("drive id zero") << "drive" << "0" << "";
    // Ids are whole and exact in a script's numbers: 2^53 at most. Past 2^63
    // a conversion to an integer would be undefined.
    QTest::newRow("drive id 2^53") << "drive" << "9007199254740992" << "drive 9007199254740992";
    QTest::newRow("drive id past 2^53") << "drive" << "9007199254740994" << "";
    QTest::newRow("drive id 9.3e18") << "drive" << "9.3e18" << "";
    QTest::newRow("drive id 1e300") << "drive" << "1e300" << "";
    QTest::newRow("drive id with a fraction") << "drive" << "1.9" << "";
    QTest::newRow("drive id below 1") << "drive" << "0.5" << "";
    QTest::newRow("drive id negative") << "drive" << "-3" << "";
    QTest::newRow("near") << "near" << "{\"lat\":48.1371,\"lng\":11.5754}" << "near 48.1371 11.5754";
    // Leaflet's longitudes run on past the date line when panned round.
    QTest::newRow("near, world panned once") << "near" << "{\"lat\":-33.9,\"lng\":511.2}" << "near -33.9 151.2";
    QTest::newRow("near, latitude off the globe") << "near" << "{\"lat\":91,\"lng\":0}" << "";
    QTest::newRow("near, text for numbers") << "near" << "{\"lat\":\"48\",\"lng\":\"11\"}" << "";
    QTest::newRow("view") << "view" << "{\"south\":48,\"west\":11,\"north\":49,\"east\":12}" << "view 48 11 49 12";
    QTest::newRow("view wider than the world")
        << "view" << "{\"south\":-80,\"west\":-300,\"north\":80,\"east\":200}" << "view -80 -180 80 180";
    QTest::newRow("view upside down") << "view" << "{\"south\":49,\"west\":11,\"north\":48,\"east\":12}" << "";
    QTest::newRow("not JSON") << "near" << "x'); DROP TABLE files;--" << "";
    QTest::newRow("unknown kind") << "play" << "1" << "";
    QTest::newRow("two values") << "drive" << "1,2" << "";
}

void tst_LuMapBridge::messages()
{
    QFETCH(QString, kind);
    QFETCH(QString, json);
    QFETCH(QString, told);
    LuMapBridge bridge;
    QStringList heard;
    connect(&bridge, &LuMapBridge::driveClicked, this, [&](qint64 id) { heard << QStringLiteral("drive %1").arg(id); });
    connect(&bridge, &LuMapBridge::nearAsked, this,
            [&](double lat, double lng) { heard << QStringLiteral("near %1 %2").arg(lat).arg(lng); });
    connect(&bridge, &LuMapBridge::viewChanged, this, [&](double s, double w, double n, double e) {
        heard << QStringLiteral("view %1 %2 %3 %4").arg(s).arg(w).arg(n).arg(e);
    });
    bridge.notify(kind, json);
    QCOMPARE(heard, told.isEmpty() ? QStringList() : QStringList{told});
}

QTEST_GUILESS_MAIN(tst_LuMapBridge)
#include "tst_LuMapBridge.moc"
