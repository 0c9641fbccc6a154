// dravelo-track index and find, run as a user runs them: the moments found
// against brute force over the generated drives, wrong usage, two
// processes on one library at once, an index killed halfway and resumed,
// a damaged and a newer library.
#include "../catalog/CatalogTestSupport.h"
#include "LuCatalogDatabase.h"

#include <QJsonDocument>
#include <QJsonObject>
#include "ToolRun.h"

#include <QtTest>

#include <csignal>

using CatalogArchive::Expected;

namespace {
using ToolRun::Run;

// Runs the built tool at the path given by DRAVELO_TRACK_TOOL, as a child process with these
// arguments. Every check below reads the returned Run's exit code and its captured standard output
// and error bytes.
Run tool(const QStringList &arguments)
{
    return ToolRun::run(QStringLiteral(DRAVELO_TRACK_TOOL), arguments);
}

// Turns the tool's --json output, one object per line, into (file, second) pairs and sorts them.
// This lets the comparison against a brute-force expectation ignore the order the tool printed in.
// For example, lines for b.MP4 at 3 and a.MP4 at 12 come back ordered by Expected's own ordering.
QVector<Expected> moments(const QByteArray &jsonLines)
{
    QVector<Expected> out;
    // Output ends with a newline, so splitting "x\n" gives "x" and an empty last piece. That piece
    // is skipped so it does not become a spurious entry.
    for (const QByteArray &line : jsonLines.split('\n')) {
        if (line.isEmpty())
            continue;
        // A line that is not valid JSON gives an empty object, so its entry would read as an empty
        // file at second 0 and fail the comparison.
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        out.append({o.value(QStringLiteral("file")).toString(), o.value(QStringLiteral("second")).toInt()});
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Path of the library the tool uses when no --db is named, under XDG_DATA_HOME. initTestCase
// refuses to run without DRAVELO_TEST_ROOT, so that this points into the isolated tree.
QString defaultLibrary()
{
    return QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/ZEPU/Dravelo Player/library.sqlite");
}

// A file that cannot be opened reads as empty, so its bytes compare equal to an empty file's.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Counts trip rows through a direct connection, without the tool. It is used both to watch a
// running index and to check the library afterwards.
int tripCount(const QString &path)
{
    // The connection is closed when raw leaves scope, before the count is returned.
    CatalogTest::RawConnection raw(path);
    return raw.value(QStringLiteral("SELECT count(*) FROM trips")).toInt();
}
}

// Each slot drives the tool as a user would, as separate processes. The archive built once in
// initTestCase is shared by indexThenFind and rebuildHintNamesTheLibrary, both of which index it
// into the default library. The other slots build their own archive and library in a temporary
// folder of their own.
class tst_IndexFindCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void indexThenFind();
    void usage_data();
    void usage();
    void twoProcessesOnOneLibrary();
    void killedIndexGoesOn_data();
    void killedIndexGoesOn();
    void damagedAndNewerLibraries();
    void brokenPagesAreDamage_data();
    void brokenPagesAreDamage();
    void linesTheUserReads_data();
    void linesTheUserReads();
    void findNeverWrites_data();
    void findNeverWrites();
    void rebuildHintNamesTheLibrary();
    void folderWithoutTheLibrarysRecordings();
    void folderNoImportLaidOut();

private:
    // Holds the shared archive, so it is removed together with the test object.
    QTemporaryDir m_dir;
    // Empty until initTestCase builds it; the slots that use it run after that.
    std::unique_ptr<CatalogArchive::Builder> m_archive;
};

void tst_IndexFindCommand::initTestCase()
{
    CatalogTest::quiet();
    // Without the built tool every later slot would fail on a missing program, so the run stops
    // here.
    QVERIFY(QFileInfo::exists(QStringLiteral(DRAVELO_TRACK_TOOL)));
    // index without --db writes into the default library, so outside the isolating script this
    // would write into the user's own library.
    QVERIFY2(qEnvironmentVariableIsSet("DRAVELO_TEST_ROOT"), "run through run-isolated.sh: the default library is the user's");
    m_archive.reset(new CatalogArchive::Builder(m_dir.filePath(QStringLiteral("archive")), 17));
    CatalogTest::addDrives(*m_archive, 24, 3);
}

// Indexes the shared archive into the default library. It then checks find by place, by page, by
// event and time, and as a text table, each against brute force over the generated drives.
void tst_IndexFindCommand::indexThenFind()
{
    // No --db here, so this fills the default library. The summary must name one trip per
    // generated drive, e.g. "24 trips" if drives() holds 24.
    const Run index = tool({QStringLiteral("index"), m_archive->root()});
    QVERIFY2(index.exitCode == 0, index.err.constData());
    QVERIFY2(index.out.contains(QByteArray::number(m_archive->drives().size()) + " trips"), index.out.constData());
    QVERIFY(QFileInfo::exists(defaultLibrary()));

    // By place: each drive once, at its closest passing.
    const CatalogArchive::Point &p = m_archive->drives()[3].points[40];
    // The point is printed with seven decimals, so the tool sees a rounded position.
    const Run near = tool({QStringLiteral("find"), QStringLiteral("--near"),
                           QStringLiteral("%1,%2").arg(p.latitude, 0, 'f', 7).arg(p.longitude, 0, 'f', 7),
                           QStringLiteral("--radius"), QStringLiteral("800"), QStringLiteral("--json")});
    QCOMPARE(near.exitCode, 0);
    // The brute force uses the same seven-decimal rounding, parsed back to double. Otherwise a
    // drive right at the 800 m edge could fall inside for one and outside for the other.
    const QVector<Expected> nearest = CatalogArchive::nearest(m_archive->drives(), QString::number(p.latitude, 'f', 7).toDouble(),
                                                              QString::number(p.longitude, 'f', 7).toDouble(), 800);
    // More than one moment is needed so the paging loop below has a page size strictly between one
    // and all.
    QVERIFY(nearest.size() > 1);
    QCOMPARE(moments(near.out), nearest);
    // With no --limit the whole answer fits, so no "of N moments (--limit 0" note may be printed.
    QVERIFY(!near.err.contains(" moments (--limit 0"));

    // A page: the newest of the same answer, with how many there are; 0
    // for all of them.
    const QStringList nearHere{QStringLiteral("find"), QStringLiteral("--near"),
                               QStringLiteral("%1,%2").arg(p.latitude, 0, 'f', 7).arg(p.longitude, 0, 'f', 7),
                               QStringLiteral("--radius"), QStringLiteral("800"), QStringLiteral("--json")};
    // The full answer in the tool's own order; each page must be a prefix of it.
    const QList<QByteArray> whole = near.out.trimmed().split('\n');
    // With, say, 5 moments this asks for pages of 1 and 4, which must say "1 of 5 moments" and "4
    // of 5 moments". A limit of 0 returns all five lines with no such note.
    for (int limit : {1, nearest.size() - 1, 0}) {
        const Run page = tool(nearHere + QStringList{QStringLiteral("--limit"), QString::number(limit)});
        QCOMPARE(page.exitCode, 0);
        QCOMPARE(page.out.trimmed().split('\n'), limit ? whole.mid(0, limit) : whole);
        const QByteArray told = QByteArray::number(limit) + " of " + QByteArray::number(nearest.size()) + " moments";
        QCOMPARE(page.err.contains(told), limit != 0);
    }

    // By event and time: the days are the recorder's.
    const Run braking = tool({QStringLiteral("find"), QStringLiteral("--event"), QStringLiteral("braking"),
                              QStringLiteral("--from"), QStringLiteral("2026-03-02"), QStringLiteral("--to"),
                              QStringLiteral("2026-03-04"), QStringLiteral("--json")});
    QCOMPARE(braking.exitCode, 0);
    // The brute-force end is the day after --to, so the day named by --to is searched whole.
    const QVector<Expected> brakings = CatalogArchive::eventsOf(m_archive->drives(), QStringLiteral("braking"),
                                                                CatalogTest::day(2026, 3, 2), CatalogTest::day(2026, 3, 5));
    QVERIFY(!brakings.isEmpty());
    QCOMPARE(moments(braking.out), brakings);

    // The text table: one line a trip, the recorder's time with its zone.
    const Run morning = tool({QStringLiteral("find"), QStringLiteral("--from"), QStringLiteral("2026-03-03 06:00"),
                              QStringLiteral("--to"), QStringLiteral("2026-03-03 13:59")});
    QCOMPARE(morning.exitCode, 0);
    const QVector<Expected> expected =
        CatalogArchive::inRange(m_archive->drives(), CatalogTest::day(2026, 3, 3, 6), CatalogTest::day(2026, 3, 3, 14));
    QVERIFY(!expected.isEmpty());
    const QList<QByteArray> lines = morning.out.trimmed().split('\n');
    // The text form prints one line per expected moment.
    QCOMPARE(lines.size(), expected.size());
    // Each line is the recorder's local time with a UTC+1 or UTC+2 zone, the trip number, and the
    // path under Front or Rear for that day. It continues with the length in seconds and the
    // position with six decimals near 48,11.
    const QRegularExpression form(QStringLiteral("^2026-03-03 \\d\\d:\\d\\d:\\d\\d UTC\\+[12]  trip \\d+  "
                                                 "(Front|Rear)/2026/03/03/\\S+\\.MP4  \\d+ s  48\\.\\d{6},11\\.\\d{6}$"));
    for (const QByteArray &line : lines)
        QVERIFY2(form.match(QString::fromUtf8(line)).hasMatch(), line.constData());

    // Nothing there: said, still a success.
    const Run none = tool({QStringLiteral("find"), QStringLiteral("--near"), QStringLiteral("-33.9,18.4")});
    QCOMPARE(none.exitCode, 0);
    QVERIFY(none.out.isEmpty());
    QVERIFY(none.err.contains("no moment matches"));
}

// Each row gives arguments joined by '|' and a fragment of the message expected on standard error.
void tst_IndexFindCommand::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("says");
    const auto args = [](const char *text) { return QString::fromLatin1(text).split(QLatin1Char('|')); };
    QTest::newRow("latitude off the globe") << args("find|--near|91,11") << "--near needs LAT,LON";
    QTest::newRow("not a place") << args("find|--near|school") << "--near needs LAT,LON";
    QTest::newRow("a radius alone") << args("find|--radius|50") << "--radius goes with --near";
    QTest::newRow("no radius") << args("find|--near|48,11|--radius|-5") << "--radius needs metres";
    QTest::newRow("no such month") << args("find|--from|2026-13-01") << "--from needs a date";
    QTest::newRow("backwards") << args("find|--from|2026-03-02|--to|2026-03-01") << "--to must come after --from";
    QTest::newRow("an unknown event") << args("find|--event|crash") << "--event is one of braking, acceleration, impact";
    QTest::newRow("a negative limit") << args("find|--limit|-1") << "--limit needs a number of moments, 0 for all";
    QTest::newRow("a limit in words") << args("find|--limit|ten") << "--limit needs a number of moments, 0 for all";
    QTest::newRow("a file for find") << args("find|archive") << "find takes options only";
    QTest::newRow("a value missing") << args("find|--db") << "--db needs a value";
    // A --db that names no file is refused as a usage error like the others.
    QTest::newRow("no library there") << args("find|--db|/nonexistent/library.sqlite") << "There is no library";
    QTest::newRow("no archive") << args("index") << "index needs one archive folder";
    QTest::newRow("no such folder") << args("index|/nonexistent/archive") << "/nonexistent/archive does not exist";
    QTest::newRow("an unknown option") << args("index|.|--fast") << "unknown option --fast";
}

