// rename-camera run as a user runs it, on an archive the import laid out by
// the names' form and a library indexed from it: the folder takes a name a
// person reads, the log and the library follow (check finds nothing
// missing, find answers under the new name), the next import of the card
// goes there; wrong usage and refusals change nothing; and a rename killed
// after its folder moved is finished by whichever command comes next.
#include "../archive/CardFixture.h"
#include "../catalog/CatalogTestSupport.h"
#include "LuCameraRename.h"
#include "LuImportLog.h"
#include "ToolRun.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {
using ToolRun::Run;

Run tool(const QStringList &arguments)
{
    return ToolRun::run(QStringLiteral(DRAVELO_TRACK_TOOL), arguments);
}

const QString kForm = QStringLiteral("yyyy_MMdd_HHmmss_MP4");
}

class tst_RenameCameraCommand : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_card;

    // An archive of the card, laid out by the names' form, indexed.
    void makeArchive(const QString &archive, const QString &db)
    {
        const Run imported = tool({QStringLiteral("import"), m_card, QStringLiteral("--to"), archive,
                                   QStringLiteral("--db"), db});
        QVERIFY2(imported.exitCode == 0, imported.err.constData());
        QVERIFY(QFileInfo(archive + QLatin1Char('/') + kForm).isDir());
    }

    // A rename to "Family car" stopped where a kill after the folder's move
    // would leave it.
    void stopAfterTheMove(const QString &archive, const QString &db)
    {
        LuCameraRename killed(archive, db);
        killed.setStepHook([](LuCameraRename::Step s) { return s != LuCameraRename::FolderMoved; });
        QVERIFY(!killed.rename(kForm, QStringLiteral("Family car")).ok);
        QVERIFY(LuCameraRename::pending(archive));
    }

    void verifyRenamed(const QString &archive, const QString &db, const QString &folder)
    {
        QVERIFY(!QFileInfo::exists(archive + QLatin1Char('/') + kForm));
        QCOMPARE(Card::filesUnder(archive + QLatin1Char('/') + folder).size(), 4);
        for (const LuImportLog::Entry &e : LuImportLog::read(archive))
            QVERIFY2(e.path.startsWith(folder + QLatin1Char('/')), qPrintable(e.path));
        const Run check = tool({QStringLiteral("check"), archive, QStringLiteral("--json")});
        QVERIFY2(check.exitCode == 0, check.err.constData());
        const Run found = tool({QStringLiteral("find"), QStringLiteral("--db"), db, QStringLiteral("--camera"), folder,
                                QStringLiteral("--json")});
        QVERIFY2(found.exitCode == 0, found.err.constData());
        QVERIFY2(found.out.contains(folder.toUtf8()), found.out.constData());
        QVERIFY(!found.out.contains(kForm.toUtf8()));
    }

