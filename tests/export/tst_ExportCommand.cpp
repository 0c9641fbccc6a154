// "dravelo-track export" and "dravelo-track verify" as a user runs them, on
// the demo trip (two recordings of three channels with a GPS track): exit
// codes, messages, what lands in the folder, and GPX that gpsbabel reads.
#include "ExportTestKit.h"

#include <QtTest>

using namespace ExportTestKit;

namespace {
// Runs the command-line tool under test through the kit's run, so it gets the same five-minute
// limit, and -1 is its exit code when it crashes or hangs.
Run tool(const QStringList &arguments)
{
    return run(QStringLiteral(DRAVELO_TRACK_TOOL), arguments);
}
}

// The test cases share the export made once in initTestCase: some only read it, and the others
// copy it or write to folders of their own, so no case changes what another reads.
class tst_ExportCommand : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The six recordings the demo trip writes, all passed to the shared export in the order QDir
    // lists them.
    QStringList m_trip;
    // Folder of the shared export; it is created by the export itself, not by the test.
    QString m_export;

    // Paths inside the test's temporary folder, which is removed when the test object goes.
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The demo maker gets the folder and two counts; the later comments read its result as two
        // recordings of ten seconds, and its stderr becomes the failure message.
        const Run demo = run(QStringLiteral(DRAVELO_DEMO_TRIP), {path(QStringLiteral("trip")), QStringLiteral("2"), QStringLiteral("10")});
        QVERIFY2(demo.exitCode == 0, demo.err.constData());
        for (const QString &name : QDir(path(QStringLiteral("trip"))).entryList({QStringLiteral("*.MP4")}))
            m_trip << path(QStringLiteral("trip/") + name);
        // Six files: two recordings in each of the three channels.
        QCOMPARE(m_trip.size(), 6);
        m_export = path(QStringLiteral("export"));
        // The range mixes a separate value (--from 5) with an attached one (--to=15.5), so both
        // spellings of an option are parsed in one run.
        const Run r = tool(QStringList{QStringLiteral("export")} + m_trip
                           + QStringList{QStringLiteral("--from"), QStringLiteral("5"), QStringLiteral("--to=15.5"),
                                         QStringLiteral("-o"), m_export});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        // The channels, told apart by the player's naming, then the track
        // and the manifest.
        QCOMPARE(r.out, QByteArray("front.mp4\nrear.mp4\ninterior.mp4\ntrack.gpx\ntrack.csv\nmanifest.json\n"));
        // A clean export writes nothing at all to standard error, so any warning fails here.
        QCOMPARE(r.err, QByteArray());
    }

    // Each channel's file must hold one h264 stream, 640 wide, that ffmpeg decodes without a
    // single message.
    void channelsJoinedAcrossRecordings()
    {
        for (const QString &channel : {QStringLiteral("front"), QStringLiteral("rear"), QStringLiteral("interior")}) {
            const QString file = m_export + QLatin1Char('/') + channel + QStringLiteral(".mp4");
            const QJsonObject video = stream(probe(file), QStringLiteral("video"));
            QCOMPARE(video.value(QStringLiteral("width")).toInt(), 640);
            QCOMPARE(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
            // From the key frame at 0 s (one every 250 frames) up to 15.5 s,
            // across the join at 10 s.
            const QVector<double> times = videoTimes(file);
            // 465 pictures is 15.5 s at 30 fps from 0 s: the cut starts at the key frame before 5
            // s, not at 5 s.
            QCOMPARE(times.size(), 465);
            // Decodes the whole file into the null muxer with only errors shown, so an empty
            // stderr means no picture across the join failed to decode.
            const Run decode = run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"),
                                                              QStringLiteral("-i"), file, QStringLiteral("-f"),
                                                              QStringLiteral("null"), QStringLiteral("-")});
            QCOMPARE(decode.exitCode, 0);
            QCOMPARE(decode.err, QByteArray());
        }
    }

    void trackOfTheRange()
    {
        // gpsbabel turns the GPX into its csv output on stdout, one point a line, whose first two
        // fields are compared below with the CSV's lat and lon columns.
        const Run r = run(QStringLiteral("gpsbabel"), {QStringLiteral("-i"), QStringLiteral("gpx"), QStringLiteral("-f"),
                                                       m_export + QStringLiteral("/track.gpx"), QStringLiteral("-o"),
                                                       QStringLiteral("csv"), QStringLiteral("-F"), QStringLiteral("-")});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const QList<QByteArray> gpx = r.out.trimmed().split('\n');
        const QList<QByteArray> csv = readFile(m_export + QStringLiteral("/track.csv")).trimmed().split('\n');
        // One fix a second, 10:15:05 to 10:15:15 of the recorder's clock,
        // which keeps UTC+1: its fixes say 09:15:05 to 09:15:15 UTC.
        QCOMPARE(gpx.size(), 11);
        // Twelve lines: the header row and the eleven fixes, which is why gpx[i] lines up with
        // csv[i + 1].
        QCOMPARE(csv.size(), 12);
        QVERIFY2(csv[1].startsWith("2026-12-12T09:15:05Z,"), csv[1].constData());
        QVERIFY2(csv[11].startsWith("2026-12-12T09:15:15Z,"), csv[11].constData());
        // The track is named by the recorder's own times of the range.
        QVERIFY(readFile(m_export + QStringLiteral("/track.gpx")).contains("<name>20261212_101505–101515</name>"));
        for (int i = 0; i < gpx.size(); ++i) {
            const QList<QByteArray> g = gpx[i].split(',');
            const QList<QByteArray> c = csv[i + 1].split(',');
            // Compared as numbers within 1e-5, not as text, so the two formats may print different
            // digits.
            QVERIFY(qAbs(g[0].trimmed().toDouble() - c[1].toDouble()) < 1e-5);
            QVERIFY(qAbs(g[1].trimmed().toDouble() - c[2].toDouble()) < 1e-5);
        }
    }

    // Each row names a change made to a copy of the export, the exit code expected, one line that
    // must appear and the last line printed.
    void verify_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("verdict"); // the last line
        // Eleven files checked: the five the export wrote besides the manifest, and the six
        // originals found in the trip folder.
        QTest::newRow("untouched") << "" << 0 << "original 20261212_101510_C.MP4: ok"
                                   << "verified: all 11 files checked match the manifest";
        QTest::newRow("one byte changed") << "flip" << 1 << "interior.mp4: hash differs"
                                          << "NOT verified: 1 of 11 files checked do not match the manifest";
        QTest::newRow("manifest edited") << "edit" << 1
                                         << "manifest.json: edited after the export (its content digest does not match)"
                                         << "NOT verified: 1 of 12 files checked do not match the manifest";
        // A manifest cut short cannot be read: exit 2 and nothing on stdout, so line and verdict
        // are left empty.
        QTest::newRow("manifest broken") << "break" << 2 << "" << "";
        // Only the folders named are read: a file linked out of the export
        // is refused though its bytes match, and an original is looked for
        // nowhere but in the folder given.
        QTest::newRow("a channel linked out of the folder") << "link" << 1 << "interior.mp4: refused (a link)"
                                                            << "NOT verified: 1 of 11 files checked do not match the manifest";
        QTest::newRow("no folder of originals")
            << "no originals" << 0 << "original 20261212_101510_C.MP4: not found, not checked (no folder of originals given)"
            << "verified: all 5 files checked match the manifest (6 not found, not checked)";
        // A size no export writes is never converted or compared: the
        // manifest is reported edited, and the file's size as differing.
        QTest::newRow("size out of range") << "size" << 1
                                           << "manifest.json: edited after the export (out of range: front.mp4 size)"
                                           << "NOT verified: 2 of 12 files checked do not match the manifest";
    }
    // Works on a cp -a copy in its own scratch folder, so the shared export stays as written for
    // the other rows.
    void verify()
    {
        QFETCH(QString, change);
        QFETCH(int, exitCode);
        QFETCH(QString, line);
        QFETCH(QString, verdict);
        QTemporaryDir scratch;
        const QString folder = scratch.filePath(QStringLiteral("copy"));
        QCOMPARE(run(QStringLiteral("cp"), {QStringLiteral("-a"), m_export, folder}).exitCode, 0);
        const QString manifest = folder + QStringLiteral("/manifest.json");
        if (change == QLatin1String("flip")) {
            QByteArray bytes = readFile(folder + QStringLiteral("/interior.mp4"));
            // Flips one bit of byte 1000 of interior.mp4 and keeps its size, so only the hash can
            // tell.
            bytes[1000] = char(bytes[1000] ^ 4);
            QVERIFY(TestClips::writeText(folder + QStringLiteral("/interior.mp4"), bytes));
        } else if (change == QLatin1String("edit")) {
            // Changes the range's end without updating the content digest; the text match relies
            // on the manifest's "key": value spacing.
            QVERIFY(TestClips::writeText(manifest, readFile(manifest).replace("\"to\": 15.5", "\"to\": 16")));
        } else if (change == QLatin1String("link")) {
            // Moves the file out of the copy and leaves a symbolic link in its place, so the bytes
            // read through the link are the same.
            const QString outside = scratch.filePath(QStringLiteral("interior.mp4"));
            QVERIFY(QFile::rename(folder + QStringLiteral("/interior.mp4"), outside));
            QVERIFY(QFile::link(outside, folder + QStringLiteral("/interior.mp4")));
        } else if (change == QLatin1String("break")) {
            // The first 200 bytes alone are not JSON that can be parsed.
            QVERIFY(TestClips::writeText(manifest, readFile(manifest).left(200)));
        } else if (change == QLatin1String("size")) {
            // Members are written in key order: the exported files, front first.
            QString text = QString::fromUtf8(readFile(manifest));
            // The first "size" in the text is front.mp4's; 1e300 is a valid JSON number far beyond
            // any file size.
            const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("\"size\": \\d+")).match(text);
            QVERIFY(size.hasMatch());
            text.replace(size.capturedStart(), size.capturedLength(), QStringLiteral("\"size\": 1e300"));
            QVERIFY(TestClips::writeText(manifest, text.toUtf8()));
        }
        QStringList arguments{QStringLiteral("verify"), folder};
        // Without --originals, verify cannot find the originals, which the no-originals row
        // expects.
        if (change != QLatin1String("no originals"))
            arguments << QStringLiteral("--originals") << path(QStringLiteral("trip"));
        const Run r = tool(arguments);
        QCOMPARE(r.exitCode, exitCode);
        const QStringList lines = QString::fromLocal8Bit(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // An unreadable manifest is reported only on stderr, prefixed with the tool's name and
        // naming manifest.json.
        if (exitCode == 2) {
            QVERIFY(lines.isEmpty());
            QVERIFY2(r.err.startsWith("dravelo-track: ") && r.err.contains("manifest.json"), r.err.constData());
            return;
        }
        // Every row reports each of the eleven files once, plus the verdict; the edit and size
        // rows add a line for the manifest itself.
        const bool sameLines = exitCode == 0 || change == QLatin1String("flip") || change == QLatin1String("link");
        QCOMPARE(lines.size(), 1 + 11 + (sameLines ? 0 : 1));
        QVERIFY2(lines.contains(line), qPrintable(lines.join('\n')));
        QCOMPARE(lines.last(), verdict);
    }

    // A damaged last recording (a power cut) is skipped and named.
    void damagedRecordingSkipped()
    {
        const QString card = path(QStringLiteral("card"));
        // A copy of the trip, so the damaged file sits beside the recordings without touching the
        // shared trip folder.
        QCOMPARE(run(QStringLiteral("cp"), {QStringLiteral("-a"), path(QStringLiteral("trip")), card}).exitCode, 0);
        const QString cut = card + QStringLiteral("/20261212_101520_A.MP4");
        // The later recording is a truncated copy of the first, so it has no usable end.
        QVERIFY(TestClips::makeTruncatedCopy(card + QStringLiteral("/20261212_101510_A.MP4"), cut));
        const QString folder = path(QStringLiteral("damaged"));
        const Run r = tool({QStringLiteral("export"), card + QStringLiteral("/20261212_101510_A.MP4"), cut,
                            QStringLiteral("--from"), QStringLiteral("2"), QStringLiteral("--to"), QStringLiteral("30"),
                            QStringLiteral("--no-track"), QStringLiteral("-o"), folder});
        // Exit 1 although files are written, with the skipped recording named on stderr.
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("skipped, damaged: ") && r.err.contains("20261212_101520_A.MP4"), r.err.constData());
        QCOMPARE(r.out, QByteArray("front.mp4\nmanifest.json\n"));
        QVERIFY(readFile(folder + QStringLiteral("/manifest.json")).contains("\"status\": \"damaged\""));
        // Verify, given no originals, still exits 0: the manifest lists the recording as damaged
        // and no video for it.
        QCOMPARE(tool({QStringLiteral("verify"), folder}).exitCode, 0);
    }

    // Asked for more than was recorded: the export goes to the end, says so,
    // and names the track by that end.
    void rangePastTheEndIsClamped()
    {
        const QString folder = path(QStringLiteral("past-the-end"));
        const Run r = tool(QStringList{QStringLiteral("export")} + m_trip
                           + QStringList{QStringLiteral("--from"), QStringLiteral("12"), QStringLiteral("--to"),
                                         QStringLiteral("100"), QStringLiteral("-o"), folder});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        // Exactly one line on stderr: the note about the range's end.
        QCOMPARE(r.err.count('\n'), 1);
        const QRegularExpressionMatch said =
            QRegularExpression(QStringLiteral("--to 100 lies past the end of the recordings: exported up to their "
                                              "end, ([0-9.]+) s\n$"))
                .match(QString::fromUtf8(r.err));
        QVERIFY2(said.hasMatch(), r.err.constData());
        // Two recordings of ten seconds.
        const double end = said.captured(1).toDouble();
        // Between 19.5 and 20.1 s, for two ten-second recordings, whatever the exact end of the
        // last picture.
        QVERIFY2(end > 19.5 && end <= 20.1, r.err.constData());
        // The name starts at 101512 for --from 12 and ends at 10:15:00 plus the whole seconds of
        // the end: 20.0 s gives 101520.
        const QString name = QStringLiteral("<name>20261212_101512–%1</name>")
                                 .arg(QTime(10, 15).addSecs(int(end)).toString(QStringLiteral("HHmmss")));
        QVERIFY2(readFile(folder + QStringLiteral("/track.gpx")).contains(name.toUtf8()),
                 readFile(folder + QStringLiteral("/track.gpx")).left(600).constData());
    }

    // Each row's arguments and the text the error must contain; the case itself adds the first
    // recording unless the row names a missing file.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("no range") << QStringList{QStringLiteral("-o"), QStringLiteral("x")} << "--from S --to S";
        QTest::newRow("to before from") << QStringList{QStringLiteral("--from"), QStringLiteral("9"), QStringLiteral("--to"),
                                                       QStringLiteral("3"), QStringLiteral("-o"), QStringLiteral("x")}
                                        << "--to must come after --from";
        QTest::newRow("not a number") << QStringList{QStringLiteral("--from"), QStringLiteral("1,5"), QStringLiteral("--to"),
                                                     QStringLiteral("3"), QStringLiteral("-o"), QStringLiteral("x")}
                                      << "not a number of seconds: 1,5";
        QTest::newRow("no folder") << QStringList{QStringLiteral("--from"), QStringLiteral("1"), QStringLiteral("--to"),
                                                  QStringLiteral("3")}
                                   << "-o FOLDER";
        QTest::newRow("no such video") << QStringList{QStringLiteral("/no/such.MP4"), QStringLiteral("--from"),
                                                      QStringLiteral("1"), QStringLiteral("--to"), QStringLiteral("3"),
                                                      QStringLiteral("-o"), QStringLiteral("x")}
                                       << "/no/such.MP4: no such file";
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        // Giving a real video makes the error come from the option under test, not from having no
        // input at all.
        if (!arguments.contains(QStringLiteral("/no/such.MP4")))
            arguments.prepend(m_trip.first());
        const Run r = tool(QStringList{QStringLiteral("export")} + arguments);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(message.toLocal8Bit()), r.err.constData());
        // "x" is relative to the working folder: a usage error must not create the output folder.
        QVERIFY(!QFileInfo::exists(QStringLiteral("x")));
        // verify without a folder is a usage error too, exit 2.
        QCOMPARE(tool({QStringLiteral("verify")}).exitCode, 2);
    }

    void helpListsTheCommands()
    {
        // The top-level help lists both commands' synopses, and each command's own help documents
        // its exit statuses.
        const Run r = tool({QStringLiteral("--help")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains("dravelo-track export VIDEO... --from S --to S -o FOLDER"));
        QVERIFY(r.out.contains("dravelo-track verify FOLDER [--originals DIR]"));
        for (const char *command : {"export", "verify"}) {
            const Run h = tool({QLatin1String(command), QStringLiteral("--help")});
            QCOMPARE(h.exitCode, 0);
            QVERIFY(h.out.contains("Exit status:"));
        }
    }
};

// A test main without a GUI application object, as nothing here needs a display.
QTEST_GUILESS_MAIN(tst_ExportCommand)
#include "tst_ExportCommand.moc"
