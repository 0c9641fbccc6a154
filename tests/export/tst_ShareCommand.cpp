// dravelo-track share, from outside: a recording whose speed and heading
// change every second and whose pictures carry their frame numbers, shared,
// and the output's pictures decoded by ffmpeg and read back (tesseract
// reads the values drawn on them).
#include "ExportTestKit.h"
#include "HWDefaultSettings.h"
#include "HWFileManager.h"
#include "LuTileDiskCache.h"
#include "RecordingFixture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <csignal>

using namespace ExportTestKit;

namespace {
// The tool under test, its path given at build time; every case runs it as a separate process and
// judges only its exit code, what it writes to its output streams and the files it leaves.
const QString kTool = QStringLiteral(DRAVELO_TRACK_TOOL);
// 12 s at 30 pictures a second gives source pictures numbered 0 to 359, and the fix list one
// sample for each of the 12 seconds.
constexpr int kSeconds = 12;
constexpr int kFps = 30;
constexpr int kNoFix = 6; // the second whose sample has no fix
// The shared range from 2 s to 9 s covers source pictures 60 to 269 (2*30 to 9*30-1), 210 in all.
// Output picture n maps back to source time kFrom + n/30.
constexpr double kFrom = 2;
constexpr double kTo = 9;

double kmhAt(double second)
{
    // Linear in time, so that a value between two fixes is easy to predict. Second 2 gives 34
    // km/h, second 9 gives 83, and a third of the way from 2 to 3 gives 36.33, shown as 36.
    return 20.0 + 7.0 * second;
}

double headingAt(double second)
{
    // At 25 degrees a second the range ends at 235 at second 9, so no heading inside it passes
    // 360.
    return 10.0 + 25.0 * second;
}

// The recorder's sample of each second: its speed and heading from the two
// lines above, its clock an hour ahead of the fixes' UTC.
QVector<Fixture::Fix> fixes()
{
    QVector<Fixture::Fix> list = Fixture::drive(kSeconds, 10.0);
    // Each sample's time is set to 2024-03-01 07:15:ss UTC, with ss its index. The recorder's
    // clock, an hour ahead, then reads 08:15:ss, as the recording's file name does.
    for (int i = 0; i < list.size(); ++i) {
        Fixture::Fix &f = list[i];
        f.year = 24;
        f.month = 3;
        f.day = 1;
        f.hour = 7;
        f.minute = 15;
        f.second = i;
        // The speed field holds knots, so km/h is divided by 1.852.
        f.speed = float(kmhAt(i) / 1.852);
        f.course = float(headingAt(i));
        // The sample at kNoFix is marked void ('V') with zero speed but keeps its course, so the
        // test also sees that no heading is shown without a fix.
        if (i == kNoFix) {
            f.status = 'V';
            f.speed = 0;
        }
    }
    return list;
}

// A recording of numbered grey frames (B-frames as cameras make them) with
// a tone, under a recorder's name.
bool makeRecording(const QString &path, bool track)
{
    const QString picture = path + QStringLiteral(".picture.mp4");
    // The numbered pictures are made first in a side file. They are then copied untouched (-c:v
    // copy) next to a 440 Hz tone encoded as 48 kHz AAC, so the picture numbers and their order
    // are the generator's own.
    if (!NumberedFrames::make(picture, kSeconds, kFps, NumberedFrames::kWidth, NumberedFrames::kHeight, 3))
        return false;
    const bool ok = TestClips::runFfmpeg(
        {QStringLiteral("-i"), picture, QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(kSeconds), QStringLiteral("-c:v"),
         QStringLiteral("copy"), QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-f"), QStringLiteral("mp4"),
         path});
    // The side file is removed whether or not ffmpeg succeeded. The track is appended only after a
    // good mux, and only when asked for.
    QFile::remove(picture);
    return ok && (!track || Fixture::appendGps0(path, fixes()));
}

// The test's own layout: large elements on the plain grey below the frame
// numbers, for tesseract.
const QByteArray kLayout = R"({"elements": [
  {"element": "speed", "x": 0.30, "y": 0.20, "width": 0.30, "height": 0.20},
  {"element": "time", "x": 0.05, "y": 0.45, "width": 0.70, "height": 0.09},
  {"element": "heading", "x": 0.30, "y": 0.60, "width": 0.35, "height": 0.14}
]})";
// The layout's fractions on the 1280x720 output. Speed is 0.30*1280=384 and 0.20*720=144. Time is
// 0.05*1280=64, 0.45*720=324, 0.70*1280=896, and 0.09*720=64.8 cut to 64. Heading y is
// 0.60*720=432, and 0.14*720=100.8 cut to 100. A change to kLayout or to the output size needs
// these changed too.
const QRect kSpeed(384, 144, 384, 144);
const QRect kTime(64, 324, 896, 64);
const QRect kHeading(384, 432, 448, 100);

