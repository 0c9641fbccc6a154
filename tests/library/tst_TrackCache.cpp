#include "HWFileManager.h"
#include "LuChinaLocation.h"
#include "LuFileInfoModel.h"
#include "LuMapPoints.h"
#include "LuPrintSink.h"
#include "LuTrackCache.h"
#include "LuTrackProbe.h"
#include "LuTrackReader.h"
#include "LuTrackSource.h"
#include "LuTrackStatusBoard.h"
#include "QuietLog.h"
#include "RecordingFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <memory>

namespace {
const char kLineA1[] = "A20210611123456,3958.123456,N,11623.456789,E,30.00,90.50,12,-3,1024\n";
const char kLineA2[] = "A20210611123457,3958.133456,N,11623.466789,E,40.00,91.00,0,0,0\n";
const char kLineA3[] = "A20210611123510,3958.143456,N,11623.476789,E,20.00,92.00,0,0,0\n";
const char kLineV[] = "V20210611123458,0.000000,N,0.000000,E,0.00,0.00,0,0,0\n";

// A line's place as the map is given it, in WGS-84.
QJsonObject wgsPoint(const char *line)
{
    return LuMapPoints::point(LuGPSModel(line), false);
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

QString gpsDir()
{
    return HWFileManager::instance()->gpsDir();
}

QStringList leftovers()
{
    return QDir(gpsDir()).entryList({QStringLiteral("*.tmp")}, QDir::Files);
}

// First in a reader's table: holds every extraction of its cache until
// opened, and counts those that reached it.
class Gate : public LuTrackDecoder
{
public:
    LuTrackLayouts::Layout layout() const override { return LuTrackLayouts::None; }
    Round recognise(const LuTrackSource &) const override { return ByName; }
    int read(const LuTrackSource &video, LuTrackOutput &) const override
    {
        QMutexLocker lock(&m_lock);
        ++m_entered;
        m_order << QFileInfo(QFile::decodeName(video.path())).fileName();
        m_changed.wakeAll();
        while (!m_open)
            m_changed.wait(&m_lock);
        return -1; // the player's decoders after it read the track
    }
    void open()
    {
        QMutexLocker lock(&m_lock);
        m_open = true;
        m_changed.wakeAll();
    }
    // Waits until `n` extractions are held (or ran through).
    bool entered(int n)
    {
        QMutexLocker lock(&m_lock);
        QDeadlineTimer deadline(30000);
        while (m_entered < n)
            if (!m_changed.wait(&m_lock, deadline))
                return false;
        return true;
    }
    int count() const
    {
        QMutexLocker lock(&m_lock);
        return m_entered;
    }
    // The names of the videos, in the order their extractions came.
    QStringList order() const
    {
        QMutexLocker lock(&m_lock);
        return m_order;
    }

private:
    mutable QMutex m_lock;
    mutable QWaitCondition m_changed;
    mutable int m_entered = 0;
    mutable QStringList m_order;
    bool m_open = false;
};

// A cache whose extractions wait at a gate; its pool goes before it.
struct GatedCache {
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    LuTrackCache cache{LuTrackReader(gatedTable(gate))};
    QThreadPool pool;
    ~GatedCache()
    {
        gate->open();
        pool.waitForDone();
    }
    static LuTrackReader::Decoders gatedTable(const std::shared_ptr<Gate> &gate)
    {
        LuTrackReader::Decoders table{gate};
        for (const auto &decoder : LuTrackReader::layouts())
            table.push_back(decoder);
        return table;
    }
};

// The threads a model's trackLoadFinished() arrived on.
struct Arrivals {
    QList<QThread *> threads;
    explicit Arrivals(LuFileInfoModel *m)
    {
        QObject::connect(m, &LuFileInfoModel::trackLoadFinished, m, [this] { threads << QThread::currentThread(); });
    }
};
}

class tst_TrackCache : public QObject
{
    Q_OBJECT

    QTemporaryDir m_videos;
    LuTrackCache m_tracks;
    QThreadPool m_pool; // before m_tracks goes
    // Whether a load read the recording or found its track in the cache:
    // m_tracks's extractions since the test began, or since the mark.
    int m_extractionMark = 0;
    void markExtractions() { m_extractionMark = m_tracks.extractions(); }
    int extractedSince() const { return m_tracks.extractions() - m_extractionMark; }

    // A video of `size` bytes in `folder`, with `track` already in the cache.
    QString video(const QString &folder, const QString &name, int size, const QByteArray &content = QByteArray())
    {
        const QString path = m_videos.filePath(folder + QLatin1Char('/') + name);
        writeFile(path, content.isEmpty() ? QByteArray(size, 'x') : content);
        return path;
    }

private slots:
    void initTestCase()
    {
        LuPrintSink::setTarget(LuPrintSink::Drop);
        QuietLog::install();
    }
    void init()
    {
        markExtractions();
        QDir(gpsDir()).removeRecursively();
    }

