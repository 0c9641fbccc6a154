// Recordings into trips: what a name tells (stamp, channel, camera), then
// whole cards of names and lengths grouped, one situation a row.
#include "CameraLayouts.h"
#include "LuChannelStart.h"
#include "LuFileInfoModel.h"
#include "LuRecordingName.h"
#include "LuTripGrouper.h"
#include "TripTestSupport.h"

#include <QtTest>

namespace {
const QString kFolder = QStringLiteral("/media/card/DCIM/");

// "101500 001A" -> /media/card/DCIM/2024_0131_101500_001A.MP4, the form of
// most recorders this player reads.
QString card(const QString &time, const QString &tail, const QString &day = QStringLiteral("2024_0131"))
{
    // card("101500", "001A") gives /media/card/DCIM/2024_0131_101500_001A.MP4; `day` changes only
    // the date part.
    return kFolder + day + QLatin1Char('_') + time + QLatin1Char('_') + tail + QStringLiteral(".MP4");
}

// "name seconds" (or "name ?" when no header gives a length) into files.
QVector<LuTripGrouper::File> files(const QStringList &rows)
{
    QVector<LuTripGrouper::File> out;
    for (const QString &row : rows) {
        // The split is at the last space, so names with spaces, such as "001A (1).MP4", stay
        // whole.
        const int space = row.lastIndexOf(QLatin1Char(' '));
        LuTripGrouper::File f;
        f.path = row.left(space);
        bool ok = false;
        // An unparsable length such as "?" leaves f.seconds at File's default, which the grouper
        // treats as unknown.
        const double s = row.mid(space + 1).toDouble(&ok);
        if (ok)
            f.seconds = s;
        out.append(f);
    }
    return out;
}

// A trip as text: its recordings by " | ", a recording's files (names
// only, in channel order) by "+", an assumed length as "~seconds".
QStringList describe(const QVector<LuTrip> &trips)
{
    QStringList out;
    for (const LuTrip &trip : trips) {
        QStringList recordings;
        for (const LuTrip::Recording &r : trip.recordings) {
            QStringList names;
            // Files are kept per channel slot, and empty slots are skipped. Only the part after
            // the last '/' is shown.
            for (const QString &path : r.files)
                if (!path.isEmpty())
                    names.append(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
            QString text = names.join(QLatin1Char('+'));
            if (r.lengthAssumed)
                text += QStringLiteral(" ~%1").arg(r.seconds);
            recordings.append(text);
        }
        out.append(recordings.join(QStringLiteral(" | ")));
    }
    return out;
}
}

class tst_LuTripGrouper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TripTest::quiet(); }

    void names_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("stamp"); // empty: none
        // 0 when the name gives no channel.
        QTest::addColumn<int>("channel");
        // The camera pattern turns the stamp's digits into '#' and what follows into '*'. It also
        // upper-cases the extension, so ".mp4" becomes ".MP4".
        QTest::addColumn<QString>("camera");
        QTest::newRow("stamp, sequence, front") << "/c/2024_0131_101502_001A.MP4" << "2024-01-31 10:15:02" << 1
                                                << "/c/####_####_######*.MP4";
        QTest::newRow("rear, lower-case suffix") << "/c/2024_0131_101502_001B.mp4" << "2024-01-31 10:15:02" << 2
                                                 << "/c/####_####_######*.MP4";
        // The "_02_c" tail reads as channel 3, the same as the single-letter 'C' form.
        QTest::newRow("interior of the numbered form") << "/c/2021_0101_120000_02_c.MOV" << "2021-01-01 12:00:00" << 3
                                                       << "/c/####_####_######*.MOV";
        QTest::newRow("front of the numbered form") << "/c/2021_0101_120000_00.MP4" << "2021-01-01 12:00:00" << 1
                                                    << "/c/####_####_######*.MP4";
        QTest::newRow("the demo trip's form") << "/d/20261212_101500_C.MP4" << "2026-12-12 10:15:00" << 3
                                              << "/d/########_######*.MP4";
        QTest::newRow("prefix and hyphens, a count and F")
            << "/c/NO20240131-101502-000123F.MP4" << "2024-01-31 10:15:02" << 1 << "/c/NO########-######*.MP4";
        QTest::newRow("two-digit year, F") << "/c/FILE210611-123456F.MOV" << "2021-06-11 12:34:56" << 1
                                           << "/c/FILE######-######*.MOV";
        // The channel comes from the folder, and the folder is replaced by <channel> in the
        // pattern. As a result, every channel's files share one camera pattern.
        QTest::newRow("a rear channel folder") << "/c/Normal/Rear/2024_0131_101502_0001.MP4" << "2024-01-31 10:15:02"
                                               << 2 << "/c/Normal/<channel>/####_####_######*.MP4";
        // Digits before the stamp, as in "CAM2", stay literal in the pattern instead of being read
        // as part of the stamp.
        QTest::newRow("digits in the prefix") << "/c/CAM2_20240131_101502_A.TS" << "2024-01-31 10:15:02" << 1
                                              << "/c/CAM2_########_######*.TS";
        // An impossible date gives no stamp and the bare "*.MP4" pattern. The "A" suffix still
        // gives channel 1.
        QTest::newRow("no valid date: month 13") << "/c/2024_1331_101502_001A.MP4" << "" << 1 << "/c/*.MP4";
        QTest::newRow("no stamp") << "/c/clip.mp4" << "" << 0 << "/c/*.MP4";
        QTest::newRow("too many digits") << "/c/2024013110150299_A.MP4" << "" << 1 << "/c/*.MP4";
    }
    void names()
    {
        QFETCH(QString, path);
        QFETCH(QString, stamp);
        QFETCH(int, channel);
        QFETCH(QString, camera);
        const LuRecordingName name(path);
        QCOMPARE(name.hasStamp(), !stamp.isEmpty());
        if (!stamp.isEmpty())
            QCOMPARE(name.stamp().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), stamp);
        QCOMPARE(name.channel(), channel);
        QCOMPARE(name.camera(), camera);

        // Where the player reads the same name, it reads it alike.
        int playerChannel = 0;
        // The same path is also read by the file list and by the channel-start code. Channels must
        // always agree, and stamps must agree wherever stampOf finds one.
        LuFileInfoModel::getBackPath(path, playerChannel);
        QCOMPARE(name.channel(), playerChannel);
        const QDateTime clockStamp = LuChannelStart::stampOf(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
        if (clockStamp.isValid())
            QCOMPARE(name.stamp(), clockStamp);
    }

    void grouping_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("expected");

        // The first file ends at 10:16:00 (10:15:00 plus 60 s), so the next one starts 9 s later
        // and joins. Gaps up to 10 s join; 11 s splits.
        QTest::newRow("gap of 9 s") << QStringList{card("101500", "001A") + " 60", card("101609", "002A") + " 60"}
                                    << QStringList{"2024_0131_101500_001A.MP4 | 2024_0131_101609_002A.MP4"};
        QTest::newRow("gap of 10 s") << QStringList{card("101500", "001A") + " 60", card("101610", "002A") + " 60"}
                                     << QStringList{"2024_0131_101500_001A.MP4 | 2024_0131_101610_002A.MP4"};
        QTest::newRow("gap of 11 s") << QStringList{card("101500", "001A") + " 60", card("101611", "002A") + " 60"}
                                     << QStringList{"2024_0131_101500_001A.MP4", "2024_0131_101611_002A.MP4"};
        // A file of 59.5 s and a gap of 10.5 s: lengths count to the millisecond.
        QTest::newRow("gap of 10.5 s after a shorter file")
            << QStringList{card("101500", "001A") + " 59.5", card("101610", "002A") + " 60"}
            << QStringList{"2024_0131_101500_001A.MP4", "2024_0131_101610_002A.MP4"};
        // Overlaps, where a file runs past the next one's start, still join.
        QTest::newRow("files a little longer than their step")
            << QStringList{card("101500", "001A") + " 61.2", card("101600", "002A") + " 60.4", card("101700", "003A") + " 60"}
            << QStringList{"2024_0131_101500_001A.MP4 | 2024_0131_101600_002A.MP4 | 2024_0131_101700_003A.MP4"};
        // Files of one moment become one recording, listed front, rear, interior, even when the
        // rear is a second late. Recordings are in time order whatever the input order.
        QTest::newRow("three channels, the rear a second late, given in any order")
            << QStringList{card("101601", "004B") + " 60", card("101500", "001A") + " 60", card("101501", "002B") + " 60",
                           card("101500", "003C") + " 60", card("101600", "005C") + " 60", card("101600", "006A") + " 60"}
            << QStringList{"2024_0131_101500_001A.MP4+2024_0131_101501_002B.MP4+2024_0131_101500_003C.MP4 | "
                           "2024_0131_101600_006A.MP4+2024_0131_101601_004B.MP4+2024_0131_101600_005C.MP4"};
        // A rear file starting 2 s before its front joins the front's recording. One 3 s after
        // does not, and ends up as a trip of its own.
        QTest::newRow("the rear two seconds early joins, three seconds late does not")
            << QStringList{card("101458", "001B") + " 60", card("101500", "002A") + " 60", card("101603", "003B") + " 60",
                           card("101600", "004A") + " 60"}
            << QStringList{"2024_0131_101500_002A.MP4+2024_0131_101458_001B.MP4 | 2024_0131_101600_004A.MP4",
                           "2024_0131_101603_003B.MP4"};
        // The two naming forms give different camera patterns, so they are never grouped together.
        // The 60 s gap before 003A then splits the other camera's files in two.
        QTest::newRow("two cameras in one folder")
            << QStringList{card("101500", "001A") + " 60", kFolder + "20240131_101500_A.MP4 120",
                           card("101600", "002A") + " 60", kFolder + "20240131_101700_A.MP4 120",
                           card("101800", "003A") + " 60"}
            << QStringList{"20240131_101500_A.MP4 | 20240131_101700_A.MP4",
                           "2024_0131_101500_001A.MP4 | 2024_0131_101600_002A.MP4", "2024_0131_101800_003A.MP4"};
        // The unknown length becomes the trip's usual 180 s and is marked "~180". That assumed
        // end, 10:21:00, lets 003A join without a gap.
        QTest::newRow("a missing length is the trip's usual one")
            << QStringList{card("101500", "001A") + " 180", card("101800", "002A") + " ?", card("102100", "003A") + " 180",
                           card("102400", "004A") + " 60"}
            << QStringList{"2024_0131_101500_001A.MP4 | 2024_0131_101800_002A.MP4 ~180 | 2024_0131_102100_003A.MP4 | "
                           "2024_0131_102400_004A.MP4"};
        // The lead's header is damaged, its sibling's is not.
        QTest::newRow("a sibling's length stands in for the lead's")
            << QStringList{card("101500", "001A") + " ?", card("101500", "002B") + " 60", card("101600", "003A") + " 60"}
            << QStringList{"2024_0131_101500_001A.MP4+2024_0131_101500_002B.MP4 | 2024_0131_101600_003A.MP4"};
        QTest::newRow("a damaged last file stays, marked")
            << QStringList{card("101500", "001A") + " 60", card("101600", "002A") + " 60", card("101700", "003A") + " ?"}
            << QStringList{"2024_0131_101500_001A.MP4 | 2024_0131_101600_002A.MP4 | 2024_0131_101700_003A.MP4 ~60"};
        // With no length known anywhere, each file is assumed to be 60 s, which also keeps the two
        // joined.
        QTest::newRow("no length known at all") << QStringList{card("101500", "001A") + " ?", card("101600", "002A") + " ?"}
                                                << QStringList{"2024_0131_101500_001A.MP4 ~60 | 2024_0131_101600_002A.MP4 ~60"};
        // Sorted by stamp, the files interleave. Even so, 001A-002A and 003A-004A come out as two
        // separate trips rather than one merged chain.
        QTest::newRow("the clock jumps back half a minute")
            << QStringList{card("101500", "001A") + " 60", card("101600", "002A") + " 60", card("101530", "003A") + " 60",
                           card("101630", "004A") + " 60"}
            << QStringList{"2024_0131_101500_001A.MP4 | 2024_0131_101600_002A.MP4",
                           "2024_0131_101530_003A.MP4 | 2024_0131_101630_004A.MP4"};
        QTest::newRow("the clock jumps forward an hour")
            << QStringList{card("101500", "001A") + " 60", card("111600", "002A") + " 60", card("111700", "003A") + " 60"}
            << QStringList{"2024_0131_101500_001A.MP4", "2024_0131_111600_002A.MP4 | 2024_0131_111700_003A.MP4"};
        // The files dated 2000-01-01 form their own trip, listed first because their date is
        // earlier.
        QTest::newRow("the clock falls back to its first day")
            << QStringList{card("101500", "001A") + " 60", card("101600", "002A") + " 60",
                           card("000000", "003A", "2000_0101") + " 60", card("000100", "004A", "2000_0101") + " 60"}
            << QStringList{"2000_0101_000000_003A.MP4 | 2000_0101_000100_004A.MP4",
                           "2024_0131_101500_001A.MP4 | 2024_0131_101600_002A.MP4"};
        QTest::newRow("the same file twice counts once")
            << QStringList{card("101500", "001A") + " 60", card("101500", "001A") + " 60"}
            << QStringList{"2024_0131_101500_001A.MP4"};
        // Copies named "(1)", " - Copy" or " copy 2" give way to their originals, whose names are
        // the ones shown.
        QTest::newRow("a user's copy beside its original counts once, whatever the copy is called")
            << QStringList{card("101500", "001A (1)") + " 60", card("101500", "001A") + " 60",
                           card("101501", "001B - Copy") + " 60", card("101501", "001B") + " 60",
                           card("101600", "002A copy 2") + " 60", card("101600", "002A") + " 60"}
            << QStringList{"2024_0131_101500_001A.MP4+2024_0131_101501_001B.MP4 | 2024_0131_101600_002A.MP4"};
        QTest::newRow("a copy without its original stands in for it")
            << QStringList{card("101500", "001A(2)") + " 60", card("101501", "001B") + " 60"}
            << QStringList{"2024_0131_101500_001A(2).MP4+2024_0131_101501_001B.MP4"};
        // Unstamped files each form a trip of their own. They come after the stamped ones, ordered
        // by name, and an unknown length is shown as "~60".
        QTest::newRow("files without a stamp, each alone and last")
            << QStringList{kFolder + "b.mp4 10", card("101500", "001A") + " 60", kFolder + "a.mp4 ?"}
            << QStringList{"2024_0131_101500_001A.MP4", "a.mp4 ~60", "b.mp4"};
        QTest::newRow("nothing") << QStringList() << QStringList();
    }
    void grouping()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, expected);
        // Grouping is compared through describe(), so only names, order and assumed lengths are
        // checked.
        QCOMPARE(describe(LuTripGrouper::group(files(rows))), expected);
    }

    // Each camera's card on disk: the channels of one moment are one
    // recording of the trips and one chain of the file list, wherever the
    // camera puts them, and nothing else joins them.
    void cameraLayouts_data() { CameraLayouts::addRows(); }
    void cameraLayouts()
    {
        QFETCH(QStringList, moment);
        QFETCH(QStringList, others);
        QFETCH(int, channels);
        // Empty files are created at each layout's relative paths, so folder-based channel
        // detection sees real directories.
        QTemporaryDir card;
        QVERIFY(card.isValid());
        QStringList paths;
        for (const QString &relative : moment + others) {
            const QString path = card.filePath(relative);
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            paths << path;
        }
        const QStringList momentPaths = paths.mid(0, moment.size());

        // The trips (and so the tool and the library).
        QVector<LuTripGrouper::File> tripFiles;
        for (const QString &p : paths)
            tripFiles.append({p, 60.0});
        // Points into `trips`, which stays alive for the rest of the test.
        const LuTrip::Recording *found = nullptr;
        const QVector<LuTrip> trips = LuTripGrouper::group(tripFiles);
        for (const LuTrip &trip : trips)
            for (const LuTrip::Recording &r : trip.recordings)
                if (std::find(r.files.begin(), r.files.end(), momentPaths.first()) != r.files.end())
                    found = &r;
        QVERIFY(found);
        QStringList inRecording;
        for (const QString &f : found->files)
            if (!f.isEmpty())
                inRecording << f;
        QCOMPARE(QSet<QString>(inRecording.cbegin(), inRecording.cend()),
                 QSet<QString>(momentPaths.cbegin(), momentPaths.cend()));
        // The front file must lead and fill the Front slot, whatever folder the layout puts it in.
        QCOMPARE(found->lead, int(LuTrip::Front));
        QCOMPARE(found->files[LuTrip::Front], momentPaths.first());

        // The file list: one chain, front first.
        std::vector<std::unique_ptr<LuFileInfoModel>> owned;
        QList<LuFileInfoModel *> list;
        for (const QString &p : paths) {
            owned.emplace_back(new LuFileInfoModel(QFileInfo(p).fileName(), p));
            list << owned.back().get();
        }
        LuFileInfoModel::groupRecordings(list);
        // The moment's paths come first in `paths`, so the first model is the front file.
        LuFileInfoModel *front = owned.front().get();
        QCOMPARE(front->channel(), 1);
        QCOMPARE(front->channelCount(), channels);
        QStringList chain;
        // The chain is followed through nextFile() and must hold exactly the moment's channels.
        for (const LuFileInfoModel *f = front; f; f = f->nextFile())
            chain << QDir::fromNativeSeparators(f->filePath());
        QCOMPARE(chain.size(), channels);
        QCOMPARE(QSet<QString>(chain.cbegin(), chain.cend()), QSet<QString>(momentPaths.cbegin(), momentPaths.cend()));
        // No file outside the moment may be linked into the chain.
        for (size_t i = moment.size(); i < owned.size(); ++i)
            QVERIFY2(!chain.contains(QDir::fromNativeSeparators(owned[i]->filePath())), qPrintable(others.join(' ')));
    }

    // A file that only borrowed a recording's name (an edit saved as
    // "… (1)") is not the recording: it stays, in a recording of its own.
    void copyOfAnotherSizeStays()
    {
        QTemporaryDir dir;
        const QString original = dir.filePath(QStringLiteral("2024_0131_101500_001A.MP4"));
        const QString copy = dir.filePath(QStringLiteral("2024_0131_101500_001A (1).MP4"));
        const QString same = dir.filePath(QStringLiteral("2024_0131_101500_001A (2).MP4"));
        // Sizes matter here. The "(1)" file differs in size from the original, so it is a separate
        // recording. The "(2)" file matches the original's size and counts as a copy.
        for (const auto &[path, bytes] : {std::pair<QString, int>{original, 1000}, {copy, 600}, {same, 1000}}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(bytes, 'x'));
        }
        const QStringList trips = describe(LuTripGrouper::group({{copy, 60.0}, {original, 60.0}, {same, 60.0}}));
        // Exactly two file names must appear across all trips: the original and the "(1)" file.
        QCOMPARE(trips.join(QStringLiteral(" / ")).count(QStringLiteral(".MP4")), 2);
        QVERIFY(trips.join(' ').contains(QStringLiteral("2024_0131_101500_001A (1).MP4")));
        QVERIFY(!trips.join(' ').contains(QStringLiteral("2024_0131_101500_001A (2).MP4")));
    }

    void tripFigures()
    {
        // The files run 10:15:00 (front 60.25 s, rear from 10:15:01), 10:16:01 and 10:17:00. The
        // gaps are 0.75 s and an overlap, so all of them make one trip.
        const QVector<LuTrip> trips = LuTripGrouper::group(
            files({card("101501", "001B") + " 60.5", card("101500", "002A") + " 60.25", card("101601", "003A") + " 59.75",
                   card("101700", "004C") + " ?"}));
        QCOMPARE(trips.size(), 1);
        const LuTrip &trip = trips.first();
        QCOMPARE(trip.camera, kFolder + QStringLiteral("####_####_######*.MP4"));
        QVERIFY(trip.dated);
        // The front leads its moment: the recording starts at the front's stamp.
        QCOMPARE(trip.recordings[0].lead, int(LuTrip::Front));
        QCOMPARE(trip.startTime(), QDateTime(QDate(2024, 1, 31), QTime(10, 15, 0), Qt::UTC));
        // The recording takes the front's 60.25 s, not the rear's 60.5 s.
        QCOMPARE(trip.recordings[0].seconds, 60.25);
        // The interior-only moment: its own lead, the trip's median length.
        QCOMPARE(trip.recordings[2].lead, int(LuTrip::Interior));
        // 60.0 is the middle of the known recording lengths 60.25 and 59.75; the rear file's 60.5
        // does not enter.
        QCOMPARE(trip.recordings[2].seconds, 60.0);
        // 10:17:00 plus the assumed 60 s. The trip's seconds are therefore 10:18:00 minus
        // 10:15:00, which is 180.
        QCOMPARE(trip.endTime(), QDateTime(QDate(2024, 1, 31), QTime(10, 18, 0), Qt::UTC));
        QCOMPARE(trip.seconds(), 180.0);
        QCOMPARE(trip.channelMask(), (1 << LuTrip::Front) | (1 << LuTrip::Rear) | (1 << LuTrip::Interior));
        // Only the interior file at 10:17:00 had its length assumed.
        QCOMPARE(trip.assumedLengths(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_LuTripGrouper)
#include "tst_LuTripGrouper.moc"
