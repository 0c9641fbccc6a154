// "dravelo-track import" run as a user runs it: killed in the middle and run
// again, its JSON lines, its quiet terminal-less output and its exit codes.
#include "../archive/CardFixture.h"

#include "ToolRun.h"

#include <QJsonArray>
#include <QtTest>

namespace {
using ToolRun::Run;

// Starts the built track tool, whose path comes from the DRAVELO_TRACK_TOOL build definition, and
// returns its exit code, standard error and parsed JSON lines together in one Run.
Run tool(const QStringList &arguments)
{
    return ToolRun::run(QStringLiteral(DRAVELO_TRACK_TOOL), arguments);
}

// Card files by their name: "2024_0131_<hhmmss>_<n>A.MP4" under DCIM/Normal.
QString cardName(int i)
{
    // Each index maps to a distinct file, one second apart from 10:00:00: i = 0 gives
    // "2024_0131_100000_000A.MP4", and i = 61 gives minutes 1 and seconds 1, so
    // "2024_0131_100101_061A.MP4".
    return QStringLiteral("DCIM/Normal/2024_0131_%1%2%3_%4A.MP4")
        .arg(10 + i / 3600, 2, 10, QLatin1Char('0'))
        .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(i % 60, 2, 10, QLatin1Char('0'))
        .arg(i, 3, 10, QLatin1Char('0'));
}

QString archivedName(int i)
{
    // The archive path the import is expected to give card file i: its DCIM/Normal folder is
    // dropped and only the base name goes under the fixed dated folder. For i = 0 that is
    // ".../2024/01/31/2024_0131_100000_000A.MP4".
    return QStringLiteral("yyyy_MMdd_HHmmss_MP4/2024/01/31/") + QFileInfo(cardName(i)).fileName();
}
}

// All tests share one temporary folder, so each test gives its card and archive a name of its own
// there.
class tst_ImportCommand : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // File i is filled from seed i + 1, so no two files hold the same bytes and the hash checks
    // can tell them apart. It returns an empty string on the first failed write, which callers
    // check with isEmpty.
    QString makeCard(const QString &name, int files, int size)
    {
        const QString card = m_dir.filePath(name);
        for (int i = 0; i < files; ++i)
            if (!Card::write(card, cardName(i), Card::randomBytes(size, quint32(i + 1))))
                return QString();
        return card;
    }

