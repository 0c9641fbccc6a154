// "dravelo-track check" run as a user runs it, on archives the real import
// made: what becomes of a file after its import and the finding and exit
// code that tell it, the JSON lines, a check stopped by Ctrl-C or killed
// and run again, and wrong usage.
#include "../archive/CheckFixture.h"

#include "ToolRun.h"

#include <QtTest>

#include <csignal>

namespace {
using ToolRun::Run;

// Runs the built tool, whose path comes from the DRAVELO_TRACK_TOOL build definition, and collects
// its exit code and output.
Run tool(const QStringList &arguments)
{
    return ToolRun::run(QStringLiteral(DRAVELO_TRACK_TOOL), arguments);
}

// Keys the "file" lines of a JSON run by their path. If a path appeared twice, the later line
// would replace the earlier one, since QMap::insert overwrites.
QMap<QString, QJsonObject> fileLines(const Run &r)
{
    QMap<QString, QJsonObject> files;
    for (const QJsonObject &o : r.objects())
        if (o.value(QLatin1String("type")) == QLatin1String("file"))
            files.insert(o.value(QLatin1String("path")).toString(), o);
    return files;
}
}

class tst_CheckCommand : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counts the archives made so far, so each call to importedArchive gets its own card and
    // archive folder inside the one temporary directory all slots share.
    int m_archives = 0;

    // A card of `files` recordings of `size` bytes, imported by the tool.
    QString importedArchive(int files, int size)
    {
        const QString name = QString::number(++m_archives);
        const QString card = m_dir.filePath(QStringLiteral("card") + name);
        const QString archive = m_dir.filePath(QStringLiteral("archive") + name);
        // An empty string means the card or the import failed; callers check for it with QVERIFY
        // before going on.
        if (!CheckFixture::makeCard(card, files, size))
            return QString();
        // The card is imported by the tool itself, so the archive holds exactly what a real import
        // writes, import log included.
        const Run r = tool({QStringLiteral("import"), card, QStringLiteral("--to"), archive});
        return r.exitCode == 0 ? archive : QString();
    }

    // Starts a check with --json and stops it, by `signal`, once `files`
    // file lines came; the file lines it printed.
    int interrupted(const QString &archive, int signal, int files, int *exitCode)
    {
        // A raw QProcess is needed here rather than ToolRun, because lines must be read, and the
        // signal sent, while the check is still running.
        QProcess p;
        p.start(QStringLiteral(DRAVELO_TRACK_TOOL), {QStringLiteral("check"), archive, QStringLiteral("--json")});
        if (!p.waitForStarted())
            return -1;
        int seen = 0;
        bool sent = false;
        // The loop also runs after the process has ended while lines are still buffered, so file
        // lines printed just before the stop are counted too.
        while (p.state() == QProcess::Running || p.canReadLine()) {
            // Polls in 100 ms slices so the state check above is re-evaluated even when no output
            // arrives.
            p.waitForReadyRead(100);
            while (p.canReadLine())
                if (QJsonDocument::fromJson(p.readLine()).object().value(QLatin1String("type")) ==
                    QLatin1String("file"))
                    ++seen;
            // The signal is sent once only. Lines printed after it are still counted, so seen may
            // end up larger than files.
            if (!sent && seen >= files) {
                ::kill(pid_t(p.processId()), signal);
                sent = true;
            }
        }
        p.waitForFinished();
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return seen;
    }

