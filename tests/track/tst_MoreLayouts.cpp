// The layouts read only when none of the player's own finds a track: each
// decoded by us and by exiftool on the same recording, with the same fixes;
// their malformed forms; and the player's own layouts keeping first place.
#include "ExiftoolPeer.h"
#include "LuGPSModel.h"
#include "LuPrintSink.h"
#include "LuTrackReader.h"
#include "QuietLog.h"
#include "RecordingFixture.h"
#include "ScanBlockFixture.h"
#include "TsStreamFixture.h"

#include <QtTest>

#include <cmath>
#include <cstring>

using namespace Fixture;
using namespace ScanFixture;
Q_DECLARE_METATYPE(QVector<QByteArray>)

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
    const LuTrackReader::Result read =
        LuTrackReader().read(QFile::encodeName(r.video).constData(), LuTrackReader::kindForFileName(name));
    r.code = read.found() ? 0 : -1;
    r.layout = read.layoutName();
    r.track = QByteArray::fromStdString(read.text);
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

const double Kmh = 1.852; // km/h a knot: exiftool's speed unit for most layouts
const double MetresPerSecond = 1852.0 / 3600.0;

// Our 'A' lines against exiftool's fixes: as many, the same times, positions
// within 1e-6 degrees, speeds and courses within the line's 0.01. `speedUnit`
// is how many of exiftool's speed units make a knot; `noFixLinesToo` for layouts
// whose no-fix records exiftool shows too.
void compareWithExiftool(const Result &r, double speedUnit = Kmh, bool noFixLinesToo = false,
                         const QString &extraction = QStringLiteral("-ee"))
{
    QString error;
    const QVector<ExiftoolPeer::Fix> peer = ExiftoolPeer::fixes(r.video, &error, extraction);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVector<LuGPSModel> ours;
    for (const QByteArray &line : lines(r.track)) {
        const LuGPSModel s(line.constData(), line.size());
        if (s.status() == 'A' || noFixLinesToo)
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
        if (peer[i].speed >= 0)
            QVERIFY2(qAbs(double(ours[i].speedKnots()) - peer[i].speed / speedUnit) <= 0.0051,
                     qPrintable(QStringLiteral("fix %1: %2 knots against %3")
                                    .arg(i)
                                    .arg(double(ours[i].speedKnots()))
                                    .arg(peer[i].speed)));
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

// A top-level box the player's own walk of a box file stops at. Its "gps "
// index decoder, which takes the 80- and 112-byte forms whatever the file's
// name, then finds nothing, and the blocks are left to the decoder of the
// other freeGPS forms.
QByteArray walkStop()
{
    return box("free", QByteArray(8, '\0'));
}

// 30 fixes, the middle ten south and west.
QVector<Fix> crossing()
{
    QVector<Fix> fixes = varied(30);
    for (int i = 10; i < 20; ++i) {
        fixes[i].ns = 'S';
        fixes[i].ew = 'W';
    }
    return fixes;
}

}

class tst_MoreLayouts : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // One row of a table of malformed recordings: the extraction ends with
    // the row's result and number of lines, and no line carries a value
    // that is not a number.
    void malformed(const QString &name = QStringLiteral("bad.mp4"))
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        QFETCH(int, lines);
        const Result r = extractBytes(bytes, name);
        QCOMPARE(r.code, code);
        QCOMPARE(int(r.track.count('\n')), lines);
        QVERIFY(!r.track.contains("nan") && !r.track.contains("inf"));
    }

    // A transport stream's track: read as ts-streams, as many lines as the
    // row expects, the same fixes as exiftool -ee3.
    void tsStreamAgreesWithExiftool(const Result &r, int expectedLines)
    {
        QCOMPARE(r.code, 0);
        QCOMPARE(r.layout, QByteArray("ts-streams"));
        QCOMPARE(lines(r.track).size(), expectedLines);
        compareWithExiftool(r, Kmh, false, QStringLiteral("-ee3"));
    }

