// Harsh braking, harsh acceleration and impacts: thresholds, one event per
// manoeuvre, fixes that jump and gaps in the fix.
#include "LuGPSModel.h"
#include "LuTrackReader.h"
#include "LuTripEvents.h"
#include "LuTripTimeline.h"
#include "RecordingFixture.h"
#include "TripTestSupport.h"

#include <QtTest>

#include <algorithm>

namespace {
// "0:60 1:45" -> speeds (second:km/h).
QVector<LuTripEvents::SpeedSample> speeds(const QString &text)
{
    // Empty text gives no samples, because SkipEmptyParts drops the one empty piece. Items keep
    // the order they are written in, so the "samples out of order" row reaches find() unsorted.
    QVector<LuTripEvents::SpeedSample> out;
    for (const QString &item : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList p = item.split(QLatin1Char(':'));
        out.append({p[0].toDouble(), p[1].toDouble()});
    }
    return out;
}

// "0:0,0,1 1:2.5,0,1" -> G readings (second:x,y,z).
QVector<LuTripEvents::GSample> gValues(const QString &text)
{
    // Each item is "second:x,y,z" in g. For example "10:2.5,0,1" becomes second 10 with x 2.5, y 0
    // and z 1.
    QVector<LuTripEvents::GSample> out;
    for (const QString &item : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList p = item.split(QLatin1Char(':'));
        const QStringList v = p[1].split(QLatin1Char(','));
        out.append({p[0].toDouble(), v[0].toDouble(), v[1].toDouble(), v[2].toDouble()});
    }
    return out;
}

// Builds one line per event as "<kind> at <second>: <peak>", with the peak rounded to one decimal.
// A braking peak of -16 therefore reads "-16.0", and the sign shows the direction.
QStringList describe(const QVector<LuTripEvents::Event> &events)
{
    QStringList out;
    for (const LuTripEvents::Event &e : events)
        out.append(QStringLiteral("%1 at %2: %3")
                       .arg(QLatin1String(LuTripEvents::kindName(e.kind)))
                       .arg(e.second)
                       .arg(e.peak, 0, 'f', 1));
    return out;
}

// One track line a second: speed in km/h, raw G counts (256 a g), and the
// seconds without a fix.
QVector<LuGPSModel> track(const QVector<double> &kmh, const QVector<int> &gx = {}, const QVector<int> &noFix = {})
{
    // For each second i, builds a track line with status 'V' for the seconds listed in noFix and
    // 'A' otherwise, at a fixed position with course 90.
    QVector<LuGPSModel> out;
    for (int i = 0; i < kmh.size(); ++i) {
        // The stamp adds i/60 to the minute digits and i%60 to the seconds, so i = 65 gives
        // 20240131101605. Speed is written in knots (60 km/h / 1.852 = 32.40). The last three
        // fields get gx[i], 0 and 256 counts when gx is given, and are all zero otherwise.
        const QByteArray line = QStringLiteral("%1%2,3930.000000,N,00815.000000,W,%3,90.00,%4,0,%5")
                                    .arg(noFix.contains(i) ? QLatin1Char('V') : QLatin1Char('A'))
                                    .arg(20240131101500 + i / 60 * 100 + i % 60)
                                    .arg(kmh[i] / 1.852, 0, 'f', 2)
                                    .arg(gx.isEmpty() ? 0 : gx[i])
                                    .arg(gx.isEmpty() ? 0 : 256)
                                    .toLatin1();
        out.append(LuGPSModel(line.constData()));
    }
    return out;
}

// A quiet ride of `seconds` readings at rest, the sensor tilted as given.
QString resting(int seconds, const QString &reading = QStringLiteral("0,0,1"))
{
    // Seconds 0 to seconds-1 at the same reading. Callers append their own readings from second
    // `seconds` onward, so the times never overlap.
    QStringList items;
    for (int s = 0; s < seconds; ++s)
        items.append(QStringLiteral("%1:%2").arg(s).arg(reading));
    return items.join(QLatin1Char(' '));
}
}

