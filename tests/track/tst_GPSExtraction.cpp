// Track extraction from every recorder layout: each decoder's main paths and
// its edge cases, on recordings built with the fixture writer.
#include "CommaLocale.h"
#include "LuGPSModel.h"
#include "LuPrintSink.h"
#include "LuTrackReader.h"
#include "RecordingFixture.h"

#include <QtTest>

using namespace Fixture;
Q_DECLARE_METATYPE(Fixture::Fix)

namespace {
struct Result {
    int code = -99;
    QByteArray track;
    bool trackExists = false;
    int haisi = 0;
    QByteArray layout;
};

QString g_dir;

QString pathFor(const QString &name)
{
    return g_dir + QLatin1Char('/') + name;
}

Result extract(const Image &image, const QString &name, int kind = -1)
{
    const QString video = pathFor(name);
    const QString track = video + QStringLiteral(".txt.tmp");
    QFile::remove(track);
    if (!image.write(video))
        qFatal("cannot write %s", qPrintable(video));
    if (kind < 0)
        kind = LuTrackReader::kindForFileName(name);
    Result r;
    const LuTrackReader::Result read = LuTrackReader().read(QFile::encodeName(video).constData(), kind);
    r.code = read.found() ? 0 : -1;
    r.haisi = read.fineScale ? 1 : 0;
    r.layout = read.layoutName();
    if (read.found() && !read.save(QFile::encodeName(track).constData()))
        qFatal("cannot write %s", qPrintable(track));
    QFile f(track);
    r.trackExists = f.exists();
    if (f.open(QIODevice::ReadOnly))
        r.track = f.readAll();
    QFile::remove(video);
    return r;
}

Result extractBytes(const QByteArray &bytes, const QString &name, int kind = -1)
{
    Image img;
    img.append(bytes);
    return extract(img, name, kind);
}

QByteArray linesOf(const QVector<Fix> &fixes)
{
    QByteArray all;
    for (const Fix &f : fixes)
        all += trackLine(f);
    return all;
}

QList<QByteArray> lines(const QByteArray &track)
{
    QList<QByteArray> out = track.split('\n');
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

// A fix `metres` north of the standard start position.
Fix north(double metres, int second)
{
    Fix f;
    f.latitude = float(3958.1234 + metres / 1852.0);
    f.second = second;
    return f;
}
}

class tst_GPSExtraction : public QObject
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

    // ---- the order the layouts are tried in -------------------------------
    // One decoder per layout, in the order the layouts are listed (the
    // chunk-record layout comes out of the "gps " index decoder).
    void tableFollowsTheLayoutsOrder()
    {
        QStringList tried, listed;
        for (const auto &decoder : LuTrackReader::layouts())
            tried << QString::fromLatin1(LuTrackLayouts::name(decoder->layout()));
        for (const LuTrackLayouts::Info &info : LuTrackLayouts::all())
            if (info.layout != LuTrackLayouts::Haisi)
                listed << QString::fromLatin1(info.name);
        QCOMPARE(tried, listed);
    }

