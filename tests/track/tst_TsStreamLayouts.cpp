// GPS in transport streams on a PID no program lists, as exiftool reads
// them with -ee3: the same fixes from the same recording, the pieces as it
// gathers them, the malformed forms, and the older layouts first.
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

// Runs crafted transport-stream bytes through extraction and checks the result code, the layout
// chosen and the number of track lines, comparing fixes with exiftool run with -ee3 wherever it is
// installed. Each data function builds its rows from TsFixture pieces: packet, pes, tables,
// gpsInfoRecord and binaryRecord. The matching test function fetches the row, extracts the bytes
// and checks them. initTestCase prepares m_dir once before any other slot runs. The last slot
// checks that an older layout found in the same bytes wins over ts-streams.
class tst_TsStreamLayouts : public QObject
{
    Q_OBJECT

private:
    // Held as a member so the directory given to prepare() lasts as long as the whole test case.
    QTemporaryDir m_dir;

    // A transport stream's track: read as ts-streams, as many lines as the
    // row expects, the same fixes as exiftool -ee3.
    void tsStreamAgreesWithExiftool(const Result &r, int expectedLines)
    {
        // QCOMPARE returns only from this helper on failure, so every caller makes it its last
        // call; code and layout are checked before any line is counted or compared.
        QCOMPARE(r.code, 0);
        QCOMPARE(r.layout, QByteArray("ts-streams"));
        QCOMPARE(lines(r.track).size(), expectedLines);
        compareWithExiftool(r, Kmh, false, QStringLiteral("-ee3"));
    }

private slots:
    void initTestCase() { prepare(m_dir); }

