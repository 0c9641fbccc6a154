// `dravelo-track info`: the trip summary a user asks for, checked against
// what the player's own file models say about the same files.
#include "HWFileManager.h"
#include "LuFileInfoModel.h"
#include "LuPrintSink.h"
#include "QuietLog.h"
#include "RecordingFixture.h"
#include "../track/TsStreamFixture.h"

#include "ToolRun.h"

#include <QtTest>

namespace {
using ToolRun::Run;

// Runs the tool's info command with the given arguments after it, passing the system environment
// and 60000 on to ToolRun::run. Every test here but twoProcessesExtractingAtOnce goes through it.
Run info(const QStringList &arguments)
{
    return ToolRun::run(QStringLiteral(DRAVELO_TRACK_TOOL), QStringList{QStringLiteral("info")} + arguments,
                        QProcessEnvironment::systemEnvironment(), 60000);
}

// The tool writes a missing neighbour as a JSON null, not as an empty string. Mapping a null model
// to QJsonValue::Null lets one QCOMPARE cover both the file that has a neighbour and the one that
// has none.
QJsonValue pathOrNull(const LuFileInfoModel *file)
{
    return file ? QJsonValue(file->filePath()) : QJsonValue(QJsonValue::Null);
}
}

class tst_TrackInfo : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The folder inside m_dir that holds the recordings initTestCase writes once.
    // summarisesAsThePlayerSeesIt reads all four of them.
    QString m_card;

    // Writes the image under the card and returns its full path. A failed write aborts the whole
    // run with qFatal, because every later comparison needs the file to be there.
    QString write(const QString &name, const Fixture::Image &image)
    {
        const QString p = m_card + QLatin1Char('/') + name;
        if (!image.write(p))
            qFatal("cannot write %s", qPrintable(p));
        return p;
    }

