// The trips of the window's list: where each file lies, where a trip second
// is played, the route and chart of a trip from the tracks known so far,
// and the clock of its camera.
#include "LuFileInfoModel.h"
#include "LuMapPoints.h"
#include "LuTripClocks.h"
#include "LuTripIndex.h"
#include "LuTripOverview.h"
#include "RecordingFixture.h"
#include "TripTestSupport.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <memory>

namespace {
QStringList threeChannels(const QString &folder, const QStringList &stamps)
{
    QStringList paths;
    for (const QString &stamp : stamps)
        for (const char *channel : {"A", "B", "C"})
            paths << QStringLiteral("%1/%2_%3.MP4").arg(folder, stamp, QLatin1String(channel));
    return paths;
}
}

class tst_LuTripIndex : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TripTest::quiet(); }
    void everyChannelFileFindsItsTripAndSecond();
    void lengthsAreReadOnceAndMeasuredOnesWin();
    void overviewLeavesGapsAndReadsNearestFirst();
    void clockFromTheFirstFixAndTheCameraCorrection();

private:
    QTemporaryDir m_dir;
};

void tst_LuTripIndex::everyChannelFileFindsItsTripAndSecond()
{
    // Three recordings of a minute, three channels, and a file without a
    // stamp; the interior channel is missing from the last recording.
    QStringList paths = threeChannels(QStringLiteral("/cam"), {"20240131_101500", "20240131_101600", "20240131_101700"});
    paths.removeAll(QStringLiteral("/cam/20240131_101700_C.MP4"));
    paths << QStringLiteral("/cam/CLIP.MP4");
    LuTripIndex index([](const QString &) { return std::optional<double>(60.0); });
    index.rebuild(paths);
    QCOMPARE(index.count(), 2);
    const int trip = index.placeOf(QStringLiteral("/cam/20240131_101500_A.MP4")).trip;
    QVERIFY(trip >= 0 && index.trip(trip).dated);
    QCOMPARE(index.trip(trip).recordings.size(), 3);
    QCOMPARE(index.timeline(trip).seconds(), 180.0);
    QVERIFY(!index.trip(index.placeOf(QStringLiteral("/cam/CLIP.MP4")).trip).dated);

    // Any channel of a recording places it.
    const LuTripIndex::Place rear = index.placeOf(QStringLiteral("/cam/20240131_101600_B.MP4"));
    QCOMPARE(rear.trip, trip);
    QCOMPARE(rear.recording, 1);
    QCOMPARE(index.tripSecond(QStringLiteral("/cam/20240131_101600_B.MP4"), 5.0), 65.0);
    QCOMPARE(index.tripSecond(QStringLiteral("/elsewhere/x.MP4"), 5.0), -1.0);

    // A trip second in the channel asked for, or the lead where the
    // recording has no such channel.
    LuTripIndex::Target t = index.targetAt(trip, 125.0, QStringLiteral("/cam/20240131_101500_B.MP4"));
    QCOMPARE(t.recording, 2);
    QCOMPARE(t.path, QStringLiteral("/cam/20240131_101700_B.MP4"));
    QCOMPARE(t.seconds, 5.0);
    t = index.targetAt(trip, 125.0, QStringLiteral("/cam/20240131_101500_C.MP4"));
    QCOMPARE(t.path, QStringLiteral("/cam/20240131_101700_A.MP4"));
    // On a boundary: the recording that starts there.
    t = index.targetAt(trip, 60.0);
    QCOMPARE(t.recording, 1);
    QCOMPARE(t.seconds, 0.0);
    QCOMPARE(index.targetAt(99, 0.0).recording, -1);

    // The next recording, in the same channel; none after the last.
    QCOMPARE(index.nextInTrip(QStringLiteral("/cam/20240131_101500_C.MP4")).path,
             QStringLiteral("/cam/20240131_101600_C.MP4"));
    QCOMPARE(index.nextInTrip(QStringLiteral("/cam/20240131_101700_A.MP4")).recording, -1);
    QCOMPARE(index.nextInTrip(QStringLiteral("/cam/CLIP.MP4")).recording, -1);
}

