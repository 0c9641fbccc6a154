// The side-by-side film: each channel's numbered pictures in its place and
// at its offset, the caption under them following the track, and an
// encode that stops leaving no file.
#include "ExportTestKit.h"
#include "LuExportManifest.h"
#include "LuSideBySideEncoder.h"

#include <QtTest>

using namespace ExportTestKit;

namespace {
// The recordings' start, in UTC; track points and captions are placed relative to it, e.g.
// kStart.addSecs(1) is the first fix, one second into the film.
const QDateTime kStart(QDate(2024, 3, 1), QTime(8, 15), Qt::UTC);

// A channel holding one picture number `count` times, as a late-starting channel does before its
// start or an early-ending one after its end; it is joined with sequence() to build the expected
// pane numbers.
QVector<int> repeated(int value, int count)
{
    return QVector<int>(count, value);
}

// The caption band's grey levels of every picture of a film.
QList<QByteArray> bands(const QString &film, int width, int top, int height)
{
    // ffmpeg decodes every picture without dropping or repeating any (passthrough), crops the band
    // of `height` rows from row `top` across the full width, and writes it as raw 8-bit grey to
    // stdout.
    const Run r = run(QStringLiteral("ffmpeg"),
                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), film,
                       QStringLiteral("-fps_mode"), QStringLiteral("passthrough"), QStringLiteral("-vf"),
                       QStringLiteral("crop=%1:%2:0:%3,format=gray").arg(width).arg(height).arg(top),
                       QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-")});
    QList<QByteArray> list;
    // The raw output is cut into pictures of width*height bytes; a trailing part shorter than one
    // picture is dropped by the loop condition.
    for (int at = 0; at + width * height <= r.out.size(); at += width * height)
        list << r.out.mid(at, width * height);
    return list;
}

int brightPixels(const QByteArray &band)
{
    // Counts caption pixels brighter than 160; the uchar cast matters because a signed char would
    // turn every level above 127 negative.
    return int(std::count_if(band.begin(), band.end(), [](char c) { return uchar(c) > 160; }));
}
}

