/*
 * Checks which dropped paths are picked for playback. isSupportedPath judges a path string by its
 * extension alone, and supportedPaths keeps the local-file URLs of a drop that pass it. sort works
 * on real files: it reads what a file holds when the name does not qualify it, walks into folders,
 * and gives each path it leaves out a reason. The sort tests write files into temporary folders so
 * that sort finds them on disk.
 */
#include "LuDropFilter.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

class tst_LuDropFilter : public QObject
{
    Q_OBJECT

private slots:
    void isSupportedPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("supported");
        // MOV, MP4 and TS pass in any letter case, while AVI and JPG fail here, though sort can
        // still admit a renamed file by its contents.
        QTest::newRow("C:/a/x.MOV") << "C:/a/x.MOV" << true;
        QTest::newRow("C:/a/x.avi") << "C:/a/x.avi" << false;
        QTest::newRow("mp4 lower") << "/home/d/trip/x.mp4" << true;
        QTest::newRow("MP4 upper") << "/home/d/trip/X.MP4" << true;
        QTest::newRow("mixed case ts") << "/media/card/REC0001.Ts" << true;
        QTest::newRow("jpg") << "/media/card/REC0001.jpg" << false;
        QTest::newRow("empty") << "" << false;
        // The first four characters are never looked at.
        QTest::newRow("extension only in the first four") << ".mp4" << false;
        // Of these eight characters, skipping the first four leaves ".mp4", which matches.
        QTest::newRow("right after them") << ".mp4.mp4" << true;
    }
    void isSupportedPath()
    {
        QFETCH(QString, path);
        QFETCH(bool, supported);
        QCOMPARE(LuDropFilter::isSupportedPath(path), supported);
    }

    void supportedPaths()
    {
        QMimeData data;
        // Mime data with no URLs yields an empty list.
        QCOMPARE(LuDropFilter::supportedPaths(&data), QStringList());
        data.setText(QStringLiteral("/tmp/a.mp4"));
        QCOMPARE(LuDropFilter::supportedPaths(&data), QStringList()); // plain text is no file list
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/trip/x.avi")),
                      QUrl::fromLocalFile(QStringLiteral("/tmp/trip/b.MOV")),
                      QUrl(QStringLiteral("https://example.invalid/c.mp4")),
                      QUrl::fromLocalFile(QStringLiteral("/tmp/trip/a.mp4"))});
        // Only local files with a passing extension remain, in drop order: x.avi fails its
        // extension and the https URL is not a local file, leaving b.MOV then a.mp4.
        QCOMPARE(LuDropFilter::supportedPaths(&data), (QStringList{"/tmp/trip/b.MOV", "/tmp/trip/a.mp4"}));
        // A null pointer is accepted and yields an empty list.
        QCOMPARE(LuDropFilter::supportedPaths(nullptr), QStringList());
    }

    // Files are taken by their names, or by what they hold when the name does
    // not tell; what is left out says why.
    void sortsByNameAndContent()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto write = [&](const QString &name, const QByteArray &bytes) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        // A movie's boxes: its type, then its index.
        const QByteArray movie = QByteArray::fromHex("00000010") + "ftypisom" + QByteArray(4, '\0')
                                 + QByteArray::fromHex("00000008") + "moov";
        // renamed.avi and noextension carry the movie header, so sort takes them despite their
        // names; notes.avi holds plain text and is refused.
        write(QStringLiteral("renamed.avi"), movie);
        write(QStringLiteral("noextension"), movie);
        write(QStringLiteral("notes.avi"), "a text, no video");
        // This file holds only text, yet its MP4 extension alone admits it, because contents are
        // read only when the name does not qualify a file.
        write(QStringLiteral("cut-short.MP4"), "by its name, played or passed over");
        // A directory named like a recording is not taken as one; holding nothing, it ends up as
        // NotARecording.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.mp4")));
        const QStringList given{dir.filePath(QStringLiteral("renamed.avi")), dir.filePath(QStringLiteral("notes.avi")),
                                dir.filePath(QStringLiteral("gone.mp4")), dir.filePath(QStringLiteral("noextension")),
                                dir.filePath(QStringLiteral("folder.mp4")), dir.filePath(QStringLiteral("cut-short.MP4"))};
        const LuDropFilter::Sorted sorted = LuDropFilter::sort(given);
        // Both lists keep the order of the given paths: indices 0, 3 and 5 are taken, and 1, 2 and
        // 4 are left out.
        QCOMPARE(sorted.recordings, (QStringList{given[0], given[3], given[5]}));
        QCOMPARE(sorted.leftOut.size(), 3);
        QCOMPARE(sorted.leftOut[0], qMakePair(given[1], LuDropFilter::NotARecording));
        // A path that does not exist gets Missing, a different reason from an existing file that
        // is not a recording.
        QCOMPARE(sorted.leftOut[1], qMakePair(given[2], LuDropFilter::Missing));
        QCOMPARE(sorted.leftOut[2], qMakePair(given[4], LuDropFilter::NotARecording));
    }

    // A card opened as a folder, with an evidence export written beside its
    // recordings: the recordings come, the export is left out and said so.
    void cardWithAnEvidenceExport()
    {
        QTemporaryDir card;
        QVERIFY(card.isValid());
        const auto write = [&](const QString &name, const QByteArray &bytes) {
            QVERIFY(QDir().mkpath(QFileInfo(card.filePath(name)).path()));
            QFile f(card.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        // One recording sits directly in DCIM/Movie, beside an incident folder holding two mp4
        // cuts and a manifest.
        write(QStringLiteral("DCIM/Movie/2024_0131_101502_001A.MP4"), "front");
        write(QStringLiteral("DCIM/Movie/incident/front.mp4"), "cut");
        write(QStringLiteral("DCIM/Movie/incident/rear.mp4"), "cut");
        write(QStringLiteral("DCIM/Movie/incident/manifest.json"),
              "{\"format\": \"dravelo-evidence-manifest\", \"formatVersion\": 1}");
        // Given only the card's root, sort walks down into its subfolders.
        const LuDropFilter::Sorted sorted = LuDropFilter::sort({card.path()});
        QCOMPARE(sorted.recordings, QStringList{card.filePath(QStringLiteral("DCIM/Movie/2024_0131_101502_001A.MP4"))});
        QCOMPARE(sorted.leftOut.size(), 1);
        // The export is left out as a single entry naming its folder, and its two mp4 cuts appear
        // in neither list.
        QCOMPARE(sorted.leftOut[0],
                 qMakePair(card.filePath(QStringLiteral("DCIM/Movie/incident")), LuDropFilter::EvidenceExport));
    }
};

QTEST_APPLESS_MAIN(tst_LuDropFilter)
#include "tst_LuDropFilter.moc"