void tst_LuTripIndex::lengthsAreReadOnceAndMeasuredOnesWin()
{
    QHash<QString, int> reads;
    LuTripIndex index([&reads](const QString &path) {
        ++reads[path];
        // The middle file's header gives nothing (cut short by a power loss).
        return path.contains(QLatin1String("101600")) ? std::nullopt : std::optional<double>(60.0);
    });
    QStringList paths = threeChannels(QStringLiteral("/cam"), {"20240131_101500", "20240131_101600", "20240131_101700"});
    index.rebuild(paths);
    index.rebuild(paths);
    paths << QStringLiteral("/cam/20240131_101800_A.MP4");
    index.rebuild(paths);
    QCOMPARE(index.lengthReads(), paths.size());
    for (int n : qAsConst(reads))
        QCOMPARE(n, 1);
    QCOMPARE(index.count(), 1);
    QVERIFY(index.trip(0).recordings.at(1).lengthAssumed);

    // The player's own measure replaces a missing or different header.
    QVERIFY(index.setLength(QStringLiteral("/cam/20240131_101600_A.MP4"), 59.5));
    QVERIFY(!index.setLength(QStringLiteral("/cam/20240131_101600_A.MP4"), 59.6));
    QVERIFY(!index.setLength(QStringLiteral("/cam/20240131_101500_A.MP4"), 60.05));
    QVERIFY(!index.setLength(QStringLiteral("/cam/20240131_101500_A.MP4"), -1.0));
    index.rebuild(paths);
    QCOMPARE(index.count(), 1);
    QVERIFY(!index.trip(0).recordings.at(1).lengthAssumed);
    QCOMPARE(index.timeline(0).lengthOf(1), 59.6);
    // A measure within rounding of the header's asks for no rebuild, but is
    // the one used by the next.
    QCOMPARE(index.timeline(0).startOf(2), 60.05 + 59.6);
}

void tst_LuTripIndex::overviewLeavesGapsAndReadsNearestFirst()
{
    // Three recordings of 20 s: tracks in the first and the last, none in
    // the middle one.
    const QString folder = m_dir.path();
    const QStringList stamps{"20210611_203456", "20210611_203516", "20210611_203536"};
    std::vector<std::unique_ptr<LuFileInfoModel>> models;
    QStringList paths;
    for (int i = 0; i < 3; ++i) {
        const QString name = stamps[i] + QStringLiteral("_A.MP4");
        const QString path = folder + QLatin1Char('/') + name;
        QVector<Fixture::Fix> fixes = Fixture::drive(20);
        if (i == 1)
            fixes.clear();
        QVERIFY(Fixture::gps0Recording(fixes).write(path));
        models.emplace_back(new LuFileInfoModel(name, path));
        paths << path;
    }
    LuTripIndex index([](const QString &) { return std::optional<double>(20.0); });
    index.rebuild(paths);
    QCOMPARE(index.count(), 1);

    QHash<QString, const LuFileInfoModel *> byPath;
    for (const auto &m : models)
        byPath.insert(m->filePath(), m.get());
    const LuTripOverview::ModelOf loaded = [&](const QString &path) -> const LuFileInfoModel * {
        const LuFileInfoModel *m = byPath.value(path);
        return m && m->trackLoaded() ? m : nullptr;
    };

    // Nothing known yet: one gap over the trip's every recording.
    LuTripOverview::Series s = LuTripOverview::series(index, 0, loaded);
    QCOMPARE(s.knownRecordings, 0);
    QCOMPARE(s.gaps.size(), 3);
    const auto points = [](const LuFileInfoModel &m) { return LuMapPoints::route(m.samples(), false); };
    QCOMPARE(LuTripOverview::routeParts(index, 0, loaded, points), (QJsonArray{QJsonArray(), QJsonArray(), QJsonArray()}));

    LuTrackCache tracks;
    for (const auto &m : models)
        m->loadTrack(tracks);
    s = LuTripOverview::series(index, 0, loaded, [](const QString &) { return true; });
    QCOMPARE(s.knownRecordings, 3);
    QCOMPARE(s.gaps.size(), 1);
    QCOMPARE(s.gaps.first().first, 20.0);
    QCOMPARE(s.gaps.first().second, 40.0);
    // Speeds on the trip's time line: the last recording's from 40 s on,
    // none inside the gap.
    QCOMPARE(s.speeds.size(), 40);
    QCOMPARE(s.speeds.first().second, 0.0);
    QCOMPARE(s.speeds.at(20).second, 40.0);
    for (const auto &speed : s.speeds)
        QVERIFY(speed.second < 20.0 || speed.second >= 40.0);
    QVERIFY(std::abs(s.speeds.first().kmh - 36.0) < 0.5);
    QCOMPARE(s.gValues.size(), 40);

    // The route keeps a part for each recording: nothing drawn across the gap.
    const QJsonArray parts = LuTripOverview::routeParts(index, 0, loaded, points);
    QCOMPARE(parts.size(), 3);
    QVERIFY(!parts[0].toArray().isEmpty() && parts[1].toArray().isEmpty() && !parts[2].toArray().isEmpty());
    QVERIFY(parts[0].toArray().first().toObject().contains(QStringLiteral("lng")));

    QCOMPARE(LuTripOverview::nearestFirst(index, 0, 1), QStringList({paths[1], paths[2], paths[0]}));
    QCOMPARE(LuTripOverview::nearestFirst(index, 0, 2), QStringList({paths[2], paths[1], paths[0]}));
    QVERIFY(LuTripOverview::nearestFirst(index, 5, 0).isEmpty());
}