    void cachePaths()
    {
        const QString path = video(QStringLiteral("a"), QStringLiteral("2021_0101_120000_005A.MP4"), 1234);
        LuFileInfoModel m(QStringLiteral("2021_0101_120000_005A.MP4"), path);
        QCOMPARE(m.trackPath(), gpsDir() + QStringLiteral("/2021_0101_120000_005A_1234.txt"));
        QCOMPARE(m.previewPath(), HWFileManager::instance()->previewsDir()
                                      + QStringLiteral("/1234_2021_0101_120000_005A.jpg"));
        LuFileInfoModel dotted(QStringLiteral("trip.part1.mp4"), video(QStringLiteral("a"), QStringLiteral("trip.part1.mp4"), 7));
        QCOMPARE(dotted.trackPath(), gpsDir() + QStringLiteral("/trip_7.txt"));
        QCOMPARE(dotted.previewPath(), HWFileManager::instance()->previewsDir() + QStringLiteral("/7_trip.jpg"));
    }

    void containerKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::newRow("mp4") << "a.MP4" << 1;
        QTest::newRow("mov") << "a.mov" << 0;
        QTest::newRow("ts") << "a.TS" << 2;
        QTest::newRow("avi") << "a.avi" << 0;
        QTest::newRow("mp4 before ts") << "a.mp4.ts" << 1;
        QTest::newRow("mov before ts") << "a.ts.MOV" << 0;
        QTest::newRow("mts is not ts") << "a.mts" << 0;
    }

