// The stream cutter against recordings whose every frame shows its number:
// where a cut starts and ends, joins without a missing or doubled frame,
// what the output keeps, and every way it can fail.
#include "ExportTestKit.h"
#include "LuStreamCutter.h"

#include <QtTest>

using namespace ExportTestKit;
using Segment = LuStreamCutter::Segment;

Q_DECLARE_METATYPE(QVector<LuStreamCutter::Segment>)

class tst_LuStreamCutter : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString a, b, c, silent, damaged, cutShort, ts, large;

    QVector<int> m_keys; // of A and B, which carry the same pictures

    QString out(const QString &name) const { return m_dir.filePath(name); }
    int keyAtOrBefore(int frame) const { return ExportTestKit::keyAtOrBefore(m_keys, frame); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        a = out(QStringLiteral("A.mp4"));
        b = out(QStringLiteral("B.mp4"));
        c = out(QStringLiteral("C.mp4"));
        silent = out(QStringLiteral("silent.mp4"));
        damaged = out(QStringLiteral("damaged.mp4"));
        large = out(QStringLiteral("large.mp4"));
        QVERIFY(makeRecording(a, 10));
        QVERIFY(makeRecording(b, 10, true, QStringLiteral("2024-03-01T08:15:10.000000Z")));
        QVERIFY(makeRecording(c, 4, true, QStringLiteral("2024-03-01T08:15:20.000000Z")));
        QVERIFY(makeRecording(silent, 4, false));
        QVERIFY(TestClips::makeTruncatedCopy(b, damaged));
        // The index first, then only a third of the pictures it lists.
        const QString indexFirst = out(QStringLiteral("index-first.mp4"));
        cutShort = out(QStringLiteral("cut-short.mp4"));
        QVERIFY(TestClips::runFfmpeg({QStringLiteral("-i"), b, QStringLiteral("-c"), QStringLiteral("copy"),
                                      QStringLiteral("-movflags"), QStringLiteral("+faststart"), indexFirst}));
        QVERIFY(TestClips::makeTruncatedCopy(indexFirst, cutShort));
        ts = out(QStringLiteral("A.ts"));
        QVERIFY(TestClips::runFfmpeg({QStringLiteral("-i"), a, QStringLiteral("-c"), QStringLiteral("copy"),
                                      QStringLiteral("-f"), QStringLiteral("mpegts"), ts}));
        QVERIFY(NumberedFrames::make(large, 6, 30, 1280, 720));
        m_keys = keyFrames(a);
        QCOMPARE(keyFrames(b), m_keys);
        QVERIFY(m_keys.size() >= 10);
    }

    // Frames are copied from the key frame at or before the in point (one
    // each second) up to the last frame before the out point, across joins.
    void cutsFromKeyFrameToOutPoint_data()
    {
        QTest::addColumn<QVector<Segment>>("segments");
        QTest::addColumn<QVector<int>>("expected");
        // Frame k is shown from k/30 s; a cut from s starts at the key frame
        // at or before frame floor(30 s).
        const double onKey = m_keys.at(3) / 30.0;
        QTest::newRow("between key frames") << QVector<Segment>{{a, 2.5, 5.21}} << sequence(keyAtOrBefore(75), 156);
        QTest::newRow("on a key frame") << QVector<Segment>{{a, onKey, onKey + 1.5}}
                                        << sequence(m_keys.at(3), m_keys.at(3) + 44);
        QTest::newRow("just before a key frame")
            << QVector<Segment>{{a, onKey - 0.01, 9}} << sequence(m_keys.at(2), 269);
        QTest::newRow("whole file") << QVector<Segment>{{a, 0, -1}} << sequence(0, 299);
        QTest::newRow("to the end") << QVector<Segment>{{a, 9.5, -1}} << sequence(keyAtOrBefore(285), 299);
        QTest::newRow("from a transport stream") << QVector<Segment>{{ts, 2.5, 5.21}} << sequence(keyAtOrBefore(75), 156);
        QTest::newRow("across a join") << QVector<Segment>{{a, 8.4, -1}, {b, 0, 1.5}}
                                       << sequence(keyAtOrBefore(252), 299) + sequence(0, 44);
        QTest::newRow("across two joins") << QVector<Segment>{{a, 9.9, -1}, {b, 0, -1}, {c, 0, 0.5}}
                                          << sequence(keyAtOrBefore(297), 299) + sequence(0, 299) + sequence(0, 14);
    }
    void cutsFromKeyFrameToOutPoint()
    {
        QFETCH(QVector<Segment>, segments);
        QFETCH(QVector<int>, expected);
        const QString path = out(QStringLiteral("cut-%1.mp4").arg(QTest::currentDataTag()).replace(' ', '-'));
        LuStreamCutter cutter;
        const LuStreamCutter::Result r = cutter.cut(segments, path);
        QVERIFY2(r.ok(), qPrintable(r.message));
        QVERIFY(r.written);
        QCOMPARE(r.used.size(), segments.size());

        const Frames frames = frameNumbers(path);
        QVERIFY2(frames.errors.isEmpty(), frames.errors.constData());
        if (frames.numbers != expected)
            qWarning() << "pictures" << frames.numbers;
        QCOMPARE(frames.numbers, expected);
        // Continuous timestamps: every picture one frame after the one before.
        const QVector<double> times = videoTimes(path);
        QCOMPARE(times.size(), expected.size());
        QVERIFY2(qAbs(times.first()) < 1e-3, qPrintable(QStringLiteral("first picture at %1 s").arg(times.first())));
        for (int i = 1; i < times.size(); ++i)
            QVERIFY2(qAbs(times[i] - times[i - 1] - 1.0 / 30) < 1e-3,
                     qPrintable(QStringLiteral("picture %1 at %2 after %3").arg(i).arg(times[i]).arg(times[i - 1])));
        QVERIFY(qAbs(r.duration - expected.size() / 30.0) < 0.002);
        // The range reported is the one copied: from the key frame.
        QVERIFY(qAbs(r.used.first().from - expected.first() / 30.0) < 0.002);
        QVERIFY(qAbs(r.used.last().to - (expected.last() + 1) / 30.0) < 0.002);
    }

    // Codec, picture size, sound and the recorder's creation time survive;
    // the channel's name goes into the title.
    void keepsStreamsAndMetadata()
    {
        const QString path = out(QStringLiteral("kept.mp4"));
        LuStreamCutter cutter;
        cutter.setMetadata(QStringLiteral("title"), QStringLiteral("front"));
        const LuStreamCutter::Result r = cutter.cut({{a, 1.2, -1}, {b, 0, 3}}, path);
        QVERIFY2(r.ok(), qPrintable(r.message));

        const QJsonObject original = probe(a);
        const QJsonObject cut = probe(path);
        for (const QString &type : {QStringLiteral("video"), QStringLiteral("audio")}) {
            const QJsonObject was = stream(original, type);
            const QJsonObject is = stream(cut, type);
            QVERIFY2(!is.isEmpty(), qPrintable(type));
            for (const char *key : {"codec_name", "profile", "width", "height", "pix_fmt", "sample_rate", "channels"})
                QCOMPARE(is.value(QLatin1String(key)), was.value(QLatin1String(key)));
        }
        const QJsonObject tags = cut.value(QStringLiteral("format")).toObject().value(QStringLiteral("tags")).toObject();
        QCOMPARE(tags.value(QStringLiteral("creation_time")).toString(), QStringLiteral("2024-03-01T08:15:00.000000Z"));
        QCOMPARE(tags.value(QStringLiteral("title")).toString(), QStringLiteral("front"));
        // The sound covers the picture: no gap at the join.
        const double videoLength = stream(cut, QStringLiteral("video")).value(QStringLiteral("duration")).toString().toDouble();
        const double audioLength = stream(cut, QStringLiteral("audio")).value(QStringLiteral("duration")).toString().toDouble();
        QVERIFY2(qAbs(videoLength - audioLength) < 0.1, qPrintable(QStringLiteral("%1 %2").arg(videoLength).arg(audioLength)));
        QVERIFY(qAbs(videoLength - (10 - 1 + 3)) < 0.05);
    }

    // A damaged recording ends the output; what came before it is kept and
    // the cut says which segment stopped it. Other failures leave no file.
    void stopsAtWhatCannotBeCopied_data()
    {
        QTest::addColumn<QVector<Segment>>("segments");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("failedSegment");
        QTest::addColumn<int>("lastFrame"); // -1: no output at all; -2: what was readable
        const QString gone = out(QStringLiteral("gone.mp4"));
        QTest::newRow("damaged after a good file")
            << QVector<Segment>{{a, 9, -1}, {damaged, 0, -1}, {c, 0, 1}} << int(LuStreamCutter::SourceDamaged) << 1 << 299;
        QTest::newRow("damaged first") << QVector<Segment>{{damaged, 0, -1}, {c, 0, 1}}
                                       << int(LuStreamCutter::SourceDamaged) << 0 << -1;
        // The index is whole, the pictures stop early: the next file must
        // not follow as if nothing were missing.
        QTest::newRow("pictures cut short") << QVector<Segment>{{a, 9, -1}, {cutShort, 0, -1}, {c, 0, 1}}
                                            << int(LuStreamCutter::SourceDamaged) << 1 << -2;
        QTest::newRow("other streams") << QVector<Segment>{{a, 9, -1}, {silent, 0, 1}}
                                       << int(LuStreamCutter::CannotJoin) << 1 << 299;
        QTest::newRow("source gone") << QVector<Segment>{{a, 9, -1}, {gone, 0, 1}}
                                     << int(LuStreamCutter::SourceMissing) << 1 << -1;
    }
    void stopsAtWhatCannotBeCopied()
    {
        QFETCH(QVector<Segment>, segments);
        QFETCH(int, status);
        QFETCH(int, failedSegment);
        QFETCH(int, lastFrame);
        const QString path = out(QStringLiteral("stopped.mp4"));
        QFile::remove(path);
        LuStreamCutter cutter;
        const LuStreamCutter::Result r = cutter.cut(segments, path);
        QCOMPARE(int(r.status), status);
        QCOMPARE(r.failedSegment, failedSegment);
        QVERIFY(!r.message.isEmpty());
        QVERIFY(r.message.contains(segments.at(failedSegment).path));
        QCOMPARE(r.written, lastFrame != -1);
        QCOMPARE(QFileInfo::exists(path), lastFrame != -1);
        if (lastFrame >= 0) {
            const Frames frames = frameNumbers(path);
            QVERIFY2(frames.errors.isEmpty(), frames.errors.constData());
            QCOMPARE(frames.numbers.last(), lastFrame);
        }
        if (lastFrame == -2) {
            // The first file's end, then the damaged file's pictures from its
            // start for as long as they last, and nothing of the file after.
            const QVector<int> numbers = frameNumbers(path).numbers;
            const int first = numbers.indexOf(299) + 1;
            QVERIFY(first > 0 && first < numbers.size());
            QCOMPARE(numbers.mid(first), sequence(0, numbers.size() - first - 1));
            QVERIFY(numbers.last() < 150);
            QCOMPARE(r.used.size(), 2);
            QVERIFY(qAbs(r.used[1].to - (numbers.last() + 1) / 30.0) < 0.002);
        }
    }

    void destinationFailures_data()
    {
        QTest::addColumn<qint64>("diskBytes");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("status");
        QTest::newRow("full") << qint64(64 * 1024) << false << int(LuStreamCutter::DiskFull);
        QTest::newRow("read-only") << qint64(64 * 1024) << true << int(LuStreamCutter::DestinationNotWritable);
    }
    void destinationFailures()
    {
        QFETCH(qint64, diskBytes);
        QFETCH(bool, readOnly);
        QFETCH(int, status);
        SmallDisk disk(diskBytes, readOnly);
        if (!disk.ready())
            QSKIP("a small file system needs root to mount");
        const QString path = disk.path() + QStringLiteral("/large.mp4");
        LuStreamCutter cutter;
        const LuStreamCutter::Result r = cutter.cut({{large, 0, -1}}, path);
        QCOMPARE(int(r.status), status);
        QVERIFY(r.message.contains(path));
        QVERIFY(!r.written);
        QCOMPARE(QDir(disk.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // Cancelled from the progress callback part way: no output is left, and
    // progress was reported in order before.
    void cancelLeavesNothing()
    {
        const QString path = out(QStringLiteral("cancelled.mp4"));
        std::atomic_bool cancel{false};
        QVector<double> reports;
        LuStreamCutter cutter;
        cutter.setCancelFlag(&cancel);
        cutter.setProgress([&](double seconds) {
            reports << seconds;
            if (seconds >= 3)
                cancel = true;
        });
        const LuStreamCutter::Result r = cutter.cut({{a, 0, -1}, {b, 0, -1}}, path);
        QCOMPARE(int(r.status), int(LuStreamCutter::Cancelled));
        QVERIFY(!r.written);
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(reports.size() >= 2);
        QVERIFY(std::is_sorted(reports.begin(), reports.end()));
        QVERIFY(reports.last() < 10);
    }
};

QTEST_GUILESS_MAIN(tst_LuStreamCutter)
#include "tst_LuStreamCutter.moc"
