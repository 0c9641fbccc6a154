// The archive's check against what becomes of files after their import (a
// changed byte, a cut, a deletion, another recording in a file's place),
// stopped half-way and run again, limited to later imports, and the marks
// its findings put on the library's drives.
#include "CheckFixture.h"
#include "LuArchiveCheck.h"
#include "LuArchiveImport.h"
#include "LuCheckMarks.h"
#include "LuImportLog.h"
#include "LuRecordingName.h"

#include <QStandardPaths>
#include <QtTest>

namespace {
constexpr int kSize = 200 * 1024;

struct Outcome {
    LuArchiveCheck::Status status = LuArchiveCheck::Complete;
    LuArchiveCheck::Summary summary;
    QMap<QString, LuArchiveCheck::FileReport> files; // by path
    QStringList order;
    bool resumed = false;
};

// Runs a check; with `stopAfter`, cancels it once that many files were
// reported.
Outcome check(const QString &archive, int stopAfter = -1, bool restart = false, const QDateTime &since = {})
{
    LuArchiveCheck::Request request;
    request.archive = archive;
    request.restart = restart;
    request.since = since;
    LuArchiveCheck job(request);
    Outcome o;
    QObject::connect(&job, &LuArchiveCheck::fileDone, [&](const LuArchiveCheck::FileReport &r) {
        o.files.insert(r.path, r);
        o.order << r.path;
        if (o.order.size() == stopAfter)
            job.cancel();
    });
    job.run();
    o.status = job.status();
    o.summary = job.summary();
    o.resumed = job.resumed();
    return o;
}

bool import(const QString &card, const QString &archive)
{
    LuArchiveImport::Request request;
    request.sources = QStringList{card};
    request.archive = archive;
    LuArchiveImport job(request);
    job.run();
    return job.status() == LuArchiveImport::Ok;
}
}

class tst_LuArchiveCheck : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_archives = 0;

    // A card of `files` recordings imported into an archive of its own.
    QString importedArchive(int files, QString *cardOut = nullptr)
    {
        const QString name = QString::number(++m_archives);
        const QString card = m_dir.filePath(QStringLiteral("card") + name);
        const QString archive = m_dir.filePath(QStringLiteral("archive") + name);
        if (!CheckFixture::makeCard(card, files, kSize) || !import(card, archive))
            return QString();
        if (cardOut)
            *cardOut = card;
        return archive;
    }