void tst_IndexFindCommand::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, says);
    const Run r = tool(arguments);
    // Every usage error exits 2 and prints nothing on standard output.
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(says.toUtf8()), r.err.constData());
    QVERIFY(r.out.isEmpty());
}

// Two index processes write one library while finds run against it. Every process must succeed
// without a "locked" message. The library must check clean, hold each drive once, and answer as
// one index alone does.
void tst_IndexFindCommand::twoProcessesOnOneLibrary()
{
    QTemporaryDir dir;
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 41);
    CatalogTest::addDrives(archive, 120, 5);
    const QString db = dir.filePath(QStringLiteral("shared.sqlite"));

    // Two indexes of one archive into one library, and finds while they run.
    QProcess first, second;
    // Both are started without waiting, so their work overlaps.
    for (QProcess *p : {&first, &second})
        p->start(QStringLiteral(DRAVELO_TRACK_TOOL),
                 {QStringLiteral("index"), archive.root(), QStringLiteral("--db"), db});
    int finds = 0;
    QByteArray findErrors;
    // Keeps searching until both indexes have ended.
    while (first.state() != QProcess::NotRunning || second.state() != QProcess::NotRunning) {
        // Until a process has created the file, find would report that there is no library. It
        // waits 5 ms instead of counting that as a failure.
        if (!QFileInfo::exists(db)) {
            QTest::qWait(5);
            continue;
        }
        const Run f = tool({QStringLiteral("find"), QStringLiteral("--db"), db, QStringLiteral("--near"),
                            QStringLiteral("48.137,11.575"), QStringLiteral("--radius"), QStringLiteral("2000")});
        ++finds;
        // Only failed finds are collected, so one message can show every error at the end.
        if (f.exitCode != 0)
            findErrors += f.err;
        // A zero wait lets each QProcess notice that its child ended without blocking, so the loop
        // condition can change.
        first.waitForFinished(0);
        second.waitForFinished(0);
    }
    // At least one find must have run while the library existed.
    QVERIFY(finds > 0);
    QVERIFY2(findErrors.isEmpty(), findErrors.constData());
    for (QProcess *p : {&first, &second}) {
        const QByteArray err = p->readAllStandardError();
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, err.constData());
        QVERIFY2(!err.contains("locked"), err.constData());
    }
    // problems() must report nothing: the library stays consistent under both writers.
    QCOMPARE(CatalogTest::problems(db), QString());
    // Two indexes of one archive still leave one trip per drive, with no duplicates.
    QCOMPARE(tripCount(db), archive.drives().size());

    // Both agree with one index alone.
    const QString alone = dir.filePath(QStringLiteral("alone.sqlite"));
    QCOMPARE(tool({QStringLiteral("index"), archive.root(), QStringLiteral("--db"), alone}).exitCode, 0);
    const QStringList near{QStringLiteral("find"), QStringLiteral("--near"), QStringLiteral("48.15,11.54"),
                           QStringLiteral("--radius"), QStringLiteral("3000"), QStringLiteral("--json"), QStringLiteral("--db")};
    // The shared library and the one indexed alone must give the same sorted moments for a search
    // that covers the drives.
    QCOMPARE(moments(tool(near + QStringList{db}).out), moments(tool(near + QStringList{alone}).out));
}

