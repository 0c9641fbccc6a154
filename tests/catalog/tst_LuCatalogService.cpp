// The library as the window uses it: questions and the index on threads of
// their own, answers as signals, a damaged library rebuilt from the archive,
// and the files of a drive found again on this machine.
#include "CatalogTestSupport.h"
#include "LuCatalogDatabase.h"
#include "LuCatalogService.h"

#include <QSignalSpy>
#include <QtTest>

class tst_LuCatalogService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { CatalogTest::quiet(); }
    void indexThenAsk();
    void questionsWhileIndexing();
    void damagedLibraryIsRebuilt();
};

namespace {
constexpr int kWait = 60000;

LuCatalogIndexer::Result indexed(LuCatalogService &service, const QString &root, bool rebuild = false)
{
    QSignalSpy done(&service, &LuCatalogService::indexed);
    if (rebuild)
        service.rebuild(root);
    else
        service.index(root);
    if (!done.wait(kWait))
        return {};
    return done.first().first().value<LuCatalogIndexer::Result>();
}
}

void tst_LuCatalogService::indexThenAsk()
{
    QTemporaryDir dir;
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 41);
    archive.addDrive(QStringLiteral("Front"), CatalogTest::day(2026, 3, 1, 8), 3, 48.1, 11.5, 0, 3600);
    archive.addDrive(QStringLiteral("Front"), CatalogTest::day(2026, 3, 2, 17), 2, 48.2, 11.5, 90, 3600,
                     {QStringLiteral("braking")});
    LuCatalogService service(dir.filePath(QStringLiteral("library.sqlite")));

    QSignalSpy opened(&service, &LuCatalogService::opened);
    service.open();
    QVERIFY(opened.wait(kWait));
    QCOMPARE(opened.first().at(0).toBool(), true);

    QSignalSpy progress(&service, &LuCatalogService::indexProgress);
    const LuCatalogIndexer::Result result = indexed(service, archive.root());
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.trips, 2);
    QVERIFY(!progress.isEmpty());
    QVERIFY(!service.indexing());

    // Answers carry the number of their question: only the last one counts.
    QSignalSpy drives(&service, &LuCatalogService::drivesAnswered);
    service.askDrives({});
    const int last = service.askDrives({});
    QTRY_COMPARE_WITH_TIMEOUT(drives.size(), 2, kWait);
    QCOMPARE(drives.last().at(0).toInt(), last);
    const auto days = drives.last().at(1).value<QVector<LuCatalogQuery::Day>>();
    QCOMPARE(days.size(), 2);
    QCOMPARE(days.first().date, QDate(2026, 3, 2)); // newest first
    QCOMPARE(days.first().drives.first().events, 1);

    // A drive's files are paths on this machine, in the trip's order.
    QSignalSpy files(&service, &LuCatalogService::tripFilesAnswered);
    const int asked = service.askTripFiles(days.last().drives.first().tripId);
    QVERIFY(files.wait(kWait));
    QCOMPARE(files.first().at(0).toInt(), asked);
    const QStringList paths = files.first().at(2).toStringList();
    QStringList expected;
    for (const CatalogArchive::File &f : archive.drives().first().files)
        expected << QDir(archive.root()).filePath(f.relative);
    QCOMPARE(paths, expected);

    QSignalSpy near(&service, &LuCatalogService::nearAnswered);
    const CatalogArchive::Point &p = archive.drives().at(1).points.at(30);
    service.askNear({p.latitude, p.longitude, 50.0}, {});
    QVERIFY(near.wait(kWait));
    const auto moments = near.first().at(1).value<QVector<LuCatalogQuery::Moment>>();
    QCOMPARE(moments.size(), 1);
    QCOMPARE(moments.first().tripId, days.first().drives.first().tripId);
}

void tst_LuCatalogService::questionsWhileIndexing()
{
    QTemporaryDir dir;
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 43);
    CatalogTest::addDrives(archive, 40, 6);
    LuCatalogService service(dir.filePath(QStringLiteral("library.sqlite")));
    QSignalSpy done(&service, &LuCatalogService::indexed);
    QSignalSpy drives(&service, &LuCatalogService::drivesAnswered);
    QSignalSpy failed(&service, &LuCatalogService::questionFailed);
    service.index(archive.root());
    // A second index asked while one runs follows it, once.
    service.index(archive.root());
    // Questions are answered while the index writes: never "locked".
    for (int i = 0; i < 5; ++i)
        service.askDrives({});
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 2, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(drives.size(), 5, kWait);
    QVERIFY(failed.isEmpty());
    const auto second = done.at(1).first().value<LuCatalogIndexer::Result>();
    QVERIFY(second.ok);
    QCOMPARE(second.added, 0);
}

void tst_LuCatalogService::damagedLibraryIsRebuilt()
{
    QTemporaryDir dir;
    CatalogArchive::Builder archive(dir.filePath(QStringLiteral("archive")), 47);
    archive.addDrive(QStringLiteral("Rear"), CatalogTest::day(2026, 4, 1, 9), 2, 48.3, 11.5, 180, 3600);
    const QString path = dir.filePath(QStringLiteral("library.sqlite"));
    QVERIFY(CatalogArchive::writeFile(path, QByteArray("this is no database at all").repeated(200)));

    LuCatalogService service(path);
    QSignalSpy opened(&service, &LuCatalogService::opened);
    service.open();
    QVERIFY(opened.wait(kWait));
    QCOMPARE(opened.first().at(0).toBool(), false);
    QVERIFY(!opened.first().at(1).toString().isEmpty());
    QCOMPARE(opened.first().at(2).toBool(), true);

    QSignalSpy failed(&service, &LuCatalogService::questionFailed);
    service.askDrives({});
    QVERIFY(failed.wait(kWait));
    QCOMPARE(failed.first().at(2).toBool(), true);

    const LuCatalogIndexer::Result result = indexed(service, archive.root(), true);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.trips, 1);
    QSignalSpy drives(&service, &LuCatalogService::drivesAnswered);
    service.askDrives({});
    QVERIFY(drives.wait(kWait));
    QCOMPARE(drives.first().at(1).value<QVector<LuCatalogQuery::Day>>().size(), 1);
    // The damaged file stays beside the new library, for whoever wants it.
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("library*")}, QDir::Files).size() > 1, true);
}

QTEST_GUILESS_MAIN(tst_LuCatalogService)
#include "tst_LuCatalogService.moc"
