#include "GPSExtraction.h"
#include "HWFileManager.h"
#include "LuChinaLocation.h"
#include "LuFileInfoModel.h"
#include "LuPrintSink.h"
#include "LuTrackCache.h"
#include "LuTrackProbe.h"
#include "QuietLog.h"
#include "RecordingFixture.h"

#include <QtTest>

#include <memory>

namespace {
const char kLineA1[] = "A20210611123456,3958.123456,N,11623.456789,E,30.00,90.50,12,-3,1024\n";
const char kLineA2[] = "A20210611123457,3958.133456,N,11623.466789,E,40.00,91.00,0,0,0\n";
const char kLineA3[] = "A20210611123510,3958.143456,N,11623.476789,E,20.00,92.00,0,0,0\n";
const char kLineV[] = "V20210611123458,0.000000,N,0.000000,E,0.00,0.00,0,0,0\n";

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

// Counts the extractor's runs from its making on: whether a load read the
// recording or found its track in the cache.
class Extractions
{
public:
    unsigned since() const { return extractionCount() - m_start; }
    bool any() const { return since() != 0; }
    void restart() { m_start = extractionCount(); }

private:
    unsigned m_start = extractionCount();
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
    Extractions m_extractions;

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
        m_extractions.restart();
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
        m.loadTrack();
        QVERIFY(m.trackLoaded());
        QVERIFY(!m_extractions.any());
        QCOMPARE(m.samples().size(), 3);
        QVERIFY(!m.gsensorResolution());
        QCOMPARE(m.gsensorZValues().first(), 4.0f);

        // A different size is a different recording.
        LuFileInfoModel other(name, video(QStringLiteral("other"), name, 999));
        QVERIFY(other.trackPath() != m.trackPath());
    }

    void routeTexts_data()
    {
        QTest::addColumn<QByteArray>("track");
        QTest::addColumn<QList<int>>("points"); // sample indexes in the route
        QTest::addColumn<bool>("trailingComma");
        QTest::newRow("A A V") << QByteArray(kLineA1) + kLineA2 + kLineV << QList<int>{0, 1} << true;
        QTest::newRow("all V") << QByteArray(kLineV) + kLineV << QList<int>{} << false;
        QTest::newRow("A V A") << QByteArray(kLineA1) + kLineV + kLineA3 << QList<int>{0, 2} << false;
        QTest::newRow("A A") << QByteArray(kLineA1) + kLineA2 << QList<int>{0, 1} << false;
    }

    void routeTexts()
    {
        QFETCH(QByteArray, track);
        QFETCH(QList<int>, points);
        QFETCH(bool, trailingComma);
        const QString path = video(QStringLiteral("r"), QStringLiteral("route.mp4"), 10);
        writeFile(gpsDir() + QStringLiteral("/route_10.txt"), track);
        LuFileInfoModel m(QStringLiteral("route.mp4"), path);
        m.loadTrack();
        QStringList baidu;
        QStringList wgs;
        for (int i : points) {
            baidu << m.samples().at(i).mapPointText();
            wgs << m.samples().at(i).wgsPointText();
        }
        const QString tail = trailingComma ? QStringLiteral(",]") : QStringLiteral("]");
        QCOMPARE(m.baiduRouteText(), QLatin1Char('[') + baidu.join(QLatin1Char(',')) + tail);
        QCOMPARE(m.googleRouteText(), QLatin1Char('[') + wgs.join(QLatin1Char(',')) + tail);
        QCOMPARE(m.osmRouteText(), m.googleRouteText());
    }

    void statistics()
    {
        const QString path = video(QStringLiteral("s"), QStringLiteral("stats.mov"), 10);
        writeFile(gpsDir() + QStringLiteral("/stats_10.txt"), QByteArray(kLineA1) + kLineV + kLineA3);
        LuFileInfoModel m(QStringLiteral("stats.mov"), path);
        m.loadTrack();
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
        m.loadTrack();
        QVERIFY(m.trackLoaded());
        QCOMPARE(m.samples().size(), 1);
        QCOMPARE(m.baiduRouteText(), QString());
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
        m.loadTrack();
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
        m.loadTrack();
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
        QCOMPARE(m.googleRouteText(), QStringLiteral("[%1,%2,%3]").arg(LuGPSModel(kLineA1).wgsPointText(),
                                                                       LuGPSModel(fast.constData()).wgsPointText(),
                                                                       LuGPSModel(kLineA2).wgsPointText()));
    }

