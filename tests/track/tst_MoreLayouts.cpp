// The layouts read only when none of the player's own finds a track: each
// decoded by us and by exiftool on the same recording, with the same fixes;
// their malformed forms; and the player's own layouts keeping first place.
#include "ExiftoolPeer.h"
#include "GPSExtraction.h"
#include "LuGPSModel.h"
#include "LuPrintSink.h"
#include "RecordingFixture.h"

#include <QtTest>

using namespace Fixture;

namespace {
QString g_dir;

struct Result {
    int code = -99;
    QByteArray track;
    QByteArray layout;
    QString video;
};

Result extract(const Image &image, const QString &name)
{
    Result r;
    r.video = g_dir + QLatin1Char('/') + name;
    const QString track = r.video + QStringLiteral(".txt");
    QFile::remove(track);
    if (!image.write(r.video))
        qFatal("cannot write %s", qPrintable(r.video));
    r.code = extractGPSInfo(QFile::encodeName(r.video).constData(), QFile::encodeName(track).constData(),
                            trackKindForFileName(name));
    r.layout = lastTrackLayout();
    QFile f(track);
    if (f.open(QIODevice::ReadOnly))
        r.track = f.readAll();
    return r;
}

Result extractBytes(const QByteArray &bytes, const QString &name)
{
    Image img;
    img.append(bytes);
    return extract(img, name);
}

QList<QByteArray> lines(const QByteArray &track)
{
    QList<QByteArray> out = track.split('\n');
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

// Our 'A' lines against exiftool's fixes: as many, the same times, positions
// within 1e-6 degrees, speeds and courses within the line's 0.01.
void compareWithExiftool(const Result &r, const QString &extraction = QStringLiteral("-ee"))
{
    QString error;
    const QVector<ExiftoolPeer::Fix> peer = ExiftoolPeer::fixes(r.video, &error, extraction);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVector<LuGPSModel> ours;
    for (const QByteArray &line : lines(r.track)) {
        const LuGPSModel s(line.constData(), line.size());
        if (s.status() == 'A')
            ours.append(s);
    }
    QVERIFY(!ours.isEmpty());
    QCOMPARE(ours.size(), peer.size());
    for (int i = 0; i < ours.size(); ++i) {
        QCOMPARE(ours[i].timeText(), peer[i].time);
        QVERIFY2(qAbs(ours[i].wgsLatitude() - peer[i].latitude) < 1e-6,
                 qPrintable(QStringLiteral("fix %1: latitude %2 against %3")
                                .arg(i)
                                .arg(ours[i].wgsLatitude(), 0, 'f', 9)
                                .arg(peer[i].latitude, 0, 'f', 9)));
        QVERIFY2(qAbs(ours[i].wgsLongitude() - peer[i].longitude) < 1e-6,
                 qPrintable(QStringLiteral("fix %1: longitude %2 against %3")
                                .arg(i)
                                .arg(ours[i].wgsLongitude(), 0, 'f', 9)
                                .arg(peer[i].longitude, 0, 'f', 9)));
        if (peer[i].speedKmh >= 0)
            QVERIFY2(qAbs(double(ours[i].speedKnots()) * 1.852 - peer[i].speedKmh) <= 0.0051 * 1.852 + 1e-9,
                     qPrintable(QStringLiteral("fix %1: %2 knots against %3 km/h")
                                    .arg(i)
                                    .arg(double(ours[i].speedKnots()))
                                    .arg(peer[i].speedKmh)));
        if (peer[i].course >= 0)
            QVERIFY(qAbs(double(ours[i].course()) - peer[i].course) <= 0.0051);
    }
}

QVector<Fix> varied(int count)
{
    QVector<Fix> fixes = drive(count, 12.5);
    for (int i = 0; i < fixes.size(); ++i) {
        fixes[i].speed = 24.3f + float(i % 7);
        fixes[i].course = float((i * 37) % 360) + 0.25f;
    }
    return fixes;
}
}

class tst_MoreLayouts : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        LuPrintSink::setTarget(LuPrintSink::Drop);
        QVERIFY(m_dir.isValid());
        g_dir = m_dir.path();
    }

    // ---- NMEA logs in a "free" box or a "udat" box ---------------------------------
    void nmeaLogsAgreeWithExiftool_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QByteArray>("layout");
        QTest::addColumn<int>("noFixLines");
        QTest::newRow("free box, RMC and GGA") << 0 << QByteArray("nmea-free") << 0;
        QTest::newRow("free box, RMC only") << 1 << QByteArray("nmea-free") << 0;
        QTest::newRow("free box, south-west and no-fix seconds") << 2 << QByteArray("nmea-free") << 3;
        QTest::newRow("free box after a 64-bit mdat") << 3 << QByteArray("nmea-free") << 0;
        QTest::newRow("udat, sentences without time codes") << 4 << QByteArray("nmea-udat") << 0;
        QTest::newRow("udat, bracketed records") << 5 << QByteArray("nmea-udat") << 0;
    }
    void nmeaLogsAgreeWithExiftool()
    {
        QFETCH(int, form);
        QFETCH(QByteArray, layout);
        QFETCH(int, noFixLines);
        if (!ExiftoolPeer::available())
            QSKIP("exiftool is not installed");
        QVector<Fix> fixes = varied(40);
        NmeaLogOptions o;
        Image img;
        switch (form) {
        case 1:
            o.gga = false;
            img = nmeaFreeRecording(fixes, o);
            break;
        case 2:
            for (int i : {0, 17, 18})
                fixes[i].status = 'V';
            for (int i = 20; i < 40; ++i) {
                fixes[i].ns = 'S';
                fixes[i].ew = 'W';
            }
            img = nmeaFreeRecording(fixes);
            break;
        case 3:
            o.largeMdat = true;
            img = nmeaFreeRecording(fixes, o);
            break;
        case 4: {
            QByteArray text;
            for (const Fix &f : fixes)
                text += nmeaSentences(f, -1);
            img = udatRecording(text);
            break;
        }
        case 5: {
            QByteArray text;
            for (int i = 0; i < fixes.size(); ++i)
                text += bracketRecord(fixes[i], 30 + i, (i * 11) % 360) + "\n";
            img = udatRecording(text);
            break;
        }
        default:
            img = nmeaFreeRecording(fixes);
        }
        const Result r = extract(img, QStringLiteral("log.MP4"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.layout, layout);
        QCOMPARE(lines(r.track).size(), fixes.size());
        QCOMPARE(int(r.track.count("\nV") + (r.track.startsWith('V') ? 1 : 0)), noFixLines);
        compareWithExiftool(r);
    }

    void nmeaFreeBoxGValuesFollowTheTimeCodes()
    {
        // Fix i (time code start + i s) takes acceleration record 10 i
        // (time code 1000 i ms): X = 10 i, Y = -10 i, Z = 10 tenths of g,
        // 256 raw counts a g.
        const Result r = extract(nmeaFreeRecording(varied(5)), QStringLiteral("g.mov"));
        QCOMPARE(r.code, 0);
        const QList<QByteArray> l = lines(r.track);
        QCOMPARE(l.size(), 5);
        for (int i = 0; i < 5; ++i) {
            const LuGPSModel s(l[i].constData(), l[i].size());
            QCOMPARE(s.gsensorRawX(), 256 * i);
            QCOMPARE(s.gsensorRawY(), -256 * i);
            QCOMPARE(s.gsensorRawZ(), 256);
            QCOMPARE(s.gsensorZ(), 1.0f);
        }
        // Without the start time the records cannot be placed: no G values.
        QByteArray bytes = nmeaFreeRecording(varied(2)).bytes();
        bytes.replace("sttm", "xttm");
        const Result without = extractBytes(bytes, QStringLiteral("g.mov"));
        QCOMPARE(without.code, 0);
        QVERIFY(without.track.endsWith(",0,0,0\n"));
    }

    void theLayoutsTriedFirstKeepFirstPlace_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("layout");
        QTest::newRow("gps0 and a log free box") << "both.mov" << QByteArray("gps0");
        QTest::newRow("gps index and a log free box") << "both.mp4" << QByteArray("gps-index");
    }
    void theLayoutsTriedFirstKeepFirstPlace()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, layout);
        const QVector<Fix> fixes = drive(3);
        const Image own = layout == "gps0" ? gps0Recording(fixes) : gpsBoxRecording(fixes);
        QByteArray bytes = own.bytes();
        const QByteArray log = nmeaFreeRecording(varied(7)).bytes();
        const int free = log.indexOf("free") - 4;
        bytes += log.mid(free);
        const Result r = extractBytes(bytes, name);
        QCOMPARE(r.code, 0);
        QCOMPARE(r.layout, layout);
        QCOMPARE(lines(r.track).size(), 3);
        // The log alone is read.
        QCOMPARE(extractBytes(ftyp() + log.mid(free), name).layout, QByteArray("nmea-free"));
    }

    void malformedNmeaLogs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("lines");
        const QByteArray f = ftyp();
        const QByteArray good = nmeaSentences(Fix(), 1000);
        auto logFree = [&](const QByteArray &children) { return f + box("free", children); };
        const QByteArray sttm = box("sttm", be64(1000));
        QTest::newRow("free box whose first child is not a log box")
            << logFree(box("abcd", QByteArray(4, '\0')) + box("gps ", good)) << -1 << 0;
        QTest::newRow("free box too short for a child") << f + box("free", QByteArray(6, '\0')) << -1 << 0;
        QTest::newRow("gps box past the end of the free box")
            << logFree(sttm + box("gps ", good, 8 + good.size() + 100)) + box("skip", QByteArray(200, '\0')) << -1 << 0;
        QTest::newRow("free box past the end of the file, log whole")
            << f + box("free", sttm + box("gps ", good), 10000) << 0 << 1;
        QTest::newRow("log cut inside the sentence")
            << logFree(sttm + box("gps ", good.left(40))) << -1 << 0;
        QTest::newRow("child size 0") << logFree(sttm + be32(0) + "gps " + good) << -1 << 0;
        QTest::newRow("child size 1 without a 64-bit size") << logFree(sttm + be32(1) + "gps ") << -1 << 0;
        QTest::newRow("child size 4") << logFree(sttm + be32(4) + "gps " + good) << -1 << 0;
        QTest::newRow("empty gps box") << logFree(sttm + box("gps ", QByteArray())) << -1 << 0;
        QTest::newRow("3gf cut inside a record")
            << logFree(sttm + box("gps ", good) + box("3gf ", be32(0) + be16(5) + be16(5))) << 0 << 1;
        QTest::newRow("3gf end mark first")
            << logFree(sttm + box("gps ", good) + box("3gf ", be32(0xffffffff) + QByteArray(6, '\0'))) << 0 << 1;
        QTest::newRow("3gf before the log, huge values")
            << logFree(box("3gf ", be32(0) + be16(0x8000) + be16(0x7fff) + be16(0xffff)) + sttm + box("gps ", good))
            << 0 << 1;
        QTest::newRow("sttm shorter than its value") << logFree(box("sttm", be32(1)) + box("gps ", good)) << 0 << 1;
        QByteArray noisy = QByteArray(70000, 'x') + "$GPRMC,1" + QByteArray(3, '\0') + "\r\n$$$GPGGA,\n[999999999999999999999]";
        QTest::newRow("a line longer than a block, NUL bytes, broken sentences")
            << logFree(sttm + box("gps ", noisy + good)) << 0 << 1;
        QTest::newRow("sentence fields out of range")
            << logFree(sttm + box("gps ", "$GPRMC,999999999999999999.9,A,99999999999999999999.9,N,1.5,E," +
                                              QByteArray(400, '9') + ",,999999999999\r\n"))
            << 0 << 1;
        QTest::newRow("RMC without a date") << logFree(sttm + box("gps ", "$GPRMC,123456,A,3958.1,N,11623.4,E,1,2,\r\n"))
                                            << -1 << 0;
        QTest::newRow("GGA alone gives no fix")
            << logFree(sttm + box("gps ", "$GPGGA,123456,3958.1,N,11623.4,E,1,08,0.9,45.3,M,0,M,,\r\n")) << -1 << 0;
        QTest::newRow("udat of zeros") << f + box("udat", QByteArray(500, '\0')) << -1 << 0;
        QTest::newRow("udat bracketed record without accelerations")
            << f + box("udat", "210611123456[1][N][39581234][E][116234567][+00152][100][00140][C000000]\n") << -1 << 0;
        QTest::newRow("udat bracketed record after a digit")
            << f + box("udat", "7210611123456[1][N][39581234][E][116234567][+00152][100][00140][C000000]+001\n") << -1
            << 0;
    }
    void malformedNmeaLogs()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        QFETCH(int, lines);
        const Result r = extractBytes(bytes, QStringLiteral("bad.mp4"));
        QCOMPARE(r.code, code);
        QCOMPARE(int(r.track.count('\n')), lines);
        QVERIFY(!r.track.contains('\0') && !r.track.contains("nan") && !r.track.contains("inf"));
    }
};

QTEST_GUILESS_MAIN(tst_MoreLayouts)
#include "tst_MoreLayouts.moc"