private slots:
    void initTestCase()
    {
        CatalogTest::quiet();
        m_card = m_dir.filePath(QStringLiteral("card"));
        quint32 seed = 0;
        for (const char *f : {"DCIM/Movie/2026_0301_080000_0001F.MP4", "DCIM/Movie/2026_0301_080100_0002F.MP4",
                              "DCIM/Event/2026_0301_170000_0003F.MP4", "DCIM/Photo/2026_0301_080030_0004.JPG"})
        {
            ++seed;
            QVERIFY(Card::write(m_card, QLatin1String(f), Card::randomBytes(3000 + int(seed), seed)));
        }
    }

    void renamed()
    {
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("archive"));
        const QString db = dir.filePath(QStringLiteral("library.sqlite"));
        makeArchive(archive, db);
        const Run r = tool({QStringLiteral("rename-camera"), archive, kForm, QStringLiteral("Family car"),
                            QStringLiteral("--db"), db});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QVERIFY(r.err.contains("renamed Family car"));
        verifyRenamed(archive, db, QStringLiteral("Family car"));

        // The same card again, named by hand this time and remembered by
        // nothing but the folder its files are in: nothing copied twice.
        const Run again = tool({QStringLiteral("import"), m_card, QStringLiteral("--to"), archive, QStringLiteral("--camera"),
                                QStringLiteral("Family car"), QStringLiteral("--json")});
        QVERIFY2(again.exitCode == 0, again.err.constData());
        const QJsonObject summary = again.objects().last();
        QCOMPARE(summary.value(QStringLiteral("copied")).toInt(), 0);
        QCOMPARE(summary.value(QStringLiteral("alreadyThere")).toInt(), 4);
        QCOMPARE(summary.value(QStringLiteral("cameras")).toArray().first().toObject().value(QStringLiteral("reason")).toString(),
                 QStringLiteral("given"));
    }

    // Each refused with its exit status, the archive and library as they were.
    void refused_data()
    {
        QTest::addColumn<QStringList>("arguments"); // after ARCHIVE where "A" stands
        QTest::addColumn<int>("exitCode");
        QTest::newRow("no new name") << QStringList{"A", kForm} << 2;
        QTest::newRow("one too many") << QStringList{"A", kForm, "x", "y"} << 2;
        QTest::newRow("no such folder") << QStringList{"A", "Nothing", "x"} << 2;
        QTest::newRow("a path for a folder") << QStringList{"A", "../archive", "x"} << 2;
        QTest::newRow("a name of nothing") << QStringList{"A", kForm, "..."} << 2;
        QTest::newRow("a folder that is there") << QStringList{"A", kForm, "Taken"} << 2;
        QTest::newRow("no archive") << QStringList{"/nonexistent/archive", kForm, "x"} << 2;
        QTest::newRow("an unknown option") << QStringList{"A", kForm, "x", "--force"} << 2;
    }
    void refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("archive"));
        const QString db = dir.filePath(QStringLiteral("library.sqlite"));
        makeArchive(archive, db);
        QVERIFY(QDir().mkpath(archive + QStringLiteral("/Taken")));
        const QByteArray log = Card::read(LuImportLog::pathIn(archive));
        arguments.replaceInStrings(QRegularExpression(QStringLiteral("^A$")), archive);
        const Run r = tool(QStringList{QStringLiteral("rename-camera")} + arguments + QStringList{QStringLiteral("--db"), db});
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY(!r.err.isEmpty());
        QVERIFY(QFileInfo(archive + QLatin1Char('/') + kForm).isDir());
        QVERIFY(!LuCameraRename::pending(archive));
        QCOMPARE(Card::read(LuImportLog::pathIn(archive)), log);
    }

    // Stopped after the folder moved, as a kill would leave it: each
    // archive command finishes it first, and says so.
    void finishedByTheNextCommand_data()
    {
        QTest::addColumn<QStringList>("command"); // "A" for the archive
        QTest::newRow("check") << QStringList{"check", "A"};
        QTest::newRow("index") << QStringList{"index", "A", "--db", "D"};
        QTest::newRow("import") << QStringList{"import", "C", "--to", "A"};
        QTest::newRow("prune, dry run") << QStringList{"prune", "A", "--keep-days", "100000", "--dry-run", "--db", "D"};
        QTest::newRow("another rename") << QStringList{"rename-camera", "A", "Family car", "Car", "--db", "D"};
    }
    void finishedByTheNextCommand()
    {
        QFETCH(QStringList, command);
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("archive"));
        const QString db = dir.filePath(QStringLiteral("library.sqlite"));
        makeArchive(archive, db);
        stopAfterTheMove(archive, db);
        QVERIFY(LuCameraRename::pending(archive));

        command.replaceInStrings(QRegularExpression(QStringLiteral("^A$")), archive);
        command.replaceInStrings(QRegularExpression(QStringLiteral("^D$")), db);
        command.replaceInStrings(QRegularExpression(QStringLiteral("^C$")), m_card);
        const Run r = tool(command);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QVERIFY2(r.err.contains("interrupted rename of the camera folder"), r.err.constData());
        QVERIFY(!LuCameraRename::pending(archive));
        verifyRenamed(archive, db, command.first() == QLatin1String("rename-camera") ? QStringLiteral("Car")
                                                                                     : QStringLiteral("Family car"));
    }

    // Killed after the folder moved, its library a server away: a check of
    // the archive goes on (the archive is whole under the new name) and
    // says the library waits; once the server is back, the next command
    // brings it along.
    void libraryAwayWaits()
    {
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("archive"));
        const QString db = dir.filePath(QStringLiteral("library.sqlite"));
        makeArchive(archive, db);
        stopAfterTheMove(archive, db);
        const QString journal = archive + QLatin1Char('/') + LuCameraRename::journalName();
        const QByteArray written = Card::read(journal);
        QJsonObject o = QJsonDocument::fromJson(written).object();
        o.insert(QStringLiteral("library"), QStringLiteral("postgresql://127.0.0.1:1/away"));
        QVERIFY(Card::write(archive, LuCameraRename::journalName(), QJsonDocument(o).toJson()));

        const Run check = tool({QStringLiteral("check"), archive});
        QVERIFY2(check.exitCode == 0, check.err.constData());
        QVERIFY2(check.err.contains("brought along the next time"), check.err.constData());
        QVERIFY(LuCameraRename::pending(archive));
        const Run rename = tool({QStringLiteral("rename-camera"), archive, QStringLiteral("Family car"), QStringLiteral("Car"),
                                 QStringLiteral("--db"), db});
        QCOMPARE(rename.exitCode, 3);
        QVERIFY(QFileInfo(archive + QStringLiteral("/Family car")).isDir());

        QVERIFY(Card::write(archive, LuCameraRename::journalName(), written));
        const Run index = tool({QStringLiteral("index"), archive, QStringLiteral("--db"), db});
        QVERIFY2(index.exitCode == 0, index.err.constData());
        QVERIFY(!LuCameraRename::pending(archive));
        verifyRenamed(archive, db, QStringLiteral("Family car"));
    }
};

QTEST_GUILESS_MAIN(tst_RenameCameraCommand)
#include "tst_RenameCameraCommand.moc"