// SIGKILL gives no normal exit, marked -1. SIGINT must end normally with exit code 1.
void tst_IndexFindCommand::killedIndexGoesOn_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("exitCode"); // -1: killed
    QTest::newRow("killed") << int(SIGKILL) << -1;
    QTest::newRow("interrupted (Ctrl+C)") << int(SIGINT) << 1;
}

void tst_IndexFindCommand::killedIndexGoesOn()
{
    QFETCH(int, signal);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 43);
    CatalogTest::addDrives(archive, 400, 6);
    const QString db = dir.filePath(QStringLiteral("killed.sqlite"));

    QProcess index;
    index.start(QStringLiteral(DRAVELO_TRACK_TOOL), {QStringLiteral("index"), archive.root(), QStringLiteral("--db"), db});
    QVERIFY(index.waitForStarted());
    // Killed once some trips are in, with no chance to finish its batch.
    int trips = 0;
    // Polls every 10 ms until the first trips are visible or the process has ended.
    while (index.state() == QProcess::Running && trips == 0) {
        QTest::qWait(10);
        if (QFileInfo::exists(db))
            trips = tripCount(db);
    }
    // Recorded before the signal. An index that had already ended leaves no half-done library, so
    // the slot is skipped below.
    const bool killedHalfway = index.state() == QProcess::Running;
    ::kill(pid_t(index.processId()), signal);
    index.waitForFinished();
    if (!killedHalfway)
        QSKIP("the index finished before it could be stopped: no half-done library to look at");
    // Maps an abnormal exit to -1 so one column covers both rows.
    QCOMPARE(index.exitStatus() == QProcess::NormalExit ? index.exitCode() : -1, exitCode);
    if (signal == SIGINT)
        QVERIFY(index.readAllStandardError().contains("index stopped; what was indexed is kept"));
    // Fewer trips than drives, so it really was stopped part-way.
    QVERIFY(trips < archive.drives().size());
    QVERIFY(tripCount(db) < archive.drives().size());
    // Even the killed library must check clean.
    QCOMPARE(CatalogTest::problems(db), QString());

    // A second run over the same library completes it: one trip per drive, still consistent.
    const Run again = tool({QStringLiteral("index"), archive.root(), QStringLiteral("--db"), db});
    QVERIFY2(again.exitCode == 0, again.err.constData());
    QCOMPARE(CatalogTest::problems(db), QString());
    QCOMPARE(tripCount(db), archive.drives().size());
    // Every trip, past the first page.
    const QStringList find{QStringLiteral("find"), QStringLiteral("--json"), QStringLiteral("--db"), db,
                           QStringLiteral("--limit"), QStringLiteral("0")};
    // Empty bounds in the brute force match --limit 0 with no filters, so every trip must come
    // back, past the default page.
    QCOMPARE(moments(tool(find).out), CatalogArchive::inRange(archive.drives(), {}, {}));
}

