// The evidence export as a whole: what lands in the folder, that verify
// passes on it and catches every kind of change, damaged recordings, and
// that an export that does not finish leaves nothing that looks complete.
#include "ExportTestKit.h"
#include "LuEvidenceExport.h"
#include "LuExportManifest.h"

#include <QtTest>

#include <atomic>

using namespace ExportTestKit;

namespace {
const QDateTime kTripStart(QDate(2024, 3, 1), QTime(8, 15), Qt::UTC);

// Lists the files under the folder and its subfolders, hidden and system files included, as paths
// relative to the folder and sorted, so each test can compare them with a literal list whatever
// order the iterator finds them in. failedExportLeavesNothing compares it with an empty list for a
// folder that should no longer exist.
QStringList filesIn(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

// Runs the system's sha256sum tool, whose output starts with the 64 hex digits of the digest
// before the file name. This gives a check of the manifest's hashes that does not rely on the
// export's own hashing.
QByteArray sha256sum(const QString &path)
{
    return run(QStringLiteral("sha256sum"), {path}).out.left(64);
}

// cp -a copies the whole tree. The destination must not exist yet: if it did, cp would put the
// copy inside it as a subfolder.
bool copyFolder(const QString &from, const QString &to)
{
    return run(QStringLiteral("cp"), {QStringLiteral("-a"), from, to}).exitCode == 0;
}
}

class tst_LuEvidenceExport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Each channel is a list of two consecutive ten-second recordings, front before rear. The rear
    // names are one second later than the front ones.
    QString m_card; // the recordings, as on the camera's card
    QStringList m_front, m_rear;
    // A truncated copy of the first front recording, named ten seconds after the second front file
    // so that it follows it on the timeline.
    QString m_damaged;
    // A file of 5000 bytes with a .jpg name, copied by every export into its snapshots subfolder.
    QString m_snapshot;
    QString m_fresh; // one complete export, copied for each tampering
    // Key frame numbers of the first front recording. The rear predictions below use this same
    // list, so the front and rear recordings must share their key frame positions.
    QVector<int> m_keys;

    QString card(const QString &name) const { return m_card + QLatin1Char('/') + name; }
    int keyAtOrBefore(int frame) const { return ExportTestKit::keyAtOrBefore(m_keys, frame); }

    // The default range is 5 s to 15 s. The track has 25 points one second apart, covering 0 s to
    // 24 s. Each point steps latitude by 1e-4 and longitude by 2e-4, raises the fourth value by
    // one from 36, and keeps the fifth at 90.
    LuEvidenceExport::Request request(const QString &destination, double from = 5, double to = 15) const
    {
        LuEvidenceExport::Request r;
        r.channels = {{QStringLiteral("front"), m_front}, {QStringLiteral("rear"), m_rear}};
        r.from = from;
        r.to = to;
        r.destination = destination;
        for (int s = 0; s < 25; ++s)
            r.track.append({kTripStart.addSecs(s), 48.1 + s * 1e-4, 11.5 + s * 2e-4, 36.0 + s, 90.0});
        r.trackStartUtc = kTripStart;
        r.snapshots = QStringList{m_snapshot};
        // The rear is offset by 1, matching its files' one-second-later names.
        // writesEveryPartOfTheEvidence reads this value back from the manifest.
        r.timeOffsets = QJsonObject{{QStringLiteral("front"), 0}, {QStringLiteral("rear"), 1}};
        r.programVersion = QStringLiteral("1.21.0713");
        return r;
    }

private slots:
    // Builds the card once for all tests: four good recordings, one damaged copy and a snapshot.
    // It also makes one complete export that the verify tests copy instead of exporting again.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_card = m_dir.filePath(QStringLiteral("card"));
        QDir().mkpath(m_card);
        // Two consecutive recordings, the rear channel a second behind.
        m_front = QStringList{card(QStringLiteral("2024_0301_081500_001A.MP4")), card(QStringLiteral("2024_0301_081510_002A.MP4"))};
        m_rear = QStringList{card(QStringLiteral("2024_0301_081501_001B.MP4")), card(QStringLiteral("2024_0301_081511_002B.MP4"))};
        for (const QString &path : m_front + m_rear)
            QVERIFY(makeRecording(path, 10));
        m_damaged = card(QStringLiteral("2024_0301_081520_003A.MP4"));
        QVERIFY(TestClips::makeTruncatedCopy(m_front.first(), m_damaged));
        m_snapshot = m_dir.filePath(QStringLiteral("snap.jpg"));
        QVERIFY(TestClips::writeText(m_snapshot, QByteArray(5000, 'j')));
        m_keys = keyFrames(m_front.first());