    // Lines older builds cached from what a record held: hemisphere and
    // status bytes other than A/V and N/S/E/W, minutes of 60 or more, speeds
    // below 0. None of them puts a fix where it never was, and the trip's
    // speeds stay from 0 up (-63 and 0 knots averaged to -31.5).
    void linesOffTheGrammarFromOlderCaches_data()
    {
        QTest::addColumn<QByteArray>("track");
        QTest::addColumn<QString>("route"); // the points the map is given
        QTest::addColumn<float>("averageSpeed");
        QTest::addColumn<float>("maxSpeed");
        const QByteArray west = "A20210611123456,3958.123456,N,12223.456789,w,30.00,90.50,0,0,0\n";
        const QByteArray westAsWritten = QByteArray(west).replace(",w,", ",W,");
        const QString westPoint = LuGPSModel(westAsWritten.constData()).wgsPointText();
        QTest::newRow("speeds -63 and 0")
            << QByteArray("A20210611123456,3958.123456,N,11623.456789,E,-63.00,90.50,0,0,0\n"
                          "A20210611123457,3958.133456,N,11623.466789,E,0.00,91.00,0,0,0\n")
            << QStringLiteral("{lng:116.390946,lat:39.968724},{lng:116.391113,lat:39.968891}") << 0.0f << 0.0f;
        QTest::newRow("west as w") << west + west << westPoint + QLatin1Char(',') + westPoint << 30.0f << 30.0f;
        QTest::newRow("hemisphere t, status X, minutes 99, status r")
            << QByteArray("A20210611123456,3958.123456,t,11623.456789,E,30.00,90.50,0,0,0\n"
                          "X20210611123457,3958.133456,N,11623.466789,E,30.00,91.00,0,0,0\n"
                          "A20210611123458,3958.143456,N,10599.457031,E,30.00,92.00,0,0,0\n"
                          "r20210611123459,3958.153456,N,11623.486789,E,30.00,92.00,0,0,0\n")
            << QString() << 30.0f << 30.0f;
    }

    void linesOffTheGrammarFromOlderCaches()
    {
        QFETCH(QByteArray, track);
        QFETCH(QString, route);
        QFETCH(float, averageSpeed);
        QFETCH(float, maxSpeed);
        const QString path = video(QStringLiteral("g"), QStringLiteral("grammar.mp4"), 10);
        writeFile(gpsDir() + QStringLiteral("/grammar_10.txt"), track);
        LuFileInfoModel m(QStringLiteral("grammar.mp4"), path);
        m.loadTrack();
        QCOMPARE(m.samples().size(), track.count('\n'));
        for (const LuGPSModel &s : m.samples())
            QVERIFY(s.status() == 'A' || s.status() == 'V');
        QCOMPARE(m.googleRouteText(), QLatin1Char('[') + route + QLatin1Char(']'));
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

        const unsigned before = extractionCount();
        LuFileInfoModel m(name, path);
        m.loadTrack();
        QCOMPARE(extractionCount(), before + 1);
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
        later.loadTrack();
        QCOMPARE(extractionCount(), before + 1);
        QCOMPARE(later.trackPath(), m.trackPath());
        QCOMPARE(later.gsensorXValues(), m.gsensorXValues());

        // A recording of another layout keeps its plain name: its cached
        // track stays valid and is read as it is.
        const QString other = freshRecording(QStringLiteral("trailer-other"));
        LuFileInfoModel first(QFileInfo(other).fileName(), other);
        first.loadTrack();
        const unsigned afterFirst = extractionCount();
        LuFileInfoModel again(QFileInfo(other).fileName(), other);
        again.loadTrack();
        QCOMPARE(extractionCount(), afterFirst);
        QCOMPARE(again.trackPath(), first.trackPath());
        QVERIFY(!again.trackPath().contains(QLatin1String("_trailer")));
    }