void tst_IndexFindCommand::damagedAndNewerLibraries()
{
    QTemporaryDir dir;
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 47);
    CatalogTest::addDrives(archive, 3, 9);
    const QString db = dir.filePath(QStringLiteral("library.sqlite"));
    // About 300 lines of text, a file that is not a database at all.
    QVERIFY(CatalogArchive::writeFile(db, QByteArray("not a library at all\n").repeated(300)));

    const Run find = tool({QStringLiteral("find"), QStringLiteral("--db"), db});
    QCOMPARE(find.exitCode, 2);
    // find must refuse with exit 2 and point to --rebuild.
    QVERIFY2(find.err.contains("is damaged") && find.err.contains("--rebuild"), find.err.constData());
    const Run index = tool({QStringLiteral("index"), archive.root(), QStringLiteral("--db"), db});
    // A plain index refuses too and does not write into the file.
    QCOMPARE(index.exitCode, 2);
    QVERIFY(index.err.contains("--rebuild"));

    // Only --rebuild replaces it, moving the old file aside.
    const Run rebuild = tool({QStringLiteral("index"), archive.root(), QStringLiteral("--db"), db, QStringLiteral("--rebuild")});
    QVERIFY2(rebuild.exitCode == 0, rebuild.err.constData());
    QVERIFY2(rebuild.err.contains("the old library is kept as"), rebuild.err.constData());
    QCOMPARE(tripCount(db), archive.drives().size());
    // Exactly one library.sqlite.damaged-* file appears, holding the text byte for byte.
    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("library.sqlite.damaged-*")});
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readAll(dir.filePath(aside.first())), QByteArray("not a library at all\n").repeated(300));

    // A newer build's library: refused by both, left as it was.
    {
        CatalogTest::RawConnection raw(db);
        // Leaves write-ahead logging, so the version change lands in the main file when the
        // connection closes. The before and after bytes then cover the whole library in one file.
        QVERIFY(raw.exec(QStringLiteral("PRAGMA journal_mode = DELETE")));
        // A version one past the one this build writes marks the library as newer.
        QVERIFY(raw.exec(QStringLiteral("PRAGMA user_version = %1").arg(LuCatalogDatabase::SchemaVersion + 1)));
    }
    const QByteArray before = readAll(db);
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("find"), QStringLiteral("--db"), db},
          QStringList{QStringLiteral("index"), archive.root(), QStringLiteral("--db"), db}}) {
        const Run r = tool(arguments);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains("newer version"), r.err.constData());
    }
    // Neither command changed a byte of the newer library.
    QCOMPARE(readAll(db), before);
}