class tst_LuTripEvents : public QObject
{
    Q_OBJECT

private slots:
    void events_data()
    {
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QString>("g");
        QTest::addColumn<QStringList>("expected");

        // Changes of at most 2 km/h a second are far below either threshold.
        QTest::newRow("steady driving") << "0:50 1:50 2:51 3:49 4:50" << "" << QStringList();
        // 10 km/h a second is under the 14.12 km/h that 0.40 g gives.
        QTest::newRow("firm everyday braking, 10 km/h a second") << "0:50 1:40 2:30 3:20" << "" << QStringList();
        // Drops of 15, 15, 16 and 14 km/h make one manoeuvre. The event is stamped at its first
        // second, 0, and carries the steepest one-second rate, -16 (from 30 to 14).
        QTest::newRow("harsh braking over three seconds: one event")
            << "0:60 1:45 2:30 3:14 4:0" << "" << QStringList{"harsh braking at 0: -16.0"};
        // 0.40 g is 14.12 km/h in a second.
        QTest::newRow("just past 0.40 g") << "0:50 1:35.8 2:35.8" << "" << QStringList{"harsh braking at 0: -14.2"};
        // A drop of 14.0 km/h stays just under the 14.12 limit.
        QTest::newRow("just short of 0.40 g") << "0:50 1:36.0 2:36.0" << "" << QStringList();
        // 0.35 g is 12.36 km/h in a second.
        QTest::newRow("harsh acceleration") << "0:0 1:13 2:26 3:39" << "" << QStringList{"harsh acceleration at 0: 13.0"};
        // 12 km/h a second is under the 12.36 that 0.35 g gives.
        QTest::newRow("brisk but normal acceleration") << "0:0 1:12 2:24 3:36" << "" << QStringList();
        // Drops at seconds 0 to 1 and 5 to 6 are five seconds apart, far enough to count as two
        // manoeuvres.
        QTest::newRow("two brakings five seconds apart")
            << "0:60 1:44 2:44 3:44 4:44 5:44 6:28" << "" << QStringList{"harsh braking at 0: -16.0", "harsh braking at 5: -16.0"};
        // Drops at 0 to 1 (-16) and 3 to 4 (-18) merge into one event. It keeps the first second,
        // 0, but takes the larger peak, -18.
        QTest::newRow("two readings three seconds apart: one manoeuvre")
            << "0:60 1:44 2:44 3:44 4:26" << "" << QStringList{"harsh braking at 0: -18.0"};
        // Braking and acceleration are kept apart: -20 at 0 (50 to 30), then +15 at 5 (30 to 45).
        QTest::newRow("braking, then pulling away") << "0:50 1:30 2:30 3:30 4:30 5:30 6:45" << ""
                                                    << QStringList{"harsh braking at 0: -20.0", "harsh acceleration at 5: 15.0"};
        // A single-second spike is discarded in both directions. Neither the -50 into it nor the
        // +50 out of it counts.
        QTest::newRow("a fix that jumped to 0 for one second") << "0:50 1:50 2:0 3:50 4:50" << "" << QStringList();
        QTest::newRow("a fix that jumped up for one second") << "0:50 1:50 2:90 3:50 4:50" << "" << QStringList();
        // Unlike a spike, the speed stays low afterwards. So the drops of 20, 20 and 10 are real,
        // and the peak is -20.
        QTest::newRow("a real stop is believed") << "0:50 1:30 2:10 3:0 4:0" << "" << QStringList{"harsh braking at 0: -20.0"};
        // No rate is taken across the five seconds between the readings at 1 and 6.
        QTest::newRow("a gap in the fix gives no rate") << "0:60 1:60 6:0 7:0" << "" << QStringList();
        // Rates are per second, not per sample: 8 km/h in 0.5 s is -16 km/h a second.
        QTest::newRow("half-second samples") << "0:50 0.5:42 1:34 1.5:34" << "" << QStringList{"harsh braking at 0: -16.0"};
        // The same samples as the three-second braking row, shuffled. Since the result is
        // identical, find() orders them by second before taking rates.
        QTest::newRow("samples out of order") << "3:14 0:60 2:30 1:45 4:0" << "" << QStringList{"harsh braking at 0: -16.0"};

        // The knock is measured against the resting (0,0,1). The difference (2.5,0,0) has
        // magnitude 2.5.
        QTest::newRow("a collision") << "" << resting(10) + " 10:2.5,0,1 11:0,0,1" << QStringList{"impact at 10: 2.5"};
        // The change from rest is (0.3,0.2,1.4), about 1.45 g, and it is not reported.
        QTest::newRow("a pothole") << "" << resting(10) + " 10:0.3,0.2,2.4 11:0,0,1" << QStringList();
        QTest::newRow("a collision shaking for two seconds: one impact")
            << "" << resting(10) + " 10:-2.2,0.5,1 10.5:2.6,-1,1 11.5:1,2,-1.5 12:0,0,1" << QStringList{"impact at 10: 3.4"};
        // The resting baseline comes from the readings themselves, not from (0,0,1). A steady
        // (1,0,0) is therefore no change at all.
        QTest::newRow("the camera mounted on its side") << "" << resting(10, QStringLiteral("1,0,0")) << QStringList();
        // Against the tilted rest (0.7,0,0.7), the reading (0.7,0,3) differs by (0,0,2.3), which
        // gives 2.3.
        QTest::newRow("on its side, then struck") << "" << resting(10, QStringLiteral("0.7,0,0.7")) + " 10:0.7,0,3"
                                                  << QStringList{"impact at 10: 2.3"};
        // Speeds give -20 and then -40 from second 9, so the peak is -40. The G reading (0,-3,1)
        // is 3.0 off rest. Both kinds come back from one call, in time order.
        QTest::newRow("braking into a collision") << "9:60 10:40 11:0 12:0" << resting(10) + " 10:0,-3,1"
                                                  << QStringList{"harsh braking at 9: -40.0", "impact at 10: 3.0"};
        QTest::newRow("no samples") << "" << "" << QStringList();
    }
    void events()
    {
        QFETCH(QString, speed);
        QFETCH(QString, g);
        QFETCH(QStringList, expected);
        // Speed and G samples are parsed separately and handed to find() together.
        QCOMPARE(describe(LuTripEvents::find(speeds(speed), gValues(g))), expected);
    }

