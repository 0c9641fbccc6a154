// A trip's route written as GPX (read back by gpsbabel), KML and CSV: one
// track of segments in time order, one placemark per recording, one row per
// fix with local and UTC time.
#include "LuCsvWriter.h"
#include "LuGpxWriter.h"
#include "LuGPSModel.h"
#include "LuKmlWriter.h"
#include "LuRecorderClock.h"
#include "LuTripTrack.h"
#include "RecordingFixture.h"
#include "TripTestSupport.h"

#include <QtTest>

using namespace Fixture;

namespace {
// `count` fixes a second apart from 12:mm:ss, moving north.
QVector<Fix> driveFrom(int count, int firstSecond)
{
    // Time runs from 12:00:00 plus firstSecond plus i; for example, firstSecond 65 and i 2 give
    // 12:01:07. The latitude is offset in proportion to firstSecond, so a later segment starts
    // further along the route instead of on top of the first.
    QVector<Fix> fixes = drive(count, 15.0);
    for (int i = 0; i < fixes.size(); ++i) {
        const int t = 12 * 3600 + firstSecond + i;
        fixes[i].hour = t / 3600;
        fixes[i].minute = t / 60 % 60;
        fixes[i].second = t % 60;
        fixes[i].latitude += float(firstSecond * 15.0 / 1852.0);
    }
    return fixes;
}

QByteArray trackText(const QVector<Fix> &fixes)
{
    // Concatenates each fix's track line in order, producing the text a recording's track file
    // would hold.
    QByteArray text;
    for (const Fix &f : fixes)
        text += trackLine(f);
    return text;
}

QStringList runGpsbabel(const QStringList &arguments, QString *error)
{
    QProcess p;
    p.start(QStringLiteral("gpsbabel"), arguments);
    // Any of these counts as a failure: no finish within 60 s, a crash, or a nonzero exit. *error
    // is written only on failure, so the caller's string must start empty for its isEmpty() check
    // to mean success.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("gpsbabel failed: ") + p.errorString() + QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    QStringList rows;
    // Output rows are trimmed and blank lines dropped, so row i lines up with the i-th point.
    for (const QString &row : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        rows.append(row.trimmed());
    return rows;
}

// The 'A' fixes of a segment's fixes, as the track reads them.
QVector<LuGPSModel> fixesOf(const QVector<Fix> &fixes)
{
    QVector<LuGPSModel> out;
    for (const Fix &f : fixes) {
        // Each fix goes through the same text line and parser the track uses. Fixes that do not
        // read back as 'A' are left out, just as the writers leave them out.
        const LuGPSModel m(trackLine(f).trimmed().constData());
        if (m.status() == 'A')
            out.append(m);
    }
    return out;
}
}

class tst_LuTripExport : public QObject
{
    Q_OBJECT

private:
    // Holds the files written for gpsbabel for the life of the test object.
    QTemporaryDir m_dir;
    QVector<Fix> m_first; // 12:00:00, one fix without position
    QVector<Fix> m_second; // 12:01:05, after a gap
    // Built once in initTestCase and shared, read-only, by every test slot.
    LuTripTrack m_track;

    QString write(const QString &name, const QByteArray &bytes) const { return TripTest::writeFile(m_dir, name, bytes); }

private slots:
    void initTestCase()
    {
        TripTest::quiet();
        QVERIFY(m_dir.isValid());
        m_first = driveFrom(5, 0);
        // The third of five fixes has no position, so the first segment exports 4 points.
        m_first[2].status = 'V';
        m_second = driveFrom(3, 65);
        // Given out of order, and a recording without any fix.
        m_track.addSegment(QStringLiteral("2021_0611_120105_002A.MP4"), trackText(m_second));
        QVector<Fix> noFix = driveFrom(2, 200);
        for (Fix &f : noFix)
            f.status = 'V';
        m_track.addSegment(QStringLiteral("2021_0611_120320_003A.MP4"), trackText(noFix));
        m_track.addSegment(QStringLiteral("2021_0611_120000_001A.MP4"), trackText(m_first));
        m_track.sortByTime();
    }