        m_fresh = m_dir.filePath(QStringLiteral("fresh"));
        LuEvidenceExport job(request(m_fresh));
        // If this first export is not Ok, the whole case fails here, because the verify and track
        // tests depend on m_fresh.
        job.run();
        QVERIFY2(job.status() == LuEvidenceExport::Ok, qPrintable(job.message()));
    }

    void writesEveryPartOfTheEvidence()
    {
        // Each test writes to its own folder under m_dir, because a destination that is not empty
        // is refused.
        const QString folder = m_dir.filePath(QStringLiteral("complete"));
        LuEvidenceExport job(request(folder));
        QSignalSpy finished(&job, &LuEvidenceExport::finished);
        QSignalSpy ended(&job, &LuEvidenceExport::ended);
        QVector<qint64> done;
        qint64 total = 0;
        // Each step as the interface words it, and as the English texts
        // change: one stage for every change of text.
        QStringList stages;
        // Counts how often the progress text differs from the one before. Each stage should change
        // it once, and the outcome changes it one final time.
        int textChanges = 0;
        QString lastText;
        connect(&job, &LuEvidenceExport::stageChanged, this, [&](LuEvidenceExport::Stage stage, const QString &subject) {
            // valueToKey gives the enum's name, such as Reading, which is then joined with the
            // subject. trimmed drops the trailing space of a stage that has no subject, such as
            // HashingOriginals.
            stages << QStringLiteral("%1 %2").arg(QLatin1String(QMetaEnum::fromType<LuEvidenceExport::Stage>().valueToKey(stage)),
                                                  subject).trimmed();
        });
        connect(&job, &LuEvidenceExport::progress, this, [&](qint64 d, qint64 t, const QString &text) {
            // Only reports with a known total are kept. Those values must never go backward and
            // must end exactly at the total.
            if (t > 0) {
                done << d;
                total = t;
            }
            // The bool comparison adds 0 or 1.
            textChanges += text != lastText;
            lastText = text;
        });
        job.run();
        // finished carries success as a bool, and ended carries the status and the same message as
        // message(). Each must fire exactly once.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().at(0).toBool(), true);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.first().at(0).value<LuEvidenceExport::Status>(), LuEvidenceExport::Ok);
        QCOMPARE(ended.first().at(1).toString(), job.message());
        QVERIFY(std::is_sorted(done.begin(), done.end()));
        QCOMPARE(done.last(), total);
        // The order: every source file is read, front then rear. Each channel is cut and then
        // hashed. The GPX and CSV tracks are each written and then hashed, and the snapshot is
        // copied and then hashed. The originals are hashed next, and the manifest is written last.
        QCOMPARE(stages, (QStringList{QStringLiteral("Reading 2024_0301_081500_001A.MP4"),
                                      QStringLiteral("Reading 2024_0301_081510_002A.MP4"),
                                      QStringLiteral("Reading 2024_0301_081501_001B.MP4"),
                                      QStringLiteral("Reading 2024_0301_081511_002B.MP4"),
                                      QStringLiteral("Cutting front"),
                                      QStringLiteral("Hashing front.mp4"),
                                      QStringLiteral("Cutting rear"),
                                      QStringLiteral("Hashing rear.mp4"),
                                      QStringLiteral("Writing track.gpx"),
                                      QStringLiteral("Hashing track.gpx"),
                                      QStringLiteral("Writing track.csv"),
                                      QStringLiteral("Hashing track.csv"),
                                      QStringLiteral("Copying snap.jpg"),
                                      QStringLiteral("Hashing snapshots/snap.jpg"),
                                      QStringLiteral("HashingOriginals"),
                                      QStringLiteral("Writing manifest.json")}));
        // The last text is the outcome, not a step.
        QCOMPARE(textChanges, stages.size() + 1);

        // Sorted names with the snapshot in its subfolder. No temporary or partial file may remain
        // beside them.
        QCOMPARE(filesIn(folder), (QStringList{QStringLiteral("front.mp4"), QStringLiteral("manifest.json"),
                                               QStringLiteral("rear.mp4"), QStringLiteral("snapshots/snap.jpg"),
                                               QStringLiteral("track.csv"), QStringLiteral("track.gpx")}));
        // 5 s to 15 s: the front from its key frame at or before 5 s into
        // the second file; the rear, a second later, from 4 s of its first.
        QCOMPARE(frameNumbers(folder + QStringLiteral("/front.mp4")).numbers,
                 sequence(keyAtOrBefore(150), 299) + sequence(0, 149));
        // At 30 frames per second the rear's 4 s is frame 120. The rear starts at key frame
        // keyAtOrBefore(120) and runs to frame 299 of its first file. It then takes frames 0 to
        // 119 of its second file, since its out point is 4 s into that file: 15 s minus its 11 s
        // start.
        QCOMPARE(frameNumbers(folder + QStringLiteral("/rear.mp4")).numbers,
                 sequence(keyAtOrBefore(120), 299) + sequence(0, 119));

        LuExportManifest m;
        // Starts as true so that the test sees fromJson actually clear it for an unaltered
        // manifest.
        bool edited = true;
        QString error;
        QVERIFY(LuExportManifest::fromJson(readFile(folder + QStringLiteral("/manifest.json")), &m, &edited, &error));
        QVERIFY(!edited);
        QCOMPARE(m.programName, QStringLiteral("Dravelo Player"));
        QCOMPARE(m.programVersion, QStringLiteral("1.21.0713"));
        // The export time must be within ten minutes of now, in UTC.
        QVERIFY(qAbs(m.exportedAt.secsTo(QDateTime::currentDateTimeUtc())) < 600);
        QCOMPARE(m.rangeFrom, 5.0);
        QCOMPARE(m.rangeTo, 15.0);
        QCOMPARE(m.timeOffsets.toObject().value(QStringLiteral("rear")).toInt(), 1);
        // Five exported entries: both videos, both track files and the snapshot. The manifest does
        // not list itself.
        QCOMPARE(m.exported.size(), 5);
        for (const LuExportManifest::Exported &e : m.exported) {
            const QString path = folder + QLatin1Char('/') + e.name;
            QCOMPARE(e.sha256, sha256sum(path));
            QCOMPARE(e.size, QFileInfo(path).size());
        }
        // Four originals, two per channel, each one's hash checked against the file still on the
        // card.
        QCOMPARE(m.originals.size(), 4);
        for (const LuExportManifest::Original &o : m.originals) {
            QCOMPARE(o.sha256, sha256sum(o.path));
            QVERIFY(!o.damaged);
        }
        // Within each file: the first from its key frame to its end, the
        // second from its start to the out point.
        QCOMPARE(m.originals[0].name, QFileInfo(m_front[0]).fileName());
        // The in point in seconds is the key frame number divided by 30. The 0.002 s tolerance is
        // far below one frame, which is about 0.033 s.
        QVERIFY(qAbs(m.originals[0].from - keyAtOrBefore(150) / 30.0) < 0.002);
        QVERIFY(qAbs(m.originals[0].to - 10) < 0.002);
        QVERIFY(qAbs(m.originals[1].from) < 0.002);
        QVERIFY(qAbs(m.originals[1].to - 5) < 0.002);
        // Originals are ordered by channel, front's two first, so index 2 is the rear's first file
        // and index 3 its second.
        QCOMPARE(m.originals[2].channel, QStringLiteral("rear"));
        QVERIFY(qAbs(m.originals[3].to - 4) < 0.002);
    }

    // gpsbabel reads the GPX back: the points of the range, in place.
    void trackReadBack()
    {
        // gpsbabel parses the GPX independently and writes its points as CSV to standard output.
        const Run r = run(QStringLiteral("gpsbabel"), {QStringLiteral("-i"), QStringLiteral("gpx"), QStringLiteral("-f"),
                                                       m_fresh + QStringLiteral("/track.gpx"), QStringLiteral("-o"),
                                                       QStringLiteral("csv"), QStringLiteral("-F"), QStringLiteral("-")});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QList<QByteArray> rows = r.out.trimmed().split('\n');
        QCOMPARE(rows.size(), 11); // the points of 5 s to 15 s, both ends included
        for (int i = 0; i < rows.size(); ++i) {
            const QList<QByteArray> c = rows[i].split(',');
            QVERIFY(c.size() >= 2);
            // Row i must be track point 5 + i, with that point's latitude and longitude.
            QCOMPARE(c[0].trimmed().toDouble(), 48.1 + (5 + i) * 1e-4);
            QCOMPARE(c[1].trimmed().toDouble(), 11.5 + (5 + i) * 2e-4);
        }
        const QList<QByteArray> csv = readFile(m_fresh + QStringLiteral("/track.csv")).trimmed().split('\n');
        // A header line plus the eleven points of the range.
        QCOMPARE(csv.size(), 12);
        // The 5 s point: latitude 48.1 + 5e-4, longitude 11.5 + 10e-4, and 36 + 5 = 41 for the
        // fourth value.
        QCOMPARE(csv[1], QByteArray("2024-03-01T08:15:05Z,48.10050000,11.50100000,41.00,90.00"));
    }

    void verifyFindsEveryChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("line"); // the line that reports it; empty: all ok
        QTest::newRow("none") << "none" << "";
        QTest::newRow("one byte of a video") << "flip" << "front.mp4: hash differs";
        QTest::newRow("a video cut short") << "truncate" << "rear.mp4: size differs";
        QTest::newRow("a file removed") << "remove" << "track.gpx: missing";
        QTest::newRow("a file added") << "add" << "notes.txt: not listed in the manifest";
        QTest::newRow("a listed hash edited") << "edit hash" << "track.csv: hash differs";
        QTest::newRow("the range edited") << "edit range" << "manifest.json: edited after the export";
        QTest::newRow("an original changed") << "original" << "original 2024_0301_081510_002A.MP4: hash differs";
        // Moved originals are still found by file name in the folder given, so every line reads
        // ok. With no folder given, each original is reported as not checked, and that is not a
        // mismatch.
        QTest::newRow("originals moved, found by name") << "moved" << "";
        QTest::newRow("originals not at hand") << "away" << "";
    }
    void verifyFindsEveryChange()
    {
        QFETCH(QString, change);
        QFETCH(QString, line);
        QTemporaryDir scratch;
        const QString folder = scratch.filePath(QStringLiteral("export"));
        const QString manifestPath = folder + QStringLiteral("/manifest.json");
        const auto rewrite = [](const QString &path, const QByteArray &bytes) { QVERIFY(TestClips::writeText(path, bytes)); };
        QString originals;
        // These three cases move or alter originals, so they export from their own copy of the
        // card and never touch the card the other tests share.
        if (change == QLatin1String("original") || change == QLatin1String("moved") || change == QLatin1String("away")) {
            // An export of a copy of the card, which then moves.
            const QString cardCopy = scratch.filePath(QStringLiteral("card"));
            QVERIFY(copyFolder(m_card, cardCopy));
            // The range 12 s to 14 s lies only in the second file of each channel: 2 s to 4 s of
            // the front, 1 s to 3 s of the rear. That is why the original changed below is 002A.
            LuEvidenceExport::Request r = request(folder, 12, 14);
            // Points the request at the copy, so the manifest records paths that stop existing
            // once the copy is renamed.
            for (LuEvidenceExport::Channel &c : r.channels)
                for (QString &f : c.files)
                    f.replace(m_card, cardCopy);
            LuEvidenceExport job(r);
            job.run();
            QCOMPARE(int(job.status()), int(LuEvidenceExport::Ok));
            originals = scratch.filePath(QStringLiteral("moved"));
            QVERIFY(QDir().rename(cardCopy, originals));
            if (change == QLatin1String("original")) {
                const QString path = originals + QStringLiteral("/2024_0301_081510_002A.MP4");
                QByteArray bytes = readFile(path);
                // Flips the top bit of byte 100. The size is unchanged, so only the hash can
                // reveal the change.
                bytes[100] = char(bytes[100] ^ 0x80);
                rewrite(path, bytes);
            }
            // An empty folder of originals means none was given.
            if (change == QLatin1String("away"))
                originals.clear();
        } else {
            // The other cases tamper with a copy of the shared export, and the originals stay on
            // the card where the export found them.
            QVERIFY(copyFolder(m_fresh, folder));
            originals = m_card;
        }
        // Read before any tampering. It is the base for the JSON edits and later gives the
        // expected count of lines.
        const QByteArray manifest = readFile(manifestPath);
        if (change == QLatin1String("flip")) {
            QByteArray bytes = readFile(folder + QStringLiteral("/front.mp4"));
            // Flips the lowest bit of the middle byte, keeping the size.
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 1);
            rewrite(folder + QStringLiteral("/front.mp4"), bytes);
        } else if (change == QLatin1String("truncate")) {
            // One byte short, so the size check reports the file instead of the hash check.
            rewrite(folder + QStringLiteral("/rear.mp4"), readFile(folder + QStringLiteral("/rear.mp4")).chopped(1));
        } else if (change == QLatin1String("remove")) {
            QVERIFY(QFile::remove(folder + QStringLiteral("/track.gpx")));
        } else if (change == QLatin1String("add")) {
            rewrite(folder + QStringLiteral("/notes.txt"), "added later");
        } else if (change == QLatin1String("edit hash") || change == QLatin1String("edit range")) {
            QJsonObject root = QJsonDocument::fromJson(manifest).object();
            if (change == QLatin1String("edit hash")) {
                QJsonArray exported = root.value(QStringLiteral("exported")).toArray();
                // Only track.csv's listed hash is replaced, by another 64-character hex string.
                // The entries are written back in the same order.
                for (int i = 0; i < exported.size(); ++i) {
                    QJsonObject e = exported[i].toObject();
                    if (e.value(QStringLiteral("name")).toString() == QLatin1String("track.csv"))
                        e.insert(QStringLiteral("sha256"), QString(64, QLatin1Char('0')));
                    exported[i] = e;
                }
                root.insert(QStringLiteral("exported"), exported);
                // A consistent edit: the content digest recomputed as well, as
                // someone who knew the format would; only the file tells.
                root.remove(QStringLiteral("contentSha256"));
                // The digest is taken over the compact JSON without the contentSha256 key, which
                // is why the key is removed first. The expected line, that track.csv's hash
                // differs rather than that the manifest was edited, holds only if this matches how
                // verify checks the digest.
                root.insert(QStringLiteral("contentSha256"),
                            QString::fromLatin1(QCryptographicHash::hash(QJsonDocument(root).toJson(QJsonDocument::Compact),
                                                                         QCryptographicHash::Sha256)
                                                    .toHex()));
            } else {
                // The range is changed without recomputing the digest, so verify must report the
                // manifest itself as edited.
                root.insert(QStringLiteral("range"), QJsonObject{{QStringLiteral("from"), 6}, {QStringLiteral("to"), 15}});
            }
            rewrite(manifestPath, QJsonDocument(root).toJson());
        }
        QStringList lines;
        // Each check's line is collected through the callback. The returned Verification says
        // whether the manifest could be read and whether everything matched.
        const LuExportManifest::Verification v =
            LuExportManifest::verify(folder, originals, nullptr, [&](const LuExportManifest::Check &c) { lines << c.line(); });
        QVERIFY2(v.readable, qPrintable(v.error));
        // allMatch must be true exactly when no reporting line is expected.
        QCOMPARE(v.allMatch(), line.isEmpty());
        if (line.isEmpty()) {
            // With no folder of originals, each original's line ends in not found, not checked. In
            // the other passing cases every line ends in ok.
            const QString expected = change == QLatin1String("away")
                                         ? QStringLiteral(": not found, not checked (no folder of originals given)")
                                                                      : QStringLiteral(": ok");
            for (const QString &l : lines)
                QVERIFY2(l.endsWith(QLatin1String(": ok")) || (l.startsWith(QLatin1String("original ")) && l.endsWith(expected)),
                         qPrintable(l));
            LuExportManifest m;
            bool edited = true;
            QString error;
            QVERIFY(LuExportManifest::fromJson(manifest, &m, &edited, &error));
            // There is one line per exported file and one per original, counted from the manifest
            // as it was before any tampering.
            QCOMPARE(lines.size(), m.exported.size() + m.originals.size());
        } else {
            int failing = 0;
            for (const QString &l : lines)
                failing += l.endsWith(QLatin1String(": ok")) || l.contains(QLatin1String("not found")) ? 0 : 1;
            QVERIFY2(failing >= 1, qPrintable(lines.join('\n')));
            // The expected line is a prefix, the file's name with its verdict, so any added detail
            // after it does not matter.
            QVERIFY2(std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(line); }),
                     qPrintable(lines.join('\n')));
        }
    }

    void unreadableManifest()
    {
        QTemporaryDir scratch;
        // A manifest cut off in the middle of its JSON must be reported unreadable, with the error
        // naming manifest.json.
        QVERIFY(TestClips::writeText(scratch.filePath(QStringLiteral("manifest.json")), "{\"format\": \"dravelo-evid"));
        const LuExportManifest::Verification v = LuExportManifest::verify(scratch.path());
        QVERIFY(!v.readable);
        QVERIFY(!v.allMatch());
        QVERIFY(v.error.contains(QLatin1String("manifest.json")));
        // A folder that does not exist is also unreadable, not an empty match.
        QVERIFY(!LuExportManifest::verify(m_dir.filePath(QStringLiteral("no-such-export"))).readable);
    }

    // A damaged recording inside the range is skipped and recorded; the
    // channel is written as two parts, neither joined across the gap.
    void damagedRecordingIsSkipped()
    {
        const QString folder = m_dir.filePath(QStringLiteral("damaged"));
        // Ten seconds after the damaged file and twenty after the first file of this request, so
        // the timeline is good 0 s to 10 s, damaged 10 s to 20 s, good 20 s to 30 s.
        const QString after = card(QStringLiteral("2024_0301_081530_004A.MP4"));
        QVERIFY(makeRecording(after, 10));
        // The timeline starts with the first of these files, 08:15:10.
        LuEvidenceExport::Request r = request(folder, 5, 25);
        r.channels = {{QStringLiteral("front"), {m_front[1], m_damaged, after}}};
        // Track and snapshots are left out, so only the channel's parts and the manifest are
        // written.
        r.includeTrack = r.includeSnapshots = false;
        LuEvidenceExport job(r);
        QSignalSpy ended(&job, &LuEvidenceExport::ended);
        job.run();
        QCOMPARE(int(job.status()), int(LuEvidenceExport::Ok));
        QVERIFY(job.message().contains(QFileInfo(m_damaged).fileName()));
        QCOMPARE(ended.count(), 1);
        // The third argument of ended lists the skipped files, here only the damaged one.
        QCOMPARE(ended.first().at(2).toStringList().size(), 1);
        QVERIFY(ended.first().at(2).toStringList().first().contains(QFileInfo(m_damaged).fileName()));
        // The gap splits the channel into numbered parts: the first from 5 s to 10 s, the second
        // from 20 s to 25 s.
        QCOMPARE(filesIn(folder), (QStringList{QStringLiteral("front-1.mp4"), QStringLiteral("front-2.mp4"),
                                               QStringLiteral("manifest.json")}));
        QCOMPARE(frameNumbers(folder + QStringLiteral("/front-1.mp4")).numbers, sequence(keyAtOrBefore(150), 299));
        QCOMPARE(frameNumbers(folder + QStringLiteral("/front-2.mp4")).numbers, sequence(0, 149));
        const LuExportManifest &m = job.manifest();
        QCOMPARE(m.originals.size(), 3);
        QVERIFY(m.originals[1].damaged);
        // A skipped original is still hashed and listed, marked damaged with a note.
        QCOMPARE(m.originals[1].sha256, sha256sum(m_damaged));
        QVERIFY(m.originals[1].note.contains(QLatin1String("damaged")));
        QVERIFY(!m.originals[0].damaged && !m.originals[2].damaged);
        // Called without a folder of originals, the exported files and manifest still all match.
        QVERIFY(LuExportManifest::verify(folder).allMatch());
    }

    // However an export ends early, the folder holds nothing that looks
    // complete, and the reason is given.
    void failedExportLeavesNothing_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        QTest::newRow("cancelled at once") << "cancel first" << int(LuEvidenceExport::Cancelled) << "cancelled";
        // The front channel is complete and renamed by then.
        QTest::newRow("cancelled during the rear channel") << "cancel rear" << int(LuEvidenceExport::Cancelled) << "cancelled";
        QTest::newRow("cancelled while hashing") << "cancel hashing" << int(LuEvidenceExport::Cancelled) << "cancelled";
        // 256 KiB is too small for the export from the start.
        QTest::newRow("small full disk") << "full" << int(LuEvidenceExport::DiskFull) << "disk is full";
        // Room enough when the export starts; then something else fills it.
        QTest::newRow("disk fills up while cutting") << "fills up" << int(LuEvidenceExport::DiskFull) << "disk is full";
        QTest::newRow("read-only folder") << "read-only" << int(LuEvidenceExport::DestinationNotWritable)
                                          << "cannot be written";
        QTest::newRow("recording gone") << "gone" << int(LuEvidenceExport::SourceMissing) << "gone";
        QTest::newRow("snapshot gone") << "snapshot gone" << int(LuEvidenceExport::SourceMissing) << "gone";
        QTest::newRow("range outside") << "outside" << int(LuEvidenceExport::NothingToExport) << "no recording";
    }
    void failedExportLeavesNothing()
    {
        QFETCH(QString, failure);
        QFETCH(int, status);
        QFETCH(QString, reason);
        QTemporaryDir scratch;
        QString folder = scratch.filePath(QStringLiteral("export"));
        std::unique_ptr<SmallDisk> disk;
        // Disk cases export onto a small mounted file system of 16 MiB or 256 KiB. The second
        // argument makes it read-only.
        if (failure == QLatin1String("full") || failure == QLatin1String("read-only") || failure == QLatin1String("fills up")) {
            disk.reset(new SmallDisk(failure == QLatin1String("fills up") ? 16 << 20 : 256 << 10,
                                     failure == QLatin1String("read-only")));
            // Without root the mount is not made, so these rows are skipped instead of failing.
            if (!disk->ready())
                QSKIP("a small file system needs root to mount");
            folder = disk->path() + QStringLiteral("/export");
        }
        LuEvidenceExport::Request r = request(folder);
        if (failure == QLatin1String("gone"))
            r.channels[1].files[1] = card(QStringLiteral("2024_0301_081511_009B.MP4"));
        if (failure == QLatin1String("snapshot gone"))
            r.snapshots = QStringList{m_dir.filePath(QStringLiteral("no-such-snapshot.jpg"))};
        // The recordings end at 20 s on the timeline, so 100 s to 120 s covers none of them.
        if (failure == QLatin1String("outside"))
            r.from = 100, r.to = 120;
        LuEvidenceExport job(r);
        QSignalSpy finished(&job, &LuEvidenceExport::finished);
        QSignalSpy ended(&job, &LuEvidenceExport::ended);
        QStringList seen;
        connect(&job, &LuEvidenceExport::progress, this, [&](qint64, qint64, const QString &text) {
            // The first time cutting front is reported, the disk is filled in 64 KiB blocks until
            // a write or flush fails. The cut then runs out of room part-way.
            if (failure == QLatin1String("fills up") && !seen.contains(text) && text == QLatin1String("cutting front")) {
                QFile filler(disk->path() + QStringLiteral("/filler"));
                QVERIFY(filler.open(QIODevice::WriteOnly));
                const QByteArray block(64 << 10, 'f');
                while (filler.write(block) == block.size() && filler.flush()) {
                }
            }
            seen << text;
            // Cancelling comes from inside the progress handler. cancel first cancels on the first
            // report; the other two wait for their stage's text.
            if ((failure == QLatin1String("cancel first"))
                || (failure == QLatin1String("cancel rear") && text == QLatin1String("cutting rear"))
                || (failure == QLatin1String("cancel hashing") && text == QLatin1String("hashing the originals")))
                job.cancel();
        });
        job.run();
        QCOMPARE(int(job.status()), status);
        QVERIFY2(job.message().contains(reason), qPrintable(job.message()));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().at(0).toBool(), false);
        QCOMPARE(finished.first().at(1).toString(), job.message());
        QCOMPARE(ended.count(), 1);
        QCOMPARE(int(ended.first().at(0).value<LuEvidenceExport::Status>()), status);
        QCOMPARE(ended.first().at(1).toString(), job.message());
        if (failure == QLatin1String("cancel rear"))
            QVERIFY(seen.contains(QStringLiteral("hashing front.mp4")));
        // Every file goes, even a channel already finished.
        QCOMPARE(filesIn(folder), QStringList());
        // A folder the export made itself goes too.
        QVERIFY(!QFileInfo::exists(folder));
    }

    void refusesAFolderInUse()
    {
        QTemporaryDir scratch;
        // A file already in the destination makes the request bad. The export must neither write
        // beside it nor change it.
        QVERIFY(TestClips::writeText(scratch.filePath(QStringLiteral("front.mp4")), "older export"));
        LuEvidenceExport job(request(scratch.path()));
        job.run();
        QCOMPARE(int(job.status()), int(LuEvidenceExport::BadRequest));
        QVERIFY(job.message().contains(QLatin1String("not empty")));
        QCOMPARE(filesIn(scratch.path()), QStringList{QStringLiteral("front.mp4")});
        QCOMPARE(readFile(scratch.filePath(QStringLiteral("front.mp4"))), QByteArray("older export"));
    }

    // The side-by-side film is the slowest step: the bar moves through it
    // as the film is made, and is full only when everything is.
    void theFilmHasItsShareOfTheBar()
    {
        const QString folder = m_dir.filePath(QStringLiteral("film"));
        LuEvidenceExport::Request r = request(folder);
        const QVector<double> shares{0.25, 0.5, 0.75};
        // The film maker gets the channels, the output path, a cancel flag and a progress
        // callback. It reports the three shares, then writes the file and returns an empty string
        // on success or a message on failure.
        r.sideBySide = [&](const QVector<LuEvidenceExport::FilmChannel> &, const QString &output, const std::atomic_bool *,
                           const LuEvidenceExport::FilmProgress &progress) {
            for (const double share : shares)
                progress(share);
            return TestClips::writeText(output, "film") ? QString() : QStringLiteral("cannot write");
        };
        LuEvidenceExport job(r);
        bool filming = false;
        QVector<double> during; // the bar's share while the film is made
        qint64 done = 0, total = 0;
        // filming holds only while MakingFilm is the current stage, so during gets just the film's
        // reports.
        connect(&job, &LuEvidenceExport::stageChanged, this,
                [&](LuEvidenceExport::Stage stage, const QString &) { filming = stage == LuEvidenceExport::MakingFilm; });
        connect(&job, &LuEvidenceExport::progress, this, [&](qint64 d, qint64 t, const QString &) {
            done = d;
            total = t;
            if (filming)
                during << double(d) / t;
        });
        job.run();
        QVERIFY2(job.status() == LuEvidenceExport::Ok, qPrintable(job.message()));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/side-by-side.mp4")));
        // Its start, each share reported, and its end.
        QCOMPARE(during.size(), shares.size() + 2);
        // Each step must exceed the one before by more than 0.05 of the bar, which shows the film
        // has a real share of it.
        for (int i = 1; i < during.size(); ++i)
            QVERIFY2(during[i] > during[i - 1] + 0.05, qPrintable(QStringLiteral("%1 after %2").arg(during[i]).arg(during[i - 1])));
        // The film starts before the bar is half full and ends before it is full, because the
        // steps after it still have their share.
        QVERIFY2(during.first() < 0.5, qPrintable(QString::number(during.first())));
        QVERIFY2(during.last() < 1, qPrintable(QString::number(during.last())));
        QCOMPARE(done, total);
    }

    // Moved to a worker thread as the interface runs it.
    void runsInAWorkerThread()
    {
        const QString folder = m_dir.filePath(QStringLiteral("threaded"));
        // A short range on the front channel alone keeps the threaded run quick.
        LuEvidenceExport::Request r = request(folder, 2, 4);
        r.channels.removeLast();
        // Made on the heap with no parent, so it can be moved to the thread and be deleted there
        // by deleteLater once the thread finishes.
        auto *job = new LuEvidenceExport(r);
        QThread thread;
        job->moveToThread(&thread);
        // run starts in the worker when the thread starts, finished stops the thread, and the
        // thread's end deletes the job.
        connect(&thread, &QThread::started, job, &LuEvidenceExport::run);
        connect(job, &LuEvidenceExport::finished, &thread, &QThread::quit);
        connect(&thread, &QThread::finished, job, &QObject::deleteLater);
        QSignalSpy finished(job, &LuEvidenceExport::finished);
        QSignalSpy progress(job, &LuEvidenceExport::progress);
        thread.start();
        // The spy's wait runs this thread's event loop, so the queued finished signal arrives, for
        // up to two minutes.
        QVERIFY(finished.wait(120000));
        QVERIFY(thread.wait(10000));
        QCOMPARE(finished.first().at(0).toBool(), true);
        QVERIFY(progress.count() > 2);
        // The folder is checked from disk, since the job may already be deleted.
        QVERIFY(LuExportManifest::verify(folder).allMatch());
    }
};

// Runs with a core application and no GUI, so the tests need no display.
QTEST_GUILESS_MAIN(tst_LuEvidenceExport)
#include "tst_LuEvidenceExport.moc"
