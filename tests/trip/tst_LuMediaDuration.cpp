// Durations read from container headers: real files made by ffmpeg, held
// against ffprobe's reading, and headers broken one defect a row.
#include "LuMediaDuration.h"
#include "MediaHeaderFixture.h"
#include "RecordingFixture.h"
#include "TestClips.h"
#include "TripTestSupport.h"

#include <QtTest>

#include <optional>

using namespace Fixture;
using namespace MediaHeaderFixture;

namespace {
// ffprobe's idea of the file's length, the reference.
double probedSeconds(const QString &path)
{
    // Runs ffprobe with csv=p=0, so standard output holds only the duration. Any failure gives -1,
    // which the caller rejects with reference > 0: ffprobe not starting, no finish within 60 s, a
    // nonzero exit, or output that is not a number.
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                            QStringLiteral("format=duration"), QStringLiteral("-of"),
                                            QStringLiteral("csv=p=0"), path});
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        return -1.0;
    bool ok = false;
    const double s = probe.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? s : -1.0;
}
}

// Registering std::optional<double> lets it be a QTest data column, so a row can expect "no
// length" as an empty optional.
Q_DECLARE_METATYPE(std::optional<double>)

class tst_LuMediaDuration : public QObject
{
    Q_OBJECT

private:
    // One temporary directory for the whole run, removed with the test object; every file the
    // tests write or generate goes here.
    QTemporaryDir m_dir;

    // Goes through TripTest::writeFile, which ends the run with qFatal unless every byte is
    // written, so a row is never checked against a partial file.
    QString write(const QString &name, const QByteArray &bytes) const { return TripTest::writeFile(m_dir, name, bytes); }

private slots:
    void initTestCase()
    {
        // Silences debug categories and datum notes before any row runs, so only QTest's own
        // output remains.
        TripTest::quiet();
        QVERIFY(m_dir.isValid());
    }

