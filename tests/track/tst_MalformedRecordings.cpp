// Malformed recordings, one table row per defect: every extraction must end,
// without reading outside the file, with the result the row gives.
#include "LuGPSModel.h"
#include "LuPrintSink.h"
#include "LuTrackGrammar.h"
#include "LuTrackReader.h"
#include "RecordingFixture.h"

#include <QtTest>

#include <cmath>
#include <cstring>

using namespace Fixture;

namespace {
// Directory path shared with run(), which is a free function with no access to m_dir; initTestCase
// sets it before any row runs, and every row writes into it.
QString g_dir;

// Result of one read: code is 0 when the reader found a track and -1 otherwise, and track holds
// the reader's text, one line per '\n'.
struct Outcome {
    int code;
    QByteArray track;
};

// Writes the row's bytes to v.bin, reads that file with LuTrackReader for the given kind, and
// turns the result into an Outcome. Every row of every slot reuses these same two paths.
Outcome run(const QByteArray &bytes, int kind)
{
    const QString video = g_dir + QStringLiteral("/v.bin");
    const QString track = g_dir + QStringLiteral("/v.txt");
    // Any v.txt from an earlier row is removed first, so each read starts without one.
    QFile::remove(track);
    QFile f(video);
    // Truncate keeps a short row from inheriting the tail of a longer earlier file. A failed or
    // short write stops the whole run with qFatal rather than letting a row read the wrong bytes.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write the video");
    // The file is closed, and so flushed, before the reader opens it by name.
    f.close();
    Outcome o;
    // encodeName gives the local 8-bit form of the path that the reader takes as a C string. kind
    // picks the decoder family; the rows use 0, 1 and 2.
    const LuTrackReader::Result read = LuTrackReader().read(QFile::encodeName(video).constData(), kind);
    // Only found() sets the code. The text is kept either way, so rows can check that a failed
    // read also wrote no lines.
    o.code = read.found() ? 0 : -1;
    // The checks count lines by '\n' in this text, so a final line without a newline would not be
    // counted.
    o.track = QByteArray::fromStdString(read.text);
    return o;
}

// A start that is well formed, an ftyp and an mdat of 16 zero bytes, followed by a moov that holds
// mvhd and then the given children. The defect is thus met only inside moov.
QByteArray withMoovChildren(const QByteArray &children)
{
    return ftyp() + box("mdat", QByteArray(16, '\0')) + box("moov", mvhd() + children);
}

// A "gps " box of 80-byte records whose index claims `count` entries.
QByteArray gpsIndexFile(quint32 count, const QVector<quint32> &positions, int records = 2)
{
    // ftyp comes first, so the mdat header begins at head.size() and its records at head.size() +
    // 8.
    QByteArray head = ftyp();
    QByteArray data;
    QVector<quint32> real;
    const int mdatAt = head.size();
    for (int i = 0; i < records; ++i) {
        // The absolute offset of each record's first byte. Record 0 sits at ftyp size + 8, and
        // record 1 follows it after the size of one record.
        real.append(quint32(mdatAt + 8 + data.size()));
        Fix f;
        f.second = i;
        // Each record is laid out as its own size word, "free", "GPS ", a zero word and then the
        // RMC bytes.
        data += be32(96) + "free" + "GPS " + be32(0) + rmcInfo(f);
    }
    // The index is a word 1, then the claimed count, then one (offset, 96) pair per real record
    // followed by one per extra position. The count need not match the number of pairs, and that
    // mismatch is the defect several rows use.
    QByteArray index = be32(1) + be32(count);
    for (quint32 p : real + positions)
        index += be32(p) + be32(96);
    // mdat comes before moov, so every offset stored in the index points backwards into the file.
    return head + box("mdat", data) + box("moov", mvhd() + box("gps ", index));
}

QByteArray leDouble(double v)
{
    // The 8 bytes of v are copied in host byte order.
    QByteArray b(8, '\0');
    std::memcpy(b.data(), &v, 8);
    return b;
}

// Three fixes a second apart, the middle one changed by `change`.
QVector<Fix> withMiddle(void (*change)(Fix &))
{
    QVector<Fix> fixes = drive(3);
    // Only element 1 is changed; the fixes on either side stay as drive() made them.
    change(fixes[1]);
    return fixes;
}
}

