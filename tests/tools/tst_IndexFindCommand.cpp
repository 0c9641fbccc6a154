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

Run tool(const QStringList &arguments)
{
    return ToolRun::run(QStringLiteral(DRAVELO_TRACK_TOOL), arguments);
}

QVector<Expected> moments(const QByteArray &jsonLines)
{
    QVector<Expected> out;
    for (const QByteArray &line : jsonLines.split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        out.append({o.value(QStringLiteral("file")).toString(), o.value(QStringLiteral("second")).toInt()});
    }
    std::sort(out.begin(), out.end());
    return out;
}

QString defaultLibrary()
{
    return QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/ZEPU/Dravelo Player/library.sqlite");
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int tripCount(const QString &path)
{
    CatalogTest::RawConnection raw(path);
    return raw.value(QStringLiteral("SELECT count(*) FROM trips")).toInt();
}
}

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

private:
    QTemporaryDir m_dir;
    std::unique_ptr<CatalogArchive::Builder> m_archive;
};

void tst_IndexFindCommand::initTestCase()
{
    CatalogTest::quiet();
    QVERIFY(QFileInfo::exists(QStringLiteral(DRAVELO_TRACK_TOOL)));
    QVERIFY2(qEnvironmentVariableIsSet("DRAVELO_TEST_ROOT"), "run through run-isolated.sh: the default library is the user's");
    m_archive.reset(new CatalogArchive::Builder(m_dir.filePath(QStringLiteral("archive")), 17));
    CatalogTest::addDrives(*m_archive, 24, 3);
}

void tst_IndexFindCommand::indexThenFind()
{
    const Run index = tool({QStringLiteral("index"), m_archive->root()});
    QVERIFY2(index.exitCode == 0, index.err.constData());
    QVERIFY2(index.out.contains(QByteArray::number(m_archive->drives().size()) + " trips"), index.out.constData());
    QVERIFY(QFileInfo::exists(defaultLibrary()));

    // By place: each drive once, at its closest passing.
    const CatalogArchive::Point &p = m_archive->drives()[3].points[40];
    const Run near = tool({QStringLiteral("find"), QStringLiteral("--near"),
                           QStringLiteral("%1,%2").arg(p.latitude, 0, 'f', 7).arg(p.longitude, 0, 'f', 7),
                           QStringLiteral("--radius"), QStringLiteral("800"), QStringLiteral("--json")});
    QCOMPARE(near.exitCode, 0);
    const QVector<Expected> nearest = CatalogArchive::nearest(m_archive->drives(), QString::number(p.latitude, 'f', 7).toDouble(),
                                                              QString::number(p.longitude, 'f', 7).toDouble(), 800);
    QVERIFY(nearest.size() > 1);
    QCOMPARE(moments(near.out), nearest);

    // By event and time: the days are the recorder's.
    const Run braking = tool({QStringLiteral("find"), QStringLiteral("--event"), QStringLiteral("braking"),
                              QStringLiteral("--from"), QStringLiteral("2026-03-02"), QStringLiteral("--to"),
                              QStringLiteral("2026-03-04"), QStringLiteral("--json")});
    QCOMPARE(braking.exitCode, 0);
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
    QCOMPARE(lines.size(), expected.size());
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
    QTest::newRow("a file for find") << args("find|archive") << "find takes options only";
    QTest::newRow("a value missing") << args("find|--db") << "--db needs a value";
    QTest::newRow("no library there") << args("find|--db|/nonexistent/library.sqlite") << "There is no library";
    QTest::newRow("no archive") << args("index") << "index needs one archive folder";
    QTest::newRow("no such folder") << args("index|/nonexistent/archive") << "is no folder";
    QTest::newRow("an unknown option") << args("index|.|--fast") << "unknown option --fast";
}

void tst_IndexFindCommand::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, says);
    const Run r = tool(arguments);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(says.toUtf8()), r.err.constData());
    QVERIFY(r.out.isEmpty());
}