    // Each row gives ffmpeg's input and codec options; the test appends the output path. Every row
    // has its own file name, so no row overwrites another's file.
    void realFilesAgreeWithFfprobe_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("arguments");
        const QStringList video{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("testsrc=size=160x120:rate=25:duration=3")};
        const QStringList longSound{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                    QStringLiteral("sine=frequency=440:duration=4.5")};
        const QStringList shortSound{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                     QStringLiteral("sine=frequency=440:duration=2")};
        const QStringList h264{QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                               QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
        // Without +faststart, ffmpeg writes the movie box after the media, so the reader must find
        // it past the media data.
        QTest::newRow("MP4, movie box at the end") << "2024_0131_101502_001A.MP4" << video + h264;
        QTest::newRow("MP4, movie box first")
            << "2024_0131_101802_002A.MP4" << video + h264 + QStringList{QStringLiteral("-movflags"), QStringLiteral("+faststart")};
        // The same options with a .MOV name, so ffmpeg picks the QuickTime container from the
        // extension.
        QTest::newRow("MOV") << "2024_0131_102102_003A.MOV" << video + h264;
        // The movie lasts as long as its longest track.
        QTest::newRow("MP4, sound outlasting the picture") << "2024_0131_102402_004A.MP4" << video + longSound + h264;
        // Only -f mpegts changes, so the length must come from transport stream timestamps rather
        // than a movie box.
        QTest::newRow("transport stream") << "2024_0131_102702_005A.TS"
                                          << video + h264 + QStringList{QStringLiteral("-f"), QStringLiteral("mpegts")};
        QTest::newRow("transport stream with sound")
            << "2024_0131_103002_006A.TS" << video + shortSound + h264 + QStringList{QStringLiteral("-f"), QStringLiteral("mpegts")};
        // m2ts mode writes 192-byte packets, a 4-byte prefix before each 188-byte packet, so the
        // reader must detect the packet size.
        QTest::newRow("transport stream, 192-byte packets")
            << "2024_0131_103302_007A.TS"
            << video + h264
                   + QStringList{QStringLiteral("-f"), QStringLiteral("mpegts"), QStringLiteral("-mpegts_m2ts_mode"),
                                 QStringLiteral("1")};
        // MPEG-2 video rather than H.264 checks that the stream's codec does not matter to the
        // reading.
        QTest::newRow("MPEG-2 video in a transport stream")
            << "2024_0131_103602_008A.TS"
            << video + QStringList{QStringLiteral("-c:v"), QStringLiteral("mpeg2video"), QStringLiteral("-f"), QStringLiteral("mpegts")};
    }
    void realFilesAgreeWithFfprobe()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, arguments);
        const QString path = m_dir.filePath(name);
        QVERIFY(TestClips::runFfmpeg(arguments + QStringList{path}));
        const double reference = probedSeconds(path);
        // Rejects the -1 that probedSeconds returns on any failure, so a missing ffprobe fails
        // here rather than in the comparison.
        QVERIFY(reference > 0);
        const std::optional<double> read = LuMediaDuration::seconds(path);
        QVERIFY(read.has_value());
        // Within half a frame of 25 per second.
        QVERIFY2(qAbs(*read - reference) <= 0.02,
                 qPrintable(QStringLiteral("read %1, ffprobe %2").arg(*read).arg(reference)));
    }

    // Cuts a 6-second stream in half. The tail then ends mid-packet, and the length must come from
    // the last time still present, not from a header.
    void transportStreamCutShort()
    {
        // A recording the camera stopped mid-write: the tail ends inside a
        // packet and the span is what the file still holds.
        const QString whole = m_dir.filePath(QStringLiteral("whole.TS"));
        QVERIFY(TestClips::runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                      QStringLiteral("testsrc=size=160x120:rate=25:duration=6"), QStringLiteral("-c:v"),
                                      QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                                      QStringLiteral("-f"), QStringLiteral("mpegts"), whole}));
        QFile f(whole);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Adding 77 to half the size puts the end off any 188-byte boundary, so the last packet is
        // incomplete.
        const QString cut = write(QStringLiteral("cut.TS"), bytes.left(bytes.size() / 2 + 77));
        const std::optional<double> full = LuMediaDuration::seconds(whole);
        const std::optional<double> half = LuMediaDuration::seconds(cut);
        QVERIFY(full && half);
        // The cut file holds about 3 of 6 seconds, so its reading must exceed 1 s yet fall at
        // least 1 s short of the whole file's.
        QVERIFY2(*half > 1.0 && *half < *full - 1.0, qPrintable(QStringLiteral("%1 of %2").arg(*half).arg(*full)));
    }

    void headers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<double>>("expected");
        const std::optional<double> none;

        // Version 0 with scale 1000 and duration 61500 gives 61500 / 1000 = 61.5 s.
        QTest::newRow("mvhd version 0") << movie(box("mvhd", timeHeader(0, 1000, 61500))) << std::optional<double>(61.5);
        // Version 1 carries 64-bit times; 90000 × 125 ticks at 90000 per second gives 125 s.
        QTest::newRow("mvhd version 1") << movie(box("mvhd", timeHeader(1, 90000, 90000ull * 125)))
                                        << std::optional<double>(125.0);
        // Scale 0 in mvhd makes its duration unusable, so the tracks decide: 18000 / 600 = 30 s
        // and 1512000 / 48000 = 31.5 s, and the longer wins.
        QTest::newRow("mvhd without a time scale: the longest track")
            << movie(box("mvhd", timeHeader(0, 0, 100)) + trackWithLength(600, 18000) + trackWithLength(48000, 1512000))
            << std::optional<double>(31.5);
        // A duration of all ones means unknown length, so the track's 59000 / 1000 = 59 s is used.
        QTest::newRow("mvhd of unknown length (version 0)")
            << movie(box("mvhd", timeHeader(0, 1000, 0xffffffffu)) + trackWithLength(1000, 59000))
            << std::optional<double>(59.0);
        QTest::newRow("mvhd of unknown length (version 1)")
            << movie(box("mvhd", timeHeader(1, 1000, ~0ull)) + trackWithLength(1000, 59000)) << std::optional<double>(59.0);
        // Twelve bytes end right after the two times, before scale and duration; with no track,
        // there is no length.
        QTest::newRow("mvhd cut short, no track") << movie(box("mvhd", QByteArray(12, '\0'))) << none;
        // The version 1 header stops after the scale, with no room for its 64-bit duration.
        QTest::newRow("version 1 mvhd too short for its fields")
            << movie(box("mvhd", (be32(0x01000000) + be64(0) + be64(0) + be32(1000)))) << none;
        // Scale 1 and duration 864000 give 864000 s, ten days, which the reader must refuse as
        // implausible.
        QTest::newRow("ten days: a broken header") << movie(box("mvhd", timeHeader(0, 1, 864000))) << none;
        // A zero duration gives no length rather than 0 s.
        QTest::newRow("a movie of no length (fragments follow)") << movie(box("mvhd", timeHeader(0, 1000, 0))) << none;
        // The file ends inside the movie box: what it holds is read.
        QTest::newRow("movie box cut by the end of the file")
            << (ftyp() + box("moov", box("mvhd", timeHeader(0, 1000, 60000)), 5000)) << std::optional<double>(60.0);
        // The 64-bit size form of the movie box must be followed too: 1800 / 30 = 60 s.
        QTest::newRow("movie box larger than 4 GiB field") << (ftyp() + box64("moov", box("mvhd", timeHeader(0, 30, 1800))))
                                                          << std::optional<double>(60.0);
        // A movie box whose size field is 0 is expected to give no length, even though its mvhd
        // would say 60 s.
        QTest::newRow("movie box of size 0") << (ftyp() + box("moov", box("mvhd", timeHeader(0, 1000, 60000)), 0)) << none;
        // A box of size 3 is shorter than any box header, so the walk stops there and the
        // following movie box, worth 60 / 1 = 60 s, is never used.
        QTest::newRow("box of size 3") << (ftyp() + box("free", QByteArray(), 3) + box("moov", box("mvhd", timeHeader(0, 1, 60))))
                                      << none;
        // Power lost while recording: the media, never the movie box.
        QTest::newRow("media running past the end, no movie box") << (ftyp() + box("mdat", QByteArray(100, '\0'), 1 << 30))
                                                                  << none;
        // The mvhd claims 400 bytes, more than its movie box holds; reading on into the following
        // free box must give no length.
        QTest::newRow("mvhd running past its movie box")
            << (ftyp() + box("moov", box("mvhd", timeHeader(0, 1000, 60000), 400)) + box("free", QByteArray(400, '\0')))
            << none;
        // Scale 0 in mvhd forces the track path, and the track claims 9000 bytes past its parent,
        // so its 5 s must not be used.
        QTest::newRow("track running past its movie box")
            << (ftyp() + box("moov", box("mvhd", timeHeader(0, 0, 1))
                                         + box("trak", box("mdia", box("mdhd", timeHeader(0, 1000, 5000))), 9000))
                + box("free", QByteArray(9000, '\0')))
            << none;
        QTest::newRow("empty file") << QByteArray() << none;
        QTest::newRow("text") << QByteArray("not a recording at all, just some words in a file") << none;

        // Transport streams built packet by packet.
        const quint64 start = 126000; // 1.4 s, where muxers like to begin
        // Times are in 90 kHz ticks and arrive out of order. Smallest to largest is 900000 − 3600
        // = 896400 ticks; one frame of 3600 ticks is added, giving 900000 ticks, 10 s.
        QTest::newRow("TS: first and last presentation time, one frame added")
            << (ptsPacket(start) + filler(3) + ptsPacket(start + 3600) + filler(3) + ptsPacket(start + 90000 * 10 - 3600)
                + filler(3) + ptsPacket(start + 90000 * 10 - 7200))
            << std::optional<double>(10.0);
        // The 33-bit clock wraps between the second and third packets. Unwrapped, the times run
        // from 2^33 − 90000 to 2^33 + 86400: a span of 176400, plus one 3600-tick frame, is 180000
        // ticks, 2 s.
        QTest::newRow("TS: the clock wraps inside the file")
            << (ptsPacket((1ull << 33) - 90000) + filler(3) + ptsPacket((1ull << 33) - 86400) + filler(3) + ptsPacket(82800)
                + filler(3) + ptsPacket(86400))
            << std::optional<double>(2.0);
        // With no presentation times, the PCR base is read in 90 kHz. The two readings lie 90000 ×
        // 42 apart, which is exactly 42 s, and no frame is added.
        QTest::newRow("TS: program clock only") << (pcrPacket(900000) + filler(3) + pcrPacket(900000 + 90000 * 42))
                                                << std::optional<double>(42.0);
        // Here a frame is 3000 ticks: a span of 450000 − 3000, plus 3000, gives 450000 ticks, 5 s.
        QTest::newRow("TS: 192-byte packets")
            << (ptsPacket(start, 192) + ptsPacket(start + 3000, 192) + ptsPacket(start + 90000 * 5 - 3000, 192)
                + ptsPacket(start + 90000 * 5 - 6000, 192))
            << std::optional<double>(5.0);
        // Seventy-seven 0x47 bytes break packet alignment mid-file, so the reader must find the
        // packet grid again. A span of 270000 − 3600, plus a 3600-tick frame, gives 3 s.
        QTest::newRow("TS: bytes out of step in between")
            << (ptsPacket(start) + filler(3) + QByteArray(77, '\x47') + filler(4) + ptsPacket(start + 90000 * 3 - 3600)
                + ptsPacket(start + 90000 * 3 - 7200))
            << std::optional<double>(3.0);
        // 600 packets (110 KB) after the last frame's start: the first tail
        // window holds no time and grows.
        QTest::newRow("TS: a last frame larger than the first tail window")
            << (ptsPacket(start) + filler(3) + ptsPacket(start + 90000 * 4 - 7200) + ptsPacket(start + 90000 * 4 - 3600)
                + filler(600))
            << std::optional<double>(4.0);
        // Null packets (PID 0x1fff) only: no timestamp anywhere.
        QTest::newRow("TS: no clock at all") << filler(20) << none;
        QTest::newRow("TS: packets without a marker bit")
            << [] {
                   QByteArray b = ptsPacket(126000) + filler(3) + ptsPacket(999999);
                   // Offset 4 + 9 + 4 is past the 4-byte packet header and 9-byte PES header, at
                   // the time field's last byte. Clearing its low bit breaks the first time's
                   // marker, and the row then expects no length.
                   b[4 + 9 + 4] = char(b[4 + 9 + 4] & 0xfe); // first PTS's last marker
                   return b;
               }()
            << none;
        // One sync byte followed by 1000 bytes that never repeat it gives no packet to read.
        QTest::newRow("TS: a sync byte, then nothing of a stream") << (QByteArray(1, '\x47') + QByteArray(1000, '\x01'))
                                                                  << none;
    }
    void headers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<double>, expected);
        // Every row writes to header.bin; opening for writing truncates, so a longer earlier row
        // leaves nothing behind.
        const QString path = write(QStringLiteral("header.bin"), bytes);
        const std::optional<double> read = LuMediaDuration::seconds(path);
        // Comparing presence first means *read is only taken when a value is expected and present.
        QCOMPARE(read.has_value(), expected.has_value());
        if (expected)
            QCOMPARE(*read, *expected);
    }

    void movieBoxAfterFiveGigabytesOfMedia()
    {
        // A long recording as cameras write it: the media first (64-bit
        // size), the movie box after it. Sparse: no disk space is used.
        Image img;
        // 5 GiB is too large for a 32-bit box size, so the mdat must use the 64-bit form.
        const quint64 media = 5ull << 30;
        img.append(ftyp());
        img.append(box64("mdat", QByteArray(), media));
        // The 64-bit mdat header is 16 bytes, so the mdat begins at size() − 16 and ends media
        // bytes later, where the movie box goes: 180000 / 1000 = 180 s.
        img.place(img.size() - 16 + qint64(media), box("moov", box("mvhd", timeHeader(0, 1000, 180000))));
        const QString path = m_dir.filePath(QStringLiteral("long.MP4"));
        // Skips rather than fails where the file system cannot hold a sparse 5 GiB file.
        if (!img.write(path))
            QSKIP("no sparse file of 5 GiB here");
        QCOMPARE(LuMediaDuration::seconds(path), std::optional<double>(180.0));
        // Removed at once rather than with the directory, so the large file does not outlive this
        // test.
        QFile::remove(path);
    }

    // Both a missing path and a directory must give an empty optional rather than an error or a
    // length.
    void whatIsNoRegularFile()
    {
        QCOMPARE(LuMediaDuration::seconds(m_dir.filePath(QStringLiteral("missing.MP4"))), std::optional<double>());
        QCOMPARE(LuMediaDuration::seconds(m_dir.path()), std::optional<double>());
    }
};

QTEST_GUILESS_MAIN(tst_LuMediaDuration)
#include "tst_LuMediaDuration.moc"