    // A recording that two decoders would both read gives the track of the
    // one tried first, as the fixed chain gave it: each row's file holds the
    // first layout's records and, from another drive, the second's.
    void twoLayoutsInOneFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("winnerAlone");
        QTest::addColumn<QByteArray>("layout");
        const QVector<Fix> first = drive(3);
        QVector<Fix> second = drive(4, 50.0);
        for (Fix &f : second)
            f.minute += 5;
        const QByteArray trailerBlock = trailerRecording({trailerText(first[0], 30, 0, 0, 1)}, 0).bytes().mid(
            ftyp().size());
        Image gps0ThenTrailer = gps0Recording(second);
        gps0ThenTrailer.append(trailerBlock);
        QTest::newRow("text trailer before gps0") << gps0ThenTrailer.bytes() << "a.mov"
                                                  << trailerRecording({trailerText(first[0], 30, 0, 0, 1)}).bytes()
                                                  << QByteArray("trailer");
        Image freeGpsAndGps0 = freeGpsRecording(second);
        freeGpsAndGps0.append(box("gps0", gps0Records(first)));
        Image gps0Alone;
        gps0Alone.append(ftyp());
        gps0Alone.append(box("gps0", gps0Records(first)));
        QTest::newRow("gps0 before freeGPS") << freeGpsAndGps0.bytes() << "b.mov" << gps0Alone.bytes()
                                             << QByteArray("gps0");
        QByteArray nmea;
        for (const Fix &f : second)
            nmea += nmeaSentences(f, -1);
        Image freeGpsAndUdat = freeGpsRecording(first);
        freeGpsAndUdat.append(box("udat", nmea + QByteArray(64, '\0')));
        QTest::newRow("the player's own before a further layout")
            << freeGpsAndUdat.bytes() << "c.mov" << freeGpsRecording(first).bytes() << QByteArray("freegps-audio");
        Image nmeaFreeAndUdat = nmeaFreeRecording(first);
        nmeaFreeAndUdat.append(box("udat", nmea + QByteArray(64, '\0')));
        QTest::newRow("further layouts in their order") << nmeaFreeAndUdat.bytes() << "d.mp4"
                                                        << nmeaFreeRecording(first).bytes() << QByteArray("nmea-free");
    }
    void twoLayoutsInOneFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QByteArray, winnerAlone);
        QFETCH(QByteArray, layout);
        const Result alone = extractBytes(winnerAlone, name);
        QCOMPARE(alone.layout, layout);
        QVERIFY(!alone.track.isEmpty());
        const Result both = extractBytes(bytes, name);
        QCOMPARE(both.layout, layout);
        QCOMPARE(both.track, alone.track);
    }

    // ---- the caller's kind ------------------------------------------------
    void kindFromFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::newRow("mp4") << "FILE0001.MP4" << 1;
        QTest::newRow("mov") << "a.mov" << 0;
        QTest::newRow("ts") << "/x/REC.Ts" << 2;
        QTest::newRow("other") << "clip.avi" << 0;
        QTest::newRow("mp4 wins over ts") << "a.ts.mp4" << 1;
        QTest::newRow("mov wins over ts") << "b.ts.MOV" << 0;
        QTest::newRow("substring, not suffix") << "x.mp4.bak" << 1;
        QTest::newRow("ts substring") << "my.tsfile" << 2;
    }
    void kindFromFileName()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QCOMPARE(LuTrackReader::kindForFileName(name), kind);
    }

    // ---- "gps0" --------------------------------------------------------------
    void gps0InsideMoovAndAtTopLevel_data()
    {
        QTest::addColumn<bool>("insideMoov");
        QTest::newRow("inside moov") << true;
        QTest::newRow("top level") << false;
    }
    void gps0InsideMoovAndAtTopLevel()
    {
        QFETCH(bool, insideMoov);
        const QVector<Fix> fixes = drive(5);
        const Result r = extract(gps0Recording(fixes, insideMoov), QStringLiteral("gps0.mov"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.track, linesOf(fixes));
        QCOMPARE(r.haisi, 0);
    }

    void gps0GoldenLine()
    {
        const Result r = extract(gps0Recording({Fix()}), QStringLiteral("golden.mp4"));
        QCOMPARE(r.code, 0);
        // 3958.1234f and 11623.4567f widened to double, as the recorder's floats are.
        QCOMPARE(r.track, QByteArray("A20210611123456,3958.123291,N,11623.457031,E,30.00,90.50,12,-3,1024\n"));
    }

    void gps0WithoutValidRecordIsNoTrack()
    {
        // A "gps0" box that gives no line (another recorder's layout, or
        // only impossible dates) is no track: never "written" and empty.
        Fix bad;
        bad.month = 13;
        Fix badDay;
        badDay.day = 0;
        Fix badYear;
        badYear.year = 3001;
        const Result r = extract(gps0Recording({bad, badDay, badYear}), QStringLiteral("empty.mov"));
        QCOMPARE(r.code, -1);
        QCOMPARE(r.track, QByteArray());
        QCOMPARE(r.layout, QByteArray("none"));
    }

    void decoderWithoutLinesLeavesTheTrackToTheNext()
    {
        // A "gps0" box without one valid record, then freeGPS records: the
        // freeGPS decoder is tried and gives the track.
        const QVector<Fix> fixes = drive(4);
        Fix bad;
        bad.month = 0;
        Image img = freeGpsRecording(fixes);
        img.append(box("gps0", gps0Records({bad, bad})));
        Result r = extract(img, QStringLiteral("both.mov"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.track, linesOf(fixes));
        QCOMPARE(r.layout, QByteArray("freegps-audio"));

        // An MP4 whose 716-byte chunk track is empty: the freeGPS track is
        // taken, and it is no "_haisi" track (its G values keep their scale).
        const QByteArray gpsStsd = box("stsd", be32(0) + be32(1) + be32(16) + "gps " + QByteArray(8, '\0'));
        FreeGpsOptions o;
        o.moreTracks = trak(0, 0, "gmhd", gpsStsd, stco({}));
        r = extract(freeGpsRecording(fixes, o), QStringLiteral("both.mp4"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.haisi, 0);
        QCOMPARE(r.track, linesOf(fixes));
    }

    // The decoder takes a record whatever its status byte; the line has no
    // status but 'A' and 'V': any other is a second without a fix.
    void gps0DoesNotCheckStatus()
    {
        Fix odd;
        odd.status = 'X';
        const Result r = extract(gps0Recording({odd}), QStringLiteral("odd.mov"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.track, QByteArray("V20210611123456,0.000000,N,0.000000,E,30.00,90.50,12,-3,1024\n"));
    }

    void gps0UnknownTopLevelBoxEndsIt()
    {
        Image img;
        img.append(ftyp());
        img.append(box("free", QByteArray(8, '\0')));
        img.append(box("gps0", gps0Records(drive(2))));
        const Result r = extract(img, QStringLiteral("free.mov"));
        QCOMPARE(r.code, -1);
        QVERIFY(!r.trackExists);
    }

    // ---- no control character in a line -----------------------------------------
    // A recorder without a fix often leaves its status and hemisphere bytes 0:
    // the line must still carry letters, or the reader loses every field after
    // the first NUL (speed, course, the G values). Without its hemispheres a
    // position is nowhere: the second is written without a fix.
    void bytesThatAreNotLettersAreWrittenAsLetters_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("name");
        QTest::addColumn<char>("status");
        QTest::addColumn<char>("hemisphere");
        const char *names[] = {"gps0.mov", "old.mp4", "new.mp4", "free.mov", "rec.ts"};
        const char *layouts[] = {"gps0", "gps index, 112 bytes", "gps index, 80 bytes", "freeGPS", "ts"};
        for (int i = 0; i < 5; ++i) {
            const QByteArray l = layouts[i];
            QTest::newRow(l + ", NUL hemispheres, V") << i << names[i] << 'V' << '\0';
            QTest::newRow(l + ", comma hemispheres, A") << i << names[i] << 'A' << ',';
            QTest::newRow(l + ", line feed hemispheres, V") << i << names[i] << 'V' << '\n';
        }
        // The freeGPS and "gps0" decoders do not check the status.
        QTest::newRow("gps0, NUL status") << 0 << "gps0.mov" << '\0' << 'S';
        QTest::newRow("freeGPS, NUL status and hemispheres") << 3 << "free.mov" << '\0' << '\0';
    }
    void bytesThatAreNotLettersAreWrittenAsLetters()
    {
        QFETCH(int, layout);
        QFETCH(QString, name);
        QFETCH(char, status);
        QFETCH(char, hemisphere);
        QVector<Fix> fixes = drive(2);
        for (Fix &f : fixes) {
            f.status = status;
            f.ns = f.ew = hemisphere;
            f.gx = 512;
            f.gy = -256;
        }
        GpsBoxOptions newLayout;
        newLayout.newLayout = true;
        const Image images[] = {gps0Recording(fixes), gpsBoxRecording(fixes), gpsBoxRecording(fixes, newLayout),
                                freeGpsRecording(fixes), tsRecording(fixes)};
        const Result r = extract(images[layout], name);
        QCOMPARE(r.code, 0);
        QVector<Fix> expected = fixes;
        for (Fix &f : expected) {
            f.status = 'V';
            f.latitude = f.longitude = 0;
            f.ns = 'N';
            f.ew = 'E';
        }
        QByteArray lines = linesOf(expected);
        if (layout == 4)
            lines.replace("\n", ",0.000000\n");
        QCOMPARE(r.track, lines);
        for (const QByteArray &line : r.track.split('\n')) {
            if (line.isEmpty())
                continue;
            const LuGPSModel s(line.constData());
            QCOMPARE(s.gsensorRawX(), 512);
            QCOMPARE(s.gsensorRawY(), -256);
            QCOMPARE(s.gsensorRawZ(), 1024);
            QCOMPARE(s.nsIndicator(), expected[0].ns);
            QCOMPARE(s.ewIndicator(), expected[0].ew);
        }
    }

    void trailerRecordWithoutPositionWritesLetters()
    {
        // A record holding only its date: no letters were read.
        const Result r = extract(trailerRecording({"2021/06/11 12:34:56 "}), QStringLiteral("jl.mov"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.track, QByteArray("V20210611123456,0.000000,N,0.000000,E,0.00,0.00,0,0,0\n"));
    }

    // ---- zero position and jump filter ----------------------------------------
    void zeroPositionRuleDoesNotMoveTheReference()
    {
        Fix zero = north(0, 1);
        zero.latitude = 0;
        Fix zeroOut = zero;
        zeroOut.status = 'V';
        zeroOut.latitude = 0;
        zeroOut.longitude = 0;
        // 30 m from the reference: within 40 m only if the zero fix did not
        // move the reference (and n: 30 < (1 + 1) * 40 anyway).
        const QVector<Fix> in = {north(0, 0), zero, north(30, 2)};
        const QVector<Fix> out = {north(0, 0), zeroOut, north(30, 2)};
        QCOMPARE(extract(gps0Recording(in), QStringLiteral("zero.mov")).track, linesOf(out));
        QCOMPARE(extract(gpsBoxRecording(in), QStringLiteral("zero.mp4")).track, linesOf(out));
    }

    // A first record whose hemisphere byte is no hemisphere ('t') is a
    // second without a fix, and does not become the reference: the fixes
    // after it, where the car is, are kept. A small 'n' is north, for the
    // filter as for the line.
    void lettersOffTheGrammarDoNotMoveTheReference_data()
    {
        QTest::addColumn<char>("ns");
        QTest::addColumn<bool>("fix");
        QTest::newRow("t") << 't' << false;
        QTest::newRow("n") << 'n' << true;
        QTest::newRow("NUL") << '\0' << false;
    }
    void lettersOffTheGrammarDoNotMoveTheReference()
    {
        QFETCH(char, ns);
        QFETCH(bool, fix);
        QVector<Fix> in = {north(0, 0), north(10, 1), north(20, 2)};
        in[0].ns = ns;
        QVector<Fix> out = {north(0, 0), north(10, 1), north(20, 2)};
        if (!fix) {
            out[0].status = 'V';
            out[0].latitude = out[0].longitude = 0;
        }
        QCOMPARE(extract(gps0Recording(in), QStringLiteral("letters.mov")).track, linesOf(out));
        QCOMPARE(extract(gpsBoxRecording(in), QStringLiteral("letters.mp4")).track, linesOf(out));
    }

    void jumpFilter_data()
    {
        QTest::addColumn<QVector<Fix>>("in");
        QTest::addColumn<QVector<Fix>>("out");
        const Fix ref = north(0, 0);
        // 100 m away: replaced by the reference (time stamp included), limit 40 m.
        // Then 70 m from the reference: accepted (limit 80 m).
        QTest::newRow("100 m replaced, then 70 m accepted")
            << QVector<Fix>{ref, north(100, 1), north(70, 2)} << QVector<Fix>{ref, ref, north(70, 2)};
        // 100 m twice: replaced twice; then 110 m is within 120 m.
        QTest::newRow("limit grows to 120 m")
            << QVector<Fix>{ref, north(100, 1), north(100, 2), north(110, 3)}
            << QVector<Fix>{ref, ref, ref, north(110, 3)};
        // 39 m: accepted and becomes the reference; 78 m from the start is
        // 39 m from the new reference: accepted.
        QTest::newRow("accepted fix becomes the reference")
            << QVector<Fix>{ref, north(39, 1), north(78, 2)} << QVector<Fix>{ref, north(39, 1), north(78, 2)};
        Fix v = north(500, 1);
        v.status = 'V';
        // A 'V' record is written as it is and raises the limit to 80 m.
        QTest::newRow("V written and counted")
            << QVector<Fix>{ref, v, north(60, 2)} << QVector<Fix>{ref, v, north(60, 2)};
        Fix south = ref;
        south.ns = 'S';
        south.second = 1;
        QTest::newRow("hemisphere letter flips the sign") << QVector<Fix>{ref, south} << QVector<Fix>{ref, ref};
    }
    void jumpFilter()
    {
        QFETCH(QVector<Fix>, in);
        QFETCH(QVector<Fix>, out);
        QCOMPARE(extract(gps0Recording(in), QStringLiteral("jump.mov")).track, linesOf(out));
        QCOMPARE(extract(gpsBoxRecording(in), QStringLiteral("jump.mp4")).track, linesOf(out));
        GpsBoxOptions newLayout;
        newLayout.newLayout = true;
        QCOMPARE(extract(gpsBoxRecording(in, newLayout), QStringLiteral("jump.mp4")).track, linesOf(out));
    }

    // ---- "gps " index box ---------------------------------------------------------
    void gpsBoxLayouts_data()
    {
        QTest::addColumn<bool>("newLayout");
        QTest::addColumn<bool>("fullYear");
        QTest::newRow("112-byte records") << false << false;
        QTest::newRow("80-byte records") << true << false;
        QTest::newRow("80-byte records, year 2021") << true << true;
        QTest::newRow("112-byte records, year 2021") << false << true;
    }
    void gpsBoxLayouts()
    {
        QFETCH(bool, newLayout);
        QFETCH(bool, fullYear);
        GpsBoxOptions o;
        o.newLayout = newLayout;
        o.fullYear = fullYear;
        const QVector<Fix> fixes = drive(20);
        const Result r = extract(gpsBoxRecording(fixes, o), QStringLiteral("index.MP4"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.track, linesOf(fixes));
    }

    void gpsBoxSkipsRecordsWithOtherStatus()
    {
        QVector<Fix> fixes = drive(3);
        fixes[1].status = 'X';
        GpsBoxOptions o;
        o.newLayout = true;
        const Result r = extract(gpsBoxRecording(fixes, o), QStringLiteral("status.mp4"));
        QCOMPARE(r.track, trackLine(fixes[0]) + trackLine(fixes[2]));
    }

    void gpsBoxWithoutLinesFallsBackToFreeGps()
    {
        QVector<Fix> fixes = drive(2);
        for (Fix &f : fixes)
            f.status = 'X';
        GpsBoxOptions o;
        o.newLayout = true;
        const Result r = extract(gpsBoxRecording(fixes, o), QStringLiteral("none.mp4"));
        QCOMPARE(r.code, -1);
    }

    void gpsBoxLargeSizeHonouredAtTopLevel()
    {
        GpsBoxOptions o;
        o.largeMdat = true;
        const QVector<Fix> fixes = drive(4);
        const Result r = extract(gpsBoxRecording(fixes, o), QStringLiteral("large.mp4"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.track, linesOf(fixes));
    }

    // ---- "_haisi" chunk track -----------------------------------------------------
    void haisiTrack()
    {
        HaisiFix a;
        HaisiFix b;
        b.second = 57;
        b.latNum = -b.latNum; // south
        b.lonNum = -b.lonNum; // west
        b.fixFlag = 2; // no fix
        HaisiFix c;
        c.second = 58;
        c.speedDen = 0; // a zero denominator gives 0, never inf
        c.courseNum = 0;
        c.latDen = 0;
        const Result r = extract(haisiRecording({a, b, c}), QStringLiteral("FILE_haisi.MP4"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.haisi, 1);
        const QList<QByteArray> l = lines(r.track);
        QCOMPARE(l.size(), 3);
        // 39581234 / 10000 and 116234567 / 1000000 in single precision.
        const QByteArray lat = QByteArray::number(double(float(39581234) / float(10000)), 'f', 6);
        const QByteArray lon = QByteArray::number(double(float(116234567) / float(1000000)), 'f', 6);
        QCOMPARE(l[0], "A20210611123456," + lat + ",N," + lon + ",E,30.00,90.50,0,0,0");
        QCOMPARE(l[1], "V20210611123457," + lat + ",S," + lon + ",W,30.00,90.50,0,0,0");
        QCOMPARE(l[2], "A20210611123458,0.000000,S," + lon + ",E,0.00,0.00,0,0,0");
        QVERIFY(!r.track.contains("inf") && !r.track.contains("nan"));
    }

    void haisiEmptyChunkTableIsNoTrack()
    {
        const Result r = extract(haisiRecording({}), QStringLiteral("empty.mp4"));
        QCOMPARE(r.code, -1);
        QCOMPARE(r.haisi, 0);
        QCOMPARE(r.track, QByteArray());
    }

    void haisiImpossibleDateEndsWithNoTrack()
    {
        HaisiFix bad;
        bad.month = 0;
        const Result r = extract(haisiRecording({HaisiFix(), bad, HaisiFix()}), QStringLiteral("bad.mp4"));
        QCOMPARE(r.code, -1);
        QCOMPARE(r.haisi, 0);
        QCOMPARE(r.track, QByteArray()); // no track: not even the lines before the bad one
    }

    // ---- freeGPS -------------------------------------------------------------------
    // Some recorders store the whole year (2021) where most store the years
    // after 2000: the same lines, G values included, from the same decoder.
    void freeGps_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fullYear");
        QTest::newRow("mov") << "FREE.MOV" << false;
        QTest::newRow("mp4 falls back to freeGPS") << "FREE.MP4" << false;
        QTest::newRow("unknown name") << "FREE.AVI" << false;
        QTest::newRow("mov, year 2021") << "FREE.MOV" << true;
        QTest::newRow("mp4 falls back to freeGPS, year 2021") << "FREE.MP4" << true;
    }
    void freeGps()
    {
        QFETCH(QString, name);
        QFETCH(bool, fullYear);
        const QVector<Fix> fixes = drive(10);
        FreeGpsOptions o;
        o.fullYear = fullYear;
        const Result r = extract(freeGpsRecording(fixes, o), name);
        QCOMPARE(r.code, 0);
        QCOMPARE(r.layout, QByteArray("freegps-audio"));
        QCOMPARE(r.track, linesOf(fixes));
        QCOMPARE(r.haisi, 0);
    }

    void freeGpsOffsetFromAudioDescription()
    {
        // 2 channels x 16 bits x 32000 Hz: (1024000 / 8000) x 1024 = 131072.
        FreeGpsOptions o;
        o.channels = 2;
        o.rate = 32000;
        o.spacing = 262144;
        QCOMPARE(freeGpsOffset(2, 16, 32000), qint64(131072));
        const QVector<Fix> fixes = drive(3);
        QCOMPARE(extract(freeGpsRecording(fixes, o), QStringLiteral("stereo.mov")).track, linesOf(fixes));
    }

    void freeGpsSkipsChunksOffTheGrid()
    {
        // The second chunk sits 4096 bytes off: chunk + offset is not a
        // multiple of 32768, so it gives no line.
        const QVector<Fix> fixes = drive(3);
        Image img = freeGpsRecording(fixes);
        QByteArray bytes = img.bytes();
        const int stcoAt = bytes.lastIndexOf("stco");
        const int second = stcoAt + 4 + 8 + 4;
        const quint32 moved = qFromBigEndian<quint32>(bytes.constData() + second) + 4096;
        bytes.replace(second, 4, be32(moved));
        const Result r = extractBytes(bytes, QStringLiteral("grid.mov"));
        QCOMPARE(r.track, trackLine(fixes[0]) + trackLine(fixes[2]));
    }

    void freeGpsDoublesTheOffsetOnMissingSignature()
    {
        // Records at twice the offset the audio description gives: the first
        // chunk misses, the offset doubles, and the doubled value finds every
        // record (each later chunk checks the signature at the new distance).
        FreeGpsOptions o;
        o.recordDistance = 65536;
        o.spacing = 131072;
        const QVector<Fix> fixes = drive(4);
        const Result r = extract(freeGpsRecording(fixes, o), QStringLiteral("double.mov"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.track, linesOf(fixes));
    }

    void freeGpsReadsAfterMissWithoutChecking()
    {
        // Records at three times the offset: after the miss the record is
        // read from chunk + 2 x offset + 16 without a check (zeros: year 0,
        // skipped); the next chunk misses again (4 x offset), and so on.
        FreeGpsOptions o;
        o.recordDistance = 3 * 32768;
        o.spacing = 131072;
        const Result r = extract(freeGpsRecording(drive(3), o), QStringLiteral("triple.mov"));
        QCOMPARE(r.code, -1);
        QCOMPARE(r.track, QByteArray());
    }

    void freeGpsRecordChecks()
    {
        QVector<Fix> fixes = drive(5);
        fixes[0].year = 0; // skipped
        fixes[1].month = 13; // skipped
        fixes[2].status = 'X'; // status not checked: the second without a fix
        fixes[3].longitude = 0; // zero position: V and zeros
        fixes[4].day = 45; // the day is not checked
        Fix noFix = fixes[2];
        noFix.status = 'V';
        noFix.latitude = noFix.longitude = 0;
        Fix zeroed = fixes[3];
        zeroed.status = 'V';
        zeroed.latitude = 0;
        const Result r = extract(freeGpsRecording(fixes), QStringLiteral("checks.mov"));
        QCOMPARE(r.track, trackLine(noFix) + trackLine(zeroed) + trackLine(fixes[4]));
    }

    void freeGpsLargeSizeNotHonoured()
    {
        // The 64-bit size form is honoured only by the "gps " walk.
        Image img;
        img.append(ftyp());
        img.append(box64("mdat", QByteArray(64, '\0')));
        Image normal = freeGpsRecording(drive(2));
        QByteArray bytes = normal.bytes();
        bytes.replace(0, ftyp().size(), QByteArray());
        img.append(bytes);
        QCOMPARE(extract(img, QStringLiteral("large.mov")).code, -1);
    }

    // ---- trailer records (procJLVideoFile) --------------------------------------
    void trailerExample()
    {
        const QByteArray text = "2021/06/11 12:34:56 N:3958.1234 E:11623.4567 55.56 km/h x:+1.50 y:-0.25 z:+0.98";
        const Result r = extract(trailerRecording({text}), QStringLiteral("jl.mp4"));
        QCOMPARE(r.code, 0);
        // G values in counts of 1/256 g, as every layout's: 1.50 g is 384,
        // not a whole 1.
        QCOMPARE(r.track, QByteArray("A20210611123456,3958.123291,N,11623.457031,E,30.00,0.00,384,-64,251\n"));
        const LuGPSModel s(r.track.constData());
        QCOMPARE(s.dateTime(), QDateTime(QDate(2021, 6, 11), QTime(12, 34, 56)));
    }

    void trailerRecordCount_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("1") << 1;
        QTest::newRow("7") << 7;
        QTest::newRow("60") << 60;
    }
    void trailerRecordCount()
    {
        QFETCH(int, n);
        QVector<QByteArray> texts;
        const QVector<Fix> fixes = drive(n);
        for (const Fix &f : fixes)
            texts.append(trailerText(f, 36.0, -2.9, 0.5, 1.2));
        const Result r = extract(trailerRecording(texts), QStringLiteral("jl.mov"), 2);
        QCOMPARE(r.code, 0);
        const QList<QByteArray> l = lines(r.track);
        QCOMPARE(l.size(), n);
        QVERIFY2(l.last().endsWith(",19.44,0.00,-742,128,307"), l.last().constData());
    }

    void trailerZeroPositionAndDateStop()
    {
        Fix zero;
        zero.latitude = 0;
        zero.longitude = 0;
        Fix bad;
        bad.day = 32;
        const QVector<QByteArray> texts = {trailerText(zero, 0, 0, 0, 0), trailerText(Fix(), 10, 0, 0, 0),
                                           trailerText(bad, 10, 0, 0, 0), trailerText(Fix(), 10, 0, 0, 0)};
        const Result r = extract(trailerRecording(texts), QStringLiteral("jl.mov"));
        QCOMPARE(r.code, 0);
        const QList<QByteArray> l = lines(r.track);
        QCOMPARE(l.size(), 2);
        QCOMPARE(l[0], QByteArray("V20210611123456,0.000000,N,0.000000,E,0.00,0.00,0,0,0"));
        QVERIFY(l[1].startsWith("A2021"));
    }

    void trailerFirstRecordInvalidGivesNoTrack()
    {
        Fix bad;
        bad.month = 0;
        const Result r = extract(trailerRecording({trailerText(bad, 1, 0, 0, 0)}), QStringLiteral("jl.avi"));
        QCOMPARE(r.code, -1);
    }

    void trailerMarkerBeforeTheLastEightBytes()
    {
        // Marker at k = 4 of the last 16 bytes: start = size - S - 4 + 8.
        QByteArray video(1000, 'v');
        const QByteArray block = be32(28 + 132) + "skip" + QByteArray(20, '\0') +
            trailerRecord(trailerText(Fix(), 18.52, 0, 0, 0));
        // The block must start where the formula puts it: S = block + 16.
        const quint32 s = quint32(block.size() + 16);
        QByteArray bytes = video + block + "&&&&" + be32(s) + QByteArray(4, 'z');
        const Result r = extractBytes(bytes, QStringLiteral("k4.mov"));
        QCOMPARE(r.code, 0);
        QCOMPARE(lines(r.track).size(), 1);
        QVERIFY(r.track.contains(",10.00,0.00,0,0,0"));
    }

    void trailerWinsOverOtherLayouts()
    {
        Image img = gps0Recording(drive(3));
        QByteArray bytes = img.bytes();
        const QByteArray block = be32(28 + 132) + "skip" + QByteArray(20, '\0') +
            trailerRecord(trailerText(Fix(), 18.52, 0, 0, 0, 2022));
        bytes += block + "&&&&" + be32(quint32(block.size() + 8));
        const Result r = extractBytes(bytes, QStringLiteral("both.mp4"));
        QCOMPARE(r.code, 0);
        QVERIFY(r.track.startsWith("A2022"));
        QCOMPARE(lines(r.track).size(), 1);
    }

    // ---- transport stream -----------------------------------------------------------
    void transportStream()
    {
        QVector<Fix> fixes = drive(4);
        fixes[1].status = 'X'; // no line
        fixes[2].longitude = 0; // V, zeros
        const Result r = extract(tsRecording(fixes), QStringLiteral("REC.TS"));
        QCOMPARE(r.code, 0);
        const QList<QByteArray> l = lines(r.track);
        QCOMPARE(l.size(), 3);
        QCOMPARE(l[0] + '\n', trackLine(fixes[0]).replace("\n", ",0.000000\n"));
        QCOMPARE(l[1], QByteArray("V20210611120002,0.000000,N,0.000000,E,19.44,0.00,12,-3,1024,0.000000"));
        QCOMPARE(l[2] + '\n', trackLine(fixes[3]).replace("\n", ",0.000000\n"));
        // Twelfth field ignored by the reader.
        QCOMPARE(LuGPSModel(l[0].constData()).wgsPointText(), LuGPSModel(trackLine(fixes[0]).constData()).wgsPointText());
    }

    void transportStreamWithoutGpsPackets()
    {
        const Result r = extract(tsRecording({}, 5), QStringLiteral("none.ts"));
        QCOMPARE(r.code, -1);
        QVERIFY(!r.trackExists);
        QCOMPARE(r.track, QByteArray());
    }

    // A name that says another container than the file holds: the player's
    // own decoder of the real container gives the lines (G values and the
    // transport stream's twelfth field included) it gives under the right
    // name, before any later layout.
    void misnamedContainers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("rightName");
        QTest::addColumn<QString>("wrongName");
        QTest::addColumn<QByteArray>("layout");
        GpsBoxOptions newLayout;
        newLayout.newLayout = true;
        const QVector<Fix> fixes = drive(3);
        QTest::newRow("transport stream named .mp4")
            << tsRecording(fixes).bytes() << "a.ts" << "a.mp4" << QByteArray("ts-packets");
        QTest::newRow("transport stream named .mov")
            << tsRecording(fixes).bytes() << "b.TS" << "b.MOV" << QByteArray("ts-packets");
        QTest::newRow("transport stream without a known name")
            << tsRecording(fixes).bytes() << "c.ts" << "c.bin" << QByteArray("ts-packets");
        QTest::newRow("MP4 gps index named .ts")
            << gpsBoxRecording(fixes, newLayout).bytes() << "d.mp4" << "d.ts" << QByteArray("gps-index");
        QTest::newRow("MOV freeGPS named .ts") << freeGpsRecording(fixes).bytes() << "e.mov" << "e.ts"
                                              << QByteArray("freegps-audio");
        // The player takes a "gps " index or a "_haisi" track from MP4 names
        // only; a box file of another name is read by what it holds, not by
        // a later decoder that leaves the G values out.
        QTest::newRow("MP4 gps index named .mov")
            << gpsBoxRecording(fixes).bytes() << "f.mp4" << "f.mov" << QByteArray("gps-index");
        QTest::newRow("MP4 gps index of 80-byte records named .mov")
            << gpsBoxRecording(fixes, newLayout).bytes() << "g.MP4" << "g.MOV" << QByteArray("gps-index");
        QTest::newRow("MP4 gps index without a known name")
            << gpsBoxRecording(fixes).bytes() << "h.mp4" << "h.avi" << QByteArray("gps-index");
        QTest::newRow("MOV-branded gps index named .mov")
            << gpsBoxRecording(fixes).bytes().replace(8, 4, "qt  ") << "i.mp4" << "i.mov" << QByteArray("gps-index");
        HaisiFix second;
        second.second = 57;
        QTest::newRow("MP4 _haisi track named .mov")
            << haisiRecording({HaisiFix(), second}).bytes() << "j_haisi.mp4" << "j_haisi.mov" << QByteArray("haisi");
    }

    void misnamedContainers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, rightName);
        QFETCH(QString, wrongName);
        QFETCH(QByteArray, layout);
        const Result right = extractBytes(bytes, rightName);
        QCOMPARE(right.code, 0);
        QCOMPARE(right.layout, layout);
        const Result wrong = extractBytes(bytes, wrongName);
        QCOMPARE(wrong.code, 0);
        QCOMPARE(wrong.layout, layout);
        QCOMPARE(wrong.track, right.track);
        QCOMPARE(wrong.haisi, right.haisi);
    }

    // ---- locale, large files, huge values ------------------------------------------
    void sameBytesUnderACommaLocale()
    {
        QVector<QByteArray> texts;
        for (const Fix &f : drive(3))
            texts.append(trailerText(f, 50.5, 1.5, -2.5, 3.5));
        const Image images[] = {trailerRecording(texts), gpsBoxRecording(drive(3)), tsRecording(drive(3))};
        const char *names[] = {"l.mov", "l.mp4", "l.ts"};
        for (int i = 0; i < 3; ++i) {
            const Result reference = extract(images[i], QLatin1String(names[i]));
            QVERIFY(reference.track.contains('.'));
            CommaLocale comma;
            QVERIFY2(comma.ok(), "no locale with a decimal comma is installed (de_DE.UTF-8 or ru_RU.UTF-8)");
            const Result underComma = extract(images[i], QLatin1String(names[i]));
            QCOMPARE(underComma.code, 0);
            QCOMPARE(underComma.track, reference.track);
        }
    }

    // Values no fix can hold give no line; the G counts, raw integers with no
    // range of their own, are written whole at their extremes.
    void hugeValuesGiveNoLine()
    {
        Fix f;
        f.latitude = 3.0e38f;
        f.longitude = 3.4e38f;
        f.speed = -3.0e38f;
        f.course = -3.4e38f;
        f.year = f.month = f.hour = f.minute = f.second = INT_MIN;
        // gps0 checks the date: the "gps " decoder does not.
        GpsBoxOptions o;
        o.newLayout = true;
        Result r = extract(gpsBoxRecording({f}, o), QStringLiteral("huge.mp4"));
        QCOMPARE(r.code, -1);
        QCOMPARE(r.track, QByteArray());

        Fix g;
        g.gx = g.gy = INT_MIN;
        g.gz = INT_MAX;
        r = extract(gpsBoxRecording({g}, o), QStringLiteral("g.mp4"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.track, trackLine(g));
        QVERIFY(r.track.endsWith(",-2147483648,-2147483648,2147483647\n"));
    }

    void notFiniteFloatsAreWrittenAsZero()
    {
        Fix f;
        f.speed = std::numeric_limits<float>::quiet_NaN();
        f.course = std::numeric_limits<float>::infinity();
        const Result r = extract(gps0Recording({f}), QStringLiteral("nan.mov"));
        Fix expected = f;
        expected.speed = 0;
        expected.course = 0;
        QCOMPARE(r.track, trackLine(expected));
    }

    void recordingsBeyondFourGiB()
    {
        // Sparse files: 64-bit sizes and positions past 2 and 4 GiB.
        const qint64 gib = qint64(1) << 30;
        GpsBoxOptions o;
        o.largeMdat = true;
        o.firstRecordAt = 3 * gib;
        o.mdatMinimumSize = 5 * gib;
        const QVector<Fix> fixes = drive(3);
        Result r = extract(gpsBoxRecording(fixes, o), QStringLiteral("big.mp4"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.track, linesOf(fixes));

        FreeGpsOptions f;
        f.firstChunk = 3 * gib - 32768;
        f.mdatMinimumSize = 3 * gib + gib / 2;
        r = extract(freeGpsRecording(fixes, f), QStringLiteral("big.mov"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.track, linesOf(fixes));
    }

    // Real encoded media around the records: a trailer appended to an MP4
    // that ffmpeg wrote, and GPS packets among the packets of a real
    // transport stream.
    void realMediaAroundTheRecords()
    {
        const QString mp4 = pathFor(QStringLiteral("real.mp4"));
        const QString ts = pathFor(QStringLiteral("real.ts"));
        for (const QString &out : {mp4, ts}) {
            QProcess ffmpeg;
            ffmpeg.start(QStringLiteral("ffmpeg"),
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                          QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("testsrc=duration=1:size=160x120:rate=10"), QStringLiteral("-c:v"),
                          QStringLiteral("mpeg4"), out});
            QVERIFY2(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0, ffmpeg.readAllStandardError());
        }
        QFile video(mp4);
        QVERIFY(video.open(QIODevice::ReadOnly));
        QByteArray bytes = video.readAll();
        video.close();
        // The real file alone holds no track, whatever the kind.
        for (int kind : {0, 1, 2})
            QCOMPARE(extractBytes(bytes, QStringLiteral("plain.bin"), kind).code, -1);

        const QVector<Fix> fixes = drive(3);
        QVector<QByteArray> texts;
        for (const Fix &f : fixes)
            texts.append(trailerText(f, 18.52, 0.5, -1.5, 2.0));
        QByteArray block = be32(quint32(28 + 132 * texts.size())) + "skip" + QByteArray(20, '\0');
        for (const QByteArray &t : texts)
            block += trailerRecord(t);
        bytes += block + "&&&&" + be32(quint32(block.size() + 8));
        Result r = extractBytes(bytes, QStringLiteral("real.mp4"));
        QCOMPARE(r.code, 0);
        QCOMPARE(lines(r.track).size(), 3);
        QVERIFY(r.track.startsWith("A20210611120000,3958.123291,N,11623.457031,E,10.00,0.00,128,-384,512\n"));

        QFile stream(ts);
        QVERIFY(stream.open(QIODevice::ReadOnly));
        const QByteArray packets = stream.readAll();
        QVERIFY(packets.size() % 188 == 0 && packets.size() >= 3 * 188);
        QByteArray mixed;
        for (int i = 0; i < packets.size() / 188; ++i) {
            mixed += packets.mid(i * 188, 188);
            if (i < fixes.size())
                mixed += tsGpsPacket(rmcInfo(fixes[i]));
        }
        r = extractBytes(mixed, QStringLiteral("real.ts"));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.track, linesOf(fixes).replace("\n", ",0.000000\n"));
    }

    void videoThatCannotBeOpened()
    {
        const LuTrackReader reader;
        for (int kind : {0, 1, 2}) {
            const LuTrackReader::Result missing =
                reader.read(QFile::encodeName(pathFor(QStringLiteral("missing.mp4"))).constData(), kind);
            QVERIFY(!missing.found());
            QCOMPARE(missing.reason, LuTrackReader::Result::CannotOpen);
        }
        QVERIFY(!reader.read(QFile::encodeName(g_dir).constData(), 1).found());
        QCOMPARE(reader.read(nullptr, 1).reason, LuTrackReader::Result::CannotOpen);
    }

    void trackThatCannotBeCreated()
    {
        const QString video = pathFor(QStringLiteral("ok.mov"));
        QVERIFY(gps0Recording(drive(2)).write(video));
        const QByteArray track = QFile::encodeName(pathFor(QStringLiteral("no/such/dir/t.txt")));
        const LuTrackReader::Result read = LuTrackReader().read(QFile::encodeName(video).constData(), 0);
        QVERIFY(read.found());
        QVERIFY(!read.save(track.constData()));
    }
};

QTEST_GUILESS_MAIN(tst_GPSExtraction)
#include "tst_GPSExtraction.moc"
