// A camera's card as one folder: recordings in the sub-folders of the
// camera's making, thumbnails and the camera's own files beside them.
#include "LuRecordingFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {
// A movie's boxes: its type, then its index.
QByteArray movieBytes()
{
    // The ftyp box declares 16 bytes (4 of size, the type "ftyp", the brand "isom" and 4 zero
    // bytes), and the moov box declares 8, a bare header, so the result is 24 bytes: enough for a
    // file to be taken as a recording by its content, as "Event/Front/renamed" is below.
    return QByteArray::fromHex("00000010") + "ftypisom" + QByteArray(4, '\0') + QByteArray::fromHex("00000008")
           + "moov";
}

// Makes the parent folders first, so a tree of any depth can be written from its paths alone;
// false on any failed step, and callers wrap it in QVERIFY so the test stops there.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    // QDir::mkpath also returns true when the folder already exists, so files sharing a folder do
    // not fail here.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile f(path);
    // A short write counts as failure: the count written must equal the whole byte array.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
}

class tst_LuRecordingFolder : public QObject
{
    Q_OBJECT

private slots:
    // Recordings are kept by a recording's name whatever their content ("cut short..." is text) or
    // by movie boxes whatever their name ("renamed"); the .ts and .TS endings both count. The .mp4
    // files under ".Trash-1000" and ".thumbnails" appear in neither list, and neither does the
    // empty "Empty/Sub".
    void cardTreeGivesItsRecordingsAtAnyDepth()
    {
        // The card's folder and all written into it are removed when this goes out of scope.
        QTemporaryDir card;
        QVERIFY(card.isValid());
        const QString root = card.path();
        // name -> bytes; the recordings are found by name or by content.
        const QList<QPair<QString, QByteArray>> tree = {
            {"DCIM/Movie/2024_0131_101502_001A.MP4", "cut short, but named a recording"},
            {"DCIM/Movie/2024_0131_101502_001B.MP4", "rear"},
            {"DCIM/Movie/2024_0131_101502_001A.THM", "thumbnail"},
            {"DCIM/Photo/2024_0131_101600.JPG", "\xff\xd8\xff picture"},
            {"Normal/Front/NO20240131-101502-000001F.ts", "transport stream"},
            {"Normal/Back/NO20240131-101502-000001B.TS", "transport stream"},
            {"Event/Front/EV20240131-101530-000002F.mov", "event"},
            {"Event/Front/renamed", movieBytes()},
            {"Parking/FILE0001.AVI", "no movie inside"},
            {"version.txt", "firmware 1.2"},
            {".Trash-1000/files/old.mp4", "thrown away"},
            {"DCIM/.thumbnails/x.mp4", "the desktop's cache"},
        };
        for (const auto &entry : tree)
            QVERIFY(writeFile(root + QLatin1Char('/') + entry.first, entry.second));
        // An empty folder with an empty sub-folder adds nothing to either list.
        QVERIFY(QDir(root).mkpath(QStringLiteral("Empty/Sub")));
        // A link back up the tree is not followed.
        QVERIFY(QFile::link(root, root + QStringLiteral("/DCIM/loop")));

        // Walk results are absolute paths, so the expected lists are built the same way from the
        // card's root.
        const auto at = [&](const char *name) { return QDir(root).absoluteFilePath(QLatin1String(name)); };
        const LuRecordingFolder::Walk walk = LuRecordingFolder::walk(root);
        // QCOMPARE on lists checks order too: walk must return paths sorted, upper case before
        // lower, so "DCIM" < "Event" < "Normal", "Normal/Back" < "Normal/Front", and "EV2024..." <
        // "renamed".
        QCOMPARE(walk.recordings, (QStringList{at("DCIM/Movie/2024_0131_101502_001A.MP4"),
                                               at("DCIM/Movie/2024_0131_101502_001B.MP4"),
                                               at("Event/Front/EV20240131-101530-000002F.mov"),
                                               at("Event/Front/renamed"),
                                               at("Normal/Back/NO20240131-101502-000001B.TS"),
                                               at("Normal/Front/NO20240131-101502-000001F.ts")}));
        // Thumbnail, photo, an AVI holding no movie and the firmware text land here. No path
        // through "DCIM/loop" appears, or every file under the root would be listed twice.
        QCOMPARE(walk.others, (QStringList{at("DCIM/Movie/2024_0131_101502_001A.THM"),
                                           at("DCIM/Photo/2024_0131_101600.JPG"), at("Parking/FILE0001.AVI"),
                                           at("version.txt")}));
        // The same folder named with a trailing separator.
        QCOMPARE(LuRecordingFolder::walk(root + QLatin1Char('/')).recordings, walk.recordings);
        // files() gives both kinds together: 6 recordings plus 4 others, 10 paths.
        QCOMPARE(LuRecordingFolder::files(root).size(), walk.recordings.size() + walk.others.size());
    }

