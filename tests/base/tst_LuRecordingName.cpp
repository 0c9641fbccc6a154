// Recording names: every form the file list, the trips and the channel clock
// read, one a row, and the sibling names each gives.
#include "LuRecordingName.h"

#include <QtTest>

#include <cstdlib>
#include <ctime>

// forms_data feeds both forms and siblingsReadBack, while siblings and siblingsInOtherFolders have
// tables of their own.
class tst_LuRecordingName : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A zone with a missing hour: the recorder's clock must not fall into it.
        qputenv("TZ", "Europe/Berlin");
        // tzset makes the C library take the new TZ for local time. Without it the missing-hour
        // row would run in whatever zone the process started with.
        tzset();
    }

    // camera is the path with the stamp's digits shown as #, everything from the sequence or
    // marker on shown as *, the extension in capitals and a channel folder shown as <channel>.
    void forms_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("stamp"); // empty: none
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("sequence"); // -1: none
        QTest::addColumn<QString>("camera");

        // Stamp, sequence and letter marker, in each extension the recorders use.
        QTest::newRow("yyyy_MMdd_HHmmss_NNNA.MP4") << "/c/2024_0131_101502_001A.MP4" << "2024-01-31 10:15:02" << 1 << 1
                                                   << "/c/####_####_######*.MP4";
        // The extension is upper-cased in camera, so .mp4 and .MP4 files belong to one camera.
        QTest::newRow("rear, .mp4") << "/c/2024_0131_101502_001B.mp4" << "2024-01-31 10:15:02" << 2 << 1
                                    << "/c/####_####_######*.MP4";
        // The letters A, B and C give channels 1, 2 and 3, and 005 reads as sequence 5.
        QTest::newRow("interior, .TS") << "/c/2021_0101_120000_005C.TS" << "2021-01-01 12:00:00" << 3 << 5
                                       << "/c/####_####_######*.TS";
        QTest::newRow("front, .MOV") << "/c/2024_0131_102102_003A.MOV" << "2024-01-31 10:21:02" << 1 << 3
                                     << "/c/####_####_######*.MOV";
        QTest::newRow("rear, .avi") << "/c/2024_0131_102102_003B.avi" << "2024-01-31 10:21:02" << 2 << 3
                                    << "/c/####_####_######*.AVI";
        QTest::newRow("interior, .ts") << "/c/2024_0131_102102_003C.ts" << "2024-01-31 10:21:02" << 3 << 3
                                       << "/c/####_####_######*.TS";
        // 2147483647 is the largest int, and still a sequence.
        QTest::newRow("largest sequence") << "/c/2024_0131_101500_2147483647A.MP4" << "2024-01-31 10:15:00" << 1
                                          << 2147483647 << "/c/####_####_######*.MP4";
        // One more does not fit an int: no sequence, though the stamp and the marker still read.
        QTest::newRow("sequence past int") << "/c/2024_0131_101500_2147483648A.MP4" << "2024-01-31 10:15:00" << 1 << -1
                                           << "/c/####_####_######*.MP4";
        // A sign before the digits is no plain number, so there is no sequence.
        QTest::newRow("signed sequence") << "/c/2021_0101_120000_-2147483648A.MP4" << "2021-01-01 12:00:00" << 1 << -1
                                         << "/c/####_####_######*.MP4";
        // Without a letter the sequence still reads, but the channel is 0.
        QTest::newRow("sequence without a marker") << "/c/2021_0101_120000_005.MP4" << "2021-01-01 12:00:00" << 0
                                                   << 5 << "/c/####_####_######*.MP4";
        // The numbered markers.
        QTest::newRow("00.MOV front") << "/c/2021_0101_120000_00.MOV" << "2021-01-01 12:00:00" << 1 << -1
                                      << "/c/####_####_######*.MOV";
        // _00, _01_b and _02_c mark front, rear and interior. These digits are the marker, not a
        // sequence, so sequence stays -1.
        QTest::newRow("00.MP4 front") << "/c/2021_0101_120000_00.MP4" << "2021-01-01 12:00:00" << 1 << -1
                                      << "/c/####_####_######*.MP4";
        QTest::newRow("01_b.MP4 rear") << "/c/2021_0101_120000_01_b.MP4" << "2021-01-01 12:00:00" << 2 << -1
                                       << "/c/####_####_######*.MP4";
        QTest::newRow("02_c.MOV interior") << "/c/2021_0101_120000_02_c.MOV" << "2021-01-01 12:00:00" << 3 << -1
                                           << "/c/####_####_######*.MOV";
        // In .TS the same _00 is sequence 0 and no channel.
        QTest::newRow("numbered marker only in .MP4 and .MOV") << "/c/2021_0101_120000_00.TS" << "2021-01-01 12:00:00"
                                                               << 0 << 0 << "/c/####_####_######*.TS";
        // Other stamp forms.
        QTest::newRow("date_time_channel") << "/d/20261212_101500_C.MP4" << "2026-12-12 10:15:00" << 3 << -1
                                           << "/d/########_######*.MP4";
        // The prefix NO is kept in camera, hyphens separate the fields, 000123 reads as 123 and F
        // is the front.
        QTest::newRow("prefix and hyphens, a count and F")
            << "/c/NO20240131-101502-000123F.MP4" << "2024-01-31 10:15:02" << 1 << 123 << "/c/NO########-######*.MP4";
        // A six-digit date is read with a two-digit year, 21 becoming 2021.
        QTest::newRow("two-digit year, F") << "/c/FILE210611-123456F.MOV" << "2021-06-11 12:34:56" << 1 << -1
                                           << "/c/FILE######-######*.MOV";
        // R is the rear.
        QTest::newRow("R after the count") << "/c/2024_0131_101502_0001R.MP4" << "2024-01-31 10:15:02" << 2 << 1
                                           << "/c/####_####_######*.MP4";
        QTest::newRow("mode letter and I") << "/c/20240131_101502_NI.mp4" << "2024-01-31 10:15:02" << 3 << -1
                                           << "/c/########_######*.MP4";
        // Channel folders of one parent: the channel from the folder when the
        // name has none, and one camera for all of them.
        QTest::newRow("rear folder, no marker") << "/card/Normal/R/2024_0131_101502_0001.MP4" << "2024-01-31 10:15:02"
                                                << 2 << 1 << "/card/Normal/<channel>/####_####_######*.MP4";
        // Folder names in words name a channel too, in any case, as the cabin row shows.
        QTest::newRow("front folder in words") << "/card/Movie/Front/2024_0131_101502.MP4" << "2024-01-31 10:15:02" << 1
                                               << -1 << "/card/Movie/<channel>/####_####_######*.MP4";
        QTest::newRow("cabin folder, lower case") << "/card/Movie/cabin/2024_0131_101502.MP4" << "2024-01-31 10:15:02"
                                                  << 3 << -1 << "/card/Movie/<channel>/####_####_######*.MP4";
        // A marker in the name beats the folder: R in the name overrides the F folder.
        QTest::newRow("the name's marker wins over the folder") << "/card/Normal/F/2024_0131_101502_R.MP4"
                                                                << "2024-01-31 10:15:02" << 2 << -1
                                                                << "/card/Normal/<channel>/####_####_######*.MP4";
        // The folder's digits also show as # in camera, so 100MEDIA and 101MEDIA belong to one
        // camera.
        QTest::newRow("numbered folder") << "/card/DCIM/101MEDIA/FILE240131-101502R.MP4" << "2024-01-31 10:15:02" << 2
                                         << -1 << "/card/DCIM/###MEDIA/FILE######-######*.MP4";
        // Even at the root, a folder named F is a channel folder.
        QTest::newRow("a folder named like a channel, at the root") << "/F/2024_0131_101502.MP4"
                                                                     << "2024-01-31 10:15:02" << 1 << -1
                                                                     << "/<channel>/####_####_######*.MP4";
        // Only a whole folder name counts: Frontier is not the front.
        QTest::newRow("no channel folder: Frontier") << "/c/Frontier/2024_0131_101502.MP4" << "2024-01-31 10:15:02" << 0
                                                     << -1 << "/c/Frontier/####_####_######*.MP4";
        // Its neighbours 10 and 11 would make fourteen digits of another stamp.
        QTest::newRow("two-digit year, a one-digit sequence") << "/c/X201005-101010-9A.MP4" << "2020-10-05 10:10:10"
                                                              << 1 << 9 << "/c/X######-######*.MP4";
        // CAM2 keeps its digit in the prefix; the stamp is the eight-digit group and the six-digit
        // group after it.
        QTest::newRow("digits in the prefix") << "/c/CAM2_20240131_101502_A.TS" << "2024-01-31 10:15:02" << 1 << -1
                                              << "/c/CAM2_########_######*.TS";
        // Fourteen digits in a row make one stamp.
        QTest::newRow("digits joined by nothing") << "/c/20240131101502_007B.MP4" << "2024-01-31 10:15:02" << 2 << 7
                                                  << "/c/##############*.MP4";
        // 02:30 does not exist that night in the zone set at start, yet the stamp reads unchanged
        // in UTC.
        QTest::newRow("the local zone's missing hour") << "/c/2024_0331_023000_001A.MP4" << "2024-03-31 02:30:00" << 1
                                                       << 1 << "/c/####_####_######*.MP4";
        QTest::newRow("leap day") << "/c/2024_0229_000000_001A.MP4" << "2024-02-29 00:00:00" << 1 << 1
                                  << "/c/####_####_######*.MP4";
        // The epoch's first second is valid, while the row before 1970 further down is not.
        QTest::newRow("first second of 1970") << "/c/1970_0101_000000_001A.MP4" << "1970-01-01 00:00:00" << 1 << 1
                                              << "/c/####_####_######*.MP4";
        // The last second of the largest four-digit year.
        QTest::newRow("last second a name can hold") << "/c/9999_1231_235959_001A.MP4" << "9999-12-31 23:59:59" << 1
                                                     << 1 << "/c/####_####_######*.MP4";
        // No stamp: what is left is the channel.
        QTest::newRow("no valid date: month 13") << "/c/2024_1331_101502_001A.MP4" << "" << 1 << -1 << "/c/*.MP4";
        // A path with no folder gives camera "*.MP4"; an invalid stamp leaves only the marker, and
        // with no stamp there is no sequence.
        QTest::newRow("no valid date: day 99") << "2024_1399_101502_001A.MP4" << "" << 1 << -1 << "*.MP4";
        // Days are checked against month and year, not just against 31.
        QTest::newRow("not on 29 February 2023") << "/c/2023_0229_101502_001A.MP4" << "" << 1 << -1 << "/c/*.MP4";
        QTest::newRow("hour 24") << "/c/2024_0131_241502_001A.MP4" << "" << 1 << -1 << "/c/*.MP4";
        QTest::newRow("before 1970") << "/c/1969_1231_235959_001A.MP4" << "" << 1 << -1 << "/c/*.MP4";
        // Sixteen digits are no stamp.
        QTest::newRow("too many digits") << "/c/2024013110150299_A.MP4" << "" << 1 << -1 << "/c/*.MP4";
        QTest::newRow("no stamp") << "/c/clip.mp4" << "" << 0 << -1 << "/c/*.MP4";
        // Without an extension camera simply ends in *.
        QTest::newRow("no extension") << "/c/clip" << "" << 0 << -1 << "/c/*";
        QTest::newRow("letter marker, no stamp") << "/m/REC0001A.MP4" << "" << 1 << -1 << "/m/*.MP4";
        QTest::newRow("prefix_marker") << "/m/T1_B.MP4" << "" << 2 << -1 << "/m/*.MP4";
        QTest::newRow("marker before .avi") << "/m/clipA.avi" << "" << 1 << -1 << "/m/*.AVI";
        QTest::newRow("bare name") << "x_001C.TS" << "" << 3 << -1 << "*.TS";
        // Digits before the marker give no sequence when there is no stamp.
        QTest::newRow("a sequence needs a stamp") << "/m/FILE0001B.MP4" << "" << 2 << -1 << "/m/*.MP4";
        // Markers as written, nothing else.
        QTest::newRow("lower-case marker") << "/m/x_001a.MP4" << "" << 0 << -1 << "/m/*.MP4";
        // Only the extension cases the rows take are read: with .Mp4 the marker gives no channel.
        QTest::newRow("mixed-case extension") << "/m/x_001A.Mp4" << "" << 0 << -1 << "/m/*.MP4";
        // The 00 that ends the stamp's seconds is not a numbered marker.
        QTest::newRow("a stamp's own 00 is no marker") << "/c/2024_0131_101500.MP4" << "2024-01-31 10:15:00" << 0 << -1
                                                       << "/c/####_####_######*.MP4";
    }

    // Checks each getter against the row. The stamp is in UTC, stampSeconds agrees with it, the
    // marker is empty just for channel 0 or a folder's channel, and folder plus fileName rebuilds
    // the path.
    void forms()
    {
        QFETCH(QString, path);
        QFETCH(QString, stamp);
        QFETCH(int, channel);
        QFETCH(int, sequence);
        QFETCH(QString, camera);
        const LuRecordingName name(path);
        QCOMPARE(name.hasStamp(), !stamp.isEmpty());
        if (stamp.isEmpty()) {
            QVERIFY(!name.stamp().isValid());
        } else {
            QCOMPARE(name.stamp().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), stamp);
            // UTC, so the zone set at start must not shift it.
            QCOMPARE(name.stamp().timeSpec(), Qt::UTC);
            QCOMPARE(name.stamp().toSecsSinceEpoch(), name.stampSeconds());
        }
        QCOMPARE(name.channel(), channel);
        // A channel taken from the folder has no marker in the name.
        QCOMPARE(name.channelMarker().isEmpty(), channel == 0 || name.channelFromFolder());
        // channelMarker is the end of the path; an empty one trivially is.
        QVERIFY(path.endsWith(name.channelMarker()));
        QCOMPARE(name.sequence(), sequence);
        QCOMPARE(name.hasSequence(), sequence >= 0);
        QCOMPARE(name.camera(), camera);
        // folder ends exactly where fileName begins, so joining them gives the path back, and an
        // empty folder for a bare name.
        QCOMPARE(name.folder() + name.fileName(), path);
    }

    // Whatever the form, a sibling name reads back as another channel of the
    // same camera, at most two seconds apart, and never as the name itself.
    void siblingsReadBack_data() { forms_data(); }
    // Each sibling path is parsed again. It must keep the folder and the camera, have a channel
    // that is neither 0 nor its own, and a stamp within two seconds; together the siblings name
    // exactly the other two channels.
    void siblingsReadBack()
    {
        QFETCH(QString, path);
        const LuRecordingName name(path);
        const QStringList siblings = name.siblingPaths();
        // There are no siblings exactly when there is no channel or it came from a folder; for a
        // folder's channel siblingPathsIn is used.
        QCOMPARE(siblings.isEmpty(), name.channel() == 0 || name.channelMarker().isEmpty());
        QSet<int> channels;
        for (const QString &s : siblings) {
            const LuRecordingName sibling(s);
            QVERIFY2(s != path, qPrintable(s));
            QCOMPARE(sibling.folder(), name.folder());
            QVERIFY2(sibling.channel() != 0 && sibling.channel() != name.channel(), qPrintable(s));
            channels.insert(sibling.channel());
            QCOMPARE(sibling.hasStamp(), name.hasStamp());
            QCOMPARE(sibling.camera(), name.camera());
            if (name.hasStamp())
                QVERIFY2(qAbs(sibling.stampSeconds() - name.stampSeconds()) <= 2, qPrintable(s));
        }
        // Three channels in all, so the siblings cover the other two.
        if (!siblings.isEmpty())
            QCOMPARE(channels.size(), 2);
    }

    // count is the whole list's length and first its opening in order, so the order of the
    // candidates is part of what is tested.
    void siblings_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("first"); // the list starts so
        // With no stamp only the marker changes: one name for each other channel.
        QTest::newRow("letter marker, no stamp") << "REC0001A.MP4" << 2 << QStringList{"REC0001B.MP4", "REC0001C.MP4"};
        // "B" is the rear of two families: A / B / C and F / B / I.
        QTest::newRow("rear: front, then interior") << "T1_B.ts" << 4
                                                    << QStringList{"T1_A.ts", "T1_C.ts", "T1_F.ts", "T1_I.ts"};
        QTest::newRow("front of F / R / I: the rear also as B") << "T1_F.ts" << 3
                                                                << QStringList{"T1_R.ts", "T1_I.ts", "T1_B.ts"};
        QTest::newRow("a mode letter is kept, the stamps vary")
            << "20240131_101502_NF.mp4" << 15
            << QStringList{"20240131_101501_NR.mp4", "20240131_101500_NR.mp4", "20240131_101502_NR.mp4",
                           "20240131_101503_NR.mp4", "20240131_101504_NR.mp4", "20240131_101501_NI.mp4"};
        // Numbered markers give one name for each other channel and vary nothing else.
        QTest::newRow("numbered front") << "2021_0101_120000_00.MOV" << 2
                                        << QStringList{"2021_0101_120000_01_b.MOV", "2021_0101_120000_02_c.MOV"};
        QTest::newRow("numbered rear") << "2021_0101_120000_01_b.MOV" << 2
                                       << QStringList{"2021_0101_120000_00.MOV", "2021_0101_120000_02_c.MOV"};
        // Here the stamp is not varied: two names, one for each other channel.
        QTest::newRow("stamp without a sequence") << "20261212_101500_C.MP4" << 2
                                                  << QStringList{"20261212_101500_A.MP4", "20261212_101500_B.MP4"};
        // x_y is no sequence; the middle is kept whole and only the letter changes.
        QTest::newRow("a sequence field with '_' is none") << "2021_0101_120000_x_yA.MP4" << 2
                                                           << QStringList{"2021_0101_120000_x_yB.MP4",
                                                                          "2021_0101_120000_x_yC.MP4"};
        // Two other channels times five stamps times five sequences gives 50: sequences 3 to 7
        // around 5, with 003 and the earlier second first.
        QTest::newRow("stamp and sequence")
            << "2021_0101_120000_005A.MP4" << 50
            << QStringList{"2021_0101_115959_003B.MP4", "2021_0101_115958_003B.MP4", "2021_0101_120000_003B.MP4",
                           "2021_0101_120001_003B.MP4", "2021_0101_120002_003B.MP4", "2021_0101_115959_004B.MP4"};
        // The prefix and the five-digit width are kept: 00123 gives 00121 first, and two channels
        // times five times five gives 50.
        QTest::newRow("its own stamp form, prefix and width")
            << "CAM2_20240131_101502_00123C.TS" << 50
            << QStringList{"CAM2_20240131_101501_00121A.TS", "CAM2_20240131_101500_00121A.TS",
                           "CAM2_20240131_101502_00121A.TS"};
        QTest::newRow("hyphens and a two-digit year")
            << "FILE210611-123459-012B.MOV" << 100
            << QStringList{"FILE210611-123458-010A.MOV", "FILE210611-123457-010A.MOV", "FILE210611-123459-010A.MOV",
                           "FILE210611-123500-010A.MOV"};
        // Sequences 0, 1 and 2 only, so two times five times three gives 30.
        QTest::newRow("sequence 0 has no previous") << "2021_0101_120000_000A.MP4" << 30
                                                    << QStringList{"2021_0101_115959_000B.MP4"};
        // Sequences 2147483645 to 2147483647, none past the largest int: 30.
        QTest::newRow("the largest sequence has no next") << "2021_0101_120000_2147483647A.MP4" << 30
                                                          << QStringList{"2021_0101_115959_2147483645B.MP4"};
        // -5 is no plain number and counts as 0, giving sequences 0 to 2 as in the row above.
        QTest::newRow("no plain number counts as 0") << "2021_0101_120000_-5A.MP4" << 30
                                                     << QStringList{"2021_0101_115959_000B.MP4"};
        // Sequence 001 allows 000 to 003, four in all, so 2 × 5 × 4 gives 40; the stamps roll over
        // into the next year.
        QTest::newRow("across the year") << "2021_1231_235959_001A.MP4" << 40
                                         << QStringList{"2021_1231_235958_000B.MP4", "2021_1231_235957_000B.MP4",
                                                        "2021_1231_235959_000B.MP4", "2022_0101_000000_000B.MP4",
                                                        "2022_0101_000001_000B.MP4"};
        // Stamps past what the form can hold are no names.
        QTest::newRow("the two-digit years end in 2099") << "F991231-235959-005A.MP4" << 30
                                                         << QStringList{"F991231-235958-003B.MP4",
                                                                        "F991231-235957-003B.MP4",
                                                                        "F991231-235959-003B.MP4"};
        // One and two seconds later would leave the form, so three stamps times five sequences
        // times two channels gives 30.
        QTest::newRow("the four-digit years end in 9999") << "9999_1231_235959_005A.MP4" << 30
                                                          << QStringList{"9999_1231_235958_003B.MP4",
                                                                         "9999_1231_235957_003B.MP4",
                                                                         "9999_1231_235959_003B.MP4"};
        // Sequences 10 and 11 would make fourteen digits of another stamp, so only 7 to 9 are
        // left: 2 × 5 × 3 gives 30.
        QTest::newRow("no neighbour that reads as another stamp")
            << "X201005-101010-9A.MP4" << 30
            << QStringList{"X201005-101009-7B.MP4", "X201005-101008-7B.MP4", "X201005-101010-7B.MP4",
                           "X201005-101011-7B.MP4", "X201005-101012-7B.MP4"};
        // No channel marker, no siblings.
        QTest::newRow("no channel, no siblings") << "2021_0101_120000_005.MP4" << 0 << QStringList();
    }

    // A camera that writes each channel (or each numbered folder) beside
    // the others: the candidates in the parent's other folders, for the
    // channel each folder holds; folders of no channel are not looked in.
    void siblingsInOtherFolders_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("folders"); // the parent's, as listed
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("first");
        // Of these folders only F and R name a channel; Photo and the volume folder are passed
        // over.
        const QStringList normal{"F", "Photo", "R", "System Volume Information"};
        // Front in folder F and no marker, so only R is searched: the same name first, then the
        // neighbouring seconds, five in all.
        QTest::newRow("front folder, no marker: the same name first, then its neighbours")
            << "/card/Normal/F/2024_0131_101502.MP4" << normal << 5
            << QStringList{"/card/Normal/R/2024_0131_101502.MP4", "/card/Normal/R/2024_0131_101501.MP4",
                           "/card/Normal/R/2024_0131_101503.MP4"};
        // The marker follows the target folder: R becomes F.
        QTest::newRow("rear folder, marked names") << "/card/Normal/R/2024_0131_101503_R.MP4" << normal << 5
                                                   << QStringList{"/card/Normal/F/2024_0131_101503_F.MP4",
                                                                  "/card/Normal/F/2024_0131_101502_F.MP4"};
        // Inside and Rear are searched: two folders times five stamps times five sequences gives
        // 50.
        QTest::newRow("words, three channels, sequence") << "/c/Movie/Front/2024_0131_101502_0007.MP4"
                                                          << QStringList{"Front", "Inside", "Rear"} << 50
                                                          << QStringList{"/c/Movie/Rear/2024_0131_101501_0005.MP4"};
        QTest::newRow("numbered folders: the other channels in each other one")
            << "/c/DCIM/100MEDIA/FILE240131-101502F.MP4" << QStringList{"100MEDIA", "101MEDIA", "MISC"} << 15
            << QStringList{"/c/DCIM/101MEDIA/FILE240131-101502R.MP4", "/c/DCIM/101MEDIA/FILE240131-101501R.MP4"};
        // With no channel in the name, even a numbered folder gives nothing.
        QTest::newRow("numbered folder, a name without a channel") << "/c/DCIM/100MEDIA/FILE240131-101502.MP4"
                                                                   << QStringList{"100MEDIA", "101MEDIA"} << 0
                                                                   << QStringList();
        // Videos is no channel folder, so the R folder beside it is never searched.
        QTest::newRow("an ordinary folder") << "/c/Videos/2024_0131_101502_F.MP4" << QStringList{"Videos", "R"} << 0
                                            << QStringList();
    }
    void siblingsInOtherFolders()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, folders);
        QFETCH(int, count);
        QFETCH(QStringList, first);
        const LuRecordingName name(path);
        const QStringList paths = name.siblingPathsIn(folders);
        // Unlike siblingsReadBack, the exact count and the opening order are fixed here.
        QCOMPARE(paths.size(), count);
        QCOMPARE(paths.mid(0, first.size()), first);
        for (const QString &p : paths) {
            const LuRecordingName sibling(p);
            QVERIFY2(sibling.channel() != name.channel() && sibling.channel() != 0, qPrintable(p));
            QCOMPARE(sibling.camera(), name.camera());
            QVERIFY2(qAbs(sibling.stampSeconds() - name.stampSeconds()) <= 2, qPrintable(p));
        }
    }

    // Beyond count and order, the names must be distinct, and siblingPaths must be siblingNames
    // with the folder put in front.
    void siblings()
    {
        QFETCH(QString, name);
        QFETCH(int, count);
        QFETCH(QStringList, first);
        const QStringList names = LuRecordingName(name).siblingNames();
        QCOMPARE(names.size(), count);
        QCOMPARE(names.mid(0, first.size()), first);
        QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), names.size());
        // The "^" pattern matches each name's start, so the replacement adds the folder in front
        // of every name.
        QCOMPARE(LuRecordingName(QStringLiteral("/media/card/") + name).siblingPaths(),
                 QStringList(names).replaceInStrings(QRegularExpression(QStringLiteral("^")),
                                                     QStringLiteral("/media/card/")));
    }
};

QTEST_GUILESS_MAIN(tst_LuRecordingName)
#include "tst_LuRecordingName.moc"