// What tesseract reads in `area` of output picture `frame`: white on dark
// made black on white with a margin, at `scale` (it reads letters some
// 20 to 40 pixels high best).
QString readText(const QString &video, int frame, const QRect &area, const QString &allowed, double scale = 1.0)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("area.png"));
    // select picks picture n by its index, crop takes the area and scale resizes it. negate and
    // the threshold at 128 make pure black text on white, and pad adds a 20-pixel white margin.
    // The commas inside expressions are escaped so the filter graph does not split there.
    const Run cut = run(QStringLiteral("ffmpeg"),
                        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), video, QStringLiteral("-vf"),
                         QStringLiteral("select=eq(n\\,%1),crop=%2:%3:%4:%5,scale=iw*%6:ih*%6,format=gray,negate,"
                                       "lutyuv=y='if(lt(val\\,128)\\,0\\,255)',pad=iw+40:ih+40:20:20:white")
                             .arg(frame)
                             .arg(area.width())
                             .arg(area.height())
                             .arg(area.x())
                             .arg(area.y())
                             .arg(scale),
                         QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-y"), png});
    if (cut.exitCode != 0)
        return QStringLiteral("(no picture %1)").arg(frame);
    // Page segmentation mode 7 treats the image as one line of text. The whitelist keeps tesseract
    // to the characters the element can show, so letters are not read where digits are meant.
    const Run read = run(QStringLiteral("tesseract"), {png, QStringLiteral("stdout"), QStringLiteral("--psm"),
                                                      QStringLiteral("7"), QStringLiteral("-c"),
                                                      QStringLiteral("tessedit_char_whitelist=") + allowed});
    return QString::fromUtf8(read.out).trimmed();
}

// The order of the top-level boxes of an MP4.
QByteArrayList topBoxes(const QString &path)
{
    QByteArrayList boxes;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return boxes;
    qint64 at = 0;
    // Each ISO media box starts with a 32-bit big-endian size and a four-letter type. The walk
    // jumps from box to box starting at offset 0, and ends at the file's end or at a short header.
    while (at + 8 <= file.size() && file.seek(at)) {
        const QByteArray header = file.read(8);
        boxes << header.mid(4);
        const quint32 size = qFromBigEndian<quint32>(header.constData());
        // A size below 8 cannot be a whole box. This covers the standard's 0 (to the end of the
        // file) and 1 (a 64-bit size follows), which the walk does not follow, so it stops there.
        if (size < 8)
            break;
        at += size;
    }
    return boxes;
}

// Where the recording's fixes lie (ddmm.mmmm of the fixture), and the
// tile of Web Mercator zoom `z` there.
const double kRouteLat = 39 + 58.1234 / 60, kRouteLng = 116 + 23.4567 / 60;
QPoint tileAt(int z)
{
    // The usual Web Mercator tile formula: n = 2^z tiles a side, x from the longitude, and y from
    // the latitude's projection counted from the north. At zoom 12 the longitude of about 116.39
    // gives x = int(296.39/360*4096) = 3372.
    const double n = std::ldexp(1.0, z);
    const double phi = kRouteLat * M_PI / 180;
    return QPoint(int((kRouteLng + 180) / 360 * n), int((1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / M_PI) / 2 * n));
}

QByteArray solidPng(const QColor &colour)
{
    // 256 pixels a side, the size of a map tile.
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    tile.save(&buffer, "PNG");
    return png;
}

