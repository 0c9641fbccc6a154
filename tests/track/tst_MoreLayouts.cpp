// The layouts read only when none of the player's own finds a track: each
// decoded by us and by exiftool on the same recording, with the same fixes;
// their malformed forms; and the player's own layouts keeping first place.
// The freeGPS blocks' forms and the transport streams have tests of their
// own (tst_FreeGpsLayouts, tst_TsStreamLayouts).
#include "MoreLayoutsSupport.h"
#include "RecordingFixture.h"
#include "ScanBlockFixture.h"
#include "TsStreamFixture.h"

#include <QtTest>

#include <cmath>
#include <cstring>

using namespace Fixture;
using namespace ScanFixture;
using namespace MoreLayouts;

// Each layout pairs a data function with a test slot. Recordings are built by the fixtures and
// read through extract() or extractBytes(), and agreement with exiftool is skipped when exiftool
// is missing.
class tst_MoreLayouts : public QObject
{
    Q_OBJECT

private:
    // This directory is handed to prepare() and lasts for every slot.
    QTemporaryDir m_dir;

private slots:
    // prepare() gets the directory before any slot runs.
    void initTestCase() { prepare(m_dir); }

    // ---- NMEA logs in a "free" box or a "udat" box ---------------------------------
    void nmeaLogsAgreeWithExiftool_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QByteArray>("layout");
        // layout is the name the reader must report, and noFixLines is the number of lines that
        // start with 'V'.
        QTest::addColumn<int>("noFixLines");
        QTest::newRow("free box, RMC and GGA") << 0 << QByteArray("nmea-free") << 0;
        QTest::newRow("free box, RMC only") << 1 << QByteArray("nmea-free") << 0;
        // Fixes 0, 17 and 18 have status 'V', and fixes 20 to 39 lie south and west.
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
        // All forms start from the same 40 varied fixes, and the switch only alters them or their
        // container.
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
            // The mdat before the free box uses a 64-bit size.
            o.largeMdat = true;
            img = nmeaFreeRecording(fixes, o);
            break;
        case 4: {
            QByteArray text;
            // As the row's name gives it, -1 writes the sentences without time codes.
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
        // Every fix gives one line, no-fix seconds included.
        QCOMPARE(lines(r.track).size(), fixes.size());
        // Counts 'V' at the start of any line: after a '\n', or at the very start of the track.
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
        // replace() renames every "sttm" in the file, so no start time remains.
        bytes.replace("sttm", "xttm");
        const Result without = extractBytes(bytes, QStringLiteral("g.mov"));
        QCOMPARE(without.code, 0);
        // The fix lines remain, but their G values are 0,0,0.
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
        // Thirty GPMF samples. The time string is yymmddhhmmss.sss with i seconds and (i × 37) %
        // 1000 milliseconds, so i = 3 gives "210611120003.111".
        for (int i = 0; i < 30; ++i) {
            GpmfFix f;
            f.latitude += i * 1.3e-4;
            f.longitude -= i * 0.7e-4;
            f.speed = 5.5 + i * 0.25;
            f.time = QString::asprintf("2106111200%02d.%03d", i, (i * 37) % 1000).toLatin1();
            if (i >= 20) {
                // From sample 20 on, the signs flip to south and west.
                f.latitude = -f.latitude;
                f.longitude = -f.longitude;
            }
            // Two samples without a fix give the two 'V' lines of the row.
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
            // (i × 211) % 6000 spreads the values over their range; for example, i = 29 gives 119.
            f.latSixThousandths = (i * 211) % 6000;
            f.lonMinutes = (23 + i) % 60;
            f.mph = 20 + i;
            f.course = (i * 13) % 360;
            // Samples 0, 7, 14, 21 and 28 lie south and west.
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
            // Samples 2, 7, 12 and so on lie south and west.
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
        // With largeOffsets the chunk offsets go into a "co64" box, the box the 64-bit row below
        // patches.
        const Result r = extract(metadataTrackRecording("meta", "gpmd", samples, QByteArray(), largeOffsets),
                                 QStringLiteral("telemetry.MP4"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.layout, QByteArray("gpmd"));
        // One line per sample, the two without a fix included.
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
        // The +4 skips the box's type, so `at` counts from the start of its content, where version
        // and flags sit at 0. In stsz, 4 holds the size shared by all samples, 8 the count and 12
        // the first size. In stsc, 8 holds the first chunk and 12 the samples per chunk. In stco,
        // 4 holds the count and 8 the first offset.
        auto patched = [&](const char *box, int at, const QByteArray &value) {
            QByteArray b = file;
            b.replace(b.lastIndexOf(box) + 4 + at, value.size(), value); // the metadata track comes last
            return b;
        };
        QTest::newRow("whole") << file << 0 << 2;
        // The count claims far more sizes than the table holds, yet both samples still give lines.
        QTest::newRow("sample count beyond the size table") << patched("stsz", 8, be32(0x7fffffff)) << 0 << 2;
        // A count of 0 gives no track.
        QTest::newRow("no sample") << patched("stsz", 8, be32(0)) << -1 << 0;
        // The samples lie back to back: the first chunk holds them both.
        QTest::newRow("samples per chunk huge") << patched("stsc", 12, be32(0xffffffff)) << 0 << 2;
        // The run starting at chunk 2 leaves one sample unread.
        QTest::newRow("first run starts at chunk 2") << patched("stsc", 8, be32(2)) << 0 << 1;
        // The first chunk lies past the file, so only the other chunk's sample is read.
        QTest::newRow("chunk offsets beyond the file") << patched("stco", 8, be32(0xfffffff0)) << 0 << 1;
        QTest::newRow("chunk count huge") << patched("stco", 4, be32(0x7fffffff)) << 0 << 2;
        // The first sample's size runs past the file, so only the second gives a line.
        QTest::newRow("sample size huge") << patched("stsz", 12, be32(0x7ffffff0)) << 0 << 1;
        // An empty first sample is passed over and the second is read.
        QTest::newRow("sample size 0") << patched("stsz", 12, be32(0)) << 0 << 1;
        // A shared size of 100000 reaches past the file for every sample.
        QTest::newRow("one size for all, too large") << patched("stsz", 4, be32(100000)) << -1 << 0;
        // The file ends 100 bytes into the second sample, and the row expects no track even though
        // the first sample lies whole before the cut.
        QTest::newRow("cut inside the second sample") << file.left(file.indexOf("mdat") + 4 + good.size() + 100) << -1
                                                      << 0;
        // Each wrapper is a GPMF header: key STRM, type 0 (nested), size 1 and a repeat count
        // equal to the bytes inside. One hundred levels give no track.
        QByteArray deep = gpmfItem("GPS5", 'l', 20, 1, QByteArray(20, '\1'));
        for (int i = 0; i < 100; ++i)
            deep = QByteArray("STRM") + char(0) + char(1) + be16(quint16(deep.size())) + deep;
        QTest::newRow("containers 100 deep") << metadataTrackRecording("meta", "gpmd", {deep}).bytes() << -1 << 0;
        // A scale of 0 still gives one line, and defects-style checks elsewhere keep nan and inf
        // out of the text.
        const QByteArray zeroScale = gpmfItem("GPSU", 'c', 16, 1, "210611120000.000") +
            gpmfItem("SCAL", 'l', 4, 1, be32(0)) + gpmfItem("GPS5", 'l', 20, 2, QByteArray(40, '\7'));
        QTest::newRow("scale 0") << metadataTrackRecording("meta", "gpmd", {zeroScale}).bytes() << 0 << 1;
        // GPS5 rows of 8 bytes hold two 4-byte values, not five.
        const QByteArray narrow = gpmfItem("GPSU", 'c', 16, 1, "210611120000.000") +
            gpmfItem("GPS5", 'l', 8, 3, QByteArray(24, '\7'));
        QTest::newRow("GPS5 rows narrower than five values") << metadataTrackRecording("meta", "gpmd", {narrow}).bytes()
                                                             << -1 << 0;
        // The GPS5 header claims 20 × 900 = 18000 bytes, and none follow it.
        QByteArray pastSample = gpmfItem("GPSU", 'c', 16, 1, "210611120000.000") + "GPS5" + 'l' + char(20) + be16(900);
        QTest::newRow("item past its sample") << metadataTrackRecording("meta", "gpmd", {pastSample}).bytes() << -1
                                              << 0;
        // The time "2106xx12" has letters where its digits should be.
        const QByteArray badTime = gpmfItem("GPSU", 'c', 8, 1, "2106xx12") + gpmfItem("GPS5", 'l', 20, 1, QByteArray(20, 1));
        QTest::newRow("GPSU not digits") << metadataTrackRecording("meta", "gpmd", {badTime}).bytes() << -1 << 0;
        // 159 bytes, one short of the shortest FMAS record the row accepts.
        QTest::newRow("FMAS shorter than a record")
            << metadataTrackRecording("meta", "gpmd", {fmasRecord(FmasFix()).left(159)}).bytes() << -1 << 0;
        QByteArray noFix = fmasRecord(FmasFix());
        // Byte 120 of the record is set to 'V'.
        noFix[120] = 'V';
        QTest::newRow("FMAS without its fix mark") << metadataTrackRecording("meta", "gpmd", {noFix}).bytes() << -1 << 0;
        // The samples are right, but the format is "gpmx".
        QTest::newRow("another format") << metadataTrackRecording("meta", "gpmx", {good}).bytes() << -1 << 0;
        // Offsets that would pass 2^63 as the samples of a chunk add up.
        QByteArray far = metadataTrackRecording("meta", "gpmd", {good, good}, QByteArray(), true).bytes();
        // The first chunk's 64-bit offset is set 256 bytes below 2^63.
        far.replace(far.lastIndexOf("co64") + 4 + 8, 8, be64(0x7fffffffffffff00ull));
        // Two samples in that chunk, so adding the first sample's size to its offset passes 2^63.
        far.replace(far.lastIndexOf("stsc") + 4 + 12, 4, be32(2));
        QTest::newRow("64-bit chunk offset near the largest") << far << -1 << 0;
        // 2^32 - 1 samples of one byte in each chunk: the samples past the
        // end of the file are passed over a chunk at a time, not one by one.
        QByteArray countless = patched("stsz", 4, be32(1) + be32(0xffffffff));
        countless.replace(countless.lastIndexOf("stsc") + 4 + 12, 4, be32(0xffffffff));
        QTest::newRow("4 billion one-byte samples a chunk") << countless << -1 << 0;
    }
    // The checks are done by malformed() on this slot's bytes, code and lines columns.
    void malformedGpmdTracks() { malformed(); }

    // ---- the other "gps0"/"gsen" layouts -------------------------------------------
    void gps0VariantsAgreeWithExiftool_data()
    {
        QTest::addColumn<bool>("trailer");
        QTest::addColumn<QByteArray>("layout");
        QTest::newRow("gps0 box of 32-byte records") << false << QByteArray("gps0-32");
        // The RIFF rows build a RIFF trailer; the others build a gps0 box of 32-byte records.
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
            // (i × 14) % 360 is always even.
            fixes[i].course = float((i * 14) % 360);
            if (i % 5 == 2) {
                fixes[i].ns = 'S';
                fixes[i].ew = 'W';
            }
        }
        // The two kinds of recording share the same name, aux.MOV.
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
        // 5 i sixteenths at 16 counts each give 80 i; Z, 16 sixteenths or 1 g, is 256. For
        // example, i = 2 gives ",160,-160,256".
        for (int i = 0; i < 4; ++i)
            QVERIFY2(l[i].endsWith(QString::asprintf(",%d,%d,256", 80 * i, -80 * i).toLatin1()), l[i].constData());
        // RIFF trailer: the "gsen" record at the fix's time (5 i at 1000 i
        // ms), 24ths of g.
        r = extract(riffTrailerRecording(drive(4)), QStringLiteral("g.mov"));
        l = lines(r.track);
        QCOMPARE(l.size(), 4);
        for (int i = 0; i < 4; ++i) {
            // 5 i twenty-fourths of a g at 256 counts a g, rounded. i = 1 gives 53.33 and so 53,
            // and i = 3 gives exactly 160.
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
        // The last "gps0" tag. Its 4-byte little-endian length follows at +4 and its data starts
        // at +8.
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
        // A length of 16 MiB in a file of far fewer bytes.
        QTest::newRow("RIFF chunk length past the end") << riffWith(gps0 + 4, le32(0x1000000)) << -1 << 0;
        QTest::newRow("RIFF chunk length huge") << riffWith(gps0 + 4, le32(0x7fffffff)) << -1 << 0;
        // The four bytes at data offset 40 are overwritten, and one line is left.
        QTest::newRow("RIFF record without its mark") << riffWith(gps0 + 8 + 40, "XXXX") << 0 << 1;
        // The double at data offset 4 becomes the little-endian quiet NaN; the latitude is not a
        // number, so no track is expected.
        QTest::newRow("RIFF record with not-a-number latitude")
            << riffWith(gps0 + 8 + 4, QByteArray("\0\0\0\0\0\0\xf8\x7f", 8)) << -1 << 0;
        // Losing the last 30 bytes cuts only the gsen chunk, so the three lines remain.
        QTest::newRow("RIFF trailer cut inside the gsen chunk") << riff.left(riff.size() - 30) << 0 << 3;
        // The cut falls 50 bytes into the gps0 data, inside the first record.
        QTest::newRow("RIFF trailer cut inside a gps0 record") << riff.left(gps0 + 8 + 50) << -1 << 0;
        // A control byte inside the tag.
        QTest::newRow("RIFF tag that is not a word") << riffWith(riff.lastIndexOf("gpsa"), "gp\x01a") << -1 << 0;
        const QByteArray g32 = gps0Records32Recording(drive(3)).bytes();
        // box32 is the start of the box's content, just after its type.
        const int box32 = g32.lastIndexOf("gps0") + 4;
        QByteArray farAway = g32;
        // The first 8 bytes of the second 32-byte record become 1e6, so that record is dropped.
        farAway.replace(box32 + 32, 8, leDouble(1e6));
        QTest::newRow("32-byte record out of range") << farAway << 0 << 2;
        QTest::newRow("32-byte records, gsen cut short") << g32.left(g32.size() - 10) << 0 << 3;
        QByteArray badDate = g32;
        // Byte 23 of the first record is set to 13, the month of the row's name.
        badDate[box32 + 23] = 13;
        QTest::newRow("32-byte record with month 13") << badDate << 0 << 2;
        // 31 bytes are one short of a record.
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
            // Samples 1, 5, 9 and so on lie south and west.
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
        // 30 samples a second apart: 12:26:40 for the first and 29 s later, 12:27:09, for the
        // last.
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
        // An empty sample and one holding only a zero 2-byte length are passed over, and the NMEA
        // sample gives the only line.
        QTest::newRow("empty samples and a bare length") << text({QByteArray(), be16(0), nmea}) << 0 << 1;
        // 281 bytes, one short of the 282 the row names.
        QTest::newRow("masked text shorter than 282 bytes")
            << text({textGpsSample(TextGpsForm::Masked, Fix()).left(281)}) << -1 << 0;
        QByteArray masked = textGpsSample(TextGpsForm::Masked, Fix());
        // Byte 40 unmasks to '?', not a digit.
        masked[40] = char('?' ^ 0xaa);
        QTest::newRow("masked latitude not digits") << text({masked}) << -1 << 0;
        QTest::newRow("$G with a broken date") << text({"$G:2021-0x-11 12:00:00-N1.5-E2.5-S10"}) << -1 << 0;
        QTest::newRow("$G without speed") << text({"$G:2021-06-11 12:00:00-N1.5-E2.5-S"}) << -1 << 0;
        // The record ends in the middle of its time.
        QTest::newRow("comma record cut short") << text({"A,110621,1234"}) << -1 << 0;
        QTest::newRow("comma record of nan and 1e999")
            << text({"A,110621,123456.0,nan,N,1e999,E,1e999,331.0M,+01.84,-09.80,-00.61;"}) << -1 << 0;
        QTest::newRow("comma record without hemispheres") << text({"A,110621,123456.0,3958.1,X,11623.4,Y,1.0"}) << -1
                                                          << 0;
        QTest::newRow("cipher ending without its sentence") << text({"ABCDEFG*5A~"}) << -1 << 0;
        QTest::newRow("shifted text of one byte") << text({QByteArray("\0x\n", 3)}) << -1 << 0;
        // The date 111321 has month 13.
        QTest::newRow("RMC with month 13") << text({"$GPRMC,120000.00,A,3958.1,N,11623.4,E,1,2,111321,,,A*00"}) << -1
                                           << 0;
        // Without a creation date the PNDM time cannot be placed.
        QTest::newRow("PNDM without a creation date")
            << metadataTrackRecording("sbtl", "tx3g", {textGpsSample(TextGpsForm::Pndm, Fix())}).bytes() << -1 << 0;
        QTest::newRow("PNDM cut short")
            << metadataTrackRecording("sbtl", "tx3g", {textGpsSample(TextGpsForm::Pndm, Fix()).left(15)}, QByteArray(),
                                      false, 3706000000u)
                   .bytes()
            << -1 << 0;
        // The NMEA text lies in a video track of format avc1, which is not read as text.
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
        // 2082844800 s lie between 1904 and 1970, so unixCreated is 1623155200, 2021-06-08
        // 12:26:40 UTC.
        const double unixCreated = double(created) - 2082844800.0;
        QVector<Fix> fixes = varied(25);
        QVector<QByteArray> samples;
        for (int i = 0; i < fixes.size(); ++i) {
            if (i % 6 == 3) {
                fixes[i].ns = 'S';
                fixes[i].ew = 'W';
            }
            // Each fix comes one hour and half a second after the creation time, plus i seconds.
            // For the GPS epoch, 315964800 s, from 1970 to 1980-01-06, are taken off.
            const double time = unixCreated + 3600.5 + i - (gpsEpoch ? 315964800.0 : 0.0);
            // Every sample holds a type 3 record, which gives the G values, followed by the
            // position record.
            samples.append(cammRecord(3, fixes[i]) + cammRecord(type, fixes[i], time));
        }
        const Result r = extract(metadataTrackRecording("camm", "camm", samples, QByteArray(), false, created),
                                 QStringLiteral("camera.mp4"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.layout, QByteArray("camm"));
        QCOMPARE(lines(r.track).size(), fixes.size());
        // Type 6 rows start an hour later, from their time field, with the half second dropped.
        // Type 5 rows start at the creation time itself.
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
        // 59 bytes cut the type 6 record short.
        QTest::newRow("record cut short") << camm({six.left(59)}) << -1 << 0;
        // Little-endian type fields: 9 (unknown), 0 (variable size), 1 (12 bytes).
        QTest::newRow("unknown type first") << camm({QByteArray("\0\0\x09\0", 4) + six}) << -1 << 0;
        QTest::newRow("type 0 ends the sample") << camm({QByteArray(24, '\0') + six}) << -1 << 0;
        // After a type 3 record and a 12-byte type 1 record (4-byte header and 8 bytes), the type
        // 6 record is still found.
        QTest::newRow("position after other records")
            << camm({cammRecord(3, Fix()) + QByteArray("\0\0\x01\0", 4) + QByteArray(8, '\0') + six}) << 0 << 1;
        QByteArray nanTime = six;
        // The time at offset 4 becomes a quiet NaN.
        nanTime.replace(4, 8, QByteArray("\0\0\0\0\0\0\xf8\x7f", 8));
        QTest::newRow("time not a number") << camm({nanTime}) << -1 << 0;
        QByteArray hugeTime = six;
        // The time becomes positive infinity.
        hugeTime.replace(4, 8, QByteArray("\0\0\0\0\0\0\xf0\x7f", 8));
        QTest::newRow("time infinite") << camm({hugeTime}) << -1 << 0;
        // A creation time of 0 leaves a type 5 record without a time.
        QTest::newRow("type 5 without a creation date") << camm({cammRecord(5, Fix())}, 0) << -1 << 0;
        QByteArray noFix = six;
        // The word at 0x0c is set to 0, yet one line is still expected.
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
        // 1.852 / 1.609344 ≈ 1.1508 mph a knot.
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
            // Fixes 2, 5, 8 and so on lie south and west.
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
        // Three bytes cannot hold the 16-byte type of a uuid box.
        QTest::newRow("uuid box shorter than its type")
            << ftyp() + box("moov", box("uuid", QByteArray("\x9b\x63\x0f", 3))) << -1 << 0;
        // The first byte of the uuid's type is changed.
        QTest::newRow("uuid of another type")
            << QByteArray(uuid).replace(uuid.lastIndexOf("uuid") + 4, 1, "\x9c") << -1 << 0;
        // Five bytes short of the end, the last of the three records is lost.
        QTest::newRow("uuid records cut short") << uuid.left(uuid.size() - 5) << 0 << 2;
        const QByteArray gps = gpsBoxRecordsRecording(three, 3706000000u).bytes();
        QTest::newRow("GPS box whole") << gps << 0 << 3;
        QTest::newRow("GPS box without a creation date")
            << QByteArray(gps).replace(gps.indexOf("mvhd") + 8, 4, be32(0)) << -1 << 0;
        // Without its last 36 bytes, the file keeps two lines.
        QTest::newRow("GPS box without bytes after the last record") << gps.left(gps.size() - 36) << 0 << 2;
        // A GPS box of a single 36-byte record gives no track.
        QTest::newRow("GPS box of one record") << ftyp() + box("moov", box("mvhd", be32(0) + be32(3706000000u))) +
                                                       box("GPS ", QByteArray(36, '\1'))
                                               << -1 << 0;
        const QByteArray udta = udtaTextRecording(three).bytes();
        QTest::newRow("udta whole") << udta << 0 << 3;
        // replace() changes every "VIDEOU" mark.
        QTest::newRow("udta without its mark") << QByteArray(udta).replace("VIDEOU", "VIDEOX") << -1 << 0;
        // The cut falls 10 bytes after the last "\xfe\xfe", inside that record's date.
        QTest::newRow("udta record cut inside the date") << udta.left(udta.lastIndexOf("\xfe\xfe") + 10) << 0 << 2;
        // Every "\x03N" becomes "\x03X", so no record has a hemisphere letter.
        QTest::newRow("udta record without hemispheres")
            << QByteArray(udta).replace("\x03N", "\x03X") << -1 << 0;
        // A latitude of forty '9' digits.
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
        // The name's extension is the only difference between the two rows besides the recording
        // built.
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
        // indexOf("free") - 4 is the start of the free box, at its size word; it and everything
        // after it are appended to the player's own recording.
        const int free = log.indexOf("free") - 4;
        bytes += log.mid(free);
        const Result r = extractBytes(bytes, name);
        QCOMPARE(r.code, 0);
        QCOMPARE(r.layout, layout);
        // Only the player's 3 lines are read, not the log's 7.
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
        // The start time as an 8-byte value.
        const QByteArray sttm = box("sttm", be64(1000));
        QTest::newRow("free box whose first child is not a log box")
            << logFree(box("abcd", QByteArray(4, '\0')) + box("gps ", good)) << -1 << 0;
        // Six bytes are short of an 8-byte child header.
        QTest::newRow("free box too short for a child") << f + box("free", QByteArray(6, '\0')) << -1 << 0;
        QTest::newRow("gps box past the end of the free box")
            << logFree(sttm + box("gps ", good, 8 + good.size() + 100)) + box("skip", QByteArray(200, '\0')) << -1 << 0;
        // The free box claims 10000 bytes past the end of the file, yet its log is whole and gives
        // one line, unlike the row above.
        QTest::newRow("free box past the end of the file, log whole")
            << f + box("free", sttm + box("gps ", good), 10000) << 0 << 1;
        QTest::newRow("log cut inside the sentence")
            << logFree(sttm + box("gps ", good.left(40))) << -1 << 0;
        QTest::newRow("child size 0") << logFree(sttm + be32(0) + "gps " + good) << -1 << 0;
        // Size 1 announces a 64-bit size, but none follows.
        QTest::newRow("child size 1 without a 64-bit size") << logFree(sttm + be32(1) + "gps ") << -1 << 0;
        QTest::newRow("child size 4") << logFree(sttm + be32(4) + "gps " + good) << -1 << 0;
        QTest::newRow("empty gps box") << logFree(sttm + box("gps ", QByteArray())) << -1 << 0;
        // The 3gf box holds a zero word and two 16-bit values, then ends inside a record; the gps
        // log still gives its line.
        QTest::newRow("3gf cut inside a record")
            << logFree(sttm + box("gps ", good) + box("3gf ", be32(0) + be16(5) + be16(5))) << 0 << 1;
        QTest::newRow("3gf end mark first")
            << logFree(sttm + box("gps ", good) + box("3gf ", be32(0xffffffff) + QByteArray(6, '\0'))) << 0 << 1;
        // 0x8000, 0x7fff and 0xffff are the 16-bit extremes.
        QTest::newRow("3gf before the log, huge values")
            << logFree(box("3gf ", be32(0) + be16(0x8000) + be16(0x7fff) + be16(0xffff)) + sttm + box("gps ", good))
            << 0 << 1;
        // The start time holds a 4-byte value instead of 8; the sentence is still read.
        QTest::newRow("sttm shorter than its value") << logFree(box("sttm", be32(1)) + box("gps ", good)) << 0 << 1;
        // 70000 bytes without a line end, a sentence ending in NUL bytes, a "$$$" sentence and a
        // bracket of digits. Only the good sentence after them gives a line.
        QByteArray noisy = QByteArray(70000, 'x') + "$GPRMC,1" + QByteArray(3, '\0') + "\r\n$$$GPGGA,\n[999999999999999999999]";
        QTest::newRow("a line longer than a block, NUL bytes, broken sentences")
            << logFree(sttm + box("gps ", noisy + good)) << 0 << 1;
        // A position off the globe, a speed no vehicle reaches or a second
        // past 99 is no fix: no line.
        QTest::newRow("sentence fields out of range")
            << logFree(sttm + box("gps ", "$GPRMC,999999999999999999.9,A,99999999999999999999.9,N,1.5,E," +
                                              QByteArray(400, '9') + ",,999999999999\r\n"))
            << -1 << 0;
        // A time field with 60 digits of seconds.
        QTest::newRow("seconds of 60 digits")
            << logFree(sttm + box("gps ", "$GPRMC,1234" + QByteArray(60, '9') + ".5,A,3958.1,N,11623.4,E,1,2,110621,,,A\r\n"))
            << -1 << 0;
        // A date field that is empty.
        QTest::newRow("RMC without a date") << logFree(sttm + box("gps ", "$GPRMC,123456,A,3958.1,N,11623.4,E,1,2,\r\n"))
                                            << -1 << 0;
        // GGA carries no date.
        QTest::newRow("GGA alone gives no fix")
            << logFree(sttm + box("gps ", "$GPGGA,123456,3958.1,N,11623.4,E,1,08,0.9,45.3,M,0,M,,\r\n")) << -1 << 0;
        QTest::newRow("udat of zeros") << f + box("udat", QByteArray(500, '\0')) << -1 << 0;
        // The bracketed record has no acceleration fields after it.
        QTest::newRow("udat bracketed record without accelerations")
            << f + box("udat", "210611123456[1][N][39581234][E][116234567][+00152][100][00140][C000000]\n") << -1 << 0;
        // A digit before the record's date shifts its fields.
        QTest::newRow("udat bracketed record after a digit")
            << f + box("udat", "7210611123456[1][N][39581234][E][116234567][+00152][100][00140][C000000]+001\n") << -1
            << 0;
    }
    // The default file name is used, where the text, gps0 and box record groups pass "bad.mov".
    void malformedNmeaLogs() { malformed(); }
};

// main() builds a QCoreApplication and runs every slot, with no GUI.
QTEST_GUILESS_MAIN(tst_MoreLayouts)
#include "tst_MoreLayouts.moc"