    void loadsOnlyOnce()
    {
        const QString path = video(QStringLiteral("t"), QStringLiteral("twice.mp4"), 10);
        const QString track = gpsDir() + QStringLiteral("/twice_10.txt");
        writeFile(track, QByteArray(kLineA1) + kLineA2);
        LuFileInfoModel m(QStringLiteral("twice.mp4"), path);
        m.loadTrack();
        QCOMPARE(m.samples().size(), 2);
        writeFile(track, QByteArray(kLineA1) + kLineA2 + kLineA3);
        m_extractions.restart();
        m.loadTrack();
        QCOMPARE(m.samples().size(), 2);
        QVERIFY(!m_extractions.any());
    }

    void longLinesStayOneSample()
    {
        const QString path = video(QStringLiteral("l"), QStringLiteral("long.ts"), 10);
        const QByteArray longLine = "A20210611123456,3958.123456,N,11623.456789,E,30.00,90.50,12,-3,1024,"
            + QByteArray(400, '9') + ".000000\n";
        writeFile(gpsDir() + QStringLiteral("/long_10.txt"), longLine + kLineA2 + "\r\n");
        LuFileInfoModel m(QStringLiteral("long.ts"), path);
        m.loadTrack();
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
        m.loadTrack();
        QVERIFY(!m_extractions.any());
        QCOMPARE(m.trackPath(), gpsDir() + QStringLiteral("/haisi_10_haisi.txt"));
        QVERIFY(m.gsensorResolution());
        QCOMPARE(m.gsensorZValues().first(), 0.25f);
        QVERIFY(m.samples().first().gsensorResolution());
    }

    void failedExtractionLeavesNothingBehind()
    {
        const QString path = video(QStringLiteral("f"), QStringLiteral("notes.mp4"), 0, "this is not a video\n");
        LuFileInfoModel m(QStringLiteral("notes.mp4"), path);
        m.loadTrack();
        QVERIFY(m_extractions.any());
        QVERIFY(!m.trackLoaded());
        QVERIFY(m.samples().isEmpty());
        QCOMPARE(leftovers(), QStringList());
        QVERIFY(!QFile::exists(m.trackPath()));
        // Nothing was loaded, so the next play tries again.
        m_extractions.restart();
        m.loadTrack();
        QVERIFY(m_extractions.any());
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
        m.loadTrack();
        QVERIFY(m_extractions.any());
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
        m.loadTrack();
        QVERIFY(m_extractions.any());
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
        m_extractions.restart();
        LuFileInfoModel again(name, copy);
        again.loadTrack();
        QVERIFY(!m_extractions.any());
        QCOMPARE(again.samples().size(), 5);
        QCOMPARE(again.baiduRouteText(), m.baiduRouteText());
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
        m.loadTrack();
        QVERIFY(m_extractions.any());
        QCOMPARE(m.trackPath(), QString(plain).replace(QStringLiteral(".txt"), QStringLiteral("_haisi.txt")));
        QVERIFY(m.gsensorResolution());
        QCOMPARE(m.samples().size(), 3);
        QVERIFY(!QFile::exists(plain));

        // A later run finds it without extracting again, with the same scale.
        m_extractions.restart();
        LuFileInfoModel later(name, path);
        later.loadTrack();
        QVERIFY(!m_extractions.any());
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
        m.loadTrackAsync();
        QVERIFY(m.trackLoadPending());
        QVERIFY(!m.trackLoaded());
        QVERIFY(m.samples().isEmpty());
        QTRY_COMPARE(arrivals.threads.size(), 1);
        QCOMPARE(arrivals.threads.first(), QThread::currentThread());
        QVERIFY(!m.trackLoadPending());
        QCOMPARE(m.trackLoaded(), loaded);
        QCOMPARE(m.samples().size(), samples);
        QCOMPARE(m_extractions.any(), source != QLatin1String("cached"));
        QCOMPARE(m.trackLayout().isEmpty(), source != QLatin1String("extracted"));
        if (samples > 1)
            QVERIFY(m.googleRouteText().size() > 2 && m.distance() > 0);
        QCOMPARE(leftovers(), QStringList());

        // Asked again: answered at once when loaded, tried again when not.
        m_extractions.restart();
        m.loadTrackAsync();
        QCOMPARE(arrivals.threads.size(), 1);
        QTRY_COMPARE(arrivals.threads.size(), 2);
        QCOMPARE(m_extractions.any(), !loaded);
        QCOMPARE(m.samples().size(), samples);
    }