// A library whose file reads as a database but whose pages are broken:
// one page zeroed (a bad sector, a copy that lost a block), or the file cut
// at a page boundary (a full disk, a copy stopped). SQLite opens it, and
// queries may answer from the pages still whole: index must not write into
// it and find must not answer from it. Both say it is damaged and how to
// rebuild it, and the rebuild keeps it aside as damaged.
void tst_IndexFindCommand::brokenPagesAreDamage_data()
{
    // The damage name is passed on to breakPages.
    QTest::addColumn<QString>("damage");
    QTest::newRow("one page zeroed") << "zero";
    QTest::newRow("cut at a page boundary") << "cut";
}

void tst_IndexFindCommand::brokenPagesAreDamage()
{
    QFETCH(QString, damage);
    QTemporaryDir dir;
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 61);
    CatalogTest::addDrives(archive, 7, 23);
    const QString db = dir.filePath(QStringLiteral("library.sqlite"));
    const Run indexed = tool({QStringLiteral("index"), archive.root(), QStringLiteral("--db"), db});
    QVERIFY2(indexed.exitCode == 0, indexed.err.constData());
    // The library starts whole, holding the trips this archive makes.
    QCOMPARE(tripCount(db), 9);
    // The last connection gone, the write-ahead log is in the file.
    QVERIFY(!QFileInfo::exists(db + QStringLiteral("-wal")));

    QVERIFY(CatalogTest::breakPages(db, damage));
    // The damaged bytes, used to prove index wrote nothing and that the rebuild kept them aside
    // unchanged.
    const QByteArray bytes = readAll(db);

    // Four searches with different filters and outputs, each of which must notice the damage and
    // print nothing.
    for (const QStringList &search :
         {QStringList{}, QStringList{QStringLiteral("--json")}, QStringList{QStringLiteral("--camera"), QStringLiteral("Front")},
          QStringList{QStringLiteral("--near"), QStringLiteral("48.137,11.575"), QStringLiteral("--radius"), QStringLiteral("5000")}}) {
        const Run find = tool(QStringList{QStringLiteral("find"), QStringLiteral("--db"), db} + search);
        QCOMPARE(find.exitCode, 2);
        QVERIFY2(find.err.contains("is damaged") && find.err.contains("--rebuild"), find.err.constData());
        QCOMPARE(find.out, QByteArray());
    }
    const Run index = tool({QStringLiteral("index"), archive.root(), QStringLiteral("--db"), db});
    QCOMPARE(index.exitCode, 2);
    QVERIFY2(index.err.contains("is damaged") && index.err.contains("--rebuild"), index.err.constData());
    QCOMPARE(index.out, QByteArray());
    // index refused without touching the damaged file.
    QCOMPARE(readAll(db), bytes);

    const Run rebuild = tool({QStringLiteral("index"), archive.root(), QStringLiteral("--db"), db, QStringLiteral("--rebuild")});
    QVERIFY2(rebuild.exitCode == 0, rebuild.err.constData());
    QCOMPARE(tripCount(db), 9);
    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("library.sqlite.damaged-*")}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    // The aside copy is the damaged file exactly as it was.
    QCOMPARE(readAll(dir.filePath(aside.first())), bytes);
}