void tst_IndexFindCommand::twoProcessesOnOneLibrary()
{
    QTemporaryDir dir;
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 41);
    CatalogTest::addDrives(archive, 120, 5);
    const QString db = dir.filePath(QStringLiteral("shared.sqlite"));

    // Two indexes of one archive into one library, and finds while they run.
    QProcess first, second;
    for (QProcess *p : {&first, &second})
        p->start(QStringLiteral(DRAVELO_TRACK_TOOL),
                 {QStringLiteral("index"), archive.root(), QStringLiteral("--db"), db});
    int finds = 0;
    QByteArray findErrors;
    while (first.state() != QProcess::NotRunning || second.state() != QProcess::NotRunning) {
        if (!QFileInfo::exists(db)) {
            QTest::qWait(5);
            continue;
        }
        const Run f = tool({QStringLiteral("find"), QStringLiteral("--db"), db, QStringLiteral("--near"),
                            QStringLiteral("48.137,11.575"), QStringLiteral("--radius"), QStringLiteral("2000")});
        ++finds;
        if (f.exitCode != 0)
            findErrors += f.err;
        first.waitForFinished(0);
        second.waitForFinished(0);
    }
    QVERIFY(finds > 0);
    QVERIFY2(findErrors.isEmpty(), findErrors.constData());
    for (QProcess *p : {&first, &second}) {
        const QByteArray err = p->readAllStandardError();
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, err.constData());
        QVERIFY2(!err.contains("locked"), err.constData());
    }
    QCOMPARE(CatalogTest::problems(db), QString());
    QCOMPARE(tripCount(db), archive.drives().size());

    // Both agree with one index alone.
    const QString alone = dir.filePath(QStringLiteral("alone.sqlite"));
    QCOMPARE(tool({QStringLiteral("index"), archive.root(), QStringLiteral("--db"), alone}).exitCode, 0);
    const QStringList near{QStringLiteral("find"), QStringLiteral("--near"), QStringLiteral("48.15,11.54"),
                           QStringLiteral("--radius"), QStringLiteral("3000"), QStringLiteral("--json"), QStringLiteral("--db")};
    QCOMPARE(moments(tool(near + QStringList{db}).out), moments(tool(near + QStringList{alone}).out));
}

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
    while (index.state() == QProcess::Running && trips == 0) {
        QTest::qWait(10);
        if (QFileInfo::exists(db))
            trips = tripCount(db);
    }
    const bool killedHalfway = index.state() == QProcess::Running;
    ::kill(pid_t(index.processId()), signal);
    index.waitForFinished();
    if (!killedHalfway)
        QSKIP("the index finished before it could be stopped: no half-done library to look at");
    QCOMPARE(index.exitStatus() == QProcess::NormalExit ? index.exitCode() : -1, exitCode);
    if (signal == SIGINT)
        QVERIFY(index.readAllStandardError().contains("index stopped; what was indexed is kept"));
    QVERIFY(trips < archive.drives().size());
    QVERIFY(tripCount(db) < archive.drives().size());
    QCOMPARE(CatalogTest::problems(db), QString());

    const Run again = tool({QStringLiteral("index"), archive.root(), QStringLiteral("--db"), db});
    QVERIFY2(again.exitCode == 0, again.err.constData());
    QCOMPARE(CatalogTest::problems(db), QString());
    QCOMPARE(tripCount(db), archive.drives().size());
    const QStringList find{QStringLiteral("find"), QStringLiteral("--json"), QStringLiteral("--db"), db};
    QCOMPARE(moments(tool(find).out), CatalogArchive::inRange(archive.drives(), {}, {}));
}

void tst_IndexFindCommand::damagedAndNewerLibraries()
{
    QTemporaryDir dir;
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 47);
    CatalogTest::addDrives(archive, 3, 9);
    const QString db = dir.filePath(QStringLiteral("library.sqlite"));
    QVERIFY(CatalogArchive::writeFile(db, QByteArray("not a library at all\n").repeated(300)));

    const Run find = tool({QStringLiteral("find"), QStringLiteral("--db"), db});
    QCOMPARE(find.exitCode, 2);
    QVERIFY2(find.err.contains("is damaged") && find.err.contains("--rebuild"), find.err.constData());
    const Run index = tool({QStringLiteral("index"), archive.root(), QStringLiteral("--db"), db});
    QCOMPARE(index.exitCode, 2);
    QVERIFY(index.err.contains("--rebuild"));

    const Run rebuild = tool({QStringLiteral("index"), archive.root(), QStringLiteral("--db"), db, QStringLiteral("--rebuild")});
    QVERIFY2(rebuild.exitCode == 0, rebuild.err.constData());
    QVERIFY2(rebuild.err.contains("the old library is kept as"), rebuild.err.constData());
    QCOMPARE(tripCount(db), archive.drives().size());
    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("library.sqlite.damaged-*")});
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readAll(dir.filePath(aside.first())), QByteArray("not a library at all\n").repeated(300));

    // A newer build's library: refused by both, left as it was.
    {
        CatalogTest::RawConnection raw(db);
        QVERIFY(raw.exec(QStringLiteral("PRAGMA journal_mode = DELETE")));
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
    QCOMPARE(readAll(db), before);
}

QTEST_GUILESS_MAIN(tst_IndexFindCommand)
#include "tst_IndexFindCommand.moc"