    // A manifest.json that is a link or a pipe is read from nowhere: a
    // link to /proc/self/pagemap would be read for ever, a pipe waited on.
    // The folder is walked as any other.
    void manifestThatIsNoFileMakesNoExport_data()
    {
        QTest::addColumn<QString>("target"); // of the link; empty: a pipe
        QTest::newRow("a link to /proc/self/pagemap") << "/proc/self/pagemap";
        // "@" becomes the card's path in the test body, once the temporary folder exists; the link
        // then leads to a manifest that isEvidenceExport accepts for its own folder.
        QTest::newRow("a link to an export's manifest elsewhere") << "@/elsewhere/manifest.json";
        QTest::newRow("a pipe") << "";
    }
    // Checks that a manifest path that is a link or a pipe leaves neither an export nor a lost
    // recording.
    void manifestThatIsNoFileMakesNoExport()
    {
        QFETCH(QString, target);
        QTemporaryDir card;
        const QString folder = card.filePath(QStringLiteral("DCIM"));
        const QString clip = folder + QStringLiteral("/2024_0131_101502_001A.MP4");
        QVERIFY(writeFile(clip, movieBytes()));
        QVERIFY(writeFile(card.filePath(QStringLiteral("elsewhere/manifest.json")),
                          QByteArray("{\"format\": \"") + LuRecordingFolder::ManifestFormat + "\"}"));
        // The manifest's content alone makes an export, so the refusal below rests only on the
        // path being a link or a pipe.
        QVERIFY(LuRecordingFolder::isEvidenceExport(card.filePath(QStringLiteral("elsewhere"))));
        const QString manifest = folder + QStringLiteral("/manifest.json");
        // mkfifo returns 0 on success; 0600 lets only the owner read and write.
        if (target.isEmpty())
            QCOMPARE(::mkfifo(QFile::encodeName(manifest).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(target.replace(QLatin1Char('@'), card.path()), manifest));
        QVERIFY(!LuRecordingFolder::isEvidenceExport(folder));
        // The clip beside the refused manifest is still found, and no export is reported.
        const LuRecordingFolder::Walk walk = LuRecordingFolder::walk(folder);
        QCOMPARE(walk.recordings, QStringList{clip});
        QCOMPARE(walk.exports, QStringList());
    }

    // An evidence export written onto the card beside the recordings (its
    // channels "front.mp4", "rear.mp4" carry no stamp): left out whole and
    // named, also when it is the folder walked. A manifest.json of another
    // program, or one that is no JSON, makes no export.
    void evidenceExportsAreLeftOut()
    {
        QTemporaryDir card;
        QVERIFY(card.isValid());
        const QString root = card.path();
        // A manifest in the format isEvidenceExport accepts, which makes the "incident" folder an
        // export.
        const QByteArray manifest = QByteArray("{\"contentSha256\": \"00\", \"exported\": [], \"format\": \"")
                                    + LuRecordingFolder::ManifestFormat + "\", \"formatVersion\": 1}";
        const QList<QPair<QString, QByteArray>> tree = {
            {"DCIM/Movie/2024_0131_101502_001A.MP4", movieBytes()},
            {"DCIM/Movie/2024_0131_101502_001B.MP4", movieBytes()},
            {"DCIM/Movie/incident/front.mp4", movieBytes()},
            {"DCIM/Movie/incident/rear.mp4", movieBytes()},
            {"DCIM/Movie/incident/interior.mp4", movieBytes()},
            {"DCIM/Movie/incident/extra/front-1.mp4", movieBytes()},
            {"DCIM/Movie/incident/track.gpx", "<gpx/>"},
            {"DCIM/Movie/incident/manifest.json", manifest},
            {"Backup/manifest.json", "{\"format\": \"photo-backup\", \"files\": 2}"},
            {"Backup/2024_0130_090000_007A.MP4", movieBytes()},
            {"Notes/manifest.json", "front.mp4 and rear.mp4, see the police report"},
            {"Notes/2024_0129_080000_003A.MP4", movieBytes()},
        };
        for (const auto &entry : tree)
            QVERIFY(writeFile(root + QLatin1Char('/') + entry.first, entry.second));
        const auto at = [&](const char *name) { return QDir(root).absoluteFilePath(QLatin1String(name)); };

        const LuRecordingFolder::Walk walk = LuRecordingFolder::walk(root);
        // The recordings beside the other two manifest.json files still count; none from
        // "incident" does, not even "extra/front-1.mp4" one folder deeper.
        QCOMPARE(walk.recordings, (QStringList{at("Backup/2024_0130_090000_007A.MP4"),
                                               at("DCIM/Movie/2024_0131_101502_001A.MP4"),
                                               at("DCIM/Movie/2024_0131_101502_001B.MP4"),
                                               at("Notes/2024_0129_080000_003A.MP4")}));
        // The two manifests that make no export are listed as plain files; "track.gpx" and the
        // export's own manifest are not, as the whole export folder is left out.
        QCOMPARE(walk.others, (QStringList{at("Backup/manifest.json"), at("Notes/manifest.json")}));
        // The export is named by its folder, not by its manifest file.
        QCOMPARE(walk.exports, QStringList{at("DCIM/Movie/incident")});
        QVERIFY(!LuRecordingFolder::files(root).contains(at("DCIM/Movie/incident/front.mp4")));

        // Walking the export itself gives nothing to read, only the export's name.
        const LuRecordingFolder::Walk inside = LuRecordingFolder::walk(at("DCIM/Movie/incident"));
        QCOMPARE(inside.recordings, QStringList());
        QCOMPARE(inside.others, QStringList());
        QCOMPARE(inside.exports, QStringList{at("DCIM/Movie/incident")});
    }

    // A missing folder gives an empty list, the same as an empty one.
    void emptyOrMissingFolderGivesNothing()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QCOMPARE(LuRecordingFolder::files(dir.path()), QStringList());
        QCOMPARE(LuRecordingFolder::files(dir.filePath(QStringLiteral("gone"))), QStringList());
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_LuRecordingFolder)
#include "tst_LuRecordingFolder.moc"