void tst_LuTripIndex::clockFromTheFirstFixAndTheCameraCorrection()
{
    // The recorder stamps local time 20:00:00; its first fix says 12:00:00
    // UTC: a camera eight hours east of UTC. The first recording has no
    // track, so the fix comes from the second (20 s later by both clocks).
    const QString folder = m_dir.filePath(QStringLiteral("clock"));
    QVERIFY(QDir().mkpath(folder));
    const QString first = folder + QStringLiteral("/20210611_195940_A.MP4");
    const QString second = folder + QStringLiteral("/20210611_200000_A.MP4");
    QVERIFY(Fixture::gps0Recording({}).write(first));
    QVERIFY(Fixture::gps0Recording(Fixture::drive(5)).write(second));
    LuFileInfoModel a(QStringLiteral("20210611_195940_A.MP4"), first);
    LuFileInfoModel b(QStringLiteral("20210611_200000_A.MP4"), second);
    LuTripIndex index([](const QString &) { return std::optional<double>(20.0); });
    index.rebuild({first, second});
    QCOMPARE(index.count(), 1);
    const LuTripOverview::ModelOf loaded = [&](const QString &path) -> const LuFileInfoModel * {
        const LuFileInfoModel *m = path == first ? &a : path == second ? &b : nullptr;
        return m && m->trackLoaded() ? m : nullptr;
    };

    LuTripClocks clocks;
    LuTrackCache tracks;
    // No fix known yet: no zone.
    QVERIFY(!clocks.clock(index, 0, loaded, 0, false).utcOffset());
    a.loadTrack(tracks);
    b.loadTrack(tracks);
    const LuTripClocks::Sources sources = clocks.sources(index, 0, loaded, true);
    QCOMPARE(sources.file, second);
    QCOMPARE(sources.gpsUtc, QDateTime(QDate(2021, 6, 11), QTime(12, 0, 0), Qt::UTC));
    const LuRecorderClock clock = clocks.clock(index, 0, loaded, 0, true);
    QCOMPARE(*clock.utcOffset(), 8 * 3600);
    QCOMPARE(clock.format(index.trip(0).startTime()), QStringLiteral("19:59:40 (UTC+8)"));
    // A camera an hour fast after a daylight-saving change, corrected.
    const LuRecorderClock corrected = clocks.clock(index, 0, loaded, -3600, true);
    QCOMPARE(*corrected.utcOffset(), 7 * 3600);
    QCOMPARE(corrected.format(index.trip(0).startTime()), QStringLiteral("18:59:40 (UTC+7)"));
}

QTEST_GUILESS_MAIN(tst_LuTripIndex)
#include "tst_LuTripIndex.moc"