// Every slot pair is a QtTest data function and its test. Each row goes through run(), with the
// kinds 0, 1 and 2 choosing the decoder family.
class tst_MalformedRecordings : public QObject
{
    Q_OBJECT

private:
    // The directory lasts as long as the test object, so v.bin and v.txt survive between rows.
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // Set before any row, so every read in this run prints to the Drop target.
        LuPrintSink::setTarget(LuPrintSink::Drop);
        QVERIFY(m_dir.isValid());
        // g_dir is set only after the directory has proved valid.
        g_dir = m_dir.path();
    }

    void defects_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("code");
        // code is 0 for a track and -1 for none.
        QTest::addColumn<int>("lines"); // -1: not checked

        const QByteArray f = ftyp();
        // Each defect of the box headers is repeated for all three kinds, so every decoder family
        // meets it.
        for (int kind : {0, 1, 2}) {
            const QByteArray k = QByteArray::number(kind);
            QTest::newRow("empty file, kind " + k) << QByteArray() << kind << -1 << 0;
            QTest::newRow("one byte, kind " + k) << QByteArray("x") << kind << -1 << 0;
            // A 32-bit size of 0, which in ISO base media files means the box runs to the end of
            // the file; no kind may make a track of it.
            QTest::newRow("box size 0, kind " + k) << f + be32(0) + "mdat" + QByteArray(64, '\0') << kind << -1 << 0;
            // A size of 4 is below the 8 bytes of the size and type words themselves.
            QTest::newRow("box size 4, kind " + k) << f + be32(4) + "mdat" + QByteArray(64, '\0') << kind << -1 << 0;
            // A size of 7 is one byte short of a box header.
            QTest::newRow("box size 7, kind " + k) << f + be32(7) + "moov" + QByteArray(64, '\0') << kind << -1 << 0;
            // 0xfffffff0 claims close to 4 GiB in a file of a few dozen bytes.
            QTest::newRow("box past the end, kind " + k) << f + be32(0xfffffff0) + "mdat" << kind << -1 << 0;
            // Three bytes after ftyp cannot hold a 4-byte size word.
            QTest::newRow("header cut short, kind " + k) << f + QByteArray("\0\0\0", 3) << kind << -1 << 0;
            // A child of size 0 inside moov.
            QTest::newRow("size 0 inside moov, kind " + k) << withMoovChildren(be32(0) + "udta") << kind << -1 << 0;
            // The udta box declares 200 bytes while holding 8. The 300 bytes after moov keep the
            // claim inside the file, so only the end of moov is overrun.
            QTest::newRow("child past moov, kind " + k)
                << withMoovChildren(box("udta", QByteArray(8, '\0'), 200) + QByteArray(300, '\0')) << kind << -1 << 0;
        }
        // With size 1 the real size is a 64-bit word after the type. Here it is 8, less than the
        // 16-byte long header.
        QTest::newRow("64-bit size below 16") << f + box64("mdat", QByteArray(), 8) + QByteArray(64, '\0') << 1 << -1 << 0;
        // A 64-bit size of 2^62.
        QTest::newRow("64-bit size past the end") << f + box64("mdat", QByteArray(), quint64(1) << 62) << 1 << -1 << 0;
        // Size 1 announces a 64-bit size, but only 4 of its 8 bytes follow.
        QTest::newRow("64-bit size cut short") << f + be32(1) + "mdat" + QByteArray(4, '\0') << 1 << -1 << 0;

        // "gps0"
        // No line written: no track.
        QTest::newRow("gps0 shorter than a record") << f + box("gps0", QByteArray(79, 'x')) << 0 << -1 << 0;
        // A recording cut short keeps the records it holds.
        QTest::newRow("gps0 past the end of the file")
            << f + box("gps0", gps0Records(drive(3)), 8 + 80 * 1000) << 0 << 0 << 3;
        // The gps0 box claims four 80-byte records but holds three, so it runs past the end of
        // moov. Unlike the row before, which runs past the end of the file, this one expects no
        // track.
        QTest::newRow("gps0 past the end of moov")
            << f + box("moov", box("gps0", gps0Records(drive(3)), 8 + 80 * 4)) + QByteArray(400, '\0') << 0 << -1
            << 0;
        // Dropping the last 4 bytes cuts the length word of the second index pair, so one line is
        // expected. The moov and "gps " sizes now also reach past the end of the file.
        QTest::newRow("gps index cut short")
            << gpsIndexFile(2, {}).left(gpsIndexFile(2, {}).size() - 4) << 1 << 0 << 1;
        // The 40 bytes after three records are half a record and are dropped, leaving three lines.
        QTest::newRow("gps0 with a partial last record")
            << f + box("gps0", gps0Records(drive(3)) + QByteArray(40, '\0')) << 0 << 0 << 3;
        // One well-formed record wrapped in 40 nested moov boxes; the row expects no track at that
        // depth.
        QByteArray nested = box("gps0", gps0Records(drive(1)));
        for (int i = 0; i < 40; ++i)
            nested = box("moov", nested);
        QTest::newRow("moov nested 40 deep") << f + nested << 0 << -1 << 0;

        // "gps " index
        QTest::newRow("gps count larger than the box") << gpsIndexFile(0x7fffffff, {}) << 1 << 0 << 2;
        // The player's decoder takes the count as negative and reads nothing;
        // the decoder of the other freeGPS forms reads it unsigned, as
        // exiftool does, and finds the two blocks the box holds.
        QTest::newRow("gps count negative") << gpsIndexFile(0x80000000, {}) << 1 << 0 << 2;
        // Two real entries and three claimed offsets, 0xfffffff0, 0x7fffffff and 1 MiB, all past
        // the end of a file of a few hundred bytes. The count of 5 covers them all, yet only the
        // two real records give lines.
        QTest::newRow("gps entries beyond the end")
            << gpsIndexFile(5, {0xfffffff0, 0x7fffffff, 0x00100000}) << 1 << 0 << 2;
        // Four bytes hold the version word but no count.
        QTest::newRow("gps box without a header")
            << f + box("mdat", QByteArray(8, '\0')) + box("moov", box("gps ", QByteArray(4, '\0'))) << 1 << -1 << 0;
        // Building with a placeholder position of 0 gives a file of the same size, so the entry
        // points 20 bytes before the end of the real file. A 96-byte record cannot start there,
        // and the two real records remain.
        QTest::newRow("gps entry at the last bytes")
            << gpsIndexFile(3, {quint32(gpsIndexFile(3, {0}).size() - 20)}) << 1 << 0 << 2;

        // "stco" tables: haisi and freeGPS
        const QByteArray hugeStco = box("stco", be32(0) + be32(0x7fffffff) + be32(8));
        // The stco has version and flags 0, a count of 0x7fffffff and just one offset. The same
        // table is tried in a gmhd track for kind 1 and in an smhd audio track for kind 0.
        QTest::newRow("stco count larger than the box (haisi)")
            << withMoovChildren(trak(0, 0, "gmhd", box("stsd", QByteArray(8, '\0')), hugeStco)) << 1 << -1 << 0;
        QTest::newRow("stco count larger than the box (freeGPS)")
            << withMoovChildren(trak(0, 0, "smhd", audioStsd(1, 16, 16000), hugeStco)) << 0 << -1 << 0;
        // Chunk offsets near 2^32 and 2^31, far past the file.
        QTest::newRow("stco chunks beyond the end (haisi)")
            << withMoovChildren(trak(0, 0, "gmhd", box("stsd", QByteArray(8, '\0')),
                                     stco({0xffffff00, 0x7ffffff0, 0x80000000})))
            << 1 << -1 << 0;
        QTest::newRow("stco chunks beyond the end (freeGPS)")
            << withMoovChildren(trak(0, 0, "smhd", audioStsd(1, 16, 16000), stco({0xffff8000, 0x7fff8000})))
            << 0 << -1 << 0;
        // Two bytes are not even the version and flags word of stco.
        QTest::newRow("stco without a count")
            << withMoovChildren(trak(0, 0, "smhd", audioStsd(1, 16, 16000), box("stco", QByteArray(2, '\0'))))
            << 0 << -1 << 0;
        // Two tkhd boxes of 0 and 1 byte of content.
        const QByteArray shortTkhd = box("trak", box("tkhd", QByteArray()) + box("tkhd", QByteArray(1, '\1')));
        QTest::newRow("tkhd shorter than 10 bytes") << withMoovChildren(shortTkhd) << 1 << -1 << 0;
        QTest::newRow("tkhd shorter than 10 bytes (freeGPS)") << withMoovChildren(shortTkhd) << 0 << -1 << 0;
        // A version word, a count of 1, then an entry that declares 36 bytes and the format "sowt"
        // but ends right after that format.
        QTest::newRow("stsd shorter than its sample entry")
            << withMoovChildren(trak(0, 0, "smhd", box("stsd", be32(0) + be32(1) + be32(36) + "sowt"),
                                     stco({0, 32768})))
            << 0 << -1 << 0;
        // Each of the three audioStsd values is 0xffff, the largest 16-bit value.
        QTest::newRow("stsd with the largest audio values")
            << withMoovChildren(trak(0, 0, "smhd", audioStsd(0xffff, 0xffff, 0xffff), stco({0, 32768, 65536})))
            << 0 << -1 << 0;

        // 716-byte records
        HaisiFix zeroDen;
        // All four ratios have a denominator of 0. One line is still expected, and defects()
        // requires it to hold no "nan" or "inf".
        zeroDen.latDen = 0;
        zeroDen.lonDen = 0;
        zeroDen.speedDen = 0;
        zeroDen.courseDen = 0;
        QTest::newRow("716-byte record with zero denominators") << haisiRecording({zeroDen}).bytes() << 1 << 0 << 1;
        HaisiFix extreme;
        extreme.latNum = INT_MIN;
        extreme.latDen = -1;
        extreme.lonNum = INT_MAX;
        extreme.lonDen = 1;
        // 2147483648 and 2147483647 are no ddmm.mmmm positions: no line.
        QTest::newRow("716-byte record with extreme ratios") << haisiRecording({extreme}).bytes() << 1 << -1 << 0;

        // trailer
        const QByteArray block = be32(28 + 132) + "skip" + QByteArray(20, '\0') +
            trailerRecord(trailerText(Fix(), 10, 0, 0, 0));
        // 200 bytes of video come before the block, so a size that reaches too far lands in the
        // 'v' bytes or before the file.
        const QByteArray video(200, 'v');
        // The trailer is the block followed by "&&&&" and a 32-bit size. A size of video + block +
        // 8 + 1 starts the trailer one byte before the file.
        QTest::newRow("trailer size before the start of the file")
            << video + block + "&&&&" + be32(quint32(video.size() + block.size() + 8 + 1)) << 1 << -1 << 0;
        // A size equal to the whole file puts the trailer's start at offset 0, among the 'v' bytes
        // rather than at the block.
        QTest::newRow("trailer size to offset 0")
            << video + block + "&&&&" + be32(quint32(video.size() + block.size() + 8)) << 1 << -1 << 0;
        // The largest 32-bit size.
        QTest::newRow("trailer size 0xffffffff") << video + block + "&&&&" + be32(0xffffffff) << 1 << -1 << 0;
        // A size of 0.
        QTest::newRow("trailer size 0") << video + block + "&&&&" + be32(0) << 1 << -1 << 0;
        // A size of 4 is smaller than the marker and size word themselves.
        QTest::newRow("trailer size 4 (block after its end)") << video + block + "&&&&" + be32(4) << 1 << -1 << 0;
        // The size is right (block + 8), but the tag is renamed to "free"; no track is expected,
        // so the decoder relies on the "skip" tag.
        QTest::newRow("trailer without skip")
            << video + QByteArray(block).replace("skip", "free") + "&&&&" + be32(quint32(block.size() + 8)) << 1 << -1
            << 0;
        // An 8-byte skip header directly followed by the marker leaves no room for the 20-byte
        // header and a record.
        QTest::newRow("trailer header cut short") << video + be32(8) + "skip" + "&&&&" + be32(16) << 1 << -1 << 0;
        // A 132-byte record made of '9' characters with no NUL to end its text.
        const QByteArray noNul = be32(28 + 132) + "skip" + QByteArray(20, '\0') + QByteArray(132, '9');
        QTest::newRow("trailer record without a NUL") << video + noNul + "&&&&" + be32(quint32(noNul.size() + 8)) << 1
                                                       << -1 << 0;
        // nan, inf, a speed of 1e39 km/h and g values of ±1e30 and -nan. One line is still
        // expected, and defects() checks that neither "nan" nor "inf" reaches it.
        const QByteArray hugeG = be32(28 + 132) + "skip" + QByteArray(20, '\0') +
            trailerRecord("2021/06/11 12:34:56 N:nan E:inf 1e39 km/h x:+1e30 y:-1e30 z:-nan");
        QTest::newRow("trailer values out of range") << video + hugeG + "&&&&" + be32(quint32(hugeG.size() + 8)) << 1
                                                      << 0 << 1;
        // A file of nothing but a marker whose size covers only itself.
        QTest::newRow("file is only a marker") << QByteArray("&&&&") + be32(8) << 1 << -1 << 0;
        // Sixteen '&' bytes, so a marker is followed by "&&&&" read as a size.
        QTest::newRow("16 bytes of markers") << QByteArray(16, '&') << 1 << -1 << 0;

        // transport stream
        QTest::newRow("ts packet cut before its record") << QByteArray("\x47\x43\x00", 3) + QByteArray(50, 'A') << 2
                                                         << -1 << 0;
        // The first 90 bytes of a GPS packet, under half of an MPEG-TS packet's 188, still give
        // one line.
        QTest::newRow("ts of one partial GPS packet")
            << tsGpsPacket(rmcInfo(Fix())).left(90) << 2 << 0 << 1;
    }

    void defects()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QFETCH(int, code);
        QFETCH(int, lines);
        const Outcome o = run(bytes, kind);
        // Whatever the code, a row only passes if the read ended, so no defect may hang or crash
        // the reader.
        QCOMPARE(o.code, code);
        // Rows with lines -1 skip the count.
        if (lines >= 0)
            QCOMPARE(int(o.track.count('\n')), lines);
        // Checked on every row: no decoder may print a non-finite number. This also catches
        // "-nan".
        QVERIFY(!o.track.contains("nan") && !o.track.contains("inf"));
    }

    // A record whose position lies off the globe gives no line (as a broken
    // time gives none), in every layout: one such line breaks the route of
    // the whole file. A speed or course is no reason to lose a position: one
    // no vehicle reaches is written as 0, a speed below 0 (the noise of a
    // standing car) as 0 too, a course as the record holds it, signed ones
    // too (from a negative numerator).
    void valuesOutOfRange_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("lines");
        // The speed and course fields of the middle line, after its
        // longitude letter; empty when the middle record gives no line.
        QTest::addColumn<QByteArray>("speedCourse");

        // Fix positions are NMEA ddmm.mmmm. 1e30 is no latitude at all, 18100.5 is 181 degrees 0.5
        // minutes, and 8999 is 89 degrees 99 minutes.
        const QVector<Fix> farNorth = withMiddle([](Fix &f) { f.latitude = 1e30f; });
        const QVector<Fix> pastDateLine = withMiddle([](Fix &f) { f.longitude = 18100.5f; });
        const QVector<Fix> sixtyMinutes = withMiddle([](Fix &f) { f.latitude = 8999.0f; });
        // Speeds are in knots. The rows expect 0.00 for this one and for both negative speeds.
        const QVector<Fix> fast = withMiddle([](Fix &f) { f.speed = 9.25e27f; });
        const QVector<Fix> backwards = withMiddle([](Fix &f) { f.speed = -5.0f; });
        const QVector<Fix> creeping = withMiddle([](Fix &f) { f.speed = -0.5f; });
        // Rows with a course keep the middle line: a course of -90 reads as -90.00 for gps0, and
        // 720 is written 0.00 for freeGPS.
        const QVector<Fix> spun = withMiddle([](Fix &f) { f.course = 720.0f; });
        const QVector<Fix> westward = withMiddle([](Fix &f) { f.course = -90.0f; });
        // Two lines because the middle record is dropped. The empty speedCourse makes the check
        // stop after the count and the grammar.
        QTest::newRow("gps0, latitude 1e30") << gps0Recording(farNorth).bytes() << 0 << 2 << QByteArray();
        QTest::newRow("gps0, longitude 181 degrees") << gps0Recording(pastDateLine).bytes() << 0 << 2 << QByteArray();
        QTest::newRow("gps0, latitude 89 degrees 99 minutes")
            << gps0Recording(sixtyMinutes).bytes() << 0 << 2 << QByteArray();
        // 19.44 is drive()'s speed, kept as it was; only the course is odd.
        QTest::newRow("gps0, course -90") << gps0Recording(westward).bytes() << 0 << 3 << QByteArray("19.44,-90.00");
        GpsBoxOptions newLayout;
        newLayout.newLayout = true;
        QTest::newRow("gps index, speed 9.25e27 knots")
            << gpsBoxRecording(fast, newLayout).bytes() << 1 << 3 << QByteArray("0.00,0.00");
        QTest::newRow("gps index, negative speed")
            << gpsBoxRecording(backwards, newLayout).bytes() << 1 << 3 << QByteArray("0.00,0.00");
        QTest::newRow("freeGPS, course 720") << freeGpsRecording(spun).bytes() << 0 << 3 << QByteArray("19.44,0.00");
        QTest::newRow("freeGPS, small negative speed")
            << freeGpsRecording(creeping).bytes() << 0 << 3 << QByteArray("0.00,0.00");
        QTest::newRow("ts, latitude 1e30") << tsRecording(farNorth).bytes() << 2 << 2 << QByteArray();
        QTest::newRow("ts, speed 9.25e27 knots") << tsRecording(fast).bytes() << 2 << 3 << QByteArray("0.00,0.00");
        // second 57 keeps the middle record's time in order with the default records around it.
        // The expected 30.00 is the default HaisiFix speed.
        HaisiFix west;
        west.second = 57;
        west.courseNum = -450; // -45 degrees
        // INT_MAX over 1 knot is written 0.00, while the default course of 90.50 stays.
        HaisiFix racing;
        racing.second = 57;
        racing.speedNum = INT_MAX;
        racing.speedDen = 1;
        QTest::newRow("716-byte record, negative course numerator")
            << haisiRecording({HaisiFix(), west, HaisiFix()}).bytes() << 1 << 3 << QByteArray("30.00,-45.00");
        QTest::newRow("716-byte record, 2147483647 knots")
            << haisiRecording({HaisiFix(), racing, HaisiFix()}).bytes() << 1 << 3 << QByteArray("0.00,90.50");
        const Fix f;
        // Trailer speeds are in km/h; the middle one's 1e30 km/h is written 0.00.
        QTest::newRow("trailer, 1e30 km/h")
            << trailerRecording({trailerText(f, 50, 0, 0, 0), trailerText(f, 1e30, 0, 0, 0), trailerText(f, 50, 0, 0, 0)})
                   .bytes()
            << 1 << 3 << QByteArray("0.00,0.00");

        // camm: the sample that fuzzing found, a latitude of -1.16e308 (the
        // conversion to degrees and minutes overflowed to "inf"), and
        // velocities giving 9.25e27 knots.
        const QByteArray six = cammRecord(6, f, 1.6e9);
        QByteArray tiny = six;
        // The double at 0x10 is the latitude, as the row names show.
        tiny.replace(0x10, 8, leDouble(-1.16e308));
        QByteArray speeding = six;
        // The float at 0x2c: 4.76e27 m/s times 1.9438 knots per m/s is about 9.25e27 knots.
        speeding.replace(0x2c, 4, leFloat(4.76e27f));
        // Every sample carries a creation time of 3706000000, which is seconds since 1904.
        auto camm = [](const QVector<QByteArray> &samples) {
            return metadataTrackRecording("camm", "camm", samples, QByteArray(), false, 3706000000u).bytes();
        };
        QTest::newRow("camm, latitude -1.16e308") << camm({six, tiny, six}) << 1 << 2 << QByteArray();
        // Only the speed is checked, with a comma after it, because the course is computed from
        // the velocities.
        QTest::newRow("camm, speed 9.25e27 knots") << camm({six, speeding, six}) << 1 << 3 << QByteArray("0.00,");
        // No sample gives a line, so the code must be -1.
        QTest::newRow("camm, every sample off the globe") << camm({tiny, tiny}) << 1 << 0 << QByteArray();
    }

    void valuesOutOfRange()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QFETCH(int, lines);
        QFETCH(QByteArray, speedCourse);
        const Outcome o = run(bytes, kind);
        // A track is found exactly when it has at least one line.
        QCOMPARE(o.code, lines > 0 ? 0 : -1);
        QByteArray track = o.track;
        QCOMPARE(int(track.count('\n')), lines);
        track.chop(1);
        const QList<QByteArray> all = track.split('\n');
        for (const QByteArray &line : all)
            QVERIFY2(lines == 0 || LuTrackGrammar::matches(line.constData(), size_t(line.size())), line.constData());
        if (speedCourse.isEmpty())
            return;
        // The middle fix kept whole: its status, a position, the odd field as written.
        const QByteArray middle = all.value(1);
        QVERIFY2(middle.startsWith('A'), middle.constData());
        // The text after ",E," is the speed and then the course, so the two odd fields are checked
        // together.
        QVERIFY2(middle.contains(",E," + speedCourse), middle.constData());
    }

    // Status and hemisphere bytes are copied from records of every kind; the
    // reader negates only 'S' and 'W'. A line holds only 'A'/'V' and
    // 'N'/'S'/'E'/'W' (a small letter read as its capital), anything else is
    // a second without a fix; minutes of 60 or more are no place (no line),
    // a speed below 0 is 0. The middle record of three is the odd one.
    void lettersMinutesAndSpeedsOffTheGrammar_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("lines");
        // The middle line's status and letters ('\0': no middle line), the
        // sign of its latitude and longitude where the sample lands (0: no
        // position) and its speed in knots.
        QTest::addColumn<char>("status");
        QTest::addColumn<char>("ns");
        QTest::addColumn<char>("ew");
        QTest::addColumn<int>("latSign");
        QTest::addColumn<int>("lonSign");
        QTest::addColumn<double>("knots");

        // One altered middle record and what its line must show: the line count, the letters ('\0'
        // status for no middle line), the signs of latitude and longitude (0 for a position of 0)
        // and the speed in knots.
        struct Case {
            const char *name;
            void (*change)(Fix &);
            int lines;
            char status, ns, ew;
            int latSign, lonSign;
            double knots;
        };
        const double speed = 19.44; // drive()'s speed
        // Small letters become capitals. An unknown hemisphere turns the line to 'V' with N and E
        // and a position of 0. Minutes of 60 or more drop the line, leaving 2, and a negative
        // speed reads 0.
        const Case cases[] = {
            {"west as w", [](Fix &f) { f.ew = 'w'; }, 3, 'A', 'N', 'W', 1, -1, speed},
            {"south as s", [](Fix &f) { f.ns = 's'; }, 3, 'A', 'S', 'E', -1, 1, speed},
            {"hemisphere t", [](Fix &f) { f.ns = 't'; }, 3, 'V', 'N', 'E', 0, 0, speed},
            {"hemisphere z", [](Fix &f) { f.ew = 'z'; }, 3, 'V', 'N', 'E', 0, 0, speed},
            {"longitude 105 degrees 99 minutes", [](Fix &f) { f.longitude = 10599.457f; }, 2, 0, 0, 0, 0, 0, 0},
            {"latitude 39 degrees 60.5 minutes", [](Fix &f) { f.latitude = 3960.5f; }, 2, 0, 0, 0, 0, 0, 0},
            {"speed -63 knots", [](Fix &f) { f.speed = -63.0f; }, 3, 'A', 'N', 'E', 1, 1, 0.0},
        };
        // An unknown status becomes 'V' with a position of 0, while 'a' counts as 'A'.
        const Case statuses[] = {
            {"status X", [](Fix &f) { f.status = 'X'; }, 3, 'V', 'N', 'E', 0, 0, speed},
            {"status r", [](Fix &f) { f.status = 'r'; }, 3, 'V', 'N', 'E', 0, 0, speed},
            {"status a", [](Fix &f) { f.status = 'a'; }, 3, 'A', 'N', 'E', 1, 1, speed},
        };
        // Each Case's fields are pushed in the order of the columns declared above.
        const auto add = [](const QByteArray &name, const QByteArray &bytes, int kind, const Case &c) {
            QTest::newRow(name.constData()) << bytes << kind << c.lines << c.status << c.ns << c.ew << c.latSign
                                            << c.lonSign << c.knots;
        };
        // (The "gps0" decoder's jump filter takes a middle fix on the other
        // side of the globe for a jump and repeats the one before it.)
        for (const Case &c : cases) {
            const QVector<Fix> fixes = withMiddle(c.change);
            add(QByteArray("freeGPS, ") + c.name, freeGpsRecording(fixes).bytes(), 0, c);
            add(QByteArray("ts, ") + c.name, tsRecording(fixes).bytes(), 2, c);
            QVector<QByteArray> texts;
            for (const Fix &f : fixes)
                texts.append(trailerText(f, f.speed * 1.852, 0, 0, 1));
            add(QByteArray("trailer, ") + c.name, trailerRecording(texts).bytes(), 0, c);
        }
        // Those decoders that take a record whatever its status byte.
        for (const Case &c : statuses) {
            const QVector<Fix> fixes = withMiddle(c.change);
            // The status cases skip the ts and trailer layouts and add gps0.
            add(QByteArray("gps0, ") + c.name, gps0Recording(fixes).bytes(), 0, c);
            add(QByteArray("freeGPS, ") + c.name, freeGpsRecording(fixes).bytes(), 0, c);
        }
    }

    void lettersMinutesAndSpeedsOffTheGrammar()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QFETCH(int, lines);
        QFETCH(char, status);
        QFETCH(char, ns);
        QFETCH(char, ew);
        QFETCH(int, latSign);
        QFETCH(int, lonSign);
        QFETCH(double, knots);
        const Outcome o = run(bytes, kind);
        // Every row here must yield a track, even when its middle record is dropped.
        QCOMPARE(o.code, 0);
        QCOMPARE(int(o.track.count('\n')), lines);
        QByteArray track = o.track;
        track.chop(1);
        const QList<QByteArray> all = track.split('\n');
        for (const QByteArray &line : all)
            QVERIFY2(LuTrackGrammar::matches(line.constData(), size_t(line.size())), line.constData());
        // Rows whose middle record gives no line only check the count and the grammar.
        if (!status)
            return;
        const QByteArray middle = all.value(1);
        // After the split, field 0 is the status followed by the time, field 2 is the north/south
        // letter and field 4 the east/west letter; fields 1 and 3 are the numbers.
        const QList<QByteArray> fields = middle.split(',');
        QVERIFY2(fields.size() >= 7, middle.constData());
        QCOMPARE(fields[0].at(0), status);
        QCOMPARE(fields[2], QByteArray(1, ns));
        QCOMPARE(fields[4], QByteArray(1, ew));
        // Where the sample lands: the middle fix of drive(), or nowhere.
        const LuGPSModel sample(middle.constData(), middle.size());
        const Fix where = drive(3)[1];
        QCOMPARE(sample.status(), status);
        // nmeaToDegrees turns ddmm.mmmm into degrees; for example, 3958.1 gives 39 + 58.1 / 60,
        // about 39.9683.
        QVERIFY2(std::fabs(sample.wgsLatitude() - latSign * LuGPSModel::nmeaToDegrees(where.latitude)) < 1e-5,
                 qPrintable(QString::number(sample.wgsLatitude(), 'f', 6)));
        QVERIFY2(std::fabs(sample.wgsLongitude() - lonSign * LuGPSModel::nmeaToDegrees(where.longitude)) < 1e-5,
                 qPrintable(QString::number(sample.wgsLongitude(), 'f', 6)));
        // The tolerance of 0.006 knots covers the 0.005 of rounding a speed to two decimals, such
        // as 19.44.
        QVERIFY2(std::fabs(sample.speedKnots() - knots) < 0.006, qPrintable(QString::number(sample.speedKnots())));
    }

    // Every prefix of a valid recording of each layout: a recording cut short
    // (power lost while writing) ends each decoder cleanly.
    void truncatedRecordings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::newRow("gps0") << gps0Recording(drive(3)).bytes() << 0;
        GpsBoxOptions small;
        // A spacing of 200 keeps the file small.
        small.spacing = 200;
        QTest::newRow("gps box") << gpsBoxRecording(drive(3), small).bytes() << 1;
        QTest::newRow("haisi") << haisiRecording({HaisiFix(), HaisiFix()}).bytes() << 1;
        FreeGpsOptions free;
        free.channels = 0; // GPS offset 0: records right at the chunks
        // The chunks lie 32768 bytes apart, starting at offset 32768.
        free.firstChunk = 32768;
        free.spacing = 32768;
        QTest::newRow("freeGPS") << freeGpsRecording(drive(2), free).bytes() << 0;
        QTest::newRow("trailer") << trailerRecording({trailerText(Fix(), 1, 0, 0, 0)}).bytes() << 1;
        QTest::newRow("ts") << tsRecording(drive(2), 1).bytes() << 2;
    }
    void truncatedRecordings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        // The whole recording must give a track first; its text is the bound for every prefix.
        const Outcome whole = run(bytes, kind);
        QCOMPARE(whole.code, 0);
        // At most about 300 cuts per recording. A 90000-byte file gives a step of 300 and cuts at
        // 0, 300, 600 and so on, while a file under 300 bytes tries every length.
        const int step = qMax(1, bytes.size() / 300);
        // Cut 0 is the empty file; the whole file itself is not repeated.
        for (int cut = 0; cut < bytes.size(); cut += step) {
            const Outcome o = run(bytes.left(cut), kind);
            QVERIFY(o.code == 0 || o.code == -1);
            // A prefix may not give more text than the whole recording, except in kind 1 rows,
            // which are exempt from that bound.
            QVERIFY(o.track.size() <= whole.track.size() || kind == 1);
        }
    }
};

// main() builds a QCoreApplication and runs every slot, with no GUI.
QTEST_GUILESS_MAIN(tst_MalformedRecordings)
#include "tst_MalformedRecordings.moc"