// A raster MBTiles file whose tiles of zoom `z` round the route are all `colour`.
bool makeRasterMbTiles(const QString &path, int z, const QColor &colour)
{
    bool ok = true;
    {
        // A named connection, so it does not replace the default one. The inner block ends the
        // query and database handles before removeDatabase, which otherwise warns that the
        // connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raster"));
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        // ok is chained with &&, so after the first failure no later statement runs and the result
        // stays false.
        ok = ok && q.exec(QStringLiteral("CREATE TABLE metadata (name TEXT, value TEXT)"))
             && q.exec(QStringLiteral("CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, "
                                      "tile_data BLOB)"));
        // The MBTiles metadata rows give PNG as the format and z as both the lowest and the
        // highest zoom, so the file offers zoom z only.
        for (const auto &[name, value] : {std::pair<const char *, QString>{"format", QStringLiteral("png")},
                                          {"minzoom", QString::number(z)}, {"maxzoom", QString::number(z)},
                                          {"name", QStringLiteral("raster")}}) {
            q.prepare(QStringLiteral("INSERT INTO metadata VALUES (?, ?)"));
            q.addBindValue(QString::fromLatin1(name));
            q.addBindValue(value);
            ok = ok && q.exec();
        }
        const QPoint at = tileAt(z);
        // A 3x3 block of tiles around the route's tile covers the map view even when the route is
        // not at the tile's centre.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                q.prepare(QStringLiteral("INSERT INTO tiles VALUES (?, ?, ?, ?)"));
                q.addBindValue(z);
                q.addBindValue(at.x() + dx);
                // tileAt counts rows from the north and MBTiles from the south, hence row = 2^z -
                // 1 - y. At z = 12 a y of 1550 would be stored as row 2545.
                q.addBindValue((1 << z) - 1 - (at.y() + dy)); // rows count from the south
                q.addBindValue(solidPng(colour));
                ok = ok && q.exec();
            }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raster"));
    return ok;
}

// Picture `frame` of a video, decoded.
QImage pictureOf(const QString &video, int frame)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("picture.png"));
    const Run cut = run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                                                   video, QStringLiteral("-vf"),
                                                   QStringLiteral("select=eq(n\\,%1)").arg(frame),
                                                   QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-y"), png});
    // A failed decode gives a null image, which then fails the caller's size comparison.
    return cut.exitCode == 0 ? QImage(png) : QImage();
}

QStringList entriesOf(const QString &folder)
{
    // Hidden entries are listed too, so a leftover dot-file counts as something left behind.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}
}

