// The marks of an evidence export belong to one trip and keep their order;
// the snapshots of the marked range go with it; the request carries the
// range and the clock that applied.
#include "LuTripEvidence.h"
#include "LuTripIndex.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QStringList kFiles{"/cam/2024_0131_101500_001A.MP4", "/cam/2024_0131_101500_001B.MP4",
                         "/cam/2024_0131_101600_001A.MP4", "/cam/2024_0131_101600_001B.MP4"};
}

class tst_LuTripEvidence : public QObject
{
    Q_OBJECT

private slots:
    void marksKeepTheirOrderAndTheirTrip();
    void theRangeTakesItsSnapshotsAndTheClock();
};

void tst_LuTripEvidence::marksKeepTheirOrderAndTheirTrip()
{
    LuTripEvidence e;
    QVERIFY(!e.anyMark(QStringLiteral("t1")));
    e.setIn(QStringLiteral("t1"), 10.0);
    QVERIFY(e.anyMark(QStringLiteral("t1")) && !e.ready(QStringLiteral("t1")));
    e.setOut(QStringLiteral("t1"), 30.0);
    QVERIFY(e.ready(QStringLiteral("t1")));
    // Another trip shows none of them.
    QCOMPARE(e.in(QStringLiteral("t2")), -1.0);
    QCOMPARE(e.out(QStringLiteral("")), -1.0);
    // An in mark after the out mark clears the out mark, and the other way.
    e.setIn(QStringLiteral("t1"), 40.0);
    QCOMPARE(e.out(QStringLiteral("t1")), -1.0);
    e.setOut(QStringLiteral("t1"), 20.0);
    QCOMPARE(e.in(QStringLiteral("t1")), -1.0);
    QCOMPARE(e.out(QStringLiteral("t1")), 20.0);
    // A mark in another trip starts over there.
    e.setIn(QStringLiteral("t1"), 5.0);
    e.setOut(QStringLiteral("t2"), 8.0);
    QCOMPARE(e.in(QStringLiteral("t2")), -1.0);
    QCOMPARE(e.in(QStringLiteral("t1")), -1.0);
    QCOMPARE(e.out(QStringLiteral("t2")), 8.0);
    e.clear();
    QVERIFY(!e.anyMark(QStringLiteral("t2")));
}

void tst_LuTripEvidence::theRangeTakesItsSnapshotsAndTheClock()
{
    QTemporaryDir dir;
    const auto shot = [&](const QString &name) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        return f.fileName();
    };
    LuTripIndex index([](const QString &) { return std::optional<double>(60.0); });
    index.rebuild(kFiles);
    const QString key = kFiles.first();
    LuTripEvidence e;
    e.recordSnapshot(shot(QStringLiteral("before.jpg")), key, 10.0);
    e.recordSnapshot(shot(QStringLiteral("inside.jpg")), key, 70.0);
    e.recordSnapshot(shot(QStringLiteral("other-trip.jpg")), QStringLiteral("elsewhere"), 70.0);
    e.recordSnapshot(dir.filePath(QStringLiteral("deleted.jpg")), key, 71.0);
    QVERIFY(e.snapshotsInRange(key).isEmpty()); // no range yet
    e.setIn(key, 30.0);
    e.setOut(key, 90.0);
    QCOMPARE(e.snapshotsInRange(key), QStringList{dir.filePath(QStringLiteral("inside.jpg"))});

    const LuTripEvidence::Prepared p =
        e.prepare(index, 0, key, [](const QString &) { return nullptr; }, LuRecorderClock(-3600));
    QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
    QCOMPARE(p.request.from, 30.0);
    QCOMPARE(p.request.to, 90.0);
    QCOMPARE(p.request.channels.size(), 2);
    QCOMPARE(p.request.snapshots.size(), 1);
    const QJsonObject offsets = p.request.timeOffsets.toObject();
    QCOMPARE(offsets.value(QStringLiteral("clockCorrectionSeconds")).toDouble(), -3600.0);
    QVERIFY(offsets.value(QStringLiteral("utcOffset")).isNull());
    // Without a zone the film has no UTC time to caption with; the track is
    // still named by the recorder's clock, corrected, at the export's 0.
    QVERIFY(!p.filmStartUtc.isValid());
    QCOMPARE(p.request.clockStart.toString(QStringLiteral("yyyyMMdd_HHmmss")), QStringLiteral("20240131_091500"));
    QVERIFY(!e.prepare(index, 0, QStringLiteral("elsewhere"), {}, LuRecorderClock()).error.isEmpty());
}

QTEST_GUILESS_MAIN(tst_LuTripEvidence)
#include "tst_LuTripEvidence.moc"