private slots:
    void initTestCase()
    {
        // The models built in-process below decode tracks too, and they would print their
        // diagnostics into the test's output. Dropping the print sink and quieting the log keeps
        // that output to the test's own.
        LuPrintSink::setTarget(LuPrintSink::Drop);
        QuietLog::install();
        m_card = m_dir.filePath(QStringLiteral("card"));
        QDir().mkpath(m_card);
        // The front recording has six fixes starting at 12:00:00. The second recording carries the
        // next second in its name and uses the gps box form, so the two files differ in layout as
        // well as in time.
        write(QStringLiteral("2021_0611_120000_001A.MP4"), Fixture::gps0Recording(Fixture::drive(6)));
        write(QStringLiteral("2021_0611_120001_001B.MP4"), Fixture::gpsBoxRecording(Fixture::drive(4)));
        // Only 4096 zero bytes under a dated name: a video with no track in it. The summary gives
        // it channel 3, no samples and an empty start time.
        QFile interior(m_card + QStringLiteral("/2021_0611_120000_001C.MP4"));
        QVERIFY(interior.open(QIODevice::WriteOnly));
        interior.write(QByteArray(4096, '\0'));
        interior.close();
        // A name outside the dated form. Its summary gives channel 0 and a channelCount of 1.
        write(QStringLiteral("clip.mov"), Fixture::gps0Recording(Fixture::drive(2)));
    }

    void summarisesAsThePlayerSeesIt()
    {
        QDir card(m_card);
        // Given in a shuffled order, with one file twice.
        const QStringList given = {card.filePath(QStringLiteral("clip.mov")),
                                   card.filePath(QStringLiteral("2021_0611_120001_001B.MP4")),
                                   card.filePath(QStringLiteral("2021_0611_120000_001C.MP4")),
                                   card.filePath(QStringLiteral("2021_0611_120000_001A.MP4")),
                                   card.filePath(QStringLiteral("clip.mov"))};
        // Five paths go in. The objects come back sorted by name: 001A, 001C, 001B, clip.mov, with
        // the duplicate clip.mov reported only once.
        const Run run = info(given);
        QCOMPARE(run.exitCode, 0);
        // Without --verbose the tool writes nothing at all to stderr; verboseShowsTheDiagnostics
        // checks the opposite case.
        QCOMPARE(run.err, QByteArray());
        const QList<QJsonObject> objects = run.objects();
        QCOMPARE(objects.size(), 4);

        // The same files through the player's own models (the cache is shared,
        // so nothing is extracted twice).
        std::vector<std::unique_ptr<LuFileInfoModel>> owned;
        // Raw pointers into `owned`, which keeps the models alive. Only the first four given paths
        // are built, and these are the four distinct files.
        QList<LuFileInfoModel *> files;
        for (int i = 0; i < 4; ++i) {
            owned.emplace_back(new LuFileInfoModel(QFileInfo(given[i]).fileName(), given[i]));
            files << owned.back().get();
        }
        // Grouping links siblings and neighbours. The per-index comparison below only holds
        // because the list afterwards stands in the tool's name order, so files[i] matches
        // objects[i].
        LuFileInfoModel::groupRecordings(files);
        LuTrackCache tracks;
        for (int i = 0; i < 4; ++i) {
            LuFileInfoModel *f = files[i];
            // Taking the count before each load lets the next comparison tell whether this load
            // extracted the track or took it from the cache.
            const int extractions = tracks.extractions();
            f->loadTrack(tracks);
            // A track the tool extracted is found in the cache; only the
            // video without any track is tried again.
            QCOMPARE(tracks.extractions() != extractions, f->samples().isEmpty());
            const QJsonObject o = objects[i];
            QCOMPARE(o.value("fileName").toString(), f->fileName());
            QCOMPARE(o.value("filePath").toString(), f->filePath());
            QCOMPARE(o.value("channel").toInt(), f->channel());
            QCOMPARE(o.value("foundFiles").toInt(), f->foundFiles());
            QCOMPARE(o.value("firstSiblingPath").toString(), f->firstSiblingPath());
            QCOMPARE(o.value("secondSiblingPath").toString(), f->secondSiblingPath());
            // Neighbours are compared as JSON values rather than strings, so an absent neighbour
            // has to be a real null in the output.
            QCOMPARE(o.value("prevFile"), pathOrNull(f->prevFile()));
            QCOMPARE(o.value("nextFile"), pathOrNull(f->nextFile()));
            QCOMPARE(o.value("channelCount").toInt(), f->channelCount());
            QCOMPARE(o.value("trackPath").toString(), f->trackPath());
            QCOMPARE(o.value("samples").toInt(), f->samples().size());
            QCOMPARE(o.value("startTime").toString(), f->startTimeText());
            QCOMPARE(o.value("endTime").toString(), f->endTimeText());
            // The JSON doubles are narrowed to float first. QCOMPARE needs both sides of one type,
            // and the model returns these measures as float.
            QCOMPARE(float(o.value("duration").toDouble()), f->duration());
            QCOMPARE(float(o.value("distance").toDouble()), f->distance());
            QCOMPARE(float(o.value("maxSpeed").toDouble()), f->maxSpeed());
            QCOMPARE(float(o.value("averageSpeed").toDouble()), f->averageSpeed());
            QCOMPARE(o.value("hasGsensorData").toBool(), f->hasGsensorData());
        }

        // And the values themselves, for the front file.
        const QJsonObject front = objects[0];
        QCOMPARE(front.value("fileName").toString(), QStringLiteral("2021_0611_120000_001A.MP4"));
        QCOMPARE(front.value("channel").toInt(), 1);
        QCOMPARE(front.value("channelCount").toInt(), 3);
        QCOMPARE(front.value("prevFile"), QJsonValue(QJsonValue::Null));
        QCOMPARE(front.value("nextFile").toString(), card.filePath(QStringLiteral("2021_0611_120001_001B.MP4")));
        QCOMPARE(front.value("samples").toInt(), 6);
        // Six samples one second apart run from 120000 to 120005. So the duration below is 5.0,
        // the gap from the first sample time to the last, not the sample count of 6.
        QCOMPARE(front.value("startTime").toString(), QStringLiteral("20210611120000"));
        QCOMPARE(front.value("endTime").toString(), QStringLiteral("20210611120005"));
        QCOMPARE(front.value("duration").toDouble(), 5.0);
        // The distance is checked within 1.0 of 50 rather than exactly, unlike the speed beside
        // it.
        QVERIFY(qAbs(front.value("distance").toDouble() - 50.0) < 1.0);
        QCOMPARE(front.value("maxSpeed").toDouble(), 19.44);
        QVERIFY(front.value("hasGsensorData").toBool());
        // The extracted track lands in the player's own gps directory and is not empty. So the
        // tool and the player share one cache.
        QVERIFY(front.value("trackPath").toString().startsWith(HWFileManager::instance()->gpsDir() + "/"));
        QVERIFY(QFileInfo(front.value("trackPath").toString()).size() > 0);

        // objects[1] is the 001C file, which sorts between 001A and 001B.
        const QJsonObject interior = objects[1];
        QCOMPARE(interior.value("channel").toInt(), 3);
        QCOMPARE(interior.value("samples").toInt(), 0);
        QCOMPARE(interior.value("startTime").toString(), QString());

        const QJsonObject clip = objects[3];
        QCOMPARE(clip.value("channel").toInt(), 0);
        QCOMPARE(clip.value("foundFiles").toInt(), 3);
        QCOMPARE(clip.value("channelCount").toInt(), 1);
        QCOMPARE(clip.value("samples").toInt(), 2);
    }

    void readsWhatThePlayerCached()
    {
        // A track the player left in the cache for a video of that name and size.
        const QString video = m_dir.filePath(QStringLiteral("elsewhere/trip.MP4"));
        QDir().mkpath(QFileInfo(video).path());
        QFile f(video);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(321, 'v'));
        f.close();
        // The cache file is named from the video's base name and its byte size: trip_321.txt for
        // this 321-byte trip.MP4. The video itself holds only filler bytes, so every value
        // asserted below can only come from these two lines.
        QFile track(HWFileManager::instance()->gpsDir() + QStringLiteral("/trip_321.txt"));
        QVERIFY(track.open(QIODevice::WriteOnly));
        track.write("A20210611123456,3958.123456,N,11623.456789,E,30.00,90.50,12,-3,1024\n"
                    "A20210611123501,3958.133456,N,11623.466789,E,40.00,91.00,0,0,0\n");
        track.close();
        // With -v the diagnostics are on. The missing "need paras gps info..." line then shows the
        // track was read from the cache, not extracted.
        const Run run = info({QStringLiteral("-v"), video});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(!run.err.contains("need paras gps info..."));
        const QJsonObject o = run.objects().value(0);
        QCOMPARE(o.value("samples").toInt(), 2);
        QCOMPARE(o.value("duration").toDouble(), 5.0);
        QCOMPARE(o.value("maxSpeed").toDouble(), 40.0);
        // The maximum speed is the second line's 40.00, and the average of 35.0 is the mean of the
        // lines' 30.00 and 40.00. The duration is the 5 seconds between the two line times.
        QCOMPARE(o.value("averageSpeed").toDouble(), 35.0);
    }

    // The layout each track came from: the same whether info extracts the
    // track or finds it in the player's cache on a second run.
    void layoutOfEachTrack_data()
    {
        using namespace Fixture;
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("layout");
        QTest::newRow("gps0") << "L1.MOV" << gps0Recording(drive(3)).bytes() << "gps0";
        QTest::newRow("gps index") << "L2.MP4" << gpsBoxRecording(drive(3)).bytes() << "gps-index";
        QTest::newRow("haisi") << "L3.MP4" << haisiRecording({HaisiFix(), HaisiFix()}).bytes() << "haisi";
        QTest::newRow("freeGPS") << "L4.MOV" << freeGpsRecording(drive(3)).bytes() << "freegps-audio";
        QTest::newRow("trailer") << "L5.MOV" << trailerRecording({trailerText(Fix(), 10, 0, 0, 0)}).bytes()
                                 << "trailer";
        QTest::newRow("transport stream") << "L6.TS" << tsRecording(drive(3)).bytes() << "ts-packets";
        QTest::newRow("NMEA log in a free box") << "L9.MP4" << nmeaFreeRecording(drive(3)).bytes() << "nmea-free";
        QTest::newRow("NMEA log in a udat box")
            << "L10.MOV" << udatRecording(nmeaSentences(Fix(), -1)).bytes() << "nmea-udat";
        QTest::newRow("gpmd track") << "L11.MP4"
                                    << metadataTrackRecording("meta", "gpmd", {gpmfSample(GpmfFix())}).bytes() << "gpmd";
        QTest::newRow("freeGPS blocks behind an index")
            << "L12.MOV" << freeGpsIndexRecording({freeGpsBlock(FreeGpsForm::NmeaText, Fix())}).bytes()
            << "freegps-index";
        QTest::newRow("gps0 box of 32-byte records") << "L13.MOV" << gps0Records32Recording(drive(3)).bytes()
                                                     << "gps0-32";
        QTest::newRow("RIFF trailer") << "L14.MOV" << riffTrailerRecording(drive(3)).bytes() << "riff-trailer";
        QTest::newRow("text track") << "L15.MOV"
                                    << metadataTrackRecording("text", "text", {textGpsSample(TextGpsForm::Comma, Fix())})
                                           .bytes()
                                    << "text-track";
        QTest::newRow("camm track") << "L16.MP4"
                                    << metadataTrackRecording("camm", "camm", {cammRecord(6, Fix(), 1.6e9)}).bytes()
                                    << "camm";
        QTest::newRow("uuid records") << "L17.MOV" << uuidRecordsRecording(drive(3)).bytes() << "uuid-records";
        QTest::newRow("udta text") << "L18.MOV" << udtaTextRecording(drive(3)).bytes() << "udta-text";
        QTest::newRow("GPS box records") << "L19.MOV" << gpsBoxRecordsRecording(drive(3), 3706000000u).bytes()
                                         << "gps-box-records";
        // One block that no index points at: the big-endian record at 0x32,
        // then more than a scan step of media data.
        QByteArray block = be32(0x8000) + "freeGPS " + QByteArray(0x8000 - 12, '\0');
        // The pieces add up to exactly 21 bytes. The replace therefore overwrites in place, and
        // the block keeps the 0x8000 length its leading be32 declares.
        block.replace(0x32, 21, be16(1000) + be16(9000) + be16(2021) + QByteArray("\x06\x0b\x0c\x22", 4) + be16(560) +
                                    QByteArray(1, '\2') + be32(399687240) + be32(1163909460));
        QTest::newRow("freeGPS blocks found by scanning")
            << "L20.MOV" << ftyp() + box("mdat", block + QByteArray(40000, '\0')) << "freegps-scan";
        QTest::newRow("transport stream, GPS on a PID no map lists")
            << "L21.TS" << TsFixture::recording(drive(3), TsFixture::Form::TextUnitStarts).bytes() << "ts-streams";
        // A fix with month 0 is a record with no valid date. Its recording gets the layout "none",
        // the same as the file with no track at all.
        Fix bad;
        bad.month = 0;
        QTest::newRow("gps0 box without a valid record") << "L7.MOV" << gps0Recording({bad}).bytes() << "none";
        QTest::newRow("no track") << "L8.MP4" << QByteArray(3000, 'x') << "none";
    }
    void layoutOfEachTrack()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, layout);
        const QString video = m_dir.filePath(QStringLiteral("layouts/") + name);
        QDir().mkpath(QFileInfo(video).path());
        Fixture::Image img;
        img.append(bytes);
        QVERIFY(img.write(video));
        // Both rounds run the identical command. The second can be answered from the cache the
        // first left behind, and both must give the same layout.
        for (int round = 0; round < 2; ++round) {
            const Run run = info({video});
            QCOMPARE(run.exitCode, 0);
            QCOMPARE(run.err, QByteArray());
            const QJsonObject o = run.objects().value(0);
            QCOMPARE(o.value("layout").toString(), layout);
            // A layout other than "none" must come with at least one sample, and "none" with zero.
            QCOMPARE(o.value("samples").toInt() > 0, layout != QLatin1String("none"));
        }
    }

    void verboseShowsTheDiagnostics()
    {
        // A folder and name no earlier test used, so no cached track exists for it and info must
        // extract the track.
        const QString video = m_dir.filePath(QStringLiteral("fresh/2021_0611_130000_002A.MP4"));
        QDir().mkpath(QFileInfo(video).path());
        QVERIFY(Fixture::gps0Recording(Fixture::drive(3)).write(video));
        const Run run = info({video, QStringLiteral("--verbose")});
        QCOMPARE(run.exitCode, 0);
        // The extraction diagnostic reaches stderr only because --verbose is given;
        // readsWhatThePlayerCached checks its absence.
        QVERIFY(run.err.contains("need paras gps info..."));
        QCOMPARE(run.objects().value(0).value("samples").toInt(), 3);
    }

    void twoProcessesExtractingAtOnce()
    {
        // Each extracts into a temporary file of its own; the rename is the
        // only publication, so the cached track is one whole track.
        const QString video = m_dir.filePath(QStringLiteral("race/2021_0611_140000_003A.MP4"));
        QDir().mkpath(QFileInfo(video).path());
        // 300 fixes, so a track torn by the race would show up as fewer than 300 lines.
        QVERIFY(Fixture::gpsBoxRecording(Fixture::drive(300)).write(video));
        QList<QProcess *> runs;
        for (int i = 0; i < 4; ++i) {
            // The processes are parented to the test object and deleted one by one once their
            // output has been read.
            runs << new QProcess(this);
            runs.last()->start(QStringLiteral(DRAVELO_TRACK_TOOL), {QStringLiteral("info"), video});
        }
        QSet<QByteArray> outputs;
        for (QProcess *p : runs) {
            QVERIFY(p->waitForFinished(60000));
            QCOMPARE(p->exitCode(), 0);
            outputs << p->readAllStandardOutput();
            delete p;
        }
        // All four runs printed the same bytes, so whichever run published first, the others
        // report that same track.
        QCOMPARE(outputs.size(), 1);
        const QJsonObject o = QJsonDocument::fromJson(*outputs.begin()).object();
        QCOMPARE(o.value("samples").toInt(), 300);
        QFile track(o.value("trackPath").toString());
        QVERIFY(track.open(QIODevice::ReadOnly));
        // One line per fix. Any partial write that was published would break this count.
        QCOMPARE(track.readAll().count('\n'), 300);
        // No temporary file is left in the cache directory once all four runs have finished.
        QCOMPARE(QDir(HWFileManager::instance()->gpsDir()).entryList({QStringLiteral("*.tmp")}, QDir::Files),
                 QStringList());
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("no file") << QStringList() << QByteArray("info needs at least one video file");
        QTest::newRow("missing file") << QStringList{QStringLiteral("/nowhere/x.MP4")}
                                      << QByteArray("/nowhere/x.MP4: no such file");
        // The -o option is refused even though the file is also missing. Because exactly one
        // stderr line is expected, the -o message must be the only one printed.
        QTest::newRow("an output file") << QStringList{QStringLiteral("-o"), QStringLiteral("x.json"),
                                                       QStringLiteral("/nowhere/x.MP4")}
                                        << QByteArray("takes no -o");
    }

    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        const Run run = info(arguments);
        // Usage errors exit with 2, leave stdout empty and print a single line to stderr.
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
        QVERIFY2(run.err.contains(message), run.err.constData());
        QCOMPARE(run.err.count('\n'), 1);
    }
};

// Runs the test slots without a GUI application object.
QTEST_GUILESS_MAIN(tst_TrackInfo)
#include "tst_TrackInfo.moc"
