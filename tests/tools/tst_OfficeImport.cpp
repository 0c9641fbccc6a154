// An office's day: two machines import two cameras' cards into one shared
// archive and one library on the server at the same moment, then anyone
// finds the drives of both.
#include "../catalog/CatalogTestSupport.h"
#include "PgTestRole.h"
#include "ToolRun.h"

#include <QtTest>

#include <memory>

class tst_OfficeImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void twoCardsAtOnceIntoOneLibrary();
    void reviewerRefusedBeforeTheFirstByte();

private:
    std::unique_ptr<PgTestServer> m_server;
};

void tst_OfficeImport::initTestCase()
{
    if (!PgTestServer::available())
        QSKIP("no PostgreSQL test server: run through the test command");
    CatalogTest::quiet();
    m_server.reset(new PgTestServer);
}

void tst_OfficeImport::twoCardsAtOnceIntoOneLibrary()
{
    QTemporaryDir dir;
    // Two cards; their tracks are cached by name and size, as an earlier
    // look at them in the player leaves them.
    CatalogArchive::Builder van(dir.filePath(QStringLiteral("van card")), 71);
    CatalogTest::addDrives(van, 8, 13);
    CatalogArchive::Builder taxi(dir.filePath(QStringLiteral("taxi card")), 73);
    CatalogTest::addDrives(taxi, 5, 17);
    const QString archive = dir.filePath(QStringLiteral("shared archive"));
    const QString library = m_server->newDatabase(true);
    QVERIFY(!library.isEmpty());

    QProcess first, second;
    for (auto *p : {&first, &second})
        p->setProcessChannelMode(QProcess::MergedChannels);
    first.start(QStringLiteral(DRAVELO_TRACK_TOOL),
                {QStringLiteral("import"), van.root(), QStringLiteral("--to"), archive, QStringLiteral("--camera"),
                 QStringLiteral("Van"), QStringLiteral("--db"), library});
    second.start(QStringLiteral(DRAVELO_TRACK_TOOL),
                 {QStringLiteral("import"), taxi.root(), QStringLiteral("--to"), archive, QStringLiteral("--camera"),
                  QStringLiteral("Taxi"), QStringLiteral("--db"), library});
    QVERIFY(first.waitForFinished(180000) && second.waitForFinished(180000));
    const QByteArray saidFirst = first.readAll(), saidSecond = second.readAll();
    QVERIFY2(first.exitCode() == 0, saidFirst.constData());
    QVERIFY2(second.exitCode() == 0, saidSecond.constData());

    // The moments as one machine indexing the whole archive into a file of
    // its own finds them.
    const auto moments = [](const QString &db) {
        const ToolRun::Run found = ToolRun::run(QStringLiteral(DRAVELO_TRACK_TOOL),
                                                {QStringLiteral("find"), QStringLiteral("--db"), db, QStringLiteral("--json"),
                                                 QStringLiteral("--limit"), QStringLiteral("0")});
        QStringList lines;
        for (QJsonObject o : found.objects()) {
            o.remove(QStringLiteral("trip")); // numbers of each library's own
            lines << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
        }
        lines.sort();
        return lines;
    };
    const QString alone = dir.filePath(QStringLiteral("alone.sqlite"));
    QCOMPARE(ToolRun::run(QStringLiteral(DRAVELO_TRACK_TOOL), {QStringLiteral("index"), archive, QStringLiteral("--db"), alone})
                 .exitCode,
             0);
    const QStringList office = moments(library);
    QCOMPARE(office, moments(alone));
    int vanMoments = 0, taxiMoments = 0;
    for (const QString &line : office) {
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        (o.value(QStringLiteral("camera")).toString() == QLatin1String("Van") ? vanMoments : taxiMoments)++;
        // Paths below the archive root: any machine finds them below its own mount.
        QVERIFY(QFileInfo::exists(archive + QLatin1Char('/') + o.value(QStringLiteral("file")).toString()));
    }
    QVERIFY(vanMoments > 0 && taxiMoments > 0);
    QCOMPARE(CatalogTest::problems(library), QString());

    // The same card again: nothing copied, nothing twice.
    const ToolRun::Run again = ToolRun::run(QStringLiteral(DRAVELO_TRACK_TOOL),
                                            {QStringLiteral("import"), van.root(), QStringLiteral("--to"), archive,
                                             QStringLiteral("--camera"), QStringLiteral("Van"), QStringLiteral("--db"),
                                             library});
    QCOMPARE(again.exitCode, 0);
    int files = 0;
    for (const CatalogArchive::Drive &d : van.drives())
        files += d.files.size();
    for (const CatalogArchive::Drive &d : taxi.drives())
        files += d.files.size();
    QCOMPARE(CatalogTest::RawConnection(library).value(QStringLiteral("SELECT count(*) FROM files")).toInt(), files);
}

// A reviewer's account names the office's library for an import: refused
// before a byte of the card is copied, and said why; the library keeps
// what it had.
void tst_OfficeImport::reviewerRefusedBeforeTheFirstByte()
{
    QTemporaryDir dir;
    CatalogArchive::Builder office(dir.filePath(QStringLiteral("office archive")), 79);
    CatalogTest::addDrives(office, 2, 29);
    const QString library = m_server->newDatabase();
    QVERIFY(!library.isEmpty());
    QVERIFY(PgTestRole::readyForLibrary(*m_server, library));
    QVERIFY(LuCatalogIndexer(library, office.root()).run().ok);
    PgTestRole reviewer(*m_server, library, PgTestRole::Reads);
    QVERIFY(reviewer.ok());
    QVERIFY(reviewer.usePassword());

    CatalogArchive::Builder card(dir.filePath(QStringLiteral("card")), 83);
    CatalogTest::addDrives(card, 3, 31);
    const QString archive = dir.filePath(QStringLiteral("archive"));
    for (const bool json : {false, true}) {
        QStringList arguments{QStringLiteral("import"), card.root(), QStringLiteral("--to"), archive,
                              QStringLiteral("--db"), reviewer.connection()};
        if (json)
            arguments << QStringLiteral("--json");
        const ToolRun::Run r = ToolRun::run(QStringLiteral(DRAVELO_TRACK_TOOL), arguments);
        QCOMPARE(r.exitCode, 3);
        QVERIFY2(r.err.contains("may only read the library") && r.err.contains("Nothing was copied."), r.err.constData());
        QVERIFY2(!r.err.contains(" files in "), r.err.constData());
        if (json) {
            QCOMPARE(r.objects().size(), 1);
            QCOMPARE(r.objects().first().value(QStringLiteral("status")).toString(), QStringLiteral("library-refused"));
        }
        QVERIFY(!QFileInfo::exists(archive));
    }
    const int trips = office.drives().size();
    QCOMPARE(CatalogTest::RawConnection(library).value(QStringLiteral("SELECT count(*) FROM trips")).toInt(), trips);
}

QTEST_GUILESS_MAIN(tst_OfficeImport)
#include "tst_OfficeImport.moc"