// The tool's answer to a slip, word for word as the user reads it on
// standard error, with its exit status. @ is a scratch folder, @file a
// file in it, @card a folder with one recording.
void tst_IndexFindCommand::linesTheUserReads_data()
{
    // In each row, '@' stands for the scratch folder, replaced before the run.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    const auto args = [](const char *text) { return QString::fromLatin1(text).split(QLatin1Char('|')); };
    // Whole messages are compared, trailing newline included.
    QTest::newRow("a radius beyond its bound")
        << args("find|--near|48.1,11.5|--radius|1e9") << 2
        << "dravelo-track: --radius needs metres, more than 0 and at most 1000000 (1000 km), not 1e9 (see "
           "dravelo-track find --help)\n";
    QTest::newRow("an index of a folder that does not exist")
        << args("index|@/Archiv") << 2 << "dravelo-track: @/Archiv does not exist: name the archive folder\n";
    QTest::newRow("an index of a file") << args("index|@file") << 2
                                        << "dravelo-track: @file is a file, not a folder: name the archive folder\n";
    // import failures exit 3, not 2.
    QTest::newRow("an import into a file")
        << args("import|@card|--to|@file") << 3
        << "dravelo-track: @file is a file, not a folder: the archive must be a folder. Nothing was copied.\n";
    QTest::newRow("an import from nowhere")
        << args("import|@/nowhere|--to|@/archive") << 3 << "dravelo-track: @/nowhere: no such file or folder.\n";
    QTest::newRow("a find in an empty file")
        << args("find|--db|@file") << 2
        << "dravelo-track: @file holds no library of Dravelo Player (it is empty): it is left as it is. Index an "
           "archive into it, or name another library with --db.\n";
}

void tst_IndexFindCommand::linesTheUserReads()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    QTemporaryDir dir;
    // The empty file used by several rows, and a card folder holding one 4096-byte recording of
    // zeros.
    QVERIFY(CatalogArchive::writeFile(dir.filePath(QStringLiteral("file")), QByteArray()));
    QVERIFY(CatalogArchive::writeFile(dir.filePath(QStringLiteral("card/DCIM/2026_0301_080000_001A.MP4")),
                                      QByteArray(4096, '\0')));
    // '@' becomes the folder plus '/' and any doubled slash is then collapsed. With folder /tmp/x,
    // "@/Archiv" gives /tmp/x/Archiv and "@file" gives /tmp/x/file.
    for (QString &a : arguments)
        a.replace(QLatin1Char('@'), dir.path() + QLatin1Char('/')).replace(QStringLiteral("//"), QStringLiteral("/"));
    // The expected message gets the same substitution, so it names the same paths the tool was
    // given.
    err.replace(QLatin1Char('@'), dir.path() + QLatin1Char('/')).replace(QStringLiteral("//"), QStringLiteral("/"));
    const Run r = tool(arguments);
    // Standard error is decoded in the local encoding, as the paths were passed.
    QCOMPARE(QString::fromLocal8Bit(r.err), err);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY(r.out.isEmpty());
    // No row, including the find on the empty file and the import into it, may write into that
    // file.
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("file"))).size(), 0);
}

// find reads: a file that is no library (empty, another program's
// database, not a database at all) is refused, and left byte for byte,
// without a journal beside it.
void tst_IndexFindCommand::findNeverWrites_data()
{
    // The kind of file to write is passed to writeNotALibrary; the second column is a fragment of
    // the refusal.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("says");
    QTest::newRow("an empty file") << "empty" << "holds no library of Dravelo Player";
    QTest::newRow("another program's database") << "foreign" << "is a database, but not a library";
    QTest::newRow("another program's database with a user version") << "foreign 9" << "not a library";
    QTest::newRow("not a database at all") << "text" << "is damaged";
}

void tst_IndexFindCommand::findNeverWrites()
{
    QFETCH(QString, file);
    QFETCH(QString, says);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trips.db"));
    QVERIFY(CatalogTest::writeNotALibrary(path, file));
    const QByteArray before = readAll(path);
    // Three searches, with and without filters and --json, are all refused the same way.
    for (const QStringList &search :
         {QStringList{}, QStringList{QStringLiteral("--near"), QStringLiteral("48.1,11.5")},
          QStringList{QStringLiteral("--event"), QStringLiteral("braking"), QStringLiteral("--json")}}) {
        const Run r = tool(QStringList{QStringLiteral("find"), QStringLiteral("--db"), path} + search);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(says.toUtf8()), r.err.constData());
        // A refusal must never look like an empty answer.
        QVERIFY(!r.err.contains("no moment matches"));
        QVERIFY(r.out.isEmpty());
    }
    QCOMPARE(readAll(path), before);
    // Only the file itself remains in the folder: no journal, log or other file was created beside
    // it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("trips.db")});
}