    // ---- transport streams read with -ee3 -------------------------------------------
    void tsStreamsAgreeWithExiftool_data()
    {
        // The form is a TsFixture::Form stored as int; fixes is how many fixes are written and
        // expectedLines how many track lines must come back.
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("fixes");
        QTest::addColumn<int>("expectedLines");
        using TsFixture::Form;
        QTest::newRow("text, a PES packet a record") << int(Form::TextUnitStarts) << 30 << 30;
        // Pieces of two packets: the second record of each is never read.
        QTest::newRow("text without unit starts") << int(Form::TextNoUnitStarts) << 30 << 15;
        // The 31st fix sits alone in a final piece, so 15 two-record pieces plus that one give 16
        // lines.
        QTest::newRow("text without unit starts, the last piece at the end") << int(Form::TextNoUnitStarts) << 31 << 16;
        QTest::newRow("text, 192-byte packets") << int(Form::TextM2ts) << 30 << 30;
        QTest::newRow("binary freeGPS records") << int(Form::BinaryRecord) << 30 << 30;
    }
    void tsStreamsAgreeWithExiftool()
    {
        QFETCH(int, form);
        QFETCH(int, fixes);
        QFETCH(int, expectedLines);
        // The skip comes before any fixture is built, so nothing is written when exiftool is
        // absent.
        if (!ExiftoolPeer::available())
            QSKIP("exiftool is not installed");
        // varied() tops the crossing fixes up to the row's count, and mid(0, fixes) keeps exactly
        // that many.
        QVector<Fix> all = crossing();
        all += varied(fixes - all.size());
        // Only the 31-fix row reaches index 30; its second moves by 31, so 45 becomes 16.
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
        // An empty payload on PID 0x101 with no unit start, used to pad between and after records.
        const QByteArray filler = packet(0x101, QByteArray(), false);
        // Each record gets its own PES packet on 0x300 with the unit start set, after a filler
        // packet.
        auto pesRecords = [&](int from, int to) {
            QByteArray b;
            for (int i = from; i < to; ++i)
                b += filler + packet(0x300, pes(gpsInfoRecord(ten[i])), true);
            return b;
        };
        // Four filler packets close every row of this table.
        const QByteArray tail = filler + filler + filler + filler;

        QByteArray two;
        // Five PES packets, for fixes 0 and 1, 2 and 3, and so on; only the first record of each
        // gives a line.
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

        // Three records come before the RMC piece, and none of the seven after it counts.
        QByteArray rmc = tables() + pesRecords(0, 3) +
                         packet(0x300, pes("$GPRMC,123456.00,A,3958.1234,N,11623.4567,E,10.0,90.0,110621,,,A*00\r\n"), true) +
                         pesRecords(3, 10) + tail;
        QTest::newRow("an RMC piece ends the stream") << rmc << 3;

        QByteArray lost = tables() + pesRecords(0, 5);
        // One stray byte shifts every later packet off the 188-byte grid.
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
            // cut includes the first carriage return, so for i of 0 and 4 the record is rotated:
            // its later lines first, then a carriage return, then its first line.
            const int cut = record.indexOf('\r') + 1;
            // These packets carry no PES header and never set the unit start.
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
        // A default-constructed fix; every row here is built around its one record.
        const Fix f;
        const QByteArray filler = packet(0x101, QByteArray(), false);
        const QByteArray tail = filler + filler + filler + filler;
        const QByteArray record = packet(0x300, pes(gpsInfoRecord(f)), true);
        const QByteArray whole = tables() + record + tail;
        // The baseline: the same pieces whole give code 0 and one line, and the other rows vary
        // it.
        QTest::newRow("whole") << whole << 0 << 1;
        QTest::newRow("size 0") << QByteArray() << -1 << 0;
        QTest::newRow("size 1") << QByteArray("\x47", 1) << -1 << 0;
        QTest::newRow("size 7") << whole.left(7) << -1 << 0;
        // Without the tables and with only two fillers after the record, the stream is refused.
        QTest::newRow("three packets") << record + filler + filler << -1 << 0;
        QTest::newRow("cut inside the record's packet") << tail + record.left(100) << -1 << 0;
        // The record's packet is whole, so only the cut filler after it is lost.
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
        // Byte 6 holds the PES flag bits, which read 0x80 in the well-formed header written out
        // below; 0x40 changes their top pattern.
        badSyntax[6] = '\x40';
        QTest::newRow("PES header of another syntax") << tail + packet(0x300, badSyntax, true) << -1 << 0;
        QByteArray longHeader = pes(gpsInfoRecord(f));
        // Byte 8 is the PES header data length; 255 bytes reach past the packet's end.
        longHeader[8] = '\xff';
        QTest::newRow("PES header past the packet") << tail + packet(0x300, longHeader, true) << -1 << 0;
        auto text = [&](const QByteArray &t) { return tail + packet(0x300, pes(t), true); };
        QTest::newRow("record of seven fields")
            << text("$GPSINFO,0x0004,2021.08.09 13:27:36,2341.54561,12031.70135,8.0,51\r") << -1 << 0;
        QTest::newRow("hour 24")
            << text("$GPSINFO,0x0004,2021.08.09 24:27:36,2341.54561,12031.70135,8.0,51,153,0,0,\r") << -1 << 0;
        QTest::newRow("latitude not a number")
            << text("$GPSINFO,0x0004,2021.08.09 13:27:36,23x1.54561,12031.70135,8.0,51,153,0,0,\r") << -1 << 0;
        // In degrees-and-minutes form, 9141.5 is 91 degrees and 41.5 minutes, past 90.
        QTest::newRow("latitude beyond the pole")
            << text("$GPSINFO,0x0004,2021.08.09 13:27:36,9141.5,12031.70135,8.0,51,153,0,0,\r") << -1 << 0;
        QTest::newRow("huge numbers")
            << text("$GPSINFO,0x0004,2021.08.09 13:27:36,1" + QByteArray(120, '0') + ",1e999,-1e999,51," +
                    QByteArray(100, '9') + ",0,0,\r")
            << -1 << 0;
        QTest::newRow("speed and course not numbers: 0")
            << text("$GPSINFO,0x0004,2021.08.09 13:27:36,2341.5,12031.7,fast,51,north,0,0,\r") << 0 << 1;
        // The explicit length of 14 keeps the embedded NUL bytes in the array.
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
        // Only the record before the table gives a line; the one after it is not read.
        QTest::newRow("program table read past its packet") << record + tail + packet(0, pat, true) + record << 0 << 1;
        QByteArray garbage = tail;
        for (int i = 0; i < 40; ++i) {
            QByteArray payload(184, '\0');
            for (int k = 0; k < payload.size(); ++k)
                payload[k] = char((i * 131 + k * 37) % 251);
            const int pids[3] = {0x1e4, 0x300, 0xe1b};
            // The packets rotate over three PIDs, with the unit start set on every fourth.
            garbage += packet(pids[i % 3], payload, i % 4 == 0);
        }
        QTest::newRow("garbage on the GPS PIDs") << garbage << -1 << 0;
    }
    void malformedTsStreams() { malformed(QStringLiteral("bad.ts")); }

    void olderLayoutsKeepFirstPlaceOverTsStreams()
    {
        // Six fixes in two-record pieces give three lines, as the rows above show.
        const QByteArray streams = TsFixture::recording(varied(6), TsFixture::Form::TextNoUnitStarts).bytes();
        const Result both = extractBytes(tsRecording(drive(3)).bytes() + streams, QStringLiteral("both.ts"));
        QCOMPARE(both.code, 0);
        // The older layout comes first in the bytes and is the one reported.
        QCOMPARE(both.layout, QByteArray("ts-packets"));
        QCOMPARE(lines(both.track).size(), 3);
        // Alone, whatever the name.
        for (const QString &name : {QStringLiteral("alone.ts"), QStringLiteral("alone.mp4"), QStringLiteral("alone.MTS")}) {
            const Result alone = extractBytes(streams, name);
            QCOMPARE(alone.layout, QByteArray("ts-streams"));
            QCOMPARE(lines(alone.track).size(), 3);
        }
    }
};

QTEST_GUILESS_MAIN(tst_TsStreamLayouts)
#include "tst_TsStreamLayouts.moc"