    void segmentsInTimeOrder()
    {
        QCOMPARE(m_track.segments().size(), 3);
        QCOMPARE(m_track.segments()[0].name, QStringLiteral("2021_0611_120000_001A.MP4"));
        QCOMPARE(m_track.segments()[1].name, QStringLiteral("2021_0611_120105_002A.MP4"));
        // No time to sort by: after the others.
        QCOMPARE(m_track.segments()[2].name, QStringLiteral("2021_0611_120320_003A.MP4"));
        // Only 'A' fixes count: 4 from the first segment and 3 from the second.
        QCOMPARE(m_track.pointCount(), 4 + 3);
    }

    void gpxReadBackByGpsbabel()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("gpsbabel")).isEmpty())
            QSKIP("gpsbabel is not installed (build.sh installs it)");
        const QString gpx = write(QStringLiteral("trip.gpx"), LuGpxWriter::document(m_track, QStringLiteral("Trip")));
        QString error;
        // The csv output gives latitude and longitude per point. They are compared to 1e-5 degrees
        // against the model's own WGS values.
        const QStringList rows =
            runGpsbabel({QStringLiteral("-i"), QStringLiteral("gpx"), QStringLiteral("-f"), gpx, QStringLiteral("-o"),
                         QStringLiteral("csv"), QStringLiteral("-F"), QStringLiteral("-")},
                        &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QVector<LuGPSModel> expected = fixesOf(m_first) + fixesOf(m_second);
        QCOMPARE(rows.size(), expected.size());
        for (int i = 0; i < rows.size(); ++i) {
            const QStringList c = rows[i].split(QLatin1Char(','));
            QVERIFY2(qAbs(c[0].toDouble() - expected[i].wgsLatitude()) < 1e-5, qPrintable(rows[i]));
            QVERIFY2(qAbs(c[1].toDouble() - expected[i].wgsLongitude()) < 1e-5, qPrintable(rows[i]));
        }
        // The times, in UTC and in order across the segments.
        const QStringList timed =
            runGpsbabel({QStringLiteral("-t"), QStringLiteral("-i"), QStringLiteral("gpx"), QStringLiteral("-f"), gpx,
                         QStringLiteral("-o"), QStringLiteral("unicsv,utc=0"), QStringLiteral("-F"), QStringLiteral("-")},
                        &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Columns 3 and 4 of unicsv are the date and the time. Joined with a space, they must
        // equal each fix's time in "yyyy/MM/dd HH:mm:ss".
        QCOMPARE(timed.size(), expected.size() + 1); // a header line
        for (int i = 0; i < expected.size(); ++i) {
            const QStringList c = timed[i + 1].split(QLatin1Char(','));
            QCOMPARE(c.mid(3, 2).join(QLatin1Char(' ')),
                     expected[i].dateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
        }
    }

    void gpxIsOneTrackOfSegments()
    {
        // The '&' in the name must be escaped for the document to parse and for the name to read
        // back unchanged.
        QXmlStreamReader xml(LuGpxWriter::document(m_track, QStringLiteral("Trip & more")));
        int tracks = 0;
        QVector<int> pointsPerSegment;
        QStringList names;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("gpx")) {
                QCOMPARE(xml.namespaceUri().toString(), QStringLiteral("http://www.topografix.com/GPX/1/1"));
                QCOMPARE(xml.attributes().value(QLatin1String("version")).toString(), QStringLiteral("1.1"));
            } else if (xml.name() == QLatin1String("trk")) {
                ++tracks;
            } else if (xml.name() == QLatin1String("name")) {
                // Every <name> is collected. Expecting just the trip's name means neither the
                // track nor its segments carry one.
                names.append(xml.readElementText());
            } else if (xml.name() == QLatin1String("trkseg")) {
                pointsPerSegment.append(0);
            } else if (xml.name() == QLatin1String("trkpt")) {
                // Each trkpt counts toward the most recent trkseg.
                ++pointsPerSegment.last();
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(tracks, 1);
        QCOMPARE(names, QStringList{QStringLiteral("Trip & more")});
        // The recording without a fix makes no empty segment.
        QCOMPARE(pointsPerSegment, (QVector<int>{4, 3}));
    }

    void kmlPlacemarkPerRecording()
    {
        // KML gets one Placemark per recording that has fixes, so the recording with no fix is
        // absent here too.
        const QByteArray kml = LuKmlWriter::document(m_track, QStringLiteral("Trip"));
        QXmlStreamReader xml(kml);
        QStringList placemarks;
        QVector<int> whens, coords;
        QStringList firstCoords;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("Placemark")) {
                whens.append(0);
                coords.append(0);
            } else if (xml.name() == QLatin1String("name") && !whens.isEmpty()) {
                placemarks.append(xml.readElementText());
            } else if (xml.name() == QLatin1String("when")) {
                ++whens.last();
            } else if (xml.name() == QLatin1String("coord")) {
                // Points are written as gx:coord elements in the Google extension namespace,
                // paired with <when> times.
                QCOMPARE(xml.namespaceUri().toString(), QStringLiteral("http://www.google.com/kml/ext/2.2"));
                const QString text = xml.readElementText();
                // Only the first coordinate of each Placemark is kept, for the longitude-first
                // check below.
                if (coords.last()++ == 0)
                    firstCoords.append(text);
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(placemarks,
                 (QStringList{QStringLiteral("2021_0611_120000_001A.MP4"), QStringLiteral("2021_0611_120105_002A.MP4")}));
        QCOMPARE(whens, (QVector<int>{4, 3}));
        // One coordinate per time in every Placemark.
        QCOMPARE(coords, whens);
        // Longitude first.
        const LuGPSModel first = fixesOf(m_first).first();
        QCOMPARE(firstCoords.first(), QStringLiteral("%1 %2 0").arg(first.wgsLongitude(), 0, 'f', 8).arg(first.wgsLatitude(), 0, 'f', 8));

        // The gpsbabel read-back is optional here: without the tool the test ends early rather
        // than being skipped.
        if (QStandardPaths::findExecutable(QStringLiteral("gpsbabel")).isEmpty())
            return;
        QString error;
        const QStringList rows = runGpsbabel({QStringLiteral("-t"), QStringLiteral("-i"), QStringLiteral("kml"),
                                              QStringLiteral("-f"), write(QStringLiteral("trip.kml"), kml),
                                              QStringLiteral("-o"), QStringLiteral("unicsv,utc=0"), QStringLiteral("-F"),
                                              QStringLiteral("-")},
                                             &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // One header line plus the 4 and 3 timed points.
        QCOMPARE(rows.size(), 1 + 4 + 3);
    }

    void kmlWithoutTimes()
    {
        // A record whose date is no date: the recording is a line, not a track.
        QVector<Fix> fixes = driveFrom(2, 0);
        fixes[1].month = 13;
        LuTripTrack track;
        track.addSegment(QStringLiteral("x.MP4"), trackText(fixes));
        // Because one fix has no valid date, the recording is written as a plain LineString.
        // "Track>" catches both the opening and closing tags of a timed track.
        const QByteArray kml = LuKmlWriter::document(track, QStringLiteral("Trip"));
        QVERIFY(kml.contains("<LineString>"));
        QVERIFY(!kml.contains("Track>"));
        const QVector<LuGPSModel> points = fixesOf(fixes);
        // A LineString uses one "lon,lat,0" triple per point, separated by a space, with 8
        // decimals.
        QVERIFY(kml.contains(QStringLiteral("<coordinates>%1,%2,0 %3,%4,0</coordinates>")
                                 .arg(points[0].wgsLongitude(), 0, 'f', 8)
                                 .arg(points[0].wgsLatitude(), 0, 'f', 8)
                                 .arg(points[1].wgsLongitude(), 0, 'f', 8)
                                 .arg(points[1].wgsLatitude(), 0, 'f', 8)
                                 .toLatin1()));
    }

    void csvRows_data()
    {
        QTest::addColumn<int>("offset"); // seconds; -1: unknown
        QTest::addColumn<QByteArray>("expected");
        const QByteArray header = "time_local,time_utc,latitude,longitude,speed_kmh,course,recording\n";
        // 12:34:56Z plus 8 h is 20:34:56+08:00, and 20:05:00Z rolls over to 04:05 the next day.
        // 3930.000000 N becomes 39.5, 00815.000000 W becomes -8.25, and 3355.5 S becomes -33.925.
        // 30 knots × 1.852 is 55.56 km/h. The course 360.00 becomes 0.00. Names with commas or
        // quotes are quoted, with inner quotes doubled.
        QTest::newRow("UTC+8") << 8 * 3600
                               << header + "2021-06-11T20:34:56+08:00,2021-06-11T12:34:56Z,39.50000000,-8.25000000,55.56,"
                                           "359.50,\"front, day 1.MP4\"\n"
                                           "2021-06-11T20:34:57+08:00,2021-06-11T12:34:57Z,39.50100000,-8.25000000,0.00,"
                                           "0.00,\"front, day 1.MP4\"\n"
                                           "2021-06-12T04:05:00+08:00,2021-06-11T20:05:00Z,-33.92500000,18.42500000,"
                                           "18.52,180.00,\"say \"\"cheese\"\".MP4\"\n";
        // A half-hour offset: 12:34:56Z minus 3:30 is 09:04:56-03:30.
        QTest::newRow("UTC-3:30") << -(3 * 3600 + 1800)
                                  << header + "2021-06-11T09:04:56-03:30,2021-06-11T12:34:56Z,39.50000000,-8.25000000,"
                                              "55.56,359.50,\"front, day 1.MP4\"\n"
                                              "2021-06-11T09:04:57-03:30,2021-06-11T12:34:57Z,39.50100000,-8.25000000,"
                                              "0.00,0.00,\"front, day 1.MP4\"\n"
                                              "2021-06-11T16:35:00-03:30,2021-06-11T20:05:00Z,-33.92500000,18.42500000,"
                                              "18.52,180.00,\"say \"\"cheese\"\".MP4\"\n";
        // With no known zone, time_local is left empty while the UTC column is still filled.
        QTest::newRow("zone not known") << -1
                                        << header + ",2021-06-11T12:34:56Z,39.50000000,-8.25000000,55.56,359.50,"
                                                    "\"front, day 1.MP4\"\n"
                                                    ",2021-06-11T12:34:57Z,39.50100000,-8.25000000,0.00,0.00,"
                                                    "\"front, day 1.MP4\"\n"
                                                    ",2021-06-11T20:05:00Z,-33.92500000,18.42500000,18.52,180.00,"
                                                    "\"say \"\"cheese\"\".MP4\"\n";
    }
    void csvRows()
    {
        QFETCH(int, offset);
        QFETCH(QByteArray, expected);
        // Positions outside China (no datum shift) with round numbers;
        // a course of 360 is 0.
        LuTripTrack track;
        // The fixes' own times go into the UTC column in every row; only the local column depends
        // on the clock.
        track.addSegment(QStringLiteral("front, day 1.MP4"),
                         QByteArray("A20210611123456,3930.000000,N,00815.000000,W,30.00,359.50,0,0,0\n"
                                    "A20210611123457,3930.060000,N,00815.000000,W,0.00,360.00,0,0,0\n"));
        track.addSegment(QStringLiteral("say \"cheese\".MP4"),
                         QByteArray("A20210611200500,3355.500000,S,01825.500000,E,10.00,180.00,0,0,0\n"));
        // The clock as a trip derives it: the recorder's stamp against UTC.
        const QDateTime utc(QDate(2021, 6, 11), QTime(12, 34, 56), Qt::UTC);
        // derive() gets a recorder stamp `offset` seconds ahead of the UTC instant. That makes
        // local time equal UTC plus offset, so 8 * 3600 gives +08:00. A default LuRecorderClock
        // leaves the zone unknown.
        const LuRecorderClock clock =
            offset == -1 ? LuRecorderClock()
                         : LuRecorderClock::derive({utc.addSecs(offset), QDateTime(), utc, 0.0});
        QCOMPARE(LuCsvWriter::document(track, clock), expected);
    }
};

QTEST_GUILESS_MAIN(tst_LuTripExport)
#include "tst_LuTripExport.moc"