private slots:
    void findsWhatBecameOfAFile_data() { CheckFixture::addRows(); }
    void findsWhatBecameOfAFile()
    {
        QFETCH(int, damage);
        QFETCH(QString, finding);
        constexpr int files = 6;
        const QString archive = importedArchive(files);
        QVERIFY(!archive.isEmpty());
        const QString hit = CheckFixture::apply(CheckFixture::Damage(damage), archive, 1, files);
        QVERIFY(!hit.isEmpty());

        const Outcome o = check(archive);
        QCOMPARE(o.status, LuArchiveCheck::Complete);
        QVERIFY(o.files.contains(hit));
        QCOMPARE(QLatin1String(LuCheckState::nameOf(o.files.value(hit).finding)), finding);
        if (finding != QLatin1String("ok"))
            QVERIFY(!o.files.value(hit).message.isEmpty());
        for (int i = 0; i < files; ++i) {
            const QString path = CheckFixture::archivedName(i);
            if (path != hit)
                QCOMPARE(int(o.files.value(path).finding), int(LuCheckState::Ok));
        }
        const LuArchiveCheck::Summary &s = o.summary;
        QCOMPARE(s.files, o.files.size());
        QCOMPARE(s.ok + s.damaged + s.missing + s.unreadable + s.notImported, s.files);
        QCOMPARE(s.damaged, finding == QLatin1String("damaged") ? 1 : 0);
        QCOMPARE(s.missing, finding == QLatin1String("missing") ? 1 : 0);
        QCOMPARE(s.notImported, finding == QLatin1String("not-imported") ? 1 : 0);

        // What the window marks: the damaged and missing files, and only them.
        const QVector<LuCheckMarks::Mark> marks = LuCheckMarks::read(archive);
        const bool marked = finding == QLatin1String("damaged") || finding == QLatin1String("missing");
        QCOMPARE(marks.size(), marked ? 1 : 0);
        if (marked) {
            QCOMPARE(marks.first().path, hit);
            QCOMPARE(QLatin1String(LuCheckState::nameOf(marks.first().finding)), finding);
        }
    }

    // Stopped half-way, the next check reads only the files it had not
    // reached (and one that changed since), and reports the whole archive,
    // the damage found before the stop included. A complete check then
    // starts a new pass; `restart` starts over at once.
    void stoppedHalfWayGoesOnWithTheRest()
    {
        constexpr int files = 20;
        const QString archive = importedArchive(files);
        QVERIFY(!archive.isEmpty());
        const QString early = CheckFixture::apply(CheckFixture::ByteChanged, archive, 3, files);
        const QString late = CheckFixture::apply(CheckFixture::Deleted, archive, 16, files);
        QVERIFY(!early.isEmpty() && !late.isEmpty());

        const Outcome first = check(archive, 10);
        QCOMPARE(first.status, LuArchiveCheck::Cancelled);
        QCOMPARE(first.summary.files, 10);
        QCOMPARE(first.summary.remaining, files - 10);
        QCOMPARE(first.order.first(), CheckFixture::archivedName(0));
        QCOMPARE(int(first.files.value(early).finding), int(LuCheckState::Damaged));

        // A file checked before the stop changes its time: read again.
        QVERIFY(!CheckFixture::apply(CheckFixture::Touched, archive, 0, files).isEmpty());

        const Outcome second = check(archive);
        QCOMPARE(second.status, LuArchiveCheck::Complete);
        QVERIFY(second.resumed);
        QCOMPARE(second.summary.files, files);
        QCOMPARE(second.summary.resumed, 9);
        QCOMPARE(second.summary.damaged, 1);
        QCOMPARE(second.summary.missing, 1);
        QCOMPARE(second.summary.ok, files - 2);
        QVERIFY(second.files.value(early).resumed);
        QCOMPARE(int(second.files.value(early).finding), int(LuCheckState::Damaged));
        QVERIFY(!second.files.value(CheckFixture::archivedName(0)).resumed);
        // Read: file 0 again, and files 10 to 19 but the deleted one.
        QCOMPARE(second.summary.bytesRead, qint64(kSize) * 10);

        const Outcome third = check(archive);
        QVERIFY(!third.resumed);
        QCOMPARE(third.summary.resumed, 0);
        QCOMPARE(third.summary.bytesRead, qint64(kSize) * (files - 1));
        QCOMPARE(third.summary.damaged, 1);

        QCOMPARE(check(archive, 5).status, LuArchiveCheck::Cancelled);
        const Outcome over = check(archive, -1, true);
        QVERIFY(!over.resumed);
        QCOMPARE(over.summary.resumed, 0);
        QCOMPARE(over.summary.bytesRead, qint64(kSize) * (files - 1));
    }

    // --since: the files imported from then on, nothing else; a stopped
    // check of another kind is not gone on with.
    void sinceTakesOnlyLaterImports()
    {
        const QString archive = m_dir.filePath(QStringLiteral("since-archive"));
        const QDateTime january(QDate(2026, 1, 10), QTime(9, 0), Qt::UTC);
        const QDateTime february(QDate(2026, 2, 10), QTime(9, 0), Qt::UTC);
        {
            LuImportLog log(archive);
            for (int i = 0; i < 8; ++i) {
                const QString path = CheckFixture::archivedName(i);
                QVERIFY(Card::write(archive, path, Card::randomBytes(kSize, quint32(i + 50))));
                const QFileInfo info(archive + QLatin1Char('/') + path);
                QVERIFY(log.append({path, info.size(), info.lastModified().toMSecsSinceEpoch(),
                                    Card::sha256(info.filePath()), false, path, i < 4 ? january : february}));
            }
        }
        QVERIFY(Card::write(archive, QStringLiteral("notes/trip.txt"), "by hand"));
        QVERIFY(!CheckFixture::apply(CheckFixture::Truncated, archive, 1, 8).isEmpty());
        QVERIFY(!CheckFixture::apply(CheckFixture::ByteChanged, archive, 6, 8).isEmpty());

        const QDateTime since(QDate(2026, 2, 1), QTime(0, 0), Qt::UTC);
        // Stopped without --since: not gone on with by a check since a date.
        QCOMPARE(check(archive, 2).status, LuArchiveCheck::Cancelled);
        const Outcome o = check(archive, -1, false, since);
        QVERIFY(!o.resumed);
        QCOMPARE(o.summary.files, 4);
        for (int i = 4; i < 8; ++i)
            QVERIFY(o.files.contains(CheckFixture::archivedName(i)));
        QCOMPARE(o.summary.damaged, 1);
        QCOMPARE(int(o.files.value(CheckFixture::archivedName(6)).finding), int(LuCheckState::Damaged));
        QCOMPARE(o.summary.notImported, 0);
        QCOMPARE(o.summary.bytesRead, qint64(kSize) * 4);

        const Outcome all = check(archive);
        QCOMPARE(all.summary.files, 9);
        QCOMPARE(all.summary.damaged, 2);
        QCOMPARE(all.summary.notImported, 1);
        QCOMPARE(int(all.files.value(QStringLiteral("notes/trip.txt")).finding), int(LuCheckState::NotImported));
    }

    // An evidence export made beside a drive's recordings (the export's
    // own default) is the player's, not a stranger's; a folder of files
    // copied in by hand is.
    void evidenceExportsAreNoStrangers()
    {
        const QString archive = importedArchive(2);
        QVERIFY(!archive.isEmpty());
        const QString evidence = QStringLiteral("yyyy_MMdd_HHmmss_MP4/2024/01/31/20240131_100000_evidence");
        QVERIFY(Card::write(archive, evidence + QStringLiteral("/manifest.json"),
                            R"({"format":"dravelo-evidence-manifest","formatVersion":1})"));
        QVERIFY(Card::write(archive, evidence + QStringLiteral("/front.mp4"), Card::randomBytes(3000, 5)));
        QVERIFY(Card::write(archive, QStringLiteral("by hand/2024_0131_110000_001A.MP4"), Card::randomBytes(3000, 6)));
        const Outcome o = check(archive);
        QCOMPARE(o.summary.notImported, 1);
        QCOMPARE(int(o.files.value(QStringLiteral("by hand/2024_0131_110000_001A.MP4")).finding),
                 int(LuCheckState::NotImported));
        QCOMPARE(o.summary.ok, 2);
    }

    // An archive this account may only read (an office's share for a
    // reviewer): nothing is written into it, and a stopped check still goes
    // on, its position kept in the user's cache.
    void readOnlyArchiveKeepsItsPositionInTheCache()
    {
        constexpr int files = 6;
        const QString archive = importedArchive(files);
        QVERIFY(!archive.isEmpty());
        QVERIFY(!CheckFixture::apply(CheckFixture::Deleted, archive, 0, files).isEmpty());
        Card::Mount view;
        const QString share = m_dir.filePath(QStringLiteral("read-only share"));
        if (!view.readOnlyView(archive, share))
            QSKIP(qPrintable(QStringLiteral("a read-only bind mount is not permitted here (%1)").arg(view.error())));
        const QStringList before = Card::filesUnder(archive);
        QVERIFY(LuCheckState::pathFor(share).startsWith(
            QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)));

        QCOMPARE(check(share, 3).status, LuArchiveCheck::Cancelled);
        const Outcome o = check(share);
        QVERIFY(o.resumed);
        QCOMPARE(o.summary.resumed, 3);
        QCOMPARE(o.summary.missing, 1);
        QCOMPARE(o.summary.files, files);
        QCOMPARE(Card::filesUnder(archive), before);
        QCOMPARE(LuCheckMarks::read(share).size(), 1);
    }

    void noArchiveOrNoImportLog()
    {
        const Outcome none = check(m_dir.filePath(QStringLiteral("not-there")));
        QCOMPARE(none.status, LuArchiveCheck::NoArchive);
        QCOMPARE(none.summary.files, 0);

        // A folder no import wrote into (say a share not mounted): nothing
        // to compare with, which is no "all ok", and nothing is written there.
        const QString empty = m_dir.filePath(QStringLiteral("empty"));
        QVERIFY(QDir().mkpath(empty));
        QVERIFY(Card::write(empty, QStringLiteral("x/2024_0131_100000_000A.MP4"), "bytes"));
        const Outcome noLog = check(empty);
        QCOMPARE(noLog.status, LuArchiveCheck::NoImportLog);
        QCOMPARE(noLog.summary.files, 0);
        QCOMPARE(Card::filesUnder(empty), QStringList{QStringLiteral("x/2024_0131_100000_000A.MP4")});
    }

    // The drive a finding falls on: a damaged file's own; a missing file's
    // drive as the library lists it once the file is gone from it.
    void marksFallOnTheirDrives_data()
    {
        QTest::addColumn<int>("finding");
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("nextStamp"); // seconds after the file's own, -1 none
        QTest::addColumn<QList<int>>("drives");
        // Drives: 0 cam 10:00:00-10:05:00, 1 cam 10:20:00-10:30:00, 2 rear 10:00:00-10:05:00.
        const int damaged = LuCheckState::Damaged;
        const int missing = LuCheckState::Missing;
        QTest::newRow("damaged in a drive")
            << damaged << QStringLiteral("cam/2024/01/31/2024_0131_100200_002A.MP4") << qint64(-1) << QList<int>{0};
        QTest::newRow("damaged of another camera")
            << damaged << QStringLiteral("rear/2024/01/31/2024_0131_102500_002A.MP4") << qint64(-1) << QList<int>{};
        QTest::newRow("missing, was a drive's last")
            << missing << QStringLiteral("cam/2024/01/31/2024_0131_100508_006A.MP4") << qint64(-1) << QList<int>{0};
        QTest::newRow("missing, was a drive's first")
            << missing << QStringLiteral("cam/2024/01/31/2024_0131_101900_010A.MP4") << qint64(60) << QList<int>{1};
        QTest::newRow("missing, a drive of its own long before the next")
            << missing << QStringLiteral("cam/2024/01/31/2024_0131_081900_001A.MP4") << qint64(7260) << QList<int>{};
        QTest::newRow("missing, no time in its name")
            << missing << QStringLiteral("cam/2024/01/31/MOVI0001.MP4") << qint64(-1) << QList<int>{};
    }
    void marksFallOnTheirDrives()
    {
        QFETCH(int, finding);
        QFETCH(QString, path);
        QFETCH(qint64, nextStamp);
        QFETCH(QList<int>, drives);
        const auto at = [](int h, int m) {
            return QDateTime(QDate(2024, 1, 31), QTime(h, m), Qt::UTC).toSecsSinceEpoch();
        };
        const QVector<LuCheckMarks::Span> spans{{QStringLiteral("cam"), true, at(10, 0), at(10, 5)},
                                                {QStringLiteral("cam"), true, at(10, 20), at(10, 30)},
                                                {QStringLiteral("rear"), true, at(10, 0), at(10, 5)}};
        LuCheckMarks::Mark mark;
        mark.path = path;
        mark.finding = LuCheckState::Finding(finding);
        mark.camera = LuCheckMarks::cameraOf(path);
        const LuRecordingName name(path);
        mark.dated = name.hasStamp();
        mark.stampLocal = name.stampSeconds();
        mark.nextStampLocal = nextStamp < 0 ? -1 : mark.stampLocal + nextStamp;
        const QVector<QVector<int>> on = LuCheckMarks::onDrives({mark}, spans);
        QCOMPARE(on.size(), spans.size());
        QList<int> marked;
        for (int d = 0; d < on.size(); ++d)
            if (!on[d].isEmpty())
                marked << d;
        QCOMPARE(marked, drives);
    }

    // The marks as the window reads them after a check: each missing file
    // knows where its camera went on; a file imported again since the check
    // is marked no more.
    void marksReadBackAndImportedAgain()
    {
        constexpr int files = 8;
        QString card;
        const QString archive = importedArchive(files, &card);
        QVERIFY(!archive.isEmpty());
        const QString damaged = CheckFixture::apply(CheckFixture::ByteChanged, archive, 2, files);
        const QString missing = CheckFixture::apply(CheckFixture::Deleted, archive, 4, files);
        QCOMPARE(check(archive).summary.damaged, 1);

        QVector<LuCheckMarks::Mark> marks = LuCheckMarks::read(archive);
        QCOMPARE(marks.size(), 2);
        QCOMPARE(marks[0].path, damaged);
        QCOMPARE(marks[1].path, missing);
        QCOMPARE(marks[1].camera, QStringLiteral("yyyy_MMdd_HHmmss_MP4"));
        QVERIFY(marks[1].dated);
        QCOMPARE(marks[1].stampLocal, LuRecordingName(missing).stampSeconds());
        // Files 4 and 5 are the front and rear of one moment; 6 the next.
        QCOMPARE(marks[1].nextStampLocal, LuRecordingName(CheckFixture::archivedName(6)).stampSeconds());

        // The log keeps whole seconds: the import again comes in a later one.
        const QDateTime first = LuImportLog::read(archive).value(missing).imported;
        QVERIFY(first.isValid());
        QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentDateTimeUtc().toSecsSinceEpoch() > first.toSecsSinceEpoch(), 5000);
        QVERIFY(import(card, archive));
        // The card brings back the file gone and, in place of the damaged
        // copy (kept aside), the bytes verified: no mark is left.
        marks = LuCheckMarks::read(archive);
        QCOMPARE(marks.size(), 0);
        QCOMPARE(QDir(QFileInfo(archive + QLatin1Char('/') + damaged).path())
                     .entryList({QFileInfo(damaged).fileName() + QStringLiteral(".damaged-*")}, QDir::Files)
                     .size(),
                 1);
    }

    // A file a prune let go is gone on purpose: no missing file, no mark. One
    // put back from the trash is checked again like any other, and a file
    // gone without a prune is still missing.
    void prunedFilesAreNoMissingOnes()
    {
        constexpr int files = 4;
        const QString archive = importedArchive(files);
        QVERIFY(!archive.isEmpty());
        {
            LuImportLog log(archive);
            for (const int i : {1, 2}) {
                LuImportLog::Entry e = log.entries().value(CheckFixture::archivedName(i));
                e.pruned = QDateTime::currentDateTimeUtc();
                QVERIFY(log.append(e));
            }
        }
        QVERIFY(QFile::remove(archive + QLatin1Char('/') + CheckFixture::archivedName(1)));
        const QString putBack = CheckFixture::apply(CheckFixture::ByteChanged, archive, 2, files);
        const QString gone = CheckFixture::apply(CheckFixture::Deleted, archive, 3, files);

        const Outcome o = check(archive);
        QCOMPARE(o.status, LuArchiveCheck::Complete);
        QVERIFY(!o.files.contains(CheckFixture::archivedName(1)));
        QCOMPARE(int(o.files.value(putBack).finding), int(LuCheckState::Damaged));
        QCOMPARE(int(o.files.value(gone).finding), int(LuCheckState::Missing));
        QCOMPARE(o.summary.missing, 1);
        QStringList marked;
        for (const LuCheckMarks::Mark &m : LuCheckMarks::read(archive))
            marked << m.path;
        marked.sort();
        QCOMPARE(marked, (QStringList{putBack, gone}));
    }
};

QTEST_GUILESS_MAIN(tst_LuArchiveCheck)
#include "tst_LuArchiveCheck.moc"