// A damaged library named with --db, beside the player's own, healthy one:
// the hint names it, and followed word for word rebuilds that one alone.
// A rebuild of a whole library keeps it aside as replaced, not damaged.
void tst_IndexFindCommand::rebuildHintNamesTheLibrary()
{
    QTemporaryDir dir;
    // A folder name with a space, so the hint must quote paths for the shell.
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("office archive")), 53);
    CatalogTest::addDrives(archive, 2, 19);
    // The default library is filled first, so the test can show that following the hint leaves it
    // alone.
    QCOMPARE(tool({QStringLiteral("index"), m_archive->root()}).exitCode, 0);
    const QByteArray ownBefore = readAll(defaultLibrary());
    QVERIFY(!ownBefore.isEmpty());
    // The default folder's file list, to show that no aside copy appears there.
    const QStringList ownFolder = QDir(QFileInfo(defaultLibrary()).path()).entryList(QDir::Files);

    const QString named = dir.filePath(QStringLiteral("fleet library.sqlite"));
    QVERIFY(CatalogArchive::writeFile(named, QByteArray("pages overwritten\n").repeated(300)));
    const Run find = tool({QStringLiteral("find"), QStringLiteral("--db"), named});
    QCOMPARE(find.exitCode, 2);
    // find does not know the archive, so its hint carries the word ARCHIVE. This takes the command
    // inside the parentheses.
    const QRegularExpressionMatch hint =
        QRegularExpression(QStringLiteral("\\((dravelo-track index ARCHIVE --rebuild[^)]*)\\)")).match(QString::fromLocal8Bit(find.err));
    QVERIFY2(hint.hasMatch(), find.err.constData());
    // The --db path is single-quoted because it contains a space.
    QCOMPARE(hint.captured(1), QStringLiteral("dravelo-track index ARCHIVE --rebuild --db '%1'").arg(named));
    const Run index = tool({QStringLiteral("index"), archive.root(), QStringLiteral("--db"), named});
    QCOMPARE(index.exitCode, 2);
    // index knows the archive, so its hint names both paths, quoted.
    QVERIFY2(index.err.contains(QStringLiteral("(dravelo-track index '%1' --rebuild --db '%2')")
                                    .arg(archive.root(), named)
                                    .toLocal8Bit()),
             index.err.constData());

    // Followed as a user would, through the shell.
    QString command = hint.captured(1);
    // ARCHIVE is replaced by the quoted archive root, as a user would type it.
    command.replace(QStringLiteral("ARCHIVE"), QLatin1Char('\'') + archive.root() + QLatin1Char('\''));
    QVERIFY(command.startsWith(QLatin1String("dravelo-track ")));
    // The program name at the start is replaced by the built tool's path; the rest stays as the
    // hint gave it.
    command.replace(0, int(qstrlen("dravelo-track")), QStringLiteral(DRAVELO_TRACK_TOOL));
    // Run through sh, so the shell itself parses the quoting.
    const Run followed = ToolRun::run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    QVERIFY2(followed.exitCode == 0, followed.err.constData());
    QCOMPARE(tripCount(named), archive.drives().size());
    // The rebuild touched only the named library: the default one and its folder are unchanged.
    QCOMPARE(readAll(defaultLibrary()), ownBefore);
    QCOMPARE(QDir(QFileInfo(defaultLibrary()).path()).entryList(QDir::Files), ownFolder);
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("fleet library.sqlite.damaged-*")}, QDir::Files).size(), 1);

    // Now whole: rebuilt again on purpose, it is kept as replaced.
    const Run again = tool({QStringLiteral("index"), archive.root(), QStringLiteral("--db"), named, QStringLiteral("--rebuild")});
    QVERIFY2(again.exitCode == 0, again.err.constData());
    // A library that was whole is kept aside as .replaced-, and the earlier damaged copy is still
    // the only one of its kind.
    QVERIFY2(again.err.contains(".replaced-"), again.err.constData());
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("fleet library.sqlite.damaged-*")}, QDir::Files).size(), 1);
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("fleet library.sqlite.replaced-*")}, QDir::Files).size(), 1);
    QCOMPARE(tripCount(named), archive.drives().size());

    // Another program's database is no library to rebuild: never moved.
    const QString foreign = dir.filePath(QStringLiteral("recipes.db"));
    QVERIFY(CatalogTest::writeNotALibrary(foreign, QStringLiteral("foreign")));
    const QByteArray recipes = readAll(foreign);
    const Run refused = tool({QStringLiteral("index"), archive.root(), QStringLiteral("--db"), foreign, QStringLiteral("--rebuild")});
    QCOMPARE(refused.exitCode, 2);
    // A foreign database is refused without a hint to rebuild, since rebuilding would move it
    // aside.
    QVERIFY2(refused.err.contains("not a library") && !refused.err.contains("--rebuild"), refused.err.constData());
    QCOMPARE(readAll(foreign), recipes);
    // No aside copy of it exists.
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("recipes.db*")}, QDir::Files), QStringList{QStringLiteral("recipes.db")});
}