class tst_ShareCommand : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_recording;
    QString m_layout;
    QString m_video;

    Run share(const QStringList &extra, const QString &output, const QString &input = QString())
    {
        // Each share runs on m_recording unless another input is given, over kFrom to kTo, in
        // English and km/h. Readings can then be compared with kmhAt and a fixed time text. The
        // extra options come after these.
        return run(kTool, QStringList{QStringLiteral("share"), input.isEmpty() ? m_recording : input,
                                      QStringLiteral("--from"), QString::number(kFrom), QStringLiteral("--to"),
                                      QString::number(kTo), QStringLiteral("-o"), output, QStringLiteral("--lang"),
                                      QStringLiteral("en"), QStringLiteral("--units"), QStringLiteral("kmh")}
                              + extra);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Without tesseract the drawn values cannot be read, so the whole test stops here instead
        // of failing case by case.
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("tesseract")).isEmpty(),
                 "tesseract (Debian tesseract-ocr) reads the values drawn");
        m_recording = m_dir.filePath(QStringLiteral("20240301_081500_A.MP4"));
        QVERIFY(makeRecording(m_recording, true));
        m_layout = m_dir.filePath(QStringLiteral("layout.json"));
        QFile layout(m_layout);
        QVERIFY(layout.open(QIODevice::WriteOnly));
        layout.write(kLayout);
        layout.close();
        // The output folder must exist before the share. This one video, shared at 720 lines with
        // the test layout, serves the phone case and the value cases.
        m_video = m_dir.filePath(QStringLiteral("out/shared.mp4"));
        QDir().mkpath(m_dir.filePath(QStringLiteral("out")));
        const Run r = share({QStringLiteral("--size"), QStringLiteral("720"), QStringLiteral("--layout"), m_layout}, m_video);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        // On success the tool writes only the output path to standard output.
        QCOMPARE(r.out.trimmed(), QFile::encodeName(m_video));
    }

    // The pictures of the range, each once, from its first to its last,
    // every one decoding cleanly; what phones play.
    void theRangeAsAPhonePlaysIt()
    {
        const Frames frames = frameNumbers(m_video, 0, 4);
        QVERIFY2(frames.errors.isEmpty(), frames.errors.constData());
        // Pictures 60 to 269 in order: a missing, doubled or reordered picture breaks the
        // comparison.
        QCOMPARE(frames.numbers, sequence(int(kFrom * kFps), int(kTo * kFps) - 1));
        const QJsonObject probed = probe(m_video);
        const QJsonObject video = stream(probed, QStringLiteral("video"));
        QCOMPARE(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
        QCOMPARE(video.value(QStringLiteral("pix_fmt")).toString(), QStringLiteral("yuv420p"));
        QCOMPARE(video.value(QStringLiteral("r_frame_rate")).toString(), QStringLiteral("30/1"));
        QCOMPARE(video.value(QStringLiteral("height")).toInt(), 720);
        // 720 lines at the source's aspect gives 1280 wide; the layout rectangles above assume
        // this size.
        QCOMPARE(video.value(QStringLiteral("width")).toInt(), 1280);
        // The index before the pictures: playable while it downloads.
        const QByteArrayList boxes = topBoxes(m_video);
        // indexOf returns -1 for an absent box, so contains is checked first. moov before mdat
        // lets a player start before the whole file has arrived.
        QVERIFY2(boxes.contains("moov") && boxes.indexOf("moov") < boxes.indexOf("mdat"), boxes.join(' ').constData());
        // The sound as long as the pictures, within a sound packet.
        const QJsonObject audio = stream(probed, QStringLiteral("audio"));
        QVERIFY(!audio.isEmpty());
        const double soundLength = audio.value(QStringLiteral("duration")).toString().toDouble();
        const double pictureLength = video.value(QStringLiteral("duration")).toString().toDouble();
        // One AAC packet holds 1024 samples, about 21.3 ms at 48 kHz. The extra millisecond allows
        // for rounding in the probed durations.
        QVERIFY2(std::abs(soundLength - pictureLength) <= 1024.0 / 48000 + 1e-3,
                 qPrintable(QStringLiteral("sound %1 s, pictures %2 s").arg(soundLength).arg(pictureLength)));
        // Within half a picture, about 16.7 ms, of the 7 s range.
        QVERIFY(std::abs(pictureLength - (kTo - kFrom)) < 0.5 / kFps);
    }

    void valuesFollowTheTrack_data()
    {
        QTest::addColumn<int>("frame");
        // On a fix, a third and two thirds of the way to the next, across
        // seconds; by the second without a fix (its own pictures from half
        // a second before it show "–"); the last picture.
        for (int frame : {0, 10, 20, 30, 55, 100, 104, 105, 110, 120, 134, 135, 150, 209})
            QTest::addRow("frame %d", frame) << frame;
    }

    void valuesFollowTheTrack()
    {
        QFETCH(int, frame);
        // Output picture n shows source time t = 2 + n/30. For picture 10, t is about 2.333, so
        // nearest and before are both 2 and the fraction is 0.333. The value is interpolated at t:
        // speed 36, heading 68.
        const double t = kFrom + double(frame) / kFps;
        const int nearest = int(t + 0.5);
        const int before = int(std::floor(t));
        const double fraction = t - before;
        const bool fix = nearest != kNoFix;
        // Values are interpolated only between two fixes. Picture 104 (t about 5.467) has no fix
        // in the next second, so it shows second 5's own 55 km/h. Picture 105 (t = 5.5) rounds to
        // 6 and shows no value. Picture 135 (t = 6.5) rounds to 7 but starts in second 6, so it
        // shows second 7's 69 km/h.
        const bool between = fix && fraction > 0 && before != kNoFix && before + 1 != kNoFix;
        const double at = between ? t : nearest;

        // The speed area is read at half size, trimmed 8 pixels on each side and 140 off its
        // right. The dash and en dash are allowed, so a reading without a fix is text that has no
        // digits but is not empty.
        const QString speed = readText(m_video, frame, kSpeed.adjusted(8, 8, -140, -8), QStringLiteral("0123456789-–"), 0.5);
        // The heading area loses a square of its own height at the left. Only its leading digits
        // are compared, so a degree sign or compass letters after them do not matter.
        const QString heading = readText(m_video, frame, kHeading.adjusted(kHeading.height(), 6, -6, -6),
                                         QStringLiteral("0123456789-–°NESW "), 0.5);
        if (fix) {
            QCOMPARE(speed, QString::number(std::lround(kmhAt(at))));
            QCOMPARE(heading.section(QRegularExpression(QStringLiteral("[^0-9]")), 0, 0),
                     QString::number(std::lround(headingAt(at)) % 360));
        } else {
            QVERIFY2(!speed.contains(QRegularExpression(QStringLiteral("[0-9]"))) && !speed.isEmpty(), qPrintable(speed));
            QVERIFY2(!heading.contains(QRegularExpression(QStringLiteral("[0-9]"))), qPrintable(heading));
        }
        // The recorder's clock, in its zone, whole seconds as it counts them.
        const QString time = readText(m_video, frame, kTime, QStringLiteral("0123456789-:UTC+ "));
        // The clock is not interpolated: it shows the whole second before t, padded to two digits.
        // Picture 209 (t about 8.967) reads 08:15:08 UTC+1.
        QCOMPARE(time.simplified(), QStringLiteral("2024-03-01 08:15:%1 UTC+1").arg(before, 2, 10, QLatin1Char('0')));
    }

    void mutedHasNoSound()
    {
        const QString output = m_dir.filePath(QStringLiteral("muted.mp4"));
        // "source" keeps the recording's own height, and the "bar" layout is chosen by name rather
        // than by file.
        const Run r = share({QStringLiteral("--mute"), QStringLiteral("--size"), QStringLiteral("source"),
                             QStringLiteral("--layout"), QStringLiteral("bar")},
                            output);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const QJsonObject probed = probe(output);
        QVERIFY(stream(probed, QStringLiteral("audio")).isEmpty());
        QCOMPARE(stream(probed, QStringLiteral("video")).value(QStringLiteral("height")).toInt(), NumberedFrames::kHeight);
        QCOMPARE(frameNumbers(output).numbers, sequence(int(kFrom * kFps), int(kTo * kFps) - 1));
    }

    // A recording without a track: the video is still made, and the user
    // is told once that its track elements have nothing to show.
    void aRangeWithoutTrack()
    {
        // A folder of its own, because this recording has the same file name as m_recording.
        const QString bare = m_dir.filePath(QStringLiteral("bare/20240301_081500_A.MP4"));
        QDir().mkpath(QFileInfo(bare).path());
        QVERIFY(makeRecording(bare, false));
        const QString output = m_dir.filePath(QStringLiteral("bare.mp4"));
        const Run r = share({QStringLiteral("--layout"), QStringLiteral("bar")}, output, bare);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        // Counted exactly, so the notice is neither missing nor repeated for each element or each
        // picture.
        QCOMPARE(r.err.count("no track"), 1);
        QCOMPARE(frameNumbers(output, 0, 6).numbers, sequence(int(kFrom * kFps), int(kTo * kFps) - 1));
    }

    void aBadLayoutIsRefused_data()
    {
        QTest::addColumn<QByteArray>("layout");
        QTest::addColumn<QString>("said");
        QTest::newRow("not JSON") << QByteArray("{\"elements\": [\n  {\"element\": \"speed\",\n   \"x\": 0.1 \"y\": 0.1}\n]}")
                                  << QStringLiteral("line 3:");
        QTest::newRow("unknown element")
            << QByteArray("{\"elements\": [\n  {\"element\": \"speed\", \"x\": 0, \"y\": 0, \"width\": 0.1, \"height\": 0.1},\n"
                          "  {\"element\": \"altitude\", \"x\": 0, \"y\": 0.5, \"width\": 0.1, \"height\": 0.1}\n]}")
            << QStringLiteral("line 3: unknown element \"altitude\"");
        QTest::newRow("outside the picture")
            << QByteArray("{\"elements\": [\n\n  {\"element\": \"map\", \"x\": 0.8, \"y\": 0, \"width\": 0.4, \"height\": 0.1}\n]}")
            << QStringLiteral("line 3: map does not lie within the picture");
        QTest::newRow("no size") << QByteArray("{\"elements\": [{\"element\": \"time\", \"x\": 0, \"y\": 0}]}")
                                 << QStringLiteral("line 1: time needs \"width\"");
        // A JSON array at the top level, not an object.
        QTest::newRow("no list") << QByteArray("[]") << QStringLiteral("line 1: a layout is an object");
    }

    void aBadLayoutIsRefused()
    {
        QFETCH(QByteArray, layout);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(layout);
        file.close();
        const Run r = share({QStringLiteral("--layout"), path}, dir.filePath(QStringLiteral("out.mp4")));
        // Exit code 2 marks a refusal, as in the other failure cases. Only bad.json may remain, so
        // no output was started.
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(QString::fromUtf8(r.err).contains(said), r.err.constData());
        QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("bad.json")});
    }

    // A folder that cannot be written is said before any work; a disk that
    // fills is said when it does; neither leaves a file behind.
    void aDestinationThatFails_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("said");
        // A read-only 1 MiB disk is refused before any work. A writable 200 KiB disk fills during
        // the 1080-line encode.
        QTest::newRow("read-only") << qint64(1 << 20) << true << QStringLiteral("cannot be written");
        QTest::newRow("full") << qint64(200 * 1024) << false << QStringLiteral("the disk is full");
    }

    void aDestinationThatFails()
    {
        QFETCH(qint64, bytes);
        QFETCH(bool, readOnly);
        QFETCH(QString, said);
        SmallDisk disk(bytes, readOnly);
        if (!disk.ready())
            QSKIP("a small or read-only file system needs root here");
        const Run r = share({QStringLiteral("--size"), QStringLiteral("1080")}, disk.path() + QStringLiteral("/out.mp4"));
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(QString::fromUtf8(r.err).contains(said), r.err.constData());
        // An empty folder: the tool removed its partial output itself.
        QCOMPARE(entriesOf(disk.path()), QStringList());
    }

    // The route map drawn on the maps the settings give, with no network:
    // a raster map file's tiles, the online tiles kept once seen, or else
    // the shipped world's land. Read off the decoded picture, away from
    // the route (it runs north through the middle), the north arrow and
    // the scale bar.
    void routeMapOnTheOfflineMaps_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QColor>("ground");
        QTest::newRow("raster map file") << "file" << QColor(200, 40, 160);
        QTest::newRow("online tiles kept") << "kept" << QColor(40, 170, 60);
        QTest::newRow("no tiles: the world's land") << "none" << QColor(0xf2, 0xef, 0xe9);
    }

    void routeMapOnTheOfflineMaps()
    {
        QFETCH(QString, source);
        QFETCH(QColor, ground);
        QTemporaryDir dir;
        HWDefaultSettings *settings = HWDefaultSettings::instance();
        // The tile cache and the map file list are cleared before each row, so one row's tiles
        // cannot show up in another's picture.
        const QString cache = HWFileManager::instance()->cacheRoot() + QStringLiteral("/MapTiles");
        QDir(cache).removeRecursively();
        settings->setMapFiles({});
        if (source == QLatin1String("file")) {
            const QString file = dir.filePath(QStringLiteral("raster.mbtiles"));
            QVERIFY(makeRasterMbTiles(file, 12, ground));
            settings->setMapFiles({file});
        } else if (source == QLatin1String("kept")) {
            // A 64 MiB cache, filled with a 5x5 block of zoom-17 tiles around the route. The keys
            // are built from the configured tile URL, as the tool looks them up.
            LuTileDiskCache kept(cache, 64 * 1024 * 1024);
            const QPoint at = tileAt(17);
            for (int dx = -2; dx <= 2; ++dx)
                for (int dy = -2; dy <= 2; ++dy)
                    QVERIFY(kept.store(LuTileDiskCache::keyOf(settings->mapTileUrl(), 17, at.x() + dx, at.y() + dy),
                                       {solidPng(ground), "image/png", QDateTime(), {}, {}}));
        }
        const QString layout = dir.filePath(QStringLiteral("map.json"));
        QFile file(layout);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The map element at 0.5, 0.1, sized 0.4 by 0.6, is 640,72 with a size of 512x432 on the
        // 1280x720 output, the rectangle sampled below.
        file.write(R"({"elements": [{"element": "map", "x": 0.5, "y": 0.1, "width": 0.4, "height": 0.6}]})");
        file.close();
        const QString output = dir.filePath(QStringLiteral("map.mp4"));
        // Half a second from kFrom gives 15 pictures, of which picture 5 is read.
        const Run r = run(kTool, {QStringLiteral("share"), m_recording, QStringLiteral("--from"), QString::number(kFrom),
                                  QStringLiteral("--to"), QString::number(kFrom + 0.5), QStringLiteral("-o"), output,
                                  QStringLiteral("--size"), QStringLiteral("720"), QStringLiteral("--layout"), layout});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const QImage picture = pictureOf(output, 5);
        QCOMPARE(picture.size(), QSize(1280, 720));
        const QRect map(640, 72, 512, 432);
        // Three points away from the middle column where the route runs, and away from the arrow
        // and the scale bar. Each colour channel may differ by 10 to allow for compression.
        for (const QPointF &at : {QPointF(0.2, 0.35), QPointF(0.8, 0.6), QPointF(0.25, 0.7)}) {
            const QColor seen = picture.pixelColor(map.x() + int(at.x() * map.width()), map.y() + int(at.y() * map.height()));
            QVERIFY2(qAbs(seen.red() - ground.red()) <= 10 && qAbs(seen.green() - ground.green()) <= 10
                         && qAbs(seen.blue() - ground.blue()) <= 10,
                     qPrintable(QStringLiteral("%1 at %2,%3, not %4").arg(seen.name()).arg(at.x()).arg(at.y()).arg(ground.name())));
        }
        // The settings are one shared instance, so the map file list is emptied for the cases that
        // follow.
        settings->setMapFiles({});
    }

    // Ctrl-C while the pictures are made: said, and nothing left.
    void cancelLeavesNothing()
    {
        QTemporaryDir dir;
        QProcess p;
        // The whole 12 s at 1080 lines with -v, so the work lasts long enough to be interrupted
        // and writes its progress.
        p.start(kTool, {QStringLiteral("share"), m_recording, QStringLiteral("--from"), QStringLiteral("0"),
                        QStringLiteral("--to"), QString::number(kSeconds), QStringLiteral("--size"),
                        QStringLiteral("1080"), QStringLiteral("-v"), QStringLiteral("-o"),
                        dir.filePath(QStringLiteral("out.mp4"))});
        QByteArray err;
        // readAllStandardError drains its buffer, so each read is added to err. Progress naming
        // frames has up to 60 s to appear.
        QTRY_VERIFY_WITH_TIMEOUT((err += p.readAllStandardError()).contains("frames"), 60000);
        QVERIFY(p.state() == QProcess::Running);
        ::kill(pid_t(p.processId()), SIGINT);
        QVERIFY(p.waitForFinished(60000));
        err += p.readAllStandardError();
        // The same exit code 2 as the other failures, with "cancelled" said and the folder left
        // empty.
        QCOMPARE(p.exitCode(), 2);
        QVERIFY2(err.contains("cancelled"), err.constData());
        QCOMPARE(entriesOf(dir.path()), QStringList());
    }
};

QTEST_GUILESS_MAIN(tst_ShareCommand)
#include "tst_ShareCommand.moc"