    // While another extraction holds the extractor, the caller goes on and
    // the model stays as it was; the track follows once the other is done.
    void asyncLoadLeavesTheCallerFree()
    {
        const QString path = freshRecording(QStringLiteral("w"));
        LuFileInfoModel m(QFileInfo(path).fileName(), path);
        Arrivals arrivals(&m);
        {
            QMutexLocker other(&LuTrackCache::extractionLock());
            m.loadTrackAsync();
            // A worker has the request and waits for the extractor; what it
            // could have posted meanwhile has been delivered.
            QTRY_COMPARE(QThreadPool::globalInstance()->activeThreadCount(), 1);
            QCoreApplication::processEvents();
            QVERIFY(arrivals.threads.isEmpty());
            QVERIFY(!m.trackLoaded() && m.trackLoadPending());
        }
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
        {
            // Both wait for the extractor, having found no track cached.
            QMutexLocker other(&LuTrackCache::extractionLock());
            first.loadTrackAsync();
            first.loadTrackAsync();
            second.loadTrackAsync();
            // One worker per model (the second ask of the first is the same
            // request), both taken up before the extractor is free where
            // the pool has two threads.
            QThreadPool *pool = QThreadPool::globalInstance();
            QTRY_COMPARE(pool->activeThreadCount(), qMin(2, pool->maxThreadCount()));
        }
        QTRY_COMPARE(firstArrivals.threads.size(), 1);
        QTRY_COMPARE(secondArrivals.threads.size(), 1);
        // Every worker done and what it posted delivered: nothing more comes.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
        QCoreApplication::processEvents();
        QCOMPARE(firstArrivals.threads.size(), 1);
        QCOMPARE(int(m_extractions.since()), 1);
        QCOMPARE(first.samples().size(), 5);
        QCOMPARE(second.samples().size(), 5);
        QCOMPARE(second.baiduRouteText(), first.baiduRouteText());

        // And a load on a worker meeting one on the caller's thread.
        m_extractions.restart();
        QDir(gpsDir()).removeRecursively();
        LuFileInfoModel worker(name, path);
        LuFileInfoModel caller(name, path);
        worker.loadTrackAsync();
        caller.loadTrack();
        QTRY_VERIFY(worker.trackLoaded());
        QCOMPARE(int(m_extractions.since()), 1);
        QCOMPARE(worker.samples().size(), caller.samples().size());
    }

    // A model deleted while its track loads: the load ends, its result goes
    // to the cache and nowhere else.
    void deletedWhileLoading()
    {
        const QString path = freshRecording(QStringLiteral("g"));
        auto m = std::make_unique<LuFileInfoModel>(QFileInfo(path).fileName(), path);
        const QString trackPath = m->trackPath();
        {
            QMutexLocker other(&LuTrackCache::extractionLock());
            m->loadTrackAsync();
            m.reset();
        }
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
        QCoreApplication::processEvents();
        QVERIFY(QFileInfo(trackPath).size() > 0);
        QCOMPARE(leftovers(), QStringList());
    }

    // What the window draws is made from the samples alone.
    void summaryOfSamples()
    {
        const LuTrackSummary none;
        QVERIFY(none.samples().isEmpty() && none.baiduRouteText().isEmpty() && none.duration() == 0.0f);
        const LuTrackSummary one(QVector<LuGPSModel>{LuGPSModel(kLineA1)});
        QCOMPARE(one.samples().size(), 1);
        QVERIFY(one.googleRouteText().isEmpty() && !one.hasGsensorData() && one.distance() == 0.0f);
        const LuTrackSummary three(QVector<LuGPSModel>{LuGPSModel(kLineA1), LuGPSModel(kLineV), LuGPSModel(kLineA3)});
        QCOMPARE(three.googleRouteText(), QStringLiteral("[%1,%2]").arg(LuGPSModel(kLineA1).wgsPointText(),
                                                                       LuGPSModel(kLineA3).wgsPointText()));
        QCOMPARE(three.osmRouteText(), three.googleRouteText());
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