// The archive's share not mounted (an empty mount point), or a slip of the
// keyboard: the index refuses, says what to run if the files really are
// gone, and the library finds what it found before.
void tst_IndexFindCommand::folderWithoutTheLibrarysRecordings()
{
    QTemporaryDir dir;
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 59);
    CatalogTest::addDrives(archive, 6, 23);
    const QString db = dir.filePath(QStringLiteral("library.sqlite"));
    QCOMPARE(tool({QStringLiteral("index"), archive.root(), QStringLiteral("--db"), db}).exitCode, 0);
    // Total recordings across the drives, the number the refusal must name.
    int files = 0;
    for (const CatalogArchive::Drive &d : archive.drives())
        files += d.files.size();
    const QStringList find{QStringLiteral("find"), QStringLiteral("--json"), QStringLiteral("--db"), db};
    const QVector<Expected> before = moments(tool(find).out);
    // The default find gives one moment per drive.
    QCOMPARE(before.size(), archive.drives().size());

    const QString mountPoint = dir.filePath(QStringLiteral("mnt"));
    QVERIFY(QDir().mkpath(mountPoint));
    // Run twice, since a refusal must leave the library as it was, so the second run must be
    // refused in the same way.
    for (int run = 0; run < 2; ++run) {
        const Run r = tool({QStringLiteral("index"), mountPoint, QStringLiteral("--db"), db});
        // An empty folder exits 1. The message names the count, the library and the folder, and
        // the --prune-missing command to run if the files really are gone.
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.startsWith(QStringLiteral("dravelo-track: None of the %1 recordings the library %2 holds is under %3")
                                      .arg(files)
                                      .arg(db, mountPoint)
                                      .toLocal8Bit()),
                 r.err.constData());
        QVERIFY2(r.err.contains(QStringLiteral("dravelo-track index %1 --prune-missing --db %2").arg(mountPoint, db).toLocal8Bit()),
                 r.err.constData());
        QCOMPARE(moments(tool(find).out), before);
    }
    const Run camera = tool({QStringLiteral("index"), archive.root(), QStringLiteral("--camera"), QStringLiteral("Dashcam"),
                             QStringLiteral("--db"), db});
    QCOMPARE(camera.exitCode, 0); // a camera the library does not know yet: nothing to lose

    // Following that command marks all recordings missing, after which find returns nothing.
    const Run pruned = tool({QStringLiteral("index"), mountPoint, QStringLiteral("--db"), db, QStringLiteral("--prune-missing")});
    QVERIFY2(pruned.exitCode == 0, pruned.err.constData());
    QVERIFY2(pruned.out.startsWith(QStringLiteral("0 recordings (0 new, 0 changed, %1 missing").arg(files).toUtf8()),
             pruned.out.constData());
    QVERIFY(moments(tool(find).out).isEmpty());
}

// A user's own folder of recordings (no import laid it out, its files at
// its top): indexed as it is, its drives found, the camera named after the
// form of the names.
void tst_IndexFindCommand::folderNoImportLaidOut()
{
    QTemporaryDir dir;
    const QString videos = dir.filePath(QStringLiteral("Videos/Dashcam"));
    // Four files at the folder's top: three MP4 recordings and one JPG.
    for (const char *name : {"2024_0131_101502_001A.MP4", "2024_0131_101602_002A.MP4", "2024_0131_101602_002B.MP4",
                             "2024_0131_101602_002A.JPG"})
        QVERIFY(CatalogArchive::writeFile(videos + QLatin1Char('/') + QLatin1String(name), QByteArray(4096, '\3')));
    const QString db = dir.filePath(QStringLiteral("library.sqlite"));
    const Run r = tool({QStringLiteral("index"), videos, QStringLiteral("--db"), db});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    // The summary shows the three recordings forming one trip, with the JPG counted as a photo.
    QVERIFY2(r.out.startsWith("3 recordings (3 new, 0 changed, 0 missing, 0 dropped); 1 trips (1 written, 0 removed); "
                              "1 photos"),
             r.out.constData());
    const Run found = tool({QStringLiteral("find"), QStringLiteral("--json"), QStringLiteral("--db"), db});
    QCOMPARE(found.exitCode, 0);
    // The first JSON line is read as one drive. The camera is named after the pattern of the file
    // names, and the drive's file is the earliest recording.
    const QJsonObject drive = QJsonDocument::fromJson(found.out.split('\n').first()).object();
    QCOMPARE(drive.value(QStringLiteral("camera")).toString(), QStringLiteral("yyyy_MMdd_HHmmss_MP4"));
    QCOMPARE(drive.value(QStringLiteral("file")).toString(), QStringLiteral("2024_0131_101502_001A.MP4"));
}

QTEST_GUILESS_MAIN(tst_IndexFindCommand)
#include "tst_IndexFindCommand.moc"