private slots:
    // Killed (SIGKILL, no chance to tidy up) after some files are reported
    // done: what is under a final name is complete; run again, everything
    // is there, verified, and nothing temporary is left.
    void killedAndResumed()
    {
        // 200 files of 512 KiB make about 100 MiB, enough that the import is still running when
        // five files have been reported.
        constexpr int files = 200;
        const QString card = makeCard(QStringLiteral("card"), files, 512 * 1024);
        QVERIFY(!card.isEmpty());
        const QString archive = m_dir.filePath(QStringLiteral("archive"));
        QProcess p;
        p.start(QStringLiteral(DRAVELO_TRACK_TOOL),
                {QStringLiteral("import"), card, QStringLiteral("--to"), archive, QStringLiteral("--json")});
        QVERIFY(p.waitForStarted());
        int done = 0;
        // Reading stops after five "file" records or when the tool exits. The 100 ms wait makes
        // the loop recheck the process state instead of blocking, and one batch of lines may push
        // done past five.
        while (done < 5 && p.state() == QProcess::Running) {
            p.waitForReadyRead(100);
            while (p.canReadLine())
                if (QJsonDocument::fromJson(p.readLine()).object().value(QLatin1String("type")) ==
                    QLatin1String("file"))
                    ++done;
        }
        // On Unix this is SIGKILL; CrashExit then confirms the tool was killed rather than ending
        // on its own.
        p.kill();
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);

        int complete = 0;
        // Every file found under its final name must hash the same as its source, so a
        // half-written file left under a final name would fail here.
        for (int i = 0; i < files; ++i) {
            const QString archived = archive + QLatin1Char('/') + archivedName(i);
            if (!QFileInfo::exists(archived))
                continue;
            QCOMPARE(Card::sha256(archived), Card::sha256(card + QLatin1Char('/') + cardName(i)));
            ++complete;
        }
        // At least five must be complete because five were reported done before the kill.
        QVERIFY(complete >= 5);
        QVERIFY2(complete < files, "the import ended before it was killed");

        // Same arguments as the killed run. With, say, 7 files complete, the summary must report 7
        // alreadyThere and 193 copied.
        const Run again =
            tool({QStringLiteral("import"), card, QStringLiteral("--to"), archive, QStringLiteral("--json")});
        QCOMPARE(again.exitCode, 0);
        const QJsonObject summary = again.objects().last();
        QCOMPARE(summary.value(QLatin1String("type")).toString(), QStringLiteral("summary"));
        QCOMPARE(summary.value(QLatin1String("status")).toString(), QStringLiteral("ok"));
        QCOMPARE(summary.value(QLatin1String("alreadyThere")).toInt(), complete);
        QCOMPARE(summary.value(QLatin1String("copied")).toInt(), files - complete);
        for (int i = 0; i < files; ++i)
            QCOMPARE(Card::sha256(archive + QLatin1Char('/') + archivedName(i)),
                     Card::sha256(card + QLatin1Char('/') + cardName(i)));
        QCOMPARE(Card::temporariesUnder(archive), QStringList());
    }

    // The JSON lines carry the keys the help names; without a terminal,
    // standard error holds the summary line alone.
    void jsonAndQuiet()
    {
        // Three files under DCIM/Normal plus one under EVENT give the four "file" records expected
        // below; the summary must count exactly one of the four as protected.
        const QString card = makeCard(QStringLiteral("small"), 3, 1000);
        QVERIFY(Card::write(card, QStringLiteral("EVENT/2024_0131_120000_900A.MP4"), Card::randomBytes(2000, 9)));
        const QString archive = m_dir.filePath(QStringLiteral("json-archive"));
        const Run r = tool({QStringLiteral("import"), card, QStringLiteral("--to"), archive, QStringLiteral("--json")});
        QCOMPARE(r.exitCode, 0);
        const QList<QJsonObject> lines = r.objects();
        QMap<QString, int> types;
        // Each record type with the keys it must carry; a line of any other type fails the check
        // that follows.
        const QMap<QString, QStringList> keys = {
            {"progress",
             {"filesDone", "filesTotal", "bytesDone", "bytesTotal", "bytesPerSecond", "secondsLeft", "current"}},
            {"file",
             {"source", "archivePath", "size", "sha256", "result", "protected", "placedByFileTime", "deleted",
              "message"}},
            {"summary",
             {"status", "message", "filesTotal", "copied", "copiedBeside", "alreadyThere", "failed", "protected",
              "deleted", "notDeleted", "bytesCopied", "seconds"}}};
        for (const QJsonObject &line : lines) {
            const QString type = line.value(QLatin1String("type")).toString();
            QVERIFY2(keys.contains(type), qPrintable(type));
            ++types[type];
            for (const QString &key : keys.value(type))
                QVERIFY2(line.contains(key), qPrintable(type + ": " + key));
        }
        QVERIFY(types.value(QStringLiteral("progress")) >= 1);
        QCOMPARE(types.value(QStringLiteral("file")), 4);
        QCOMPARE(types.value(QStringLiteral("summary")), 1);
        const QJsonObject summary = lines.last();
        QCOMPARE(summary.value(QLatin1String("copied")).toInt(), 4);
        QCOMPARE(summary.value(QLatin1String("protected")).toInt(), 1);
        // The hash each record reports is checked against a fresh hash of the source file it
        // names.
        for (const QJsonObject &line : lines)
            if (line.value(QLatin1String("type")) == QLatin1String("file"))
                QCOMPARE(line.value(QLatin1String("sha256")).toString().toLatin1(),
                         Card::sha256(line.value(QLatin1String("source")).toString()));
        // No carriage return means no progress redrawn in place, and a single newline means
        // standard error held only the summary line.
        QVERIFY(!r.err.contains('\r'));
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(r.err.startsWith("dravelo-track: 4 of 4 files in "));
    }

    // CARD, NOWHERE and A are placeholders that exitCodes swaps for real paths. Usage errors
    // expect 2, a missing source 3, and a full import 0.
    void exitCodes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no source") << QStringList{"--to", "A"} << 2 << "at least one source";
        QTest::newRow("no archive") << QStringList{"CARD"} << 2 << "--to ARCHIVE";
        QTest::newRow("--to without its folder") << QStringList{"CARD", "--to"} << 2 << "--to needs a value";
        QTest::newRow("-o instead of --to") << QStringList{"CARD", "-o", "A"} << 2 << "not -o";
        QTest::newRow("unknown option") << QStringList{"CARD", "--to", "A", "--fast"} << 2 << "unknown option --fast";
        // The message ends in the lowercase last part of the path that NOWHERE becomes.
        QTest::newRow("source missing") << QStringList{"NOWHERE", "--to", "A"} << 3
                                        << "nowhere: no such file or folder";
        QTest::newRow("all there") << QStringList{"CARD", "--to=A"} << 0 << "2 of 2 files";
    }
    void exitCodes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const QString card = makeCard(QStringLiteral("codes"), 2, 100);
        // CARD and NOWHERE are replaced anywhere in an argument. "A" is replaced only when it is
        // the whole argument or "--to=A", so a capital A elsewhere, such as inside a substituted
        // path, is left alone.
        for (QString &a : arguments) {
            a.replace(QLatin1String("CARD"), card);
            a.replace(QLatin1String("NOWHERE"), m_dir.filePath(QStringLiteral("nowhere")));
            if (a == QLatin1String("A") || a == QLatin1String("--to=A"))
                a.replace(QLatin1String("A"), m_dir.filePath(QStringLiteral("codes-archive")));
        }
        const Run r = tool(QStringList{QStringLiteral("import")} + arguments);
        QCOMPARE(r.exitCode, exitCode);
        // Standard error is the failure message, so a wrong text shows what the tool actually
        // printed.
        QVERIFY2(QString::fromLocal8Bit(r.err).contains(message), r.err.constData());
    }

    // Asked to delete from a card that is read-only: everything imported,
    // the files reported as not deleted, exit code 1.
    void deleteFromReadOnlyCard()
    {
        const QString card = makeCard(QStringLiteral("rocard"), 2, 100);
        // The fixture sets up a read-only view of the card; where the system refuses that mount,
        // the test is skipped with the reason the fixture gives.
        Card::Mount view;
        const QString readOnly = m_dir.filePath(QStringLiteral("roview"));
        if (!view.readOnlyView(card, readOnly))
            QSKIP(qPrintable(QStringLiteral("a read-only bind mount is not permitted here (%1)").arg(view.error())));
        const QString archive = m_dir.filePath(QStringLiteral("ro-archive"));
        const Run r = tool(
            {QStringLiteral("import"), readOnly, QStringLiteral("--to"), archive, QStringLiteral("--delete-verified")});
        // Both files are imported but neither can be deleted, which must give exit code 1 and one
        // error line per file.
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err.count("could not be deleted from the source (Read-only file system)"), 2);
        QVERIFY(r.err.contains("2 of 2 files"));
        // Counting the original card, not the read-only view, shows both files are still there.
        QCOMPARE(Card::filesUnder(card).size(), 2);
        QCOMPARE(Card::filesUnder(archive).size(), 3); // and the import log
    }

    // A card as the camera left it, with an evidence export the player
    // wrote beside the recordings (a trip of the demo recorder, cut by the
    // real export): the recordings are imported, the export's channels and
    // tracks are not, and the summary names the folder left out.
    void evidenceExportOnTheCardIsLeftOut()
    {
        const QString movies = m_dir.filePath(QStringLiteral("export card/DCIM/Movie"));
        // The demo recorder writes a trip into DCIM/Movie of the card; with these arguments it
        // must leave six MP4 recordings.
        const Run demo = ToolRun::run(QStringLiteral(DRAVELO_DEMO_TRIP), {movies, QStringLiteral("2"), QStringLiteral("4")});
        QVERIFY2(demo.exitCode == 0, demo.err.constData());
        const QStringList recordings = QDir(movies).entryList({QStringLiteral("*.MP4")}, QDir::Files);
        QCOMPARE(recordings.size(), 6);
        const QString incident = m_dir.filePath(QStringLiteral("export card/DCIM/incident"));
        // Every recording is exported with the export command's own range options; its "--to" is
        // part of that range, not import's archive option.
        QStringList exportArguments{QStringLiteral("export")};
        for (const QString &name : recordings)
            exportArguments << movies + QLatin1Char('/') + name;
        exportArguments << QStringLiteral("--from") << QStringLiteral("1") << QStringLiteral("--to")
                        << QStringLiteral("6") << QStringLiteral("-o") << incident;
        const Run exported = tool(exportArguments);
        QVERIFY2(exported.exitCode == 0, exported.err.constData());
        // front.mp4 in the incident folder shows the export wrote its output there, beside the
        // recordings on the card.
        QVERIFY(QFileInfo::exists(incident + QStringLiteral("/front.mp4")));

        const QString archive = m_dir.filePath(QStringLiteral("export-archive"));
        // The card root is imported, so the walk reaches both DCIM/Movie and DCIM/incident; the
        // path also contains a space.
        const Run r = tool({QStringLiteral("import"), m_dir.filePath(QStringLiteral("export card")), QStringLiteral("--to"),
                            archive, QStringLiteral("--json")});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const QJsonObject summary = r.objects().last();
        QCOMPARE(summary.value(QLatin1String("filesTotal")).toInt(), 6);
        QCOMPARE(summary.value(QLatin1String("copied")).toInt(), 6);
        // The incident folder must be the only folder reported as left out.
        QCOMPARE(summary.value(QLatin1String("exportsLeftOut")).toArray(), QJsonArray{incident});
        QVERIFY2(r.err.contains(QStringLiteral("1 folder left out: an evidence export, no recordings of a camera (%1)")
                                    .arg(incident)
                                    .toLocal8Bit()),
                 r.err.constData());
        // Only base names are compared, with the import log removed and the list sorted, so the
        // archive must hold exactly the six recordings and nothing from the export.
        QStringList archived;
        for (const QString &f : Card::filesUnder(archive))
            archived << QFileInfo(f).fileName();
        archived.removeAll(QStringLiteral(".dravelo-import.log"));
        archived.sort();
        QCOMPARE(archived, recordings);
    }
};

// Builds main with a QCoreApplication only, since the test drives command-line processes and needs
// no GUI.
QTEST_GUILESS_MAIN(tst_ImportCommand)
#include "tst_ImportCommand.moc"
