// The freeGPS blocks of other forms, behind a "gps " index and where no
// index points at them: decoded by us and by exiftool on the same
// recording, with the same fixes, and their malformed forms.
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

class tst_FreeGpsLayouts : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { prepare(m_dir); }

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
};

QTEST_GUILESS_MAIN(tst_FreeGpsLayouts)
#include "tst_FreeGpsLayouts.moc"