private slots:
    void initTestCase()
    {
        LuPrintSink::setTarget(LuPrintSink::Drop);
        QuietLog::install(); // the datum warnings of every sample read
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

    // ---- "gpmd" timed-metadata track ---------------------------------------------
    void gpmdAgreesWithExiftool_data()
    {
        QTest::addColumn<QVector<QByteArray>>("samples");
        QTest::addColumn<bool>("largeOffsets");
        QTest::addColumn<double>("speedUnit");
        QTest::addColumn<int>("noFixLines");
        QVector<QByteArray> gpmf;
        for (int i = 0; i < 30; ++i) {
            GpmfFix f;
            f.latitude += i * 1.3e-4;
            f.longitude -= i * 0.7e-4;
            f.speed = 5.5 + i * 0.25;
            f.time = QString::asprintf("2106111200%02d.%03d", i, (i * 37) % 1000).toLatin1();
            if (i >= 20) {
                f.latitude = -f.latitude;
                f.longitude = -f.longitude;
            }
            if (i == 3 || i == 4)
                f.fix = 0;
            gpmf.append(gpmfSample(f));
        }
        QTest::newRow("GPMF") << gpmf << false << MetresPerSecond << 2;
        QTest::newRow("GPMF, 64-bit chunk offsets") << gpmf << true << MetresPerSecond << 2;
        QVector<QByteArray> fmas;
        for (int i = 0; i < 30; ++i) {
            FmasFix f;
            f.second = i;
            f.latSixThousandths = (i * 211) % 6000;
            f.lonMinutes = (23 + i) % 60;
            f.mph = 20 + i;
            f.course = (i * 13) % 360;
            if (i % 7 == 0) {
                f.ns = 'S';
                f.ew = 'W';
            }
            fmas.append(fmasRecord(f));
        }
        QTest::newRow("FMAS records") << fmas << false << Kmh << 0;
        // Text records masked with 0xAA in the samples of a gpmd track.
        QVector<QByteArray> masked;
        QVector<Fix> fixes = varied(30);
        for (int i = 0; i < fixes.size(); ++i) {
            if (i % 5 == 2) {
                fixes[i].ns = 'S';
                fixes[i].ew = 'W';
            }
            masked.append(textGpsSample(TextGpsForm::Masked, fixes[i]));
        }
        QTest::newRow("masked text") << masked << false << Kmh << 0;
    }
    void gpmdAgreesWithExiftool()
    {
        QFETCH(QVector<QByteArray>, samples);
        QFETCH(bool, largeOffsets);
        QFETCH(double, speedUnit);
        QFETCH(int, noFixLines);
        if (!ExiftoolPeer::available())
            QSKIP("exiftool is not installed");
        const Result r = extract(metadataTrackRecording("meta", "gpmd", samples, QByteArray(), largeOffsets),
                                 QStringLiteral("telemetry.MP4"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.layout, QByteArray("gpmd"));
        QCOMPARE(lines(r.track).size(), samples.size());
        QCOMPARE(int(r.track.count("\nV") + (r.track.startsWith('V') ? 1 : 0)), noFixLines);
        compareWithExiftool(r, speedUnit, true);
    }

    void gpmdGValues()
    {
        // GPMF: the last ACCL row in m/s2 (981, -25, 12 hundredths), 256 a g.
        Result r = extract(metadataTrackRecording("meta", "gpmd", {gpmfSample(GpmfFix())}), QStringLiteral("g.mp4"));
        QCOMPARE(r.code, 0);
        QVERIFY2(r.track.endsWith(",256,-7,3\n"), r.track.constData());
        // FMAS: three floats in g.
        r = extract(metadataTrackRecording("meta", "gpmd", {fmasRecord(FmasFix())}), QStringLiteral("g.mp4"));
        QVERIFY2(r.track.endsWith(",-256,64,16\n"), r.track.constData());
    }

    void malformedGpmdTracks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("lines");
        const QByteArray good = gpmfSample(GpmfFix());
        const QByteArray file = metadataTrackRecording("meta", "gpmd", {good, good}).bytes();
        auto patched = [&](const char *box, int at, const QByteArray &value) {
            QByteArray b = file;
            b.replace(b.lastIndexOf(box) + 4 + at, value.size(), value); // the metadata track comes last
            return b;
        };
        QTest::newRow("whole") << file << 0 << 2;
        QTest::newRow("sample count beyond the size table") << patched("stsz", 8, be32(0x7fffffff)) << 0 << 2;
        QTest::newRow("no sample") << patched("stsz", 8, be32(0)) << -1 << 0;
        // The samples lie back to back: the first chunk holds them both.
        QTest::newRow("samples per chunk huge") << patched("stsc", 12, be32(0xffffffff)) << 0 << 2;
        QTest::newRow("first run starts at chunk 2") << patched("stsc", 8, be32(2)) << 0 << 1;
        QTest::newRow("chunk offsets beyond the file") << patched("stco", 8, be32(0xfffffff0)) << 0 << 1;
        QTest::newRow("chunk count huge") << patched("stco", 4, be32(0x7fffffff)) << 0 << 2;
        QTest::newRow("sample size huge") << patched("stsz", 12, be32(0x7ffffff0)) << 0 << 1;
        QTest::newRow("sample size 0") << patched("stsz", 12, be32(0)) << 0 << 1;
        QTest::newRow("one size for all, too large") << patched("stsz", 4, be32(100000)) << -1 << 0;
        QTest::newRow("cut inside the second sample") << file.left(file.indexOf("mdat") + 4 + good.size() + 100) << -1
                                                      << 0;
        QByteArray deep = gpmfItem("GPS5", 'l', 20, 1, QByteArray(20, '\1'));
        for (int i = 0; i < 100; ++i)
            deep = QByteArray("STRM") + char(0) + char(1) + be16(quint16(deep.size())) + deep;
        QTest::newRow("containers 100 deep") << metadataTrackRecording("meta", "gpmd", {deep}).bytes() << -1 << 0;
        const QByteArray zeroScale = gpmfItem("GPSU", 'c', 16, 1, "210611120000.000") +
            gpmfItem("SCAL", 'l', 4, 1, be32(0)) + gpmfItem("GPS5", 'l', 20, 2, QByteArray(40, '\7'));
        QTest::newRow("scale 0") << metadataTrackRecording("meta", "gpmd", {zeroScale}).bytes() << 0 << 1;
        const QByteArray narrow = gpmfItem("GPSU", 'c', 16, 1, "210611120000.000") +
            gpmfItem("GPS5", 'l', 8, 3, QByteArray(24, '\7'));
        QTest::newRow("GPS5 rows narrower than five values") << metadataTrackRecording("meta", "gpmd", {narrow}).bytes()
                                                             << -1 << 0;
        QByteArray pastSample = gpmfItem("GPSU", 'c', 16, 1, "210611120000.000") + "GPS5" + 'l' + char(20) + be16(900);
        QTest::newRow("item past its sample") << metadataTrackRecording("meta", "gpmd", {pastSample}).bytes() << -1
                                              << 0;
        const QByteArray badTime = gpmfItem("GPSU", 'c', 8, 1, "2106xx12") + gpmfItem("GPS5", 'l', 20, 1, QByteArray(20, 1));
        QTest::newRow("GPSU not digits") << metadataTrackRecording("meta", "gpmd", {badTime}).bytes() << -1 << 0;
        QTest::newRow("FMAS shorter than a record")
            << metadataTrackRecording("meta", "gpmd", {fmasRecord(FmasFix()).left(159)}).bytes() << -1 << 0;
        QByteArray noFix = fmasRecord(FmasFix());
        noFix[120] = 'V';
        QTest::newRow("FMAS without its fix mark") << metadataTrackRecording("meta", "gpmd", {noFix}).bytes() << -1 << 0;
        QTest::newRow("another format") << metadataTrackRecording("meta", "gpmx", {good}).bytes() << -1 << 0;
        // Offsets that would pass 2^63 as the samples of a chunk add up.
        QByteArray far = metadataTrackRecording("meta", "gpmd", {good, good}, QByteArray(), true).bytes();
        far.replace(far.lastIndexOf("co64") + 4 + 8, 8, be64(0x7fffffffffffff00ull));
        far.replace(far.lastIndexOf("stsc") + 4 + 12, 4, be32(2));
        QTest::newRow("64-bit chunk offset near the largest") << far << -1 << 0;
        // 2^32 - 1 samples of one byte in each chunk: the samples past the
        // end of the file are passed over a chunk at a time, not one by one.
        QByteArray countless = patched("stsz", 4, be32(1) + be32(0xffffffff));
        countless.replace(countless.lastIndexOf("stsc") + 4 + 12, 4, be32(0xffffffff));
        QTest::newRow("4 billion one-byte samples a chunk") << countless << -1 << 0;
    }
    void malformedGpmdTracks() { malformed(); }

    // ---- freeGPS blocks of other forms behind a "gps " index ----------------------
    void freeGpsBlocksAgreeWithExiftool_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<bool>("noFix");
        QTest::newRow("masked text") << int(FreeGpsForm::MaskedText) << false;
        QTest::newRow("NMEA text, no-fix seconds") << int(FreeGpsForm::NmeaText) << true;
        QTest::newRow("80-byte record, no-fix seconds") << int(FreeGpsForm::Record80) << true;
        QTest::newRow("fix at 60") << int(FreeGpsForm::FixAt60) << false;
        QTest::newRow("shifted RMC text") << int(FreeGpsForm::ShiftedRmc) << false;
        QTest::newRow("fix at 64") << int(FreeGpsForm::FixAt64) << false;
        QTest::newRow("112-byte record with doubles, no-fix seconds") << int(FreeGpsForm::Record112) << true;
    }
    void freeGpsBlocksAgreeWithExiftool()
    {
        QFETCH(int, form);
        QFETCH(bool, noFix);
        if (!ExiftoolPeer::available())
            QSKIP("exiftool is not installed");
        QVector<Fix> fixes = crossing();
        for (Fix &f : fixes)
            f.speed = float(std::lround(f.speed * 1.852f)) / 1.852f; // whole km/h for the text forms
        if (noFix)
            fixes[4].status = fixes[25].status = 'V';
        QVector<QByteArray> blocks;
        for (const Fix &f : fixes)
            blocks.append(freeGpsBlock(FreeGpsForm(form), f));
        const Result r = extract(freeGpsIndexRecording(blocks, walkStop()), QStringLiteral("blocks.MOV"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.layout, QByteArray("freegps-index"));
        QCOMPARE(lines(r.track).size(), fixes.size());
        QCOMPARE(int(r.track.count("\nV") + (r.track.startsWith('V') ? 1 : 0)), noFix ? 2 : 0);
        compareWithExiftool(r);
    }

    void freeGpsBlockGValues_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QByteArray>("g");
        // Hundredths of g; raw counts; counts after 8 bytes exiftool reads as
        // the first two; thousandths of g.
        QTest::newRow("masked text") << int(FreeGpsForm::MaskedText) << QByteArray(",31,-8,61\n");
        QTest::newRow("NMEA text") << int(FreeGpsForm::NmeaText) << QByteArray(",12,-3,1024\n");
        QTest::newRow("80-byte record") << int(FreeGpsForm::Record80) << QByteArray(",0,0,12\n");
        QTest::newRow("fix at 64") << int(FreeGpsForm::FixAt64) << QByteArray(",3,-1,262\n");
    }
    void freeGpsBlockGValues()
    {
        QFETCH(int, form);
        QFETCH(QByteArray, g);
        const Result r =
            extract(freeGpsIndexRecording({freeGpsBlock(FreeGpsForm(form), Fix())}, walkStop()), QStringLiteral("g.mov"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.layout, QByteArray("freegps-index"));
        QVERIFY2(r.track.endsWith(g), r.track.constData());
    }

    void playerRecordsBehindTheIndexWhateverTheName()
    {
        // The player's own 112-byte records: its index decoder reads them
        // under any name, G values included. Where its walk stops before the
        // index, the decoder of the other forms gives the same fixes.
        const QVector<Fix> fixes = drive(6);
        QVector<QByteArray> blocks;
        for (const Fix &f : fixes)
            blocks.append(be32(16 + 112) + "freeGPS " + be32(0) + oldRecord(f));
        const Result mp4 = extract(freeGpsIndexRecording(blocks), QStringLiteral("own.MP4"));
        const Result mov = extract(freeGpsIndexRecording(blocks), QStringLiteral("own.MOV"));
        const Result other = extract(freeGpsIndexRecording(blocks, walkStop()), QStringLiteral("own.MOV"));
        QCOMPARE(mp4.layout, QByteArray("gps-index"));
        QCOMPARE(mov.layout, QByteArray("gps-index"));
        QCOMPARE(mov.track, mp4.track);
        QVERIFY(mp4.track.contains(",12,-3,1024\n"));
        QCOMPARE(other.layout, QByteArray("freegps-index"));
        QCOMPARE(lines(other.track).size(), lines(mp4.track).size());
        for (int i = 0; i < fixes.size(); ++i) {
            const LuGPSModel a(lines(mp4.track)[i].constData()), b(lines(other.track)[i].constData());
            QCOMPARE(a.wgsPointText(), b.wgsPointText());
            QCOMPARE(a.dateTime(), b.dateTime());
            QCOMPARE(a.speedKnots(), b.speedKnots());
        }
    }

    void malformedFreeGpsIndexes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("lines");
        const QByteArray block = freeGpsBlock(FreeGpsForm::Record112, Fix());
        const QByteArray file = freeGpsIndexRecording({block, block}, walkStop()).bytes();
        const int entries = file.lastIndexOf("gps ") + 4 + 8;
        auto entry = [&](int i, quint32 at, quint32 size) {
            QByteArray b = file;
            b.replace(entries + 8 * i, 8, be32(at) + be32(size));
            return b;
        };
        QTest::newRow("whole") << file << 0 << 2;
        QTest::newRow("count beyond the box") << QByteArray(file).replace(entries - 4, 4, be32(0xffffffff)) << 0 << 2;
        QTest::newRow("block beyond the file") << entry(0, 0xfffffff0, 168) << 0 << 1;
        QTest::newRow("block size past the end of the file") << entry(0, quint32(file.indexOf("freeGPS") - 4), 0x7fffffff)
                                                           << 0 << 1;
        QTest::newRow("block shorter than a form") << entry(1, quint32(file.lastIndexOf("freeGPS") - 4), 91) << 0 << 1;
        QTest::newRow("block size 0") << entry(1, quint32(file.lastIndexOf("freeGPS") - 4), 0) << 0 << 1;
        QTest::newRow("index without its header") << ftyp() + box("moov", box("gps ", QByteArray(6, '\0'))) << -1 << 0;
        QTest::newRow("block without the signature")
            << freeGpsIndexRecording({QByteArray(block).replace(4, 8, "freeGPX ")}, walkStop()).bytes() << -1 << 0;
        QByteArray masked = freeGpsBlock(FreeGpsForm::MaskedText, Fix());
        QTest::newRow("masked text cut short")
            << freeGpsIndexRecording({masked.left(60)}, walkStop()).bytes() << -1 << 0;
        masked[18 + 40] = char('x' ^ 0xaa);
        QTest::newRow("masked text with a letter in the latitude")
            << freeGpsIndexRecording({masked}, walkStop()).bytes() << -1 << 0;
        QByteArray noDate = freeGpsBlock(FreeGpsForm::Record112, Fix());
        noDate[72] = 'V';
        noDate.replace(64, 4, le32(13));
        QTest::newRow("no-fix record with month 13") << freeGpsIndexRecording({noDate}, walkStop()).bytes() << -1 << 0;
        QByteArray nan = freeGpsBlock(FreeGpsForm::Record80, Fix());
        nan.replace(0x2c, 8, QByteArray("\0\0\xc0\x7f\0\0\x80\x7f", 8));
        QTest::newRow("not-a-number positions") << freeGpsIndexRecording({nan}, walkStop()).bytes() << 0 << 1;
    }
    // Behind a box the player's own walk stops at: its index decoder would
    // read the 112-byte records first, whatever the name.
    void malformedFreeGpsIndexes() { malformed(QStringLiteral("bad.mov")); }

    // ---- freeGPS blocks that no index points at ------------------------------------
    void scannedFreeGpsBlocksAgreeWithExiftool_data()
    {
        QTest::addColumn<int>("form");
        QTest::newRow("doubles, fix at 60") << int(ScanForm::Doubles60);
        QTest::newRow("1e-7 degrees, IQS") << int(ScanForm::Iqs72);
        QTest::newRow("floats, fix at 72") << int(ScanForm::Floats72);
        QTest::newRow("floats, fix at 60") << int(ScanForm::Floats60);
        QTest::newRow("doubles, fix at 28") << int(ScanForm::Doubles28);
        QTest::newRow("big-endian record") << int(ScanForm::BigEndian);
    }
    void scannedFreeGpsBlocksAgreeWithExiftool()
    {
        QFETCH(int, form);
        if (!ExiftoolPeer::available())
            QSKIP("exiftool is not installed");
        QVector<Fix> fixes = crossing();
        for (Fix &f : fixes)
            f.speed = float(std::lround(f.speed * 1.852f)) / 1.852f; // whole km/h: the cm/s forms keep it
        QVector<QByteArray> blocks;
        for (const Fix &f : fixes)
            blocks.append(scanBlock(ScanForm(form), f));
        const Result r = extract(scannedBlocksRecording(blocks), QStringLiteral("scanned.MOV"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.layout, QByteArray("freegps-scan"));
        QCOMPARE(lines(r.track).size(), fixes.size());
        compareWithExiftool(r);
    }

    // The ring buffer, once and wrapped around, agrees with exiftool: one new
    // record a block, found after the one taken last, or in the first slot.
    void scannedRingBufferAgreesWithExiftool()
    {
        if (!ExiftoolPeer::available())
            QSKIP("exiftool is not installed");
        QVector<Fix> fixes = varied(34);
        for (int i = 10; i < 20; ++i) {
            fixes[i].ns = 'S';
            fixes[i].ew = 'W';
        }
        const Result r = extract(scannedBlocksRecording(ringBufferBlocks(fixes)), QStringLiteral("ring.MOV"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.layout, QByteArray("freegps-scan"));
        QCOMPARE(lines(r.track).size(), fixes.size());
        compareWithExiftool(r);
    }

    // Where the scan finds blocks, and where it gives up, as exiftool does:
    // both read the same number of fixes from each recording.
    void scanFindsWhatExiftoolFinds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("fixes");
        const QVector<Fix> fixes = varied(4);
        QVector<QByteArray> blocks;
        for (const Fix &f : fixes)
            blocks.append(scanBlock(ScanForm::Doubles60, f));
        // exiftool searches 611 steps of 32 KiB for the first block.
        ScanLayout late;
        late.firstBlockAt = 611 * 32768 - 11;
        ScanLayout early;
        early.firstBlockAt = 611 * 32768 - 12;
        ScanLayout noTrack;
        noTrack.videoTrack = false; // every byte is searched
        ScanLayout odd;
        odd.firstBlockAt = 12345; // not on a 32 KiB boundary
        QTest::newRow("blocks one after the other") << scannedBlocksRecording(blocks).bytes() << 4;
        QTest::newRow("first block a byte past 20 MB") << scannedBlocksRecording(blocks, late).bytes() << 0;
        QTest::newRow("first block just within 20 MB") << scannedBlocksRecording(blocks, early).bytes() << 4;
        QTest::newRow("no sample tables") << scannedBlocksRecording(blocks, noTrack).bytes() << 4;
        QTest::newRow("blocks off the 32 KiB grid") << scannedBlocksRecording(blocks, odd).bytes() << 4;
        // Short blocks close together at the end of the file: the scan holds
        // two steps' worth, takes one block from what it holds at each
        // step, and ends when a read finds the end of the file (2 of 30).
        QVector<QByteArray> small;
        for (const Fix &f : varied(30))
            small.append(scanBlock(ScanForm::Doubles60, f, 256));
        ScanLayout close;
        close.videoBytes = 1000;
        // Less than a step of media data left after a block: the scan ends.
        QVector<QByteArray> tail = blocks;
        tail[3] = scanBlock(ScanForm::Doubles60, fixes[3], 0x4000);
        ScanLayout tailLayout;
        tailLayout.videoBytesAfter = {40000, 40000, 1000, 1000};
        QTest::newRow("a block in the last 32 KiB") << scannedBlocksRecording(tail, tailLayout).bytes() << 3;
        QTest::newRow("short blocks close together") << scannedBlocksRecording(small, close).bytes() << 2;
        QVector<QByteArray> zero = blocks;
        zero[1].replace(0, 4, be32(0)); // size 0: skipped as 12 bytes, its fix not read
        QTest::newRow("a block of size 0") << scannedBlocksRecording(zero).bytes() << 3;
        // A ring buffer of 52-byte records in which neither we nor exiftool
        // find a valid record (every minute deciphers to 255).
        QVector<QByteArray> atc = blocks;
        atc[2].replace(0x45, 3, "ATC");
        for (int record = 0x30; record + 52 <= atc[2].size(); record += 52)
            atc[2][record + 0x14] = '\xff';
        QTest::newRow("an enciphered block") << scannedBlocksRecording(atc).bytes() << 3;
    }
    void scanFindsWhatExiftoolFinds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, fixes);
        if (!ExiftoolPeer::available())
            QSKIP("exiftool is not installed");
        const Result r = extractBytes(bytes, QStringLiteral("scan.mov"));
        QCOMPARE(int(r.track.count('\n')), fixes);
        QCOMPARE(r.code, fixes > 0 ? 0 : -1);
        QString error;
        QCOMPARE(ExiftoolPeer::fixes(r.video, &error).size(), fixes);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        if (fixes > 0)
            compareWithExiftool(r);
    }

    void scannedBlockGValues()
    {
        // Thousandths of g in the three forms that carry them.
        for (ScanForm form : {ScanForm::Doubles60, ScanForm::Floats60, ScanForm::Doubles28}) {
            const Result r = extract(scannedBlocksRecording({scanBlock(form, Fix())}), QStringLiteral("g.mov"));
            QCOMPARE(r.code, 0);
            QVERIFY2(r.track.endsWith(",3,-1,262\n"), r.track.constData());
        }
    }

    void malformedScannedBlocks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("lines");
        const QVector<QByteArray> two = {scanBlock(ScanForm::Doubles60, Fix()), scanBlock(ScanForm::Floats72, Fix())};
        const QByteArray file = scannedBlocksRecording(two).bytes();
        const int second = file.lastIndexOf("freeGPS ") - 4;
        auto withSize = [&](int at, quint32 size) { return QByteArray(file).replace(at, 4, be32(size)); };
        QTest::newRow("whole") << file << 0 << 2;
        QTest::newRow("cut inside the second block") << file.left(second + 100) << 0 << 1;
        QTest::newRow("cut after the first signature") << file.left(file.indexOf("freeGPS ") + 8) << -1 << 0;
        QTest::newRow("block size past the end of the file") << withSize(second, 0xfffffff0) << 0 << 1;
        QTest::newRow("block size 0") << withSize(second, 0) << 0 << 1;
        QTest::newRow("block size 1 (no longer a signature)") << withSize(second, 1) << 0 << 1;
        QTest::newRow("block size 256, its form needing less") << withSize(second, 256) << 0 << 2;
        QTest::newRow("first block's size covering the second") << withSize(second - 40000 - 0x8000, 0x8000 + 40000 + 8)
                                                                << 0 << 1;
        QByteArray month = file;
        month.replace(file.indexOf("freeGPS ") - 4 + 116, 4, le32(13));
        QTest::newRow("month 13") << month << 0 << 1;
        QByteArray hour = file;
        hour.replace(second + 48, 4, le32(-1));
        QTest::newRow("hour 4294967295") << hour << 0 << 1;
        QByteArray nan = file;
        nan.replace(file.indexOf("freeGPS ") - 4 + 64, 8, QByteArray("\0\0\0\0\0\0\xf8\x7f", 8));
        QTest::newRow("latitude not a number") << nan << 0 << 1;
        const int m = file.indexOf("mdat") - 4;
        QTest::newRow("mdat size 0 (to the end)") << QByteArray(file).replace(m, 4, be32(0)).left(file.indexOf("moov") - 4)
                                                  << 0 << 2;
        // The 64-bit size then comes from the first block's head: the media
        // data starts after it, and only the second block is found.
        QTest::newRow("mdat size 1") << QByteArray(file).replace(m, 4, be32(1)) << 0 << 1;
        QTest::newRow("mdat size 7") << QByteArray(file).replace(m, 4, be32(7)) << -1 << 0;
        QTest::newRow("mdat size past the end") << QByteArray(file).replace(m, 4, be32(0x7fffffff)) << 0 << 2;
        QTest::newRow("mdat shorter than a step") << ftyp() + box("mdat", two[0].left(200)) << -1 << 0;
        QTest::newRow("sample table counts past the end")
            << QByteArray(file).replace(file.indexOf("stsz") + 12, 4, be32(0x7fffffff)) << 0 << 2;
        QTest::newRow("signatures every 12 bytes")
            << ftyp() + box("mdat", QByteArray("\0\0\0\0freeGPS ", 12).repeated(10000)) << -1 << 0;
    }
    void malformedScannedBlocks() { malformed(QStringLiteral("bad.mov")); }

    void olderLayoutsKeepFirstPlaceOverScannedBlocks()
    {
        // A "gps0" box, or an index of freeGPS blocks, beside blocks the scan
        // would find: the older layout's track.
        const QVector<Fix> fixes = drive(3);
        QByteArray scanned = scannedBlocksRecording({scanBlock(ScanForm::Doubles60, Fix()),
                                                     scanBlock(ScanForm::Doubles60, Fix())}).bytes();
        const Result gps0 = extractBytes(scanned + box("gps0", gps0Records(fixes)), QStringLiteral("both.mov"));
        QCOMPARE(gps0.layout, QByteArray("gps0"));
        QCOMPARE(lines(gps0.track).size(), 3);
        QByteArray indexed = freeGpsIndexRecording({freeGpsBlock(FreeGpsForm::NmeaText, Fix())}).bytes();
        const Result index = extractBytes(indexed + scanned.mid(scanned.indexOf("mdat") - 4), QStringLiteral("both2.mov"));
        QCOMPARE(index.layout, QByteArray("freegps-index"));
        QCOMPARE(lines(index.track).size(), 1);
    }

    // ---- the other "gps0"/"gsen" layouts -------------------------------------------
    void gps0VariantsAgreeWithExiftool_data()
    {
        QTest::addColumn<bool>("trailer");
        QTest::addColumn<QByteArray>("layout");
        QTest::newRow("gps0 box of 32-byte records") << false << QByteArray("gps0-32");
        QTest::newRow("RIFF trailer") << true << QByteArray("riff-trailer");
    }
    void gps0VariantsAgreeWithExiftool()
    {
        QFETCH(bool, trailer);
        QFETCH(QByteArray, layout);
        if (!ExiftoolPeer::available())
            QSKIP("exiftool is not installed");
        QVector<Fix> fixes = varied(40);
        for (int i = 0; i < fixes.size(); ++i) {
            // Whole km/h, whole knots and courses in steps of 2, as stored.
            fixes[i].speed = trailer ? float(20 + i) : float((30 + i) / 1.852);
            fixes[i].course = float((i * 14) % 360);
            if (i % 5 == 2) {
                fixes[i].ns = 'S';
                fixes[i].ew = 'W';
            }
        }
        const Result r = extract(trailer ? riffTrailerRecording(fixes) : gps0Records32Recording(fixes),
                                 QStringLiteral("aux.MOV"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.layout, layout);
        QCOMPARE(lines(r.track).size(), fixes.size());
        compareWithExiftool(r);
    }

    void gps0VariantGValues()
    {
        // 32-byte records: five "gsen" records a fix, fix i takes record 5 i
        // (5 i, -5 i, 16 sixteenths: 16 raw counts a sixteenth).
        Result r = extract(gps0Records32Recording(drive(4)), QStringLiteral("g.mov"));
        QList<QByteArray> l = lines(r.track);
        QCOMPARE(l.size(), 4);
        for (int i = 0; i < 4; ++i)
            QVERIFY2(l[i].endsWith(QString::asprintf(",%d,%d,256", 80 * i, -80 * i).toLatin1()), l[i].constData());
        // RIFF trailer: the "gsen" record at the fix's time (5 i at 1000 i
        // ms), 24ths of g.
        r = extract(riffTrailerRecording(drive(4)), QStringLiteral("g.mov"));
        l = lines(r.track);
        QCOMPARE(l.size(), 4);
        for (int i = 0; i < 4; ++i) {
            const int raw = int(std::lround(5 * i * 256.0 / 24));
            QVERIFY2(l[i].endsWith(QString::asprintf(",%d,%d,256", raw, -raw).toLatin1()), l[i].constData());
        }
    }

    void malformedGps0Variants_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("lines");
        const QByteArray riff = riffTrailerRecording(drive(3)).bytes();
        const int gps0 = riff.lastIndexOf("gps0");
        auto riffWith = [&](int at, const QByteArray &value) {
            QByteArray b = riff;
            b.replace(at, value.size(), value);
            return b;
        };
        QTest::newRow("RIFF trailer whole") << riff << 0 << 3;
        // As exiftool reads it: the last record only when bytes follow it.
        QTest::newRow("RIFF trailer without bytes after the records")
            << riffTrailerRecording(drive(3), 0).bytes() << 0 << 2;
        QTest::newRow("RIFF chunk length past the end") << riffWith(gps0 + 4, le32(0x1000000)) << -1 << 0;
        QTest::newRow("RIFF chunk length huge") << riffWith(gps0 + 4, le32(0x7fffffff)) << -1 << 0;
        QTest::newRow("RIFF record without its mark") << riffWith(gps0 + 8 + 40, "XXXX") << 0 << 1;
        QTest::newRow("RIFF record with not-a-number latitude")
            << riffWith(gps0 + 8 + 4, QByteArray("\0\0\0\0\0\0\xf8\x7f", 8)) << -1 << 0;
        QTest::newRow("RIFF trailer cut inside the gsen chunk") << riff.left(riff.size() - 30) << 0 << 3;
        QTest::newRow("RIFF trailer cut inside a gps0 record") << riff.left(gps0 + 8 + 50) << -1 << 0;
        QTest::newRow("RIFF tag that is not a word") << riffWith(riff.lastIndexOf("gpsa"), "gp\x01a") << -1 << 0;
        const QByteArray g32 = gps0Records32Recording(drive(3)).bytes();
        const int box32 = g32.lastIndexOf("gps0") + 4;
        QByteArray farAway = g32;
        farAway.replace(box32 + 32, 8, leDouble(1e6));
        QTest::newRow("32-byte record out of range") << farAway << 0 << 2;
        QTest::newRow("32-byte records, gsen cut short") << g32.left(g32.size() - 10) << 0 << 3;
        QByteArray badDate = g32;
        badDate[box32 + 23] = 13;
        QTest::newRow("32-byte record with month 13") << badDate << 0 << 2;
        QTest::newRow("32-byte records, box shorter than a record")
            << ftyp() + box("gps0", QByteArray(31, '\1')) << -1 << 0;
    }
    void malformedGps0Variants() { malformed(QStringLiteral("bad.mov")); }

    // ---- GPS as text samples -------------------------------------------------------
    void textTracksAgreeWithExiftool_data()
    {
        QTest::addColumn<int>("form");
        QTest::newRow("NMEA") << int(TextGpsForm::Nmea);
        QTest::newRow("NMEA without the dollar") << int(TextGpsForm::NmeaWithoutDollar);
        QTest::newRow("$G and $GS") << int(TextGpsForm::DollarG);
        QTest::newRow("masked binary text") << int(TextGpsForm::Masked);
        QTest::newRow("comma record") << int(TextGpsForm::Comma);
        QTest::newRow("substitution cipher") << int(TextGpsForm::Substituted);
        QTest::newRow("shifted text") << int(TextGpsForm::Shifted);
        QTest::newRow("PNDM samples in a subtitle track, time from the creation date") << int(TextGpsForm::Pndm);
    }
    void textTracksAgreeWithExiftool()
    {
        QFETCH(int, form);
        if (!ExiftoolPeer::available())
            QSKIP("exiftool is not installed");
        QVector<Fix> fixes = varied(30);
        QVector<QByteArray> samples;
        for (int i = 0; i < fixes.size(); ++i) {
            if (i % 4 == 1) {
                fixes[i].ns = 'S';
                fixes[i].ew = 'W';
            }
            samples.append(textGpsSample(TextGpsForm(form), fixes[i]));
        }
        const bool pndm = TextGpsForm(form) == TextGpsForm::Pndm;
        // 2021-06-08 12:26:40 as seconds since 1904.
        const Image img = pndm ? metadataTrackRecording("sbtl", "tx3g", samples, QByteArray(), false, 3706000000u)
                               : metadataTrackRecording("text", "text", samples);
        const Result r = extract(img, QStringLiteral("subtitles.mov"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.layout, QByteArray("text-track"));
        QCOMPARE(lines(r.track).size(), fixes.size());
        if (pndm)
            QVERIFY(r.track.startsWith("A20210608122640,") && lines(r.track).last().startsWith("A20210608122709,"));
        compareWithExiftool(r);
    }

    void malformedTextTracks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("lines");
        const QByteArray nmea = textGpsSample(TextGpsForm::Nmea, Fix());
        auto text = [](const QVector<QByteArray> &samples) {
            return metadataTrackRecording("text", "text", samples).bytes();
        };
        QTest::newRow("whole") << text({nmea, nmea}) << 0 << 2;
        QTest::newRow("empty samples and a bare length") << text({QByteArray(), be16(0), nmea}) << 0 << 1;
        QTest::newRow("masked text shorter than 282 bytes")
            << text({textGpsSample(TextGpsForm::Masked, Fix()).left(281)}) << -1 << 0;
        QByteArray masked = textGpsSample(TextGpsForm::Masked, Fix());
        masked[40] = char('?' ^ 0xaa);
        QTest::newRow("masked latitude not digits") << text({masked}) << -1 << 0;
        QTest::newRow("$G with a broken date") << text({"$G:2021-0x-11 12:00:00-N1.5-E2.5-S10"}) << -1 << 0;
        QTest::newRow("$G without speed") << text({"$G:2021-06-11 12:00:00-N1.5-E2.5-S"}) << -1 << 0;
        QTest::newRow("comma record cut short") << text({"A,110621,1234"}) << -1 << 0;
        QTest::newRow("comma record of nan and 1e999")
            << text({"A,110621,123456.0,nan,N,1e999,E,1e999,331.0M,+01.84,-09.80,-00.61;"}) << -1 << 0;
        QTest::newRow("comma record without hemispheres") << text({"A,110621,123456.0,3958.1,X,11623.4,Y,1.0"}) << -1
                                                          << 0;
        QTest::newRow("cipher ending without its sentence") << text({"ABCDEFG*5A~"}) << -1 << 0;
        QTest::newRow("shifted text of one byte") << text({QByteArray("\0x\n", 3)}) << -1 << 0;
        QTest::newRow("RMC with month 13") << text({"$GPRMC,120000.00,A,3958.1,N,11623.4,E,1,2,111321,,,A*00"}) << -1
                                           << 0;
        QTest::newRow("PNDM without a creation date")
            << metadataTrackRecording("sbtl", "tx3g", {textGpsSample(TextGpsForm::Pndm, Fix())}).bytes() << -1 << 0;
        QTest::newRow("PNDM cut short")
            << metadataTrackRecording("sbtl", "tx3g", {textGpsSample(TextGpsForm::Pndm, Fix()).left(15)}, QByteArray(),
                                      false, 3706000000u)
                   .bytes()
            << -1 << 0;
        QTest::newRow("text in a video track") << metadataTrackRecording("vide", "avc1", {nmea}).bytes() << -1 << 0;
    }
    void malformedTextTracks() { malformed(QStringLiteral("bad.mov")); }

    // ---- camm camera metadata ------------------------------------------------------
    void cammAgreesWithExiftool_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("gpsEpoch");
        QTest::newRow("type 6, GPS epoch") << 6 << true;
        QTest::newRow("type 6, Unix epoch near the creation date") << 6 << false;
        QTest::newRow("type 5, time from the creation date") << 5 << false;
    }
    void cammAgreesWithExiftool()
    {
        QFETCH(int, type);
        QFETCH(bool, gpsEpoch);
        if (!ExiftoolPeer::available())
            QSKIP("exiftool is not installed");
        const quint32 created = 3706000000u; // 2021-06-08 12:26:40 since 1904
        const double unixCreated = double(created) - 2082844800.0;
        QVector<Fix> fixes = varied(25);
        QVector<QByteArray> samples;
        for (int i = 0; i < fixes.size(); ++i) {
            if (i % 6 == 3) {
                fixes[i].ns = 'S';
                fixes[i].ew = 'W';
            }
            const double time = unixCreated + 3600.5 + i - (gpsEpoch ? 315964800.0 : 0.0);
            samples.append(cammRecord(3, fixes[i]) + cammRecord(type, fixes[i], time));
        }
        const Result r = extract(metadataTrackRecording("camm", "camm", samples, QByteArray(), false, created),
                                 QStringLiteral("camera.mp4"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.layout, QByteArray("camm"));
        QCOMPARE(lines(r.track).size(), fixes.size());
        QVERIFY(r.track.startsWith(type == 6 ? "A20210608132640," : "A20210608122640,"));
        // G values from the type 3 record: 12, -3, 1024 raw counts.
        QVERIFY(r.track.endsWith(",12,-3,1024\n"));
        compareWithExiftool(r);
        if (type == 6) {
            // Speed and course from the velocities east and north.
            const LuGPSModel s(lines(r.track)[7].constData());
            QVERIFY(qAbs(s.speedKnots() - fixes[7].speed) < 0.01);
            QVERIFY(qAbs(s.course() - fixes[7].course) < 0.01);
        }
    }

    void malformedCammTracks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("lines");
        auto camm = [](const QVector<QByteArray> &samples, quint32 c = 3706000000u) {
            return metadataTrackRecording("camm", "camm", samples, QByteArray(), false, c).bytes();
        };
        const QByteArray six = cammRecord(6, Fix(), 1.6e9);
        QTest::newRow("whole") << camm({six, six}) << 0 << 2;
        QTest::newRow("record cut short") << camm({six.left(59)}) << -1 << 0;
        // Little-endian type fields: 9 (unknown), 0 (variable size), 1 (12 bytes).
        QTest::newRow("unknown type first") << camm({QByteArray("\0\0\x09\0", 4) + six}) << -1 << 0;
        QTest::newRow("type 0 ends the sample") << camm({QByteArray(24, '\0') + six}) << -1 << 0;
        QTest::newRow("position after other records")
            << camm({cammRecord(3, Fix()) + QByteArray("\0\0\x01\0", 4) + QByteArray(8, '\0') + six}) << 0 << 1;
        QByteArray nanTime = six;
        nanTime.replace(4, 8, QByteArray("\0\0\0\0\0\0\xf8\x7f", 8));
        QTest::newRow("time not a number") << camm({nanTime}) << -1 << 0;
        QByteArray hugeTime = six;
        hugeTime.replace(4, 8, QByteArray("\0\0\0\0\0\0\xf0\x7f", 8));
        QTest::newRow("time infinite") << camm({hugeTime}) << -1 << 0;
        QTest::newRow("type 5 without a creation date") << camm({cammRecord(5, Fix())}, 0) << -1 << 0;
        QByteArray noFix = six;
        noFix.replace(0x0c, 4, le32(0));
        QTest::newRow("no fix") << camm({noFix}) << 0 << 1;
    }
    void malformedCammTracks() { malformed(); }

    // ---- fix records kept whole in one box -----------------------------------------
    void boxRecordsAgreeWithExiftool_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QByteArray>("layout");
        QTest::addColumn<double>("speedUnit");
        QTest::newRow("uuid box in moov, mph") << 0 << QByteArray("uuid-records") << 1.852 / 1.609344;
        QTest::newRow("udta text records") << 1 << QByteArray("udta-text") << Kmh;
        QTest::newRow("GPS box, time from the creation date") << 2 << QByteArray("gps-box-records") << Kmh;
    }
    void boxRecordsAgreeWithExiftool()
    {
        QFETCH(int, form);
        QFETCH(QByteArray, layout);
        QFETCH(double, speedUnit);
        if (!ExiftoolPeer::available())
            QSKIP("exiftool is not installed");
        QVector<Fix> fixes = varied(30);
        for (int i = 0; i < fixes.size(); ++i) {
            // Whole units of each form's speed.
            fixes[i].speed = float(std::lround(fixes[i].speed * speedUnit) / speedUnit);
            if (i % 3 == 2) {
                fixes[i].ns = 'S';
                fixes[i].ew = 'W';
            }
        }
        const Image img = form == 0 ? uuidRecordsRecording(fixes)
                                    : form == 1 ? udtaTextRecording(fixes) : gpsBoxRecordsRecording(fixes, 3706000000u);
        const Result r = extract(img, QStringLiteral("records.mp4"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.layout, layout);
        QCOMPARE(lines(r.track).size(), fixes.size());
        compareWithExiftool(r, speedUnit);
    }

    void malformedBoxRecords_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("lines");
        const QVector<Fix> three = drive(3);
        const QByteArray uuid = uuidRecordsRecording(three).bytes();
        QTest::newRow("uuid whole") << uuid << 0 << 3;
        QTest::newRow("uuid box shorter than its type")
            << ftyp() + box("moov", box("uuid", QByteArray("\x9b\x63\x0f", 3))) << -1 << 0;
        QTest::newRow("uuid of another type")
            << QByteArray(uuid).replace(uuid.lastIndexOf("uuid") + 4, 1, "\x9c") << -1 << 0;
        QTest::newRow("uuid records cut short") << uuid.left(uuid.size() - 5) << 0 << 2;
        const QByteArray gps = gpsBoxRecordsRecording(three, 3706000000u).bytes();
        QTest::newRow("GPS box whole") << gps << 0 << 3;
        QTest::newRow("GPS box without a creation date")
            << QByteArray(gps).replace(gps.indexOf("mvhd") + 8, 4, be32(0)) << -1 << 0;
        QTest::newRow("GPS box without bytes after the last record") << gps.left(gps.size() - 36) << 0 << 2;
        QTest::newRow("GPS box of one record") << ftyp() + box("moov", box("mvhd", be32(0) + be32(3706000000u))) +
                                                       box("GPS ", QByteArray(36, '\1'))
                                               << -1 << 0;
        const QByteArray udta = udtaTextRecording(three).bytes();
        QTest::newRow("udta whole") << udta << 0 << 3;
        QTest::newRow("udta without its mark") << QByteArray(udta).replace("VIDEOU", "VIDEOX") << -1 << 0;
        QTest::newRow("udta record cut inside the date") << udta.left(udta.lastIndexOf("\xfe\xfe") + 10) << 0 << 2;
        QTest::newRow("udta record without hemispheres")
            << QByteArray(udta).replace("\x03N", "\x03X") << -1 << 0;
        QTest::newRow("udta record of huge digits")
            << ftyp() + box("udta", "VIDEOUUUUUUUUUUUUUUUUUUUUUU\xfe\xfe" "20210611120000.20210611120000.N" +
                                        QByteArray(40, '9') + "E1")
            << -1 << 0;
    }
    void malformedBoxRecords() { malformed(QStringLiteral("bad.mov")); }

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

    // ---- transport streams read with -ee3 -------------------------------------------
    void tsStreamsAgreeWithExiftool_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("fixes");
        QTest::addColumn<int>("expectedLines");
        using TsFixture::Form;
        QTest::newRow("text, a PES packet a record") << int(Form::TextUnitStarts) << 30 << 30;
        // Pieces of two packets: the second record of each is never read.
        QTest::newRow("text without unit starts") << int(Form::TextNoUnitStarts) << 30 << 15;
        QTest::newRow("text without unit starts, the last piece at the end") << int(Form::TextNoUnitStarts) << 31 << 16;
        QTest::newRow("text, 192-byte packets") << int(Form::TextM2ts) << 30 << 30;
        QTest::newRow("binary freeGPS records") << int(Form::BinaryRecord) << 30 << 30;
    }
    void tsStreamsAgreeWithExiftool()
    {
        QFETCH(int, form);
        QFETCH(int, fixes);
        QFETCH(int, expectedLines);
        if (!ExiftoolPeer::available())
            QSKIP("exiftool is not installed");
        QVector<Fix> all = crossing();
        all += varied(fixes - all.size());
        for (int i = 30; i < all.size(); ++i)
            all[i].second = (all[i].second + 31) % 60; // not a time seen before
        const Result r = extract(TsFixture::recording(all.mid(0, fixes), TsFixture::Form(form)),
                                 QStringLiteral("stream.ts"));
        tsStreamAgreesWithExiftool(r, expectedLines);
    }

    // How exiftool gathers the pieces decides which records give a fix: each
    // row is checked against it.
    void tsStreamPiecesAsExiftoolGathersThem_data()
    {
        using namespace TsFixture;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("expectedLines");
        const QVector<Fix> ten = varied(10);
        const QByteArray filler = packet(0x101, QByteArray(), false);
        auto pesRecords = [&](int from, int to) {
            QByteArray b;
            for (int i = from; i < to; ++i)
                b += filler + packet(0x300, pes(gpsInfoRecord(ten[i])), true);
            return b;
        };
        const QByteArray tail = filler + filler + filler + filler;

        QByteArray two;
        for (int i = 0; i + 1 < 10; i += 2)
            two += packet(0x300, pes(gpsInfoRecord(ten[i]) + gpsInfoRecord(ten[i + 1])), true);
        QTest::newRow("two records a PES packet: the first") << tables() + two + tail << 5;

        QByteArray twice = tables();
        for (int i = 0; i < 4; ++i)
            twice += packet(0x300, pes(gpsInfoRecord(ten[0])), true);
        QTest::newRow("the same time in each piece: every piece") << twice + tail << 4;

        // The piece held when the map lists the PID is lost with it.
        QTest::newRow("a program map listing the GPS PID halfway")
            << tables() + pesRecords(0, 5) + tables(188, 0x300) + pesRecords(5, 10) + tail << 4;
        QTest::newRow("a program map listing another PID halfway")
            << tables() + pesRecords(0, 5) + tables(188, 0x1e4) + pesRecords(5, 10) + tail << 10;

        QByteArray rmc = tables() + pesRecords(0, 3) +
                         packet(0x300, pes("$GPRMC,123456.00,A,3958.1234,N,11623.4567,E,10.0,90.0,110621,,,A*00\r\n"), true) +
                         pesRecords(3, 10) + tail;
        QTest::newRow("an RMC piece ends the stream") << rmc << 3;

        QByteArray lost = tables() + pesRecords(0, 5);
        lost += QByteArray(1, 'x') + pesRecords(5, 10) + tail;
        QTest::newRow("sync lost halfway: the piece held is still read") << lost << 5;

        // 164 bytes, then the record at 188 of a piece that spans two packets.
        const QByteArray p = pes(QByteArray(164, '\0') + binaryRecord(ten[0]));
        QTest::newRow("binary record after 164 bytes")
            << tables() + packet(0x300, p.left(184), true) + packet(0x300, p.mid(184), false) + tail << 1;

        // Pieces of two packets: the first and the third start with the
        // record's "$GSNRINFO" line, the second with its "$GPSINFO" line.
        QByteArray gsnrFirst = tables();
        for (int i = 0; i < 6; ++i) {
            const QByteArray record = gpsInfoRecord(ten[i]);
            const int cut = record.indexOf('\r') + 1;
            gsnrFirst += packet(0x1e4, i % 4 == 0 ? record.mid(cut) + "\r" + record.left(cut) : record, false);
        }
        QTest::newRow("pieces led by $GSNRINFO give no fix") << gsnrFirst + tail << 1;

        // Two records, then a piece of no known form that did not begin at a
        // unit start: full, it keeps the stream going; handed on at the next
        // unit start, it ends it.
        const QByteArray junk = QByteArray("garbage ").repeated(23);
        auto onE4 = [&](int from, int to) {
            QByteArray b;
            for (int i = from; i < to; ++i)
                b += packet(0x1e4, pes(gpsInfoRecord(ten[i])), true);
            return b;
        };
        QTest::newRow("a full piece of no known form")
            << tables() + onE4(0, 2) + packet(0x1e4, junk, false) + packet(0x1e4, junk, false) +
                   packet(0x1e4, junk, false) + onE4(2, 6) + tail
            << 6;
        QTest::newRow("a piece of no known form handed on at a unit start")
            << tables() + onE4(0, 2) + packet(0x1e4, junk, false) + packet(0x1e4, junk, false) + onE4(2, 6) + tail
            << 2;
    }
    void tsStreamPiecesAsExiftoolGathersThem()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, expectedLines);
        if (!ExiftoolPeer::available())
            QSKIP("exiftool is not installed");
        const Result r = extractBytes(bytes, QStringLiteral("pieces.ts"));
        tsStreamAgreesWithExiftool(r, expectedLines);
    }

    void malformedTsStreams_data()
    {
        using namespace TsFixture;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("lines");
        const Fix f;
        const QByteArray filler = packet(0x101, QByteArray(), false);
        const QByteArray tail = filler + filler + filler + filler;
        const QByteArray record = packet(0x300, pes(gpsInfoRecord(f)), true);
        const QByteArray whole = tables() + record + tail;
        QTest::newRow("whole") << whole << 0 << 1;
        QTest::newRow("size 0") << QByteArray() << -1 << 0;
        QTest::newRow("size 1") << QByteArray("\x47", 1) << -1 << 0;
        QTest::newRow("size 7") << whole.left(7) << -1 << 0;
        QTest::newRow("three packets") << record + filler + filler << -1 << 0;
        QTest::newRow("cut inside the record's packet") << tail + record.left(100) << -1 << 0;
        QTest::newRow("cut inside the packet after the record") << tail + record + filler.left(50) << 0 << 1;
        // A sync byte fifth is taken for a time code first, as exiftool takes it.
        QTest::newRow("first payload byte 0x47") << packet(0x101, QByteArray(1, '\x47'), false) + record + tail << -1 << 0;
        QTest::newRow("no sync byte in the fourth packet")
            << QByteArray(whole).replace(3 * 188, 1, "\x48") << -1 << 0;
        QTest::newRow("adaptation field past the packet")
            << tail + packet(0x300, QByteArray(), true, 188, QByteArray(190, '\0')).left(188) + record << -1 << 0;
        QTest::newRow("adaptation field filling the packet")
            << tail + packet(0x300, QByteArray(), true, 188, QByteArray(183, '\xff')) + record << 0 << 1;
        QByteArray badSyntax = pes(gpsInfoRecord(f));
        badSyntax[6] = '\x40';
        QTest::newRow("PES header of another syntax") << tail + packet(0x300, badSyntax, true) << -1 << 0;
        QByteArray longHeader = pes(gpsInfoRecord(f));
        longHeader[8] = '\xff';
        QTest::newRow("PES header past the packet") << tail + packet(0x300, longHeader, true) << -1 << 0;
        auto text = [&](const QByteArray &t) { return tail + packet(0x300, pes(t), true); };
        QTest::newRow("record of seven fields")
            << text("$GPSINFO,0x0004,2021.08.09 13:27:36,2341.54561,12031.70135,8.0,51\r") << -1 << 0;
        QTest::newRow("hour 24")
            << text("$GPSINFO,0x0004,2021.08.09 24:27:36,2341.54561,12031.70135,8.0,51,153,0,0,\r") << -1 << 0;
        QTest::newRow("latitude not a number")
            << text("$GPSINFO,0x0004,2021.08.09 13:27:36,23x1.54561,12031.70135,8.0,51,153,0,0,\r") << -1 << 0;
        QTest::newRow("latitude beyond the pole")
            << text("$GPSINFO,0x0004,2021.08.09 13:27:36,9141.5,12031.70135,8.0,51,153,0,0,\r") << -1 << 0;
        QTest::newRow("huge numbers")
            << text("$GPSINFO,0x0004,2021.08.09 13:27:36,1" + QByteArray(120, '0') + ",1e999,-1e999,51," +
                    QByteArray(100, '9') + ",0,0,\r")
            << -1 << 0;
        QTest::newRow("speed and course not numbers: 0")
            << text("$GPSINFO,0x0004,2021.08.09 13:27:36,2341.5,12031.7,fast,51,north,0,0,\r") << 0 << 1;
        QTest::newRow("NUL bytes and carriage returns only") << text(QByteArray("$GPSINFO,\0\r\r\0", 14)) << -1 << 0;
        // The PES header leaves 40 bytes of the packet to the piece.
        const QByteArray shortPiece = QByteArray("\x00\x00\x01\xbd\x00\x00\x80\x00", 8) + char(135) +
                                      QByteArray(135, '\xff') + binaryRecord(f);
        QTest::newRow("binary record in a piece of 40 bytes") << tail + packet(0x300, shortPiece, true) << -1 << 0;
        QTest::newRow("binary record whose course is no number")
            << tail + packet(0x300, pes(binaryRecord(f).left(40)), true) << 0 << 1;
        QTest::newRow("pointer field past the packet")
            << tail + packet(0, QByteArray(1, '\xb7'), true) + record << -1 << 0;
        // exiftool fails with an error on this table; the fixes before it stay.
        QByteArray pat = QByteArray(1, char(150)) + QByteArray(150, '\xff') +
                         QByteArray("\x00\xb0\xb4\x00\x01\xc1\x00\x00", 8) + QByteArray(28, '\x01');
        QTest::newRow("program table read past its packet") << record + tail + packet(0, pat, true) + record << 0 << 1;
        QByteArray garbage = tail;
        for (int i = 0; i < 40; ++i) {
            QByteArray payload(184, '\0');
            for (int k = 0; k < payload.size(); ++k)
                payload[k] = char((i * 131 + k * 37) % 251);
            const int pids[3] = {0x1e4, 0x300, 0xe1b};
            garbage += packet(pids[i % 3], payload, i % 4 == 0);
        }
        QTest::newRow("garbage on the GPS PIDs") << garbage << -1 << 0;
    }
    void malformedTsStreams() { malformed(QStringLiteral("bad.ts")); }

    void olderLayoutsKeepFirstPlaceOverTsStreams()
    {
        const QByteArray streams = TsFixture::recording(varied(6), TsFixture::Form::TextNoUnitStarts).bytes();
        const Result both = extractBytes(tsRecording(drive(3)).bytes() + streams, QStringLiteral("both.ts"));
        QCOMPARE(both.code, 0);
        QCOMPARE(both.layout, QByteArray("ts-packets"));
        QCOMPARE(lines(both.track).size(), 3);
        // Alone, whatever the name.
        for (const QString &name : {QStringLiteral("alone.ts"), QStringLiteral("alone.mp4"), QStringLiteral("alone.MTS")}) {
            const Result alone = extractBytes(streams, name);
            QCOMPARE(alone.layout, QByteArray("ts-streams"));
            QCOMPARE(lines(alone.track).size(), 3);
        }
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
        // A position off the globe, a speed no vehicle reaches or a second
        // past 99 is no fix: no line.
        QTest::newRow("sentence fields out of range")
            << logFree(sttm + box("gps ", "$GPRMC,999999999999999999.9,A,99999999999999999999.9,N,1.5,E," +
                                              QByteArray(400, '9') + ",,999999999999\r\n"))
            << -1 << 0;
        QTest::newRow("seconds of 60 digits")
            << logFree(sttm + box("gps ", "$GPRMC,1234" + QByteArray(60, '9') + ".5,A,3958.1,N,11623.4,E,1,2,110621,,,A\r\n"))
            << -1 << 0;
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
    void malformedNmeaLogs() { malformed(); }
};

QTEST_GUILESS_MAIN(tst_MoreLayouts)
#include "tst_MoreLayouts.moc"