private slots:
    // Rows come from CheckFixture: a damage kind and the finding expected for the file it hits.
    void findsWhatBecameOfAFile_data() { CheckFixture::addRows(); }
    void findsWhatBecameOfAFile()
    {
        QFETCH(int, damage);
        QFETCH(QString, finding);
        constexpr int files = 6;
        const QString archive = importedArchive(files, 100000);
        QVERIFY(!archive.isEmpty());
        // Applies the damage to file 1 of the six and returns the path of the file it hit.
        const QString hit = CheckFixture::apply(CheckFixture::Damage(damage), archive, 1, files);
        QVERIFY(!hit.isEmpty());

        const Run r = tool({QStringLiteral("check"), archive, QStringLiteral("--json")});
        // Only "damaged" and "missing" make the check fail with exit 1; any other finding still
        // ends with 0.
        const bool bad = finding == QLatin1String("damaged") || finding == QLatin1String("missing");
        QCOMPARE(r.exitCode, bad ? 1 : 0);
        const QMap<QString, QJsonObject> lines = fileLines(r);
        QCOMPARE(lines.value(hit).value(QLatin1String("finding")).toString(), finding);
        int ok = 0;
        for (const QJsonObject &line : lines)
            if (line.value(QLatin1String("finding")) == QLatin1String("ok"))
                ++ok;
        // A bad finding leaves five of the six files ok; every other row expects all six ok.
        QCOMPARE(ok, bad ? files - 1 : files);
        const QJsonObject summary = r.objects().last();
        QCOMPARE(summary.value(QLatin1String("status")).toString(), QStringLiteral("complete"));
        QCOMPARE(summary.value(QLatin1String("files")).toInt(), lines.size());
        QCOMPARE(summary.value(QLatin1String("ok")).toInt(), ok);
        // Without a terminal no bar; every file not ok is named.
        QVERIFY(!r.err.contains('\r'));
        // The hit file's path shows in standard error exactly when its finding is not "ok".
        QCOMPARE(r.err.contains(hit.toUtf8()), finding != QLatin1String("ok"));
    }

    // The JSON lines carry the keys the help names.
    void jsonLinesCarryTheirKeys()
    {
        const QString archive = importedArchive(3, 2000);
        QVERIFY(!archive.isEmpty());
        const Run r = tool({QStringLiteral("check"), archive, QStringLiteral("--json")});
        QCOMPARE(r.exitCode, 0);
        // The keys each line type must carry. A line of any type not listed here fails the check
        // below.
        const QMap<QString, QStringList> keys = {
            {"progress",
             {"filesDone", "filesTotal", "bytesDone", "bytesTotal", "bytesPerSecond", "secondsLeft", "current"}},
            {"file",
             {"path", "finding", "size", "expectedSize", "sha256", "expectedSha256", "imported", "resumed", "message"}},
            {"summary",
             {"status", "message", "files", "ok", "damaged", "missing", "unreadable", "notImported", "resumed",
              "remaining", "bytesRead", "seconds"}}};
        QMap<QString, int> types;
        for (const QJsonObject &line : r.objects()) {
            const QString type = line.value(QLatin1String("type")).toString();
            QVERIFY2(keys.contains(type), qPrintable(type));
            ++types[type];
            for (const QString &key : keys.value(type))
                QVERIFY2(line.contains(key), qPrintable(type + ": " + key));
            if (type == QLatin1String("file"))
                QCOMPARE(line.value(QLatin1String("sha256")), line.value(QLatin1String("expectedSha256")));
        }
        QCOMPARE(types.value(QStringLiteral("file")), 3);
        QCOMPARE(types.value(QStringLiteral("summary")), 1);
        // Three files of 2000 bytes each: 6000 bytes read in all.
        QCOMPARE(r.objects().last().value(QLatin1String("bytesRead")).toInt(), 6000);
    }

    // Stopped half-way, by Ctrl-C (exit 3, or 1 once damage was found) or
    // killed outright, and run again: only the files not reached are read,
    // and the report covers the whole archive, the damage found before the
    // stop included.
    void stoppedAndRunAgain_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("Ctrl-C") << int(SIGINT);
        QTest::newRow("killed") << int(SIGKILL);
    }
    void stoppedAndRunAgain()
    {
        QFETCH(int, signal);
        // 160 files of 512 KiB, 80 MiB in all, make the check last long enough to be stopped after
        // five file lines.
        constexpr int files = 160;
        constexpr int size = 512 * 1024;
        const QString archive = importedArchive(files, size);
        QVERIFY(!archive.isEmpty());
        const QString early = CheckFixture::apply(CheckFixture::ByteChanged, archive, 1, files);
        // One damaged file near the start, likely reported before the stop, and one near the end,
        // which the run after the stop must read itself.
        const QString late = CheckFixture::apply(CheckFixture::ByteChanged, archive, files - 2, files);

        int exitCode = 0;
        const int seen = interrupted(archive, signal, 5, &exitCode);
        QVERIFY(seen >= 5);
        // If the check finished before the signal arrived, the row would not exercise a stop at
        // all.
        QVERIFY2(seen < files, "the check ended before it was stopped");
        // Ctrl-C: the damage found before the stop counts; killed: no code.
        QCOMPARE(exitCode, signal == SIGINT ? 1 : -1);

        const Run again = tool({QStringLiteral("check"), archive, QStringLiteral("--json")});
        // The second run must report both damaged files, so it exits 1.
        QCOMPARE(again.exitCode, 1);
        const QJsonObject summary = again.objects().last();
        QCOMPARE(summary.value(QLatin1String("files")).toInt(), files);
        QCOMPARE(summary.value(QLatin1String("damaged")).toInt(), 2);
        // resumed counts the files whose findings were carried over from the stopped run instead
        // of being read again.
        const int resumed = summary.value(QLatin1String("resumed")).toInt();
        // Every file reported before the stop was kept; a kill may come
        // after a finding is kept and before it is printed.
        QVERIFY(resumed >= seen);
        QVERIFY(resumed < files);
        // Only files not resumed are read again: with 20 resumed, 140 × 524288 = 73400320 bytes.
        QCOMPARE(qint64(summary.value(QLatin1String("bytesRead")).toDouble()), qint64(files - resumed) * size);
        const QMap<QString, QJsonObject> lines = fileLines(again);
        QCOMPARE(lines.value(early).value(QLatin1String("finding")).toString(), QStringLiteral("damaged"));
        QVERIFY(lines.value(early).value(QLatin1String("resumed")).toBool());
        QCOMPARE(lines.value(late).value(QLatin1String("finding")).toString(), QStringLiteral("damaged"));
        // The late file was read by this run, the early one carried over; both are damaged.
        QVERIFY(!lines.value(late).value(QLatin1String("resumed")).toBool());
    }

    void exitCodesAndUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // ARCHIVE, NOWHERE, PLAIN and DAMAGED are placeholders that the test slot replaces with
        // real paths.
        QTest::newRow("no archive named") << QStringList{} << 2 << "check needs the archive folder";
        QTest::newRow("two archives") << QStringList{"ARCHIVE", "ARCHIVE"} << 2 << "one archive folder";
        QTest::newRow("a date that is none")
            << QStringList{"ARCHIVE", "--since", "yesterday"} << 2 << "--since needs a date";
        QTest::newRow("--since without its date") << QStringList{"ARCHIVE", "--since"} << 2 << "--since needs a value";
        QTest::newRow("unknown option") << QStringList{"ARCHIVE", "--fast"} << 2 << "unknown option --fast";
        QTest::newRow("no such folder") << QStringList{"NOWHERE"} << 2 << "does not exist";
        QTest::newRow("a folder no import wrote to") << QStringList{"PLAIN"} << 2 << "holds no import log";
        QTest::newRow("all ok") << QStringList{"ARCHIVE"} << 0 << "2 files checked";
        // A date still to come selects no file, which is still a success: "0 files checked", exit
        // 0.
        QTest::newRow("since a day to come")
            << QStringList{"ARCHIVE", "--since", "2999-01-01"} << 0 << "0 files checked";
        QTest::newRow("since a time long gone, in UTC")
            << QStringList{"ARCHIVE", "--since=2000-01-01T00:00:00Z"} << 0 << "2 files checked";
        QTest::newRow("since a minute long gone")
            << QStringList{"ARCHIVE", "--since", "2000-01-01 08:30"} << 0 << "2 files checked";
        // DAMAGED becomes a fresh archive with its file 0 deleted, reported as missing with exit
        // 1.
        QTest::newRow("a file gone") << QStringList{"DAMAGED"} << 1 << "missing";
    }
    void exitCodesAndUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const QString archive = importedArchive(2, 1000);
        QVERIFY(!archive.isEmpty());
        const QString plain = m_dir.filePath(QStringLiteral("plain"));
        // A folder that holds a recording but was never written to by an import, so it has no
        // import log.
        QVERIFY(Card::write(plain, QStringLiteral("2024_0131_100000_000A.MP4"), "not imported"));
        for (QString &a : arguments) {
            if (a == QLatin1String("DAMAGED")) {
                // DAMAGED is replaced as a whole argument by a new archive. The other placeholders
                // are substituted inside arguments, which leaves options such as "--since=..."
                // untouched.
                a = importedArchive(2, 1000);
                QVERIFY(!CheckFixture::apply(CheckFixture::Deleted, a, 0, 2).isEmpty());
            }
            a.replace(QLatin1String("ARCHIVE"), archive);
            a.replace(QLatin1String("NOWHERE"), m_dir.filePath(QStringLiteral("nowhere")));
            a.replace(QLatin1String("PLAIN"), plain);
        }
        const Run r = tool(QStringList{QStringLiteral("check")} + arguments);
        QCOMPARE(r.exitCode, exitCode);
        // The message is looked for in standard error decoded from the local 8-bit encoding; on a
        // failure the raw output is printed.
        QVERIFY2(QString::fromLocal8Bit(r.err).contains(message), r.err.constData());
    }
};

QTEST_GUILESS_MAIN(tst_CheckCommand)
#include "tst_CheckCommand.moc"