class tst_LuSideBySideEncoder : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Two four-second numbered recordings, made once for the test functions below;
    // stopsLeavingNoFile reuses a as its readable channel.
    QString a, b;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        a = m_dir.filePath(QStringLiteral("front.mp4"));
        b = m_dir.filePath(QStringLiteral("rear.mp4"));
        QVERIFY(makeRecording(a, 4));
        QVERIFY(makeRecording(b, 4));
        // Without an encoder name the whole case fails here, before any encode runs.
        QVERIFY(!LuSideBySideEncoder::encoderName().isEmpty());
    }

    // Each picture of the film shows each channel's picture due by then; a
    // channel that starts later holds its first picture until it does, one
    // that ends earlier its last.
    void placesEveryChannelAtItsTime()
    {
        const QString film = m_dir.filePath(QStringLiteral("film.mp4"));
        LuSideBySideEncoder encoder;
        QVector<double> progress;
        encoder.setProgress([&](double s) { progress << s; });
        encoder.setCaption([](double t) { return t < 2 ? QStringLiteral("first caption") : QStringLiteral("second, longer caption"); });
        // b starts 0.5 s late, so the film lasts 4 + 0.5 = 4.5 s: the left pane runs 0..119 and
        // then holds 119 for 15 pictures, while the right pane holds 0 for 15 pictures and then
        // runs 0..119.
        const LuSideBySideEncoder::Result r = encoder.encode({{a, 0}, {b, 0.5}}, film);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.frames, 135); // 4.5 s at 30 fps
        QCOMPARE(r.width, 2 * NumberedFrames::kWidth);
        // Both panes side by side, with a 24-row caption band added under them.
        QCOMPARE(r.height, NumberedFrames::kHeight + 24);
        // Progress is reported in seconds of film done; it must never step back and must end at
        // the film's length.
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
        QCOMPARE(progress.last(), 4.5);

        const QJsonObject video = stream(probe(film), QStringLiteral("video"));
        QCOMPARE(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
        QCOMPARE(video.value(QStringLiteral("width")).toInt(), r.width);
        QCOMPARE(video.value(QStringLiteral("height")).toInt(), r.height);
        const Frames left = frameNumbers(film, 0);
        QVERIFY2(left.errors.isEmpty(), left.errors.constData());
        QCOMPARE(left.numbers, sequence(0, 119) + repeated(119, 15));
        // The right pane's numbers are read starting at x = kWidth, where the second channel is
        // placed.
        QCOMPARE(frameNumbers(film, NumberedFrames::kWidth).numbers, repeated(0, 15) + sequence(0, 119));

        // The caption is drawn under the pictures, and changes with the time.
        const QList<QByteArray> band = bands(film, r.width, NumberedFrames::kHeight, 24);
        QCOMPARE(band.size(), 135);
        QVERIFY(brightPixels(band[0]) > 50);
        // Picture 90 is at 3 s, past the caption switch at 2 s, so it carries the longer caption
        // and therefore more bright pixels than picture 0.
        QVERIFY(brightPixels(band[90]) > brightPixels(band[0]));
        QVERIFY(band[0] != band[90]);
    }

    void scalesToOnePaneHeight()
    {
        const QString film = m_dir.filePath(QStringLiteral("small.mp4"));
        LuSideBySideEncoder encoder;
        // A 90-row pane gives each channel 160 columns, and the third argument limits the film to
        // its first second: 30 pictures.
        encoder.setPaneHeight(90);
        const LuSideBySideEncoder::Result r = encoder.encode({{a, 0}, {b, 0}}, film, 1.0);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.frames, 30);
        QCOMPARE(r.width, 2 * 160);
        QCOMPARE(r.height, 90 + 24);
        // Decoding to the null muxer must exit 0 with nothing printed at error level; this is the
        // check that the scaled stream decodes cleanly.
        const Run decode = run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                                                          film, QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
        QCOMPARE(decode.exitCode, 0);
        QCOMPARE(decode.err, QByteArray());
    }

    void captionFromTheTrack_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("zone"); // the recorder's, seconds east of UTC; 1 for none
        QTest::addColumn<QString>("caption");
        QTest::newRow("before the first fix") << 0.5 << 3600 << "2024-03-01 09:15:00 (UTC+1)  08:15:00 UTC";
        QTest::newRow("on a fix") << 1.0 << 3600
                                  << "2024-03-01 09:15:01 (UTC+1)  08:15:01 UTC  50 km/h  48.100100 N 11.500200 E";
        QTest::newRow("between fixes") << 2.9 << -12600
                                       << "2024-03-01 04:45:02 (UTC-3:30)  08:15:02 UTC  50 km/h  48.100100 N 11.500200 E";
        QTest::newRow("south and west") << 3.0 << 0 << "2024-03-01 08:15:03 (UTC)  08:15:03 UTC  9 km/h  33.900000 S 151.200000 W";
        // The desktop's zone is never taken for the recorder's.
        QTest::newRow("no zone known") << 1.0 << 1 << "2024-03-01 08:15:01 UTC  50 km/h  48.100100 N 11.500200 E";
    }
    void captionFromTheTrack()
    {
        QFETCH(double, seconds);
        QFETCH(int, zone);
        QFETCH(QString, caption);
        // With TZ set to Tokyo, any caption taken from the desktop's zone would match none of the
        // expected strings, so only `offset` can produce them.
        qputenv("TZ", "Asia/Tokyo");
        // Two fixes, at 1 s and 3 s. The captions show speeds rounded (49.6 to 50, 8.7 to 9) and
        // times cut to the second. At 2.9 s the first fix's values still show, and negative
        // coordinates become S and W.
        const QVector<LuTrackPoint> track{{kStart.addSecs(1), 48.1001, 11.5002, 49.6, 90},
                                          {kStart.addSecs(3), -33.9, -151.2, 8.7, 180}};
        // The data's 1 stands for no known zone and becomes nullopt; -12600 (minus 3.5 h) is
        // printed as UTC-3:30.
        const std::optional<int> offset = zone == 1 ? std::nullopt : std::optional<int>(zone);
        QCOMPARE(LuSideBySideEncoder::trackCaption(track, kStart, offset)(seconds), caption);
    }

    // In the evidence export: the film of the cut channels, each at its
    // place on the timeline, listed in the manifest.
    void madeByTheExport()
    {
        const QString card = m_dir.filePath(QStringLiteral("card"));
        QDir().mkpath(card);
        const QString front = card + QStringLiteral("/2024_0301_081500_001A.MP4");
        const QString rear = card + QStringLiteral("/2024_0301_081501_001B.MP4");
        QVERIFY(makeRecording(front, 6));
        QVERIFY(makeRecording(rear, 6));
        // The expected film is built from key frames. The front channel's first picture is taken
        // as the key at or before picture 60 (2 s at 30 fps). The rear file starts one second
        // later, so 2 s on the timeline is its picture 30.
        const QVector<int> keys = keyFrames(front);
        const int frontKey = keyAtOrBefore(keys, 60);
        const int rearKey = keyAtOrBefore(keys, 30);

        LuEvidenceExport::Request request;
        request.channels = {{QStringLiteral("front"), {front}}, {QStringLiteral("rear"), {rear}}};
        request.from = 2;
        request.to = 4;
        request.destination = m_dir.filePath(QStringLiteral("export"));
        request.track = {{kStart.addSecs(1), 48.1, 11.5, 30, 0}};
        request.sideBySide = LuSideBySideEncoder::forExport(request.track, kStart);
        LuEvidenceExport job(request);
        // The bar moves on while the film is encoded, a second at a time.
        bool filming = false;
        QVector<qint64> during;
        // Progress is counted only while the stage is MakingFilm, so the other stages' progress is
        // left out.
        connect(&job, &LuEvidenceExport::stageChanged, this,
                [&](LuEvidenceExport::Stage stage, const QString &) { filming = stage == LuEvidenceExport::MakingFilm; });
        connect(&job, &LuEvidenceExport::progress, this, [&](qint64 done, qint64 total, const QString &) {
            if (filming && total > 0)
                during << done * 1000 / total;
        });
        job.run();
        QVERIFY2(job.status() == LuEvidenceExport::Ok, qPrintable(job.message()));
        // Repeated permille values are collapsed. At least three distinct rising values below 1000
        // show the bar moving during encoding.
        during.erase(std::unique(during.begin(), during.end()), during.end());
        QStringList seen;
        for (const qint64 permille : qAsConst(during))
            seen << QString::number(permille);
        QVERIFY2(during.size() >= 3 && std::is_sorted(during.begin(), during.end()) && during.last() < 1000,
                 qPrintable(seen.join(QLatin1Char(' '))));
        const QString film = request.destination + QStringLiteral("/side-by-side.mp4");
        QVERIFY(std::any_of(job.manifest().exported.begin(), job.manifest().exported.end(),
                            [](const LuExportManifest::Exported &e) {
                                return e.name == QLatin1String("side-by-side.mp4") && e.kind == QLatin1String("film");
                            }));
        QVERIFY(LuExportManifest::verify(request.destination).allMatch());

        // The film starts with the channel that starts first; the rear
        // channel lies a second later on the timeline. In frames of 1/30 s:
        const int first = std::min(frontKey, 30 + rearKey);
        QVector<int> left, right;
        for (int n = 0; n < 120 - first; ++n) {
            left << qBound(frontKey, first + n, 119);
            right << qBound(rearKey, first + n - 30, 89);
        }
        QCOMPARE(frameNumbers(film, 0).numbers, left);
        QCOMPARE(frameNumbers(film, NumberedFrames::kWidth).numbers, right);
    }

    void stopsLeavingNoFile_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("input");
        QTest::newRow("cancelled") << true << "front.mp4";
        QTest::newRow("channel unreadable") << false << "no-such.mp4";
    }
    void stopsLeavingNoFile()
    {
        QFETCH(bool, cancel);
        QFETCH(QString, input);
        const QString film = m_dir.filePath(QStringLiteral("stopped.mp4"));
        // The progress callback raises this flag once a second has been encoded. The encoder must
        // then report `cancelled`, while the unreadable-input row must fail with a message naming
        // that file.
        std::atomic_bool stop{false};
        LuSideBySideEncoder encoder;
        encoder.setCancelFlag(&stop);
        encoder.setProgress([&](double s) {
            if (cancel && s >= 1)
                stop = true;
        });
        const LuSideBySideEncoder::Result r = encoder.encode({{a, 0}, {m_dir.filePath(input), 0}}, film);
        QVERIFY(!r.ok);
        QCOMPARE(r.cancelled, cancel);
        if (!cancel)
            QVERIFY(r.message.contains(input));
        // In both cases the partly written film must not remain on disk.
        QVERIFY(!QFileInfo::exists(film));
    }
};

QTEST_MAIN(tst_LuSideBySideEncoder)
#include "tst_LuSideBySideEncoder.moc"
