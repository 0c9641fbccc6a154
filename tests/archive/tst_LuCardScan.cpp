// What an import takes from a card: recordings with their track files, the
// rest left; which files count as protected.
#include "CardFixture.h"
#include "LuCardScan.h"
#include "LuExportManifest.h"

#include <QtTest>

#include <sys/stat.h>

// One temporary folder serves every test function, and each test builds its card under its own
// subfolder name ("RO_card", "export_card"), so the scans never see each other's files.
class tst_LuCardScan : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void protectedName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isProtected");
        // Each name must be reported protected: a marker word in any case, alone or followed by a
        // plural s, a digit, or a separator such as underscore, hyphen, space or dot; a whole file
        // name starting with a marker counts too.
        for (const char *yes : {"Event",
                                "EVENT",
                                "event",
                                "Events",
                                "EVT",
                                "EMER",
                                "Emergency",
                                "Lock",
                                "LOCKED",
                                "RO",
                                "ro",
                                "Protected",
                                "PROTECT",
                                "Parking",
                                "Park",
                                "EVENT_F",
                                "Event1",
                                "RO-Rear",
                                "EMER_20240131_101502.MP4",
                                "Lock 2",
                                "parking.mode"})
            QTest::newRow(yes) << QString::fromLatin1(yes) << true;
        // None of these may count. A marker followed straight away by more letters ("Eventide",
        // "ROM", "Locksmith", "Emerald") is another word, and "Protection2" shows a digit after
        // extra letters does not rescue it. The empty name gets the row tag "empty" because its
        // own text would leave the row unnamed.
        for (const char *no : {"Normal", "DCIM", "Movie", "Front", "Eventide", "Roads", "ROM", "Parkside", "Locksmith",
                               "Emerald", "Protection2", "2024_0131_101502_001A.MP4", "", "E", "R"})
            QTest::newRow(*no ? no : "empty") << QString::fromLatin1(no) << false;
    }
    void protectedName()
    {
        QFETCH(QString, name);
        QFETCH(bool, isProtected);
        QCOMPARE(LuCardScan::isProtectedName(name), isProtected);
    }

    void protectedPath_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::addColumn<bool>("isProtected");
        // A marker in any folder of the path, or at the start of the file name, makes the file
        // protected; a marker that does not start its name ("MyEvent") does not.
        QTest::newRow("normal folder") << "DCIM/Normal/F/2024_0131_101502_001A.MP4" << false;
        QTest::newRow("event folder deep") << "DCIM/EVENT/F/2024_0131_101502_001A.MP4" << true;
        QTest::newRow("locked prefix on the file") << "DCIM/Movie/LOCK_2024_0131_101502_001A.MP4" << true;
        QTest::newRow("at the top") << "RO/2024_0131_101502_001A.MP4" << true;
        QTest::newRow("word inside a name") << "DCIM/MyEvent/2024_0131_101502_001A.MP4" << false;
    }
    void protectedPath()
    {
        QFETCH(QString, relativePath);
        QFETCH(bool, isProtected);
        QCOMPARE(LuCardScan::isProtectedPath(relativePath), isProtected);
    }

    // A card with two cameras' folders, an event folder, track files beside
    // some recordings, a file the camera flagged read-only, and files that
    // are neither; the archive inside the source is left alone.
    void scan()
    {
        const QString card = m_dir.filePath(QStringLiteral("RO_card")); // the mount's own name does not count
        const QStringList recordings = {"DCIM/Normal/2024_0131_101502_001A.MP4",
                                        "DCIM/Normal/2024_0131_101502_001B.MP4", "DCIM/Event/2024_0131_101602_002A.MP4",
                                        "DCIM/Normal/2024_0131_101702_003A.MP4", "CAM2/NO20240131-101502-000123F.MP4"};
        const QStringList tracks = {"DCIM/Normal/2024_0131_101502_001A.NMEA", "DCIM/Event/2024_0131_101602_002A.gps",
                                    "CAM2/NO20240131-101502-000123F.MP4.txt"};
        const QStringList others = {"DCIM/Normal/orphan.nmea", "MISC/settings.ini",
                                    "DCIM/Normal/2024_0131_101502_001A.THM"};
        // The seed gives every file its own size (100 + seed) and bytes, so the size check below
        // ties each item to its own file; recordings take seeds 1 to 5, tracks 6 to 8, others 9 to
        // 11.
        int seed = 1;
        for (const QStringList *list : {&recordings, &tracks, &others})
            for (const QString &f : *list) {
                QVERIFY(Card::write(card, f, Card::randomBytes(100 + seed, quint32(seed))));
                ++seed;
            }
        // This copy sits under the folder passed as the archive at the scan, and the next one
        // under a dot-named folder; neither may show up as an item or among the others, although
        // the first shares a recording's name.
        QVERIFY(Card::write(card, QStringLiteral("archive/x/2024_0131_101502_001A.MP4"), "in the archive"));
        QVERIFY(Card::write(card, QStringLiteral("DCIM/.Trash/2024_0131_101502_009A.MP4"), "hidden"));
        const QString flagged = card + QStringLiteral("/DCIM/Normal/2024_0131_101702_003A.MP4");
        // Read-only alone marks this recording protected, though its folder and name carry no
        // marker.
        QCOMPARE(::chmod(QFile::encodeName(flagged).constData(), 0444), 0);

        const LuCardScan::Result r = LuCardScan::scan({card}, card + QStringLiteral("/archive"));
        QStringList found;
        // Each item is written as its relative path, then " <- " and its recording's path when it
        // is a track file, then " protected"; this puts the pairing and the flag into one list to
        // compare.
        for (const LuCardScan::Item &i : r.items) {
            found << i.relativePath + (i.recording ? "" : " <- " + QDir(card).relativeFilePath(i.lead)) +
                         (i.isProtected ? " protected" : "");
            QCOMPARE(i.sourceRoot, card);
            QCOMPARE(i.size, QFileInfo(i.path).size());
        }
        // Tracks pair with a recording by its base name whatever the extension's case
        // ("001A.NMEA", "002A.gps") or by the whole recording name plus a suffix (".MP4.txt"), and
        // they take the recording's protection. The orphan track, the thumbnail and the settings
        // file are not items.
        const QStringList expected = {
            "CAM2/NO20240131-101502-000123F.MP4",
            "CAM2/NO20240131-101502-000123F.MP4.txt <- CAM2/NO20240131-101502-000123F.MP4",
            "DCIM/Event/2024_0131_101602_002A.MP4 protected",
            "DCIM/Event/2024_0131_101602_002A.gps <- DCIM/Event/2024_0131_101602_002A.MP4 protected",
            "DCIM/Normal/2024_0131_101502_001A.MP4",
            "DCIM/Normal/2024_0131_101502_001A.NMEA <- DCIM/Normal/2024_0131_101502_001A.MP4",
            "DCIM/Normal/2024_0131_101502_001B.MP4",
            "DCIM/Normal/2024_0131_101702_003A.MP4 protected",
        };
        QCOMPARE(found, expected);
        // Exactly the three files from the others list are counted as left, so the archive and
        // hidden copies are not counted there either.
        QCOMPARE(r.othersLeft, others.size());
        QVERIFY(r.missingSources.isEmpty());

        // A file named directly, and a source that is not there.
        const LuCardScan::Result single =
            LuCardScan::scan({card + "/DCIM/Event/2024_0131_101602_002A.MP4", card + "/gone"});
        // A file named as a source is taken on its own, with its path relative to its folder; a
        // source that does not exist is listed as missing and does not stop the rest of the scan.
        QCOMPARE(single.items.size(), 1);
        QCOMPARE(single.items.first().relativePath, QStringLiteral("2024_0131_101602_002A.MP4"));
        QCOMPARE(single.missingSources, QStringList{card + "/gone"});
    }

    // An evidence export the player wrote onto the card, beside the
    // recordings: its cut channels carry no stamp and are no drive. Left
    // out whole, named once, its track files too; the recordings beside it
    // are taken as ever.
    void evidenceExportOnTheCard()
    {
        const QString card = m_dir.filePath(QStringLiteral("export_card"));
        const QStringList recordings = {"DCIM/Movie/2024_0301_081500_001A.MP4", "DCIM/Movie/2024_0301_081500_001B.MP4"};
        int seed = 40;
        for (const QString &f : recordings)
            QVERIFY(Card::write(card, f, Card::randomBytes(300, quint32(++seed))));
        // The manifest, saved under its fixed file name in the incident folder, is what marks that
        // folder as an export; each entry records the name and byte size of a file written beside
        // it.
        LuExportManifest manifest;
        manifest.programName = QStringLiteral("dravelo-player");
        manifest.exportedAt = QDateTime(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC);
        manifest.rangeTo = 20;
        for (const char *name : {"front.mp4", "rear.mp4", "interior.mp4", "track.gpx", "track.csv"}) {
            const QByteArray bytes = Card::randomBytes(200, quint32(++seed));
            QVERIFY(Card::write(card, QStringLiteral("DCIM/Movie/incident/") + QLatin1String(name), bytes));
            manifest.exported.append({QLatin1String(name), bytes.size(), QByteArray(64, 'a'), QStringLiteral("video"),
                                      QString()});
        }
        QVERIFY(Card::write(card, QStringLiteral("DCIM/Movie/incident/") + LuExportManifest::FileName,
                            manifest.toJson()));

        const LuCardScan::Result r = LuCardScan::scan({card});
        QStringList found;
        for (const LuCardScan::Item &i : r.items)
            found << i.relativePath;
        // Only the two camera recordings come back: the export's videos and its track.gpx and
        // track.csv are neither items nor others, and the folder is named once in exports.
        QCOMPARE(found, recordings);
        QCOMPARE(r.exports, QStringList{card + QStringLiteral("/DCIM/Movie/incident")});
        QCOMPARE(r.othersLeft, 0);
    }
};

// Runs the tests under a core application with no GUI.
QTEST_GUILESS_MAIN(tst_LuCardScan)
#include "tst_LuCardScan.moc"
