// Every layout's G-sensor readings as the player reads them: a recording
// holding a known reading, in the layout's own unit (g, tenths, hundredths,
// thousandths, sixteenths, 24ths of g, m/s2, or counts of 1/256 g), is
// extracted, its line read back, and the reading in g compared with what the
// recorder stored and, where exiftool reads that layout, with exiftool's.
// The track lines hold counts of 1/256 g for every layout: a layout written
// in another unit would show 256 times too small on the dashboard and find
// no impact.
#include "ExiftoolPeer.h"
#include "LuGPSModel.h"
#include "LuPrintSink.h"
#include "LuTrackReader.h"
#include "QuietLog.h"
#include "RecordingFixture.h"
#include "ScanBlockFixture.h"

#include <QtTest>

#include <cmath>

using namespace Fixture;
using namespace ScanFixture;

namespace {
const double StandardGravity = 9.80665;
// A count is 1/256 g: the line holds the reading to the nearest count.
const double HalfACount = 0.5 / 256 + 1e-6;

// A fix whose G fields hold x, y, z (each fixture writes them in its
// layout's unit).
Fix withG(int x, int y, int z)
{
    Fix f;
    f.gx = x;
    f.gy = y;
    f.gz = z;
    return f;
}

// A top-level box where the player's own walk of a box file stops, so that
// the blocks behind the index go to the decoder of the other freeGPS forms.
QByteArray walkStop()
{
    return box("free", QByteArray(8, '\0'));
}

// The 80-byte record in a freeGPS block with its readings where exiftool
// reads them (the twelve bytes after the course).
QByteArray record80Block(int x, int y, int z)
{
    QByteArray b = freeGpsBlock(FreeGpsForm::Record80, withG(0, 0, 0));
    return b.replace(60, 12, le32(x) + le32(y) + le32(z));
}

QByteArray text(const QByteArray &sample)
{
    return metadataTrackRecording("text", "text", {sample}).bytes();
}

bool near(double a, double b)
{
    return std::fabs(a - b) <= HalfACount;
}
}