    void acrossATripsFiles()
    {
        TripTest::quiet();
        // Braking from 60 km/h that begins at the last second of one file and
        // goes on in the next; two seconds without a fix (their speed 0) in
        // the first; a knock in the second, whose sensor alone wrote G values.
        QVector<double> first(60, 60.0);
        // The two seconds without a fix carry speed 0. Yet no braking event comes from them, so
        // seconds without a fix give no rate.
        first[30] = first[31] = 0.0;
        QVector<double> second(30, 28.0);
        // 60 at the first file's last second, then 44 and 28 in the next: -16 a second across the
        // join. The event is stamped at second 59 of the trip.
        second[0] = 44.0;
        QVector<int> gx(30, 0);
        // 768 raw counts at 256 a g is 3 g on x, against the second file's resting 256 on z. That
        // gives an impact of 3.0 at the second file's fifth second.
        gx[5] = 768;
        // The first file lasts 60.02 s, so the second file's second 5 maps to 65.02 on the trip
        // timeline.
        const LuTripTimeline timeline({60.02, 30.0});
        const QVector<LuTripEvents::Event> events =
            LuTripEvents::find(timeline, {track(first, {}, {30, 31}), track(second, gx)});
        QCOMPARE(describe(events), (QStringList{QStringLiteral("harsh braking at 59: -16.0"),
                                                QStringLiteral("impact at 65.02: 3.0")}));
    }

    // A recorder that writes its G values as text in g (the records behind a
    // "&&&&" trailer): a knock of 2.50 g on every axis against a resting
    // 0.99 is an impact, read from the recording as the player reads it.
    void anImpactInTextRecordsInG()
    {
        TripTest::quiet();
        QTemporaryDir dir;
        QVector<QByteArray> texts;
        QVector<Fixture::Fix> fixes = Fixture::drive(20, 0.0);
        for (int i = 0; i < fixes.size(); ++i)
            texts.append(i == 10 ? Fixture::trailerText(fixes[i], 0, 2.5, 2.5, 2.5)
                                 : Fixture::trailerText(fixes[i], 0, 0, 0, 0.99));
        const QString video = dir.filePath(QStringLiteral("2021_0611_123456_001A.MP4"));
        const QString trackPath = video + QStringLiteral(".txt");
        QVERIFY(Fixture::trailerRecording(texts).write(video));
        const LuTrackReader::Result read = LuTrackReader().read(QFile::encodeName(video).constData(), 1);
        QVERIFY(read.found());
        // The read track is saved as text and parsed back line by line, so the events come from
        // the same track file the player loads.
        QVERIFY(read.save(QFile::encodeName(trackPath).constData()));
        QFile file(trackPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVector<LuGPSModel> samples;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine();
            samples.append(LuGPSModel(line.constData(), line.size()));
        }
        // One parsed line per record written.
        QCOMPARE(samples.size(), 20);
        // |(2.5, 2.5, 2.5) - (0, 0, 253/256)| = 3.8 g
        QCOMPARE(describe(LuTripEvents::find(LuTripTimeline({20.0}), {samples})),
                 QStringList{QStringLiteral("impact at 10: 3.8")});
    }
};

QTEST_GUILESS_MAIN(tst_LuTripEvents)
#include "tst_LuTripEvents.moc"
