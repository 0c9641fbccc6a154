// A camera's card as one folder: recordings in the sub-folders of the
// camera's making, thumbnails and the camera's own files beside them.
#include "LuRecordingFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A movie's boxes: its type, then its index.
QByteArray movieBytes()
{
    return QByteArray::fromHex("00000010") + "ftypisom" + QByteArray(4, '\0') + QByteArray::fromHex("00000008")
           + "moov";
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
}

class tst_LuRecordingFolder : public QObject
{
    Q_OBJECT

private slots:
    void cardTreeGivesItsRecordingsAtAnyDepth()
    {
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
        QVERIFY(QDir(root).mkpath(QStringLiteral("Empty/Sub")));
        // A link back up the tree is not followed.
        QVERIFY(QFile::link(root, root + QStringLiteral("/DCIM/loop")));

        const auto at = [&](const char *name) { return QDir(root).absoluteFilePath(QLatin1String(name)); };
        const LuRecordingFolder::Walk walk = LuRecordingFolder::walk(root);
        QCOMPARE(walk.recordings, (QStringList{at("DCIM/Movie/2024_0131_101502_001A.MP4"),
                                               at("DCIM/Movie/2024_0131_101502_001B.MP4"),
                                               at("Event/Front/EV20240131-101530-000002F.mov"),
                                               at("Event/Front/renamed"),
                                               at("Normal/Back/NO20240131-101502-000001B.TS"),
                                               at("Normal/Front/NO20240131-101502-000001F.ts")}));
        QCOMPARE(walk.others, (QStringList{at("DCIM/Movie/2024_0131_101502_001A.THM"),
                                           at("DCIM/Photo/2024_0131_101600.JPG"), at("Parking/FILE0001.AVI"),
                                           at("version.txt")}));
        // The same folder named with a trailing separator.
        QCOMPARE(LuRecordingFolder::walk(root + QLatin1Char('/')).recordings, walk.recordings);
        QCOMPARE(LuRecordingFolder::files(root).size(), walk.recordings.size() + walk.others.size());
    }

    void emptyOrMissingFolderGivesNothing()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QCOMPARE(LuRecordingFolder::files(dir.path()), QStringList());
        QCOMPARE(LuRecordingFolder::files(dir.filePath(QStringLiteral("gone"))), QStringList());
    }
};

QTEST_GUILESS_MAIN(tst_LuRecordingFolder)
#include "tst_LuRecordingFolder.moc"