class tst_GSensorUnits : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        LuPrintSink::setTarget(LuPrintSink::Drop);
        QuietLog::install(); // the datum warnings of every sample read
        QVERIFY(m_dir.isValid());
    }

    void readingsInG_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("layout");
        QTest::addColumn<int>("line");
        QTest::addColumn<double>("x"); // the recorder's reading, in g
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("z");
        // What turns exiftool's reading into g; 0 where exiftool does not
        // read the layout's G values.
        QTest::addColumn<double>("exiftoolUnit");

        const auto row = [](const char *name, const char *file, const QByteArray &bytes, const char *layout, int line,
                            double x, double y, double z, double exiftoolUnit) {
            QTest::newRow(name) << QString::fromLatin1(file) << bytes << QByteArray(layout) << line << x << y << z
                                << exiftoolUnit;
        };
        const double msToG = 1 / StandardGravity;

        // Text records in g with two decimals: the fraction is kept.
        row("trailer: an impact", "jl.mov", trailerRecording({trailerText(Fix(), 40, 2.5, 2.5, 2.5)}).bytes(),
            "trailer", 0, 2.5, 2.5, 2.5, 0);
        row("trailer: at rest", "jl.mov", trailerRecording({trailerText(Fix(), 0, 0, 0, 0.99)}).bytes(), "trailer", 0,
            0, 0, 0.99, 0);
        row("trailer: signs and hundredths", "jl.mov",
            trailerRecording({trailerText(Fix(), 40, -1.25, 0.03, -0.5)}).bytes(), "trailer", 0, -1.25, 0.03, -0.5, 0);

        // The player's own fix record: counts of 1/256 g. exiftool reads the
        // 80-byte record behind an index 8 bytes before where the player's
        // decoders take the readings (see the freeGPS block row below): not
        // compared.
        row("gps0", "g.mov", gps0Recording({withG(640, -128, 253)}).bytes(), "gps0", 0, 2.5, -0.5, 253 / 256.0, 0);
        row("gps-index, 112-byte records", "i.mp4", gpsBoxRecording({withG(640, -128, 253)}).bytes(), "gps-index", 0,
            2.5, -0.5, 253 / 256.0, 0);
        GpsBoxOptions newLayout;
        newLayout.newLayout = true;
        row("gps-index, 80-byte records", "i.mp4", gpsBoxRecording({withG(640, -128, 253)}, newLayout).bytes(),
            "gps-index", 0, 2.5, -0.5, 253 / 256.0, 0);
        row("freegps-audio", "a.mov", freeGpsRecording({withG(640, -128, 253)}).bytes(), "freegps-audio", 0, 2.5, -0.5,
            253 / 256.0, 0);
        row("ts-packets", "t.ts", tsRecording({withG(640, -128, 253)}).bytes(), "ts-packets", 0, 2.5, -0.5,
            253 / 256.0, 0);
        row("haisi: no G-sensor in the record", "h.mp4", haisiRecording({HaisiFix()}).bytes(), "haisi", 0, 0, 0, 0, 0);

        // Tenths of g: record i is (i, -i, 10); the second fix takes record 10.
        row("nmea-free, tenths", "n.mp4", nmeaFreeRecording(drive(2)).bytes(), "nmea-free", 1, 1.0, -1.0, 1.0, 1);
        // GPMF: ACCL 981, -25, 12 with SCAL 100, m/s2 (exiftool prints it as
        // binary data).
        row("gpmd, GPMF in m/s2", "p.mp4", metadataTrackRecording("meta", "gpmd", {gpmfSample(GpmfFix())}).bytes(),
            "gpmd", 0, 9.81 * msToG, -0.25 * msToG, 0.12 * msToG, 0);
        row("gpmd, FMAS in g", "p.mp4",
            metadataTrackRecording("meta", "gpmd", {fmasRecord(FmasFix())}, QByteArray(), true).bytes(), "gpmd", 0,
            -1.0, 0.25, 0.0625, 1);

        // freeGPS blocks behind an index.
        row("freegps-index, masked text in hundredths", "m.mov",
            freeGpsIndexRecording({freeGpsBlock(FreeGpsForm::MaskedText, withG(250, -3, 99))}, walkStop()).bytes(),
            "freegps-index", 0, 2.5, -0.03, 0.99, 1);
        row("freegps-index, NMEA text in counts", "m.mov",
            freeGpsIndexRecording({freeGpsBlock(FreeGpsForm::NmeaText, withG(640, -128, 253))}, walkStop()).bytes(),
            "freegps-index", 0, 2.5, -0.5, 253 / 256.0, 1);
        row("freegps-index, 80-byte record in counts", "m.mov",
            freeGpsIndexRecording({record80Block(640, -128, 253)}, walkStop()).bytes(), "freegps-index", 0, 2.5, -0.5,
            253 / 256.0, 1);
        row("freegps-index, fix at 64 in thousandths", "m.mov",
            freeGpsIndexRecording({freeGpsBlock(FreeGpsForm::FixAt64, withG(2500, -30, 990))}, walkStop()).bytes(),
            "freegps-index", 0, 2.5, -0.03, 0.99, 1);

        // "gsen" records spread over the fixes (sixteenths: the second fix
        // takes record 5) or taken by time (24ths: record 5 at 1000 ms).
        row("gps0-32, sixteenths", "r.mov", gps0Records32Recording(drive(2), 5).bytes(), "gps0-32", 1, 5 / 16.0,
            -5 / 16.0, 1.0, 1);
        row("riff-trailer, 24ths", "r.mov", riffTrailerRecording(drive(2)).bytes(), "riff-trailer", 1, 5 / 24.0,
            -5 / 24.0, 1.0, 1);

        // Text samples: "$GS:3708,-2432,639" in exiftool's arrangement and
        // thousandths; "+01.84,-09.80,-00.61" in m/s2 (exiftool prints them
        // as they stand); the cipher's "X0.234Y-0.072Z0.99" in g.
        row("text-track, $GS", "x.mov", text(textGpsSample(TextGpsForm::DollarG, Fix())), "text-track", 0, 0, 1.0, 0,
            1);
        row("text-track, comma records in m/s2", "x.mov", text(textGpsSample(TextGpsForm::Comma, Fix())), "text-track",
            0, 1.84 * msToG, -9.80 * msToG, -0.61 * msToG, msToG);
        row("text-track, cipher in g", "x.mov", text(textGpsSample(TextGpsForm::Substituted, Fix())), "text-track", 0,
            0.234, -0.072, 0.99, 1);

        // camm type 3: m/s2 (the fixture turns counts of 1/256 g into them).
        row("camm, m/s2", "c.mp4",
            metadataTrackRecording("camm", "camm",
                                   {cammRecord(3, withG(640, -128, 253)) + cammRecord(6, Fix(), 1.6e9)})
                .bytes(),
            "camm", 0, 2.5, -0.5, 253 / 256.0, msToG);
        row("udta-text, thousandths", "u.mov", udtaTextRecording({withG(250, -3, 990)}).bytes(), "udta-text", 0, 0.25,
            -0.003, 0.99, 1);

        // Scanned freeGPS blocks: thousandths.
        row("freegps-scan, doubles with the fix at 60", "s.mov",
            scannedBlocksRecording({scanBlock(ScanForm::Doubles60, withG(2500, -30, 990))}).bytes(), "freegps-scan", 0,
            2.5, -0.03, 0.99, 1);
        row("freegps-scan, floats with the fix at 60", "s.mov",
            scannedBlocksRecording({scanBlock(ScanForm::Floats60, withG(2500, -30, 990))}).bytes(), "freegps-scan", 0,
            2.5, -0.03, 0.99, 1);
        row("freegps-scan, doubles with the fix at 28", "s.mov",
            scannedBlocksRecording({scanBlock(ScanForm::Doubles28, withG(-2500, 30, 990))}).bytes(), "freegps-scan", 0,
            -2.5, 0.03, 0.99, 1);
    }

    void readingsInG()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, layout);
        QFETCH(int, line);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, z);
        QFETCH(double, exiftoolUnit);

        const QString video = m_dir.filePath(name);
        const QString trackPath = video + QStringLiteral(".txt");
        QFile v(video);
        QVERIFY(v.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(v.write(bytes), bytes.size());
        v.close();
        const LuTrackReader::Result read =
            LuTrackReader().read(QFile::encodeName(video).constData(), LuTrackReader::kindForFileName(name));
        QVERIFY(read.found());
        QVERIFY(read.save(QFile::encodeName(trackPath).constData()));
        QCOMPARE(QByteArray(read.layoutName()), layout);
        QFile t(trackPath);
        QVERIFY(t.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = t.readAll().split('\n');
        QVERIFY(line < lines.size() && !lines[line].isEmpty());

        const LuGPSModel s(lines[line].constData(), lines[line].size());
        const double ours[3] = {s.gsensorX(), s.gsensorY(), s.gsensorZ()};
        const double recorded[3] = {x, y, z};
        for (int i = 0; i < 3; ++i)
            QVERIFY2(near(ours[i], recorded[i]), qPrintable(QStringLiteral("axis %1: %2 g read, %3 g recorded (%4)")
                                                                .arg(i)
                                                                .arg(ours[i])
                                                                .arg(recorded[i])
                                                                .arg(QString::fromLatin1(lines[line]))));
        if (exiftoolUnit == 0)
            return;
        if (!ExiftoolPeer::available())
            QSKIP("exiftool is not installed");
        QString error;
        const QVector<QVector<double>> readings = ExiftoolPeer::accelerations(video, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList seen;
        for (const QVector<double> &r : readings) {
            if (near(r[0] * exiftoolUnit, ours[0]) && near(r[1] * exiftoolUnit, ours[1]) &&
                near(r[2] * exiftoolUnit, ours[2]))
                return;
            seen << QStringLiteral("%1 %2 %3").arg(r[0]).arg(r[1]).arg(r[2]);
        }
        QFAIL(qPrintable(QStringLiteral("exiftool read none of %1 %2 %3 g; it read: %4")
                             .arg(ours[0])
                             .arg(ours[1])
                             .arg(ours[2])
                             .arg(seen.join(QStringLiteral("; ")))));
    }
};

QTEST_GUILESS_MAIN(tst_GSensorUnits)
#include "tst_GSensorUnits.moc"