    void containerKind()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QCOMPARE(LuFileInfoModel::containerKind(name), kind);
    }

    void reusesTheCacheFromAnotherFolder()
    {
        const QString name = QStringLiteral("2021_0101_120000_005A.MP4");
        const QString first = video(QStringLiteral("card"), name, 1000);
        writeFile(gpsDir() + QStringLiteral("/2021_0101_120000_005A_1000.txt"),
                  QByteArray(kLineA1) + kLineA2 + kLineV);
        const QString copy = video(QStringLiteral("backup"), name, 1000);
        QVERIFY(first != copy);
        LuFileInfoModel m(name, copy);
        m.loadTrack(m_tracks);
        QVERIFY(m.trackLoaded());
        QVERIFY(extractedSince() == 0);
        QCOMPARE(m.samples().size(), 3);
        QVERIFY(!m.gsensorResolution());
        QCOMPARE(m.gsensorZValues().first(), 4.0f);

        // A different size is a different recording.
        LuFileInfoModel other(name, video(QStringLiteral("other"), name, 999));
        QVERIFY(other.trackPath() != m.trackPath());
    }

    void routePoints_data()
    {
        QTest::addColumn<QByteArray>("track");
        QTest::addColumn<QList<int>>("points"); // sample indexes in the route
        QTest::newRow("A A V") << QByteArray(kLineA1) + kLineA2 + kLineV << QList<int>{0, 1};
        QTest::newRow("all V") << QByteArray(kLineV) + kLineV << QList<int>{};
        QTest::newRow("A V A") << QByteArray(kLineA1) + kLineV + kLineA3 << QList<int>{0, 2};
        QTest::newRow("A A") << QByteArray(kLineA1) + kLineA2 << QList<int>{0, 1};
    }

    // The map is given the fixes of the samples, in the datum of its page.
    void routePoints()
    {
        QFETCH(QByteArray, track);
        QFETCH(QList<int>, points);
        const QString path = video(QStringLiteral("r"), QStringLiteral("route.mp4"), 10);
        writeFile(gpsDir() + QStringLiteral("/route_10.txt"), track);
        LuFileInfoModel m(QStringLiteral("route.mp4"), path);
        m.loadTrack(m_tracks);
        QJsonArray baidu;
        QJsonArray wgs;
        for (int i : points) {
            baidu << LuMapPoints::point(m.samples().at(i), true);
            wgs << LuMapPoints::point(m.samples().at(i), false);
        }
        QCOMPARE(LuMapPoints::route(m.samples(), true), baidu);
        QCOMPARE(LuMapPoints::route(m.samples(), false), wgs);
    }

    void statistics()
    {
        const QString path = video(QStringLiteral("s"), QStringLiteral("stats.mov"), 10);
        writeFile(gpsDir() + QStringLiteral("/stats_10.txt"), QByteArray(kLineA1) + kLineV + kLineA3);
        LuFileInfoModel m(QStringLiteral("stats.mov"), path);
        m.loadTrack(m_tracks);
        const QVector<LuGPSModel> &s = m.samples();
        QCOMPARE(s.size(), 3);
        QCOMPARE(m.startTimeText(), QStringLiteral("20210611123456"));
        QCOMPARE(m.endTimeText(), QStringLiteral("20210611123510"));
        QCOMPARE(m.duration(), 14.0f);
        QCOMPARE(m.maxSpeed(), 30.0f);
        QCOMPARE(m.averageSpeed(), static_cast<float>((30.0 + 0.0 + 20.0) / 3));
        // From fix to fix: the 'V' second between holds no place, and the
        // route does not run through 0/0 and back.
        const double expected = LuChinaLocation::gpsDistance(s[0].longitude(), s[0].latitude(), s[2].longitude(),
                                                             s[2].latitude());
        QCOMPARE(m.distance(), static_cast<float>(expected));
        QVERIFY(m.distance() < 1000.0f);
        QCOMPARE(m.gsensorXValues(), QList<float>({12 / 256.0f, 0.0f, 0.0f}));
        QCOMPARE(m.gsensorZValues(), QList<float>({4.0f, 0.0f, 0.0f}));
        QVERIFY(m.hasGsensorData());
    }

    void oneLineTrack()
    {
        const QString path = video(QStringLiteral("o"), QStringLiteral("one.mp4"), 10);
        writeFile(gpsDir() + QStringLiteral("/one_10.txt"), kLineA1);
        LuFileInfoModel m(QStringLiteral("one.mp4"), path);
        m.loadTrack(m_tracks);
        QVERIFY(m.trackLoaded());
        QCOMPARE(m.samples().size(), 1);
        QCOMPARE(LuMapPoints::route(m.samples(), true).size(), 1); // the one fix, shown
        QCOMPARE(m.startTimeText(), QString());
        QCOMPARE(m.distance(), 0.0f);
        QCOMPARE(m.maxSpeed(), 0.0f);
        QVERIFY(m.gsensorXValues().isEmpty());
        QVERIFY(!m.hasGsensorData());
    }

    // Older builds cached no-fix seconds with NUL hemisphere bytes; their
    // speed, course and G values must still be read.
    void noFixLinesWithNulHemispheres()
    {
        const QString path = video(QStringLiteral("n"), QStringLiteral("nul.mp4"), 10);
        const QByteArray line("V20210611123456,0.000000,\0,0.000000,\0,0.00,0.00,512,-256,1024\n", 62);
        writeFile(gpsDir() + QStringLiteral("/nul_10.txt"), line + QByteArray(line).replace("123456", "123457"));
        LuFileInfoModel m(QStringLiteral("nul.mp4"), path);
        m.loadTrack(m_tracks);
        QCOMPARE(m.samples().size(), 2);
        QVERIFY(m.hasGsensorData());
        QCOMPARE(m.samples().at(1).gsensorX(), 2.0f);
        QCOMPARE(m.samples().at(1).gsensorZ(), 4.0f);
        QCOMPARE(m.samples().at(0).status(), 'V');
    }

    // Older builds wrote lines such as an infinite latitude or a speed of
    // 1e27 knots. A line off the globe keeps its second, as no fix, so that
    // the route holds only the real fixes and later lines stay on their
    // seconds of video; one whose speed alone is absurd keeps its fix, at 0
    // knots, as the extraction now writes it.
    void linesOutOfRangeFromOlderCaches()
    {
        const QString path = video(QStringLiteral("o"), QStringLiteral("odd.mp4"), 10);
        const QByteArray infinite = "A20210611123457,inf,S,11623.456789,E,30.00,90.50,1,2,3\n";
        const QByteArray fast = "A20210611123458,3958.123456,N,11623.456789,E,9250000000000000000000000000.00,0.00,0,0,0\n";
        const QByteArray wide = "A20210611123459,3958.123456,N," + QByteArray(310, '9') + ".000000,W,1.00,0.00,0,0,0\n";
        writeFile(gpsDir() + QStringLiteral("/odd_10.txt"), QByteArray(kLineA1) + infinite + fast + wide + kLineA2);
        LuFileInfoModel m(QStringLiteral("odd.mp4"), path);
        m.loadTrack(m_tracks);
        QCOMPARE(m.samples().size(), 5);
        const QStringList times = {QStringLiteral("20210611123456"), QStringLiteral("20210611123457"),
                                   QStringLiteral("20210611123458"), QStringLiteral("20210611123459"),
                                   QStringLiteral("20210611123457")};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(m.samples().at(i).timeText(), times.at(i));
            QCOMPARE(m.samples().at(i).status(), i == 1 || i == 3 ? 'V' : 'A');
        }
        QCOMPARE(m.samples().at(1).latitude(), 0.0);
        QCOMPARE(m.samples().at(1).gsensorRawX(), 0);
        QCOMPARE(m.samples().at(2).speedKnots(), 0.0f);
        QCOMPARE(m.maxSpeed(), 40.0f);
        QCOMPARE(LuMapPoints::route(m.samples(), false),
                 (QJsonArray{wgsPoint(kLineA1), wgsPoint(fast.constData()), wgsPoint(kLineA2)}));
    }

    // Lines older builds cached from what a record held: hemisphere and
    // status bytes other than A/V and N/S/E/W, minutes of 60 or more, speeds
    // below 0. None of them puts a fix where it never was, and the trip's
    // speeds stay from 0 up (-63 and 0 knots averaged to -31.5).
    void linesOffTheGrammarFromOlderCaches_data()
    {
        QTest::addColumn<QByteArray>("track");
        QTest::addColumn<QJsonArray>("route"); // the points the map is given
        QTest::addColumn<float>("averageSpeed");
        QTest::addColumn<float>("maxSpeed");
        const QByteArray west = "A20210611123456,3958.123456,N,12223.456789,w,30.00,90.50,0,0,0\n";
        const QByteArray westAsWritten = QByteArray(west).replace(",w,", ",W,");
        const QJsonObject westPoint = wgsPoint(westAsWritten.constData());
        QTest::newRow("speeds -63 and 0")
            << QByteArray("A20210611123456,3958.123456,N,11623.456789,E,-63.00,90.50,0,0,0\n"
                          "A20210611123457,3958.133456,N,11623.466789,E,0.00,91.00,0,0,0\n")
            << QJsonArray{LuMapPoints::point(116.390946, 39.968724), LuMapPoints::point(116.391113, 39.968891)} << 0.0f
            << 0.0f;
        QTest::newRow("west as w") << west + west << QJsonArray{westPoint, westPoint} << 30.0f << 30.0f;
        QTest::newRow("hemisphere t, status X, minutes 99, status r")
            << QByteArray("A20210611123456,3958.123456,t,11623.456789,E,30.00,90.50,0,0,0\n"
                          "X20210611123457,3958.133456,N,11623.466789,E,30.00,91.00,0,0,0\n"
                          "A20210611123458,3958.143456,N,10599.457031,E,30.00,92.00,0,0,0\n"
                          "r20210611123459,3958.153456,N,11623.486789,E,30.00,92.00,0,0,0\n")
            << QJsonArray() << 30.0f << 30.0f;
    }

    void linesOffTheGrammarFromOlderCaches()
    {
        QFETCH(QByteArray, track);
        QFETCH(QJsonArray, route);
        QFETCH(float, averageSpeed);
        QFETCH(float, maxSpeed);
        const QString path = video(QStringLiteral("g"), QStringLiteral("grammar.mp4"), 10);
        writeFile(gpsDir() + QStringLiteral("/grammar_10.txt"), track);
        LuFileInfoModel m(QStringLiteral("grammar.mp4"), path);
        m.loadTrack(m_tracks);
        QCOMPARE(m.samples().size(), track.count('\n'));
        for (const LuGPSModel &s : m.samples())
            QVERIFY(s.status() == 'A' || s.status() == 'V');
        QCOMPARE(LuMapPoints::route(m.samples(), false), route);
        QCOMPARE(m.averageSpeed(), averageSpeed);
        QCOMPARE(m.maxSpeed(), maxSpeed);
    }

    // A recording ending in the text records' trailer: builds before this
    // one cut its G values to whole g (an impact of 2.50 g against a resting
    // 0.99 kept as 2 against 0). Their cached track is not reused: the
    // recording is read again, its G values whole, and that track is found
    // from then on.
    void textTrailerTracksOfOlderBuildsAreReadAgain()
    {
        using namespace Fixture;
        const QString name = QStringLiteral("2021_0611_123456_001A.MP4");
        const QString path = m_videos.filePath(QStringLiteral("trailer/") + name);
        QDir().mkpath(QFileInfo(path).path());
        Fix second = Fix();
        second.second = 57;
        QVERIFY(trailerRecording({trailerText(Fix(), 0, 0, 0, 0.99), trailerText(second, 0, 2.5, 2.5, 2.5)})
                    .write(path));
        const qint64 size = QFileInfo(path).size();
        const QString plain = gpsDir() + QStringLiteral("/2021_0611_123456_001A_%1.txt").arg(size);
        const QByteArray older = "A20210611123456,3958.123291,N,11623.457031,E,0.00,0.00,0,0,0\n"
                                 "A20210611123457,3958.123291,N,11623.457031,E,0.00,0.00,2,2,2\n";
        writeFile(plain, older);

        const int before = m_tracks.extractions();
        LuFileInfoModel m(name, path);
        m.loadTrack(m_tracks);
        QCOMPARE(m_tracks.extractions(), before + 1);
        QCOMPARE(m.trackPath(), LuTrackCache::textTrailerPath(plain));
        QCOMPARE(m.samples().size(), 2);
        QVERIFY(!m.gsensorResolution());
        QCOMPARE(m.gsensorZValues().at(0), 253 / 256.0f); // 0.99 g to the nearest 1/256
        QCOMPARE(m.gsensorXValues().at(1), 2.5f);
        QCOMPARE(m.gsensorYValues().at(1), 2.5f);
        QCOMPARE(m.gsensorZValues().at(1), 2.5f);

        // Found from then on, in this run or the next, without reading the
        // recording again.
        LuFileInfoModel later(name, path);
        later.loadTrack(m_tracks);
        QCOMPARE(m_tracks.extractions(), before + 1);
        QCOMPARE(later.trackPath(), m.trackPath());
        QCOMPARE(later.gsensorXValues(), m.gsensorXValues());

        // A recording of another layout keeps its plain name: its cached
        // track stays valid and is read as it is.
        const QString other = freshRecording(QStringLiteral("trailer-other"));
        LuFileInfoModel first(QFileInfo(other).fileName(), other);
        first.loadTrack(m_tracks);
        const int afterFirst = m_tracks.extractions();
        LuFileInfoModel again(QFileInfo(other).fileName(), other);
        again.loadTrack(m_tracks);
        QCOMPARE(m_tracks.extractions(), afterFirst);
        QCOMPARE(again.trackPath(), first.trackPath());
        QVERIFY(!again.trackPath().contains(QLatin1String("_trailer")));
    }

    void loadsOnlyOnce()
    {
        const QString path = video(QStringLiteral("t"), QStringLiteral("twice.mp4"), 10);
        const QString track = gpsDir() + QStringLiteral("/twice_10.txt");
        writeFile(track, QByteArray(kLineA1) + kLineA2);
        LuFileInfoModel m(QStringLiteral("twice.mp4"), path);
        m.loadTrack(m_tracks);
        QCOMPARE(m.samples().size(), 2);
        writeFile(track, QByteArray(kLineA1) + kLineA2 + kLineA3);
        markExtractions();
        m.loadTrack(m_tracks);
        QCOMPARE(m.samples().size(), 2);
        QVERIFY(extractedSince() == 0);
    }

    void longLinesStayOneSample()
    {
        const QString path = video(QStringLiteral("l"), QStringLiteral("long.ts"), 10);
        const QByteArray longLine = "A20210611123456,3958.123456,N,11623.456789,E,30.00,90.50,12,-3,1024,"
            + QByteArray(400, '9') + ".000000\n";
        writeFile(gpsDir() + QStringLiteral("/long_10.txt"), longLine + kLineA2 + "\r\n");
        LuFileInfoModel m(QStringLiteral("long.ts"), path);
        m.loadTrack(m_tracks);
        QCOMPARE(m.samples().size(), 3);
        QCOMPARE(m.samples().at(0).status(), 'A');
        QCOMPARE(m.samples().at(1).status(), 'A');
        QVERIFY(m.samples().at(2).status() != 'A');
    }

    void chunkLayoutTracksUseTheFineScale()
    {
        const QString path = video(QStringLiteral("h"), QStringLiteral("haisi.MP4"), 10);
        writeFile(gpsDir() + QStringLiteral("/haisi_10_haisi.txt"), QByteArray(kLineA1) + kLineA2);
        LuFileInfoModel m(QStringLiteral("haisi.MP4"), path);
        m.loadTrack(m_tracks);
        QVERIFY(extractedSince() == 0);
        QCOMPARE(m.trackPath(), gpsDir() + QStringLiteral("/haisi_10_haisi.txt"));
        QVERIFY(m.gsensorResolution());
        QCOMPARE(m.gsensorZValues().first(), 0.25f);
        QVERIFY(m.samples().first().gsensorResolution());
    }

    void failedExtractionLeavesNothingBehind()
    {
        const QString path = video(QStringLiteral("f"), QStringLiteral("notes.mp4"), 0, "this is not a video\n");
        LuFileInfoModel m(QStringLiteral("notes.mp4"), path);
        m.loadTrack(m_tracks);
        QVERIFY(extractedSince() > 0);
        QVERIFY(!m.trackLoaded());
        QVERIFY(m.samples().isEmpty());
        QCOMPARE(leftovers(), QStringList());
        QVERIFY(!QFile::exists(m.trackPath()));
        // Nothing was loaded, so the next play tries again.
        markExtractions();
        m.loadTrack(m_tracks);
        QVERIFY(extractedSince() > 0);
        QCOMPARE(leftovers(), QStringList());
    }

    // The status kept beside a track is trusted only as the prober writes
    // it: a track's count of points is a whole number from 1; anything else
    // (edited, damaged) reads as not known, and the recording is read again.
    void cachedStatus_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("samples");
        const int track = LuTrackStatus::Track;
        const int pending = LuTrackStatus::Pending;
        QTest::newRow("as written")
            << QByteArray("{\"fixDistance\":1234.5,\"firstFixSecond\":2,\"firstFixUtc\":\"20261212091502\",\"layout\":\"gps0\","
                          "\"samples\":4,\"state\":\"track\"}")
            << track << 4;
        // Kept by a build that knew no distance: read again, from the cache.
        QTest::newRow("without its distance") << QByteArray("{\"layout\":\"gps0\",\"samples\":4,\"state\":\"track\"}")
                                              << pending << 0;
        // Its distance counted through (0, 0) for seconds without a fix.
        QTest::newRow("distance of an earlier build")
            << QByteArray("{\"distance\":2.4e7,\"layout\":\"gps0\",\"samples\":4,\"state\":\"track\"}") << pending << 0;
        QTest::newRow("no track") << QByteArray("{\"state\":\"none\"}") << int(LuTrackStatus::NoTrack) << 0;
        QTest::newRow("count missing") << QByteArray("{\"layout\":\"gps0\",\"state\":\"track\"}") << pending << 0;
        QTest::newRow("count 0") << QByteArray("{\"samples\":0,\"state\":\"track\"}") << pending << 0;
        QTest::newRow("count below 0") << QByteArray("{\"samples\":-5,\"state\":\"track\"}") << pending << 0;
        QTest::newRow("count 1e300") << QByteArray("{\"samples\":1e300,\"state\":\"track\"}") << pending << 0;
        QTest::newRow("count past int") << QByteArray("{\"samples\":2147483648,\"state\":\"track\"}") << pending << 0;
        QTest::newRow("count with a fraction") << QByteArray("{\"samples\":2.5,\"state\":\"track\"}") << pending << 0;
        QTest::newRow("count as text") << QByteArray("{\"samples\":\"4\",\"state\":\"track\"}") << pending << 0;
        QTest::newRow("unknown state") << QByteArray("{\"samples\":4,\"state\":\"tracks\"}") << pending << 0;
        QTest::newRow("no JSON") << QByteArray("A20210611123456,3958.1") << pending << 0;
    }
    void cachedStatus()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, state);
        QFETCH(int, samples);
        const QString path = video(QStringLiteral("s"), QStringLiteral("status.mp4"), 10);
        writeFile(LuTrackProbe::statusPath(LuFileInfoModel(QStringLiteral("status.mp4"), path).trackPath()), json);
        const LuTrackStatus status = LuTrackProbe::known(path);
        QCOMPARE(int(status.state), state);
        QCOMPARE(status.samples, samples);
        if (state == LuTrackStatus::Track) {
            QCOMPARE(status.layout, QStringLiteral("gps0"));
            QCOMPARE(status.distance, 1234.5);
            QCOMPARE(status.firstFixUtc, QStringLiteral("20261212091502"));
            QCOMPARE(status.firstFixSecond, 2);
        }
    }

    void emptyTrackFileIsRebuilt()
    {
        const QString path = video(QStringLiteral("e"), QStringLiteral("empty.mp4"), 0, "still not a video\n");
        LuFileInfoModel m(QStringLiteral("empty.mp4"), path);
        writeFile(m.trackPath(), QByteArray());
        m.loadTrack(m_tracks);
        QVERIFY(extractedSince() > 0);
        QCOMPARE(leftovers(), QStringList());
        QVERIFY(m.samples().isEmpty());
    }

    void firstPlayExtractsThenReusesTheCache()
    {
        const QString name = QStringLiteral("2021_0611_123456_001A.MP4");
        const QString path = m_videos.filePath(QStringLiteral("x/") + name);
        QDir().mkpath(QFileInfo(path).path());
        QVERIFY(Fixture::gps0Recording(Fixture::drive(5)).write(path));
        const qint64 size = QFileInfo(path).size();

        LuFileInfoModel m(name, path);
        QCOMPARE(m.trackPath(), gpsDir() + QStringLiteral("/2021_0611_123456_001A_%1.txt").arg(size));
        m.loadTrack(m_tracks);
        QVERIFY(extractedSince() > 0);
        QVERIFY(m.trackLoaded());
        QCOMPARE(m.samples().size(), 5);
        QVERIFY(QFileInfo(m.trackPath()).size() > 0);
        QCOMPARE(leftovers(), QStringList());
        QVERIFY(!m.gsensorResolution());
        QCOMPARE(m.samples().first().status(), 'A');

        // The same recording copied elsewhere: read from the cache.
        const QString copy = m_videos.filePath(QStringLiteral("y/") + name);
        QDir().mkpath(QFileInfo(copy).path());
        QVERIFY(QFile::copy(path, copy));
        markExtractions();
        LuFileInfoModel again(name, copy);
        again.loadTrack(m_tracks);
        QVERIFY(extractedSince() == 0);
        QCOMPARE(again.samples().size(), 5);
        QCOMPARE(LuMapPoints::route(again.samples(), true), LuMapPoints::route(m.samples(), true));
    }

    void chunkLayoutIsCachedUnderItsOwnName()
    {
        const QString name = QStringLiteral("chunks.MP4");
        const QString path = m_videos.filePath(QStringLiteral("c/") + name);
        QDir().mkpath(QFileInfo(path).path());
        QVector<Fixture::HaisiFix> fixes(3);
        fixes[1].second = 57;
        fixes[2].second = 58;
        QVERIFY(Fixture::haisiRecording(fixes).write(path));

        LuFileInfoModel m(name, path);
        const QString plain = m.trackPath();
        m.loadTrack(m_tracks);
        QVERIFY(extractedSince() > 0);
        QCOMPARE(m.trackPath(), QString(plain).replace(QStringLiteral(".txt"), QStringLiteral("_haisi.txt")));
        QVERIFY(m.gsensorResolution());
        QCOMPARE(m.samples().size(), 3);
        QVERIFY(!QFile::exists(plain));

        // A later run finds it without extracting again, with the same scale.
        markExtractions();
        LuFileInfoModel later(name, path);
        later.loadTrack(m_tracks);
        QVERIFY(extractedSince() == 0);
        QVERIFY(later.gsensorResolution());
        QCOMPARE(later.trackPath(), m.trackPath());
        QCOMPARE(later.samples().size(), 3);
    }

    // A recording of five fixes the cache does not hold yet.
    QString freshRecording(const QString &folder, const QString &name = QStringLiteral("2021_0611_123456_001A.MP4"))
    {
        const QString path = m_videos.filePath(folder + QLatin1Char('/') + name);
        QDir().mkpath(QFileInfo(path).path());
        [&] { QVERIFY(Fixture::gps0Recording(Fixture::drive(5)).write(path)); }();
        return path;
    }

    // Loaded off the caller's thread, the track arrives on the model's own
    // thread, all at once: before the signal the model shows nothing of it.
    void asyncLoad_data()
    {
        QTest::addColumn<QString>("source"); // cached, extracted, none
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<int>("samples");
        QTest::newRow("from the cache") << "cached" << true << 3;
        QTest::newRow("extracted") << "extracted" << true << 5;
        QTest::newRow("no track in the video") << "none" << false << 0;
    }
    void asyncLoad()
    {
        QFETCH(QString, source);
        QFETCH(bool, loaded);
        QFETCH(int, samples);
        QString path;
        if (source == QLatin1String("cached")) {
            path = video(QStringLiteral("a"), QStringLiteral("cached.mp4"), 10);
            writeFile(gpsDir() + QStringLiteral("/cached_10.txt"), QByteArray(kLineA1) + kLineA2 + kLineA3);
        } else if (source == QLatin1String("extracted")) {
            path = freshRecording(QStringLiteral("a"));
        } else {
            path = video(QStringLiteral("a"), QStringLiteral("notes.mp4"), 0, "this is not a video\n");
        }
        LuFileInfoModel m(QFileInfo(path).fileName(), path);
        Arrivals arrivals(&m);
        m.loadTrackAsync(m_tracks, m_pool);
        QVERIFY(m.trackLoadPending());
        QVERIFY(!m.trackLoaded());
        QVERIFY(m.samples().isEmpty());
        QTRY_COMPARE(arrivals.threads.size(), 1);
        QCOMPARE(arrivals.threads.first(), QThread::currentThread());
        QVERIFY(!m.trackLoadPending());
        QCOMPARE(m.trackLoaded(), loaded);
        QCOMPARE(m.samples().size(), samples);
        QCOMPARE(extractedSince() > 0, source != QLatin1String("cached"));
        QCOMPARE(m.trackLayout().isEmpty(), source != QLatin1String("extracted"));
        if (samples > 1)
            QVERIFY(!LuMapPoints::route(m.samples(), false).isEmpty() && m.distance() > 0);
        QCOMPARE(leftovers(), QStringList());

        // Asked again: answered at once when loaded, tried again when not.
        markExtractions();
        m.loadTrackAsync(m_tracks, m_pool);
        QCOMPARE(arrivals.threads.size(), 1);
        QTRY_COMPARE(arrivals.threads.size(), 2);
        QCOMPARE(extractedSince() > 0, !loaded);
        QCOMPARE(m.samples().size(), samples);
    }

    // While another extraction holds the extractor, the caller goes on and
    // the model stays as it was; the track follows once the other is done.
    void asyncLoadLeavesTheCallerFree()
    {
        const QString path = freshRecording(QStringLiteral("w"));
        LuFileInfoModel m(QFileInfo(path).fileName(), path);
        Arrivals arrivals(&m);
        GatedCache gated;
        m.loadTrackAsync(gated.cache, gated.pool);
        QVERIFY(gated.gate->entered(1));
        QCoreApplication::processEvents();
        QVERIFY(arrivals.threads.isEmpty());
        QVERIFY(!m.trackLoaded() && m.trackLoadPending());
        gated.gate->open();
        QTRY_COMPARE(arrivals.threads.size(), 1);
        QCOMPARE(m.samples().size(), 5);
    }

    // Requests that meet (one model asked twice, two models of one video
    // loading at once) extract the video once, and every model gets it.
    void concurrentRequestsExtractOnce()
    {
        const QString path = freshRecording(QStringLiteral("c"));
        const QString name = QFileInfo(path).fileName();
        LuFileInfoModel first(name, path);
        LuFileInfoModel second(name, path);
        Arrivals firstArrivals(&first);
        Arrivals secondArrivals(&second);
        GatedCache gated;
        // The first extraction is held; the other request meets it.
        first.loadTrackAsync(gated.cache, gated.pool);
        first.loadTrackAsync(gated.cache, gated.pool);
        second.loadTrackAsync(gated.cache, gated.pool);
        QVERIFY(gated.gate->entered(1));
        gated.gate->open();
        QTRY_COMPARE(firstArrivals.threads.size(), 1);
        QTRY_COMPARE(secondArrivals.threads.size(), 1);
        QVERIFY(gated.pool.waitForDone(30000));
        QCoreApplication::processEvents();
        QCOMPARE(firstArrivals.threads.size(), 1);
        QCOMPARE(gated.cache.extractions(), 1);
        QCOMPARE(gated.gate->count(), 1);
        QCOMPARE(first.samples().size(), 5);
        QCOMPARE(second.samples().size(), 5);
        QCOMPARE(LuMapPoints::route(second.samples(), true), LuMapPoints::route(first.samples(), true));

        // And a load on a worker meeting one on the caller's thread.
        markExtractions();
        QDir(gpsDir()).removeRecursively();
        LuFileInfoModel worker(name, path);
        LuFileInfoModel caller(name, path);
        worker.loadTrackAsync(m_tracks, m_pool);
        caller.loadTrack(m_tracks);
        QTRY_VERIFY(worker.trackLoaded());
        QCOMPARE(extractedSince(), 1);
        QCOMPARE(worker.samples().size(), caller.samples().size());
    }

    // Two requests for one video at once, the second while the first
    // extracts: one extraction, whose result, a track or none, both get.
    void oneVideoAskedTwiceIsExtractedOnce_data()
    {
        QTest::addColumn<bool>("withTrack");
        QTest::newRow("a track") << true;
        QTest::newRow("no track") << false;
    }
    void oneVideoAskedTwiceIsExtractedOnce()
    {
        QFETCH(bool, withTrack);
        const QString path = withTrack ? freshRecording(QStringLiteral("twice"))
                                       : video(QStringLiteral("twice"), QStringLiteral("notes.mp4"), 0, "no video\n");
        const QString name = QFileInfo(path).fileName();
        const QString trackPath = LuTrackCache::trackPathFor(name, QFileInfo(path).size());
        GatedCache gated;
        LuTrackCache::Track first, second;
        std::unique_ptr<QThread> a(QThread::create([&] { first = gated.cache.load(path, name, trackPath); }));
        a->start();
        QVERIFY(gated.gate->entered(1));
        std::unique_ptr<QThread> b(QThread::create([&] { second = gated.cache.load(path, name, trackPath); }));
        b->start();
        QTRY_COMPARE(gated.cache.waiting(), 1);
        gated.gate->open();
        QVERIFY(a->wait(30000) && b->wait(30000));
        QCOMPARE(gated.cache.extractions(), 1);
        QCOMPARE(gated.gate->count(), 1);
        QCOMPARE(first.loaded, withTrack);
        QCOMPARE(second.loaded, withTrack);
        QCOMPARE(first.summary.samples().size(), withTrack ? 5 : 0);
        QCOMPARE(second.summary.samples().size(), first.summary.samples().size());
        QCOMPARE(second.path, first.path);
        QCOMPARE(first.layout.isEmpty(), !withTrack);
        QVERIFY(second.layout.isEmpty()); // it extracted nothing itself
        QCOMPARE(leftovers(), QStringList());
    }

    // Videos of different names are extracted at the same time: both are
    // inside an extraction before either may go on.
    void differentVideosAreExtractedSideBySide()
    {
        const QString a = freshRecording(QStringLiteral("side"), QStringLiteral("2021_0611_120000_001A.MP4"));
        const QString b = freshRecording(QStringLiteral("side"), QStringLiteral("2021_0611_120100_002A.MP4"));
        GatedCache gated;
        LuTrackCache::Track first, second;
        const auto load = [&gated](const QString &path, LuTrackCache::Track &track) {
            const QString name = QFileInfo(path).fileName();
            track = gated.cache.load(path, name, LuTrackCache::trackPathFor(name, QFileInfo(path).size()));
        };
        std::unique_ptr<QThread> one(QThread::create([&] { load(a, first); }));
        std::unique_ptr<QThread> two(QThread::create([&] { load(b, second); }));
        one->start();
        two->start();
        QVERIFY(gated.gate->entered(2));
        gated.gate->open();
        QVERIFY(one->wait(30000) && two->wait(30000));
        QCOMPARE(gated.cache.extractions(), 2);
        QCOMPARE(first.summary.samples().size(), 5);
        QCOMPARE(second.summary.samples().size(), 5);
        QVERIFY(first.path != second.path);
    }

    // The list's background reads share the pool with the window's requests
    // but queue behind them: while the only thread reads for the list, a
    // request of the window comes in and is read next, before the list's
    // other recordings.
    void windowRequestGoesBeforeTheListsReads()
    {
        QStringList listed;
        for (int i = 0; i < 3; ++i)
            listed << freshRecording(QStringLiteral("list"), QStringLiteral("2021_0611_13000%1_00%1A.MP4").arg(i));
        const QString asked = freshRecording(QStringLiteral("list"), QStringLiteral("2021_0611_140000_009A.MP4"));
        GatedCache gated;
        gated.pool.setMaxThreadCount(1);
        {
            LuTrackStatusBoard board;
            board.setTrackReading(gated.cache, gated.pool);
            QSignalSpy read(&board, &LuTrackStatusBoard::statusChanged);
            for (const QString &path : listed)
                QCOMPARE(board.status(path).state, LuTrackStatus::Pending);
            QVERIFY(gated.gate->entered(1));
            LuFileInfoModel m(QFileInfo(asked).fileName(), asked);
            Arrivals arrivals(&m);
            m.loadTrackAsync(gated.cache, gated.pool);
            gated.gate->open();
            QTRY_COMPARE(arrivals.threads.size(), 1);
            QCOMPARE(m.samples().size(), 5);
            QTRY_COMPARE(read.count(), 3);
            QCOMPARE(board.status(listed.last()).state, LuTrackStatus::Track);
        }
        QStringList expected;
        for (const QString &path : {listed[0], asked, listed[1], listed[2]})
            expected << QFileInfo(path).fileName();
        QCOMPARE(gated.gate->order(), expected);
    }

    // A model deleted while its track loads: the load ends, its result goes
    // to the cache and nowhere else.
    void deletedWhileLoading()
    {
        const QString path = freshRecording(QStringLiteral("g"));
        auto m = std::make_unique<LuFileInfoModel>(QFileInfo(path).fileName(), path);
        const QString trackPath = m->trackPath();
        GatedCache gated;
        m->loadTrackAsync(gated.cache, gated.pool);
        QVERIFY(gated.gate->entered(1));
        m.reset();
        gated.gate->open();
        QVERIFY(gated.pool.waitForDone(30000));
        QCoreApplication::processEvents();
        QVERIFY(QFileInfo(trackPath).size() > 0);
        QCOMPARE(leftovers(), QStringList());
    }

    // What the window draws is made from the samples alone.
    void summaryOfSamples()
    {
        const LuTrackSummary none;
        QVERIFY(none.samples().isEmpty() && none.duration() == 0.0f);
        const LuTrackSummary one(QVector<LuGPSModel>{LuGPSModel(kLineA1)});
        QCOMPARE(one.samples().size(), 1);
        QVERIFY(!one.hasGsensorData() && one.distance() == 0.0f);
        const LuTrackSummary three(QVector<LuGPSModel>{LuGPSModel(kLineA1), LuGPSModel(kLineV), LuGPSModel(kLineA3)});
        QCOMPARE(LuMapPoints::route(three.samples(), false), (QJsonArray{wgsPoint(kLineA1), wgsPoint(kLineA3)}));
        QCOMPARE(three.duration(), 14.0f);
        // The second without a fix is no trip to (0, 0) and back.
        const LuGPSModel a1(kLineA1), a3(kLineA3);
        QCOMPARE(three.distance(),
                 float(LuChinaLocation::gpsDistance(a1.longitude(), a1.latitude(), a3.longitude(), a3.latitude())));
        QCOMPARE(three.maxSpeed(), 30.0f);
        QCOMPARE(three.gsensorYValues().size(), 3);
        QVERIFY(three.hasGsensorData());
    }
};

QTEST_GUILESS_MAIN(tst_TrackCache)
#include "tst_TrackCache.moc"
