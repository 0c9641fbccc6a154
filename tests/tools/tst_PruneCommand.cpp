// dravelo-track prune run as a user runs it, on an archive laid out as the
// import lays it out (with its import log): old drives go whole, oldest
// first, to the desktop's trash of the test's own XDG_DATA_HOME (or deleted);
// protected drives, drives with an event, drives an evidence export names
// and drives of no known time stay; the dry run lists exactly what the real
// run then lets go; the log and the library follow, so that check finds
// nothing missing.
#include "../catalog/CatalogTestSupport.h"
#include "LuCardTally.h"
#include "LuCatalogPrune.h"
#include "LuExportManifest.h"
#include "LuImportLog.h"
#include "LuPruneCommand.h"
#include "LuRecordingFolder.h"
#include "ToolRun.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QUrl>
#include <QtTest>

namespace {
using ToolRun::Run;

Run tool(const QStringList &arguments)
{
    return ToolRun::run(QStringLiteral(DRAVELO_TRACK_TOOL), arguments);
}

QByteArray sha256Of(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

QStringList filesOf(const Run &run)
{
    QStringList files;
    for (const QJsonObject &o : run.objects())
        if (o.value(QStringLiteral("type")).toString() == QLatin1String("drive"))
            for (const QJsonValue &v : o.value(QStringLiteral("files")).toArray())
                files << v.toString();
    return files;
}

QJsonObject summaryOf(const Run &run)
{
    const QList<QJsonObject> objects = run.objects();
    return objects.isEmpty() ? QJsonObject() : objects.last();
}
}

class tst_PruneCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void keepsWhatMustStay_data();
    void keepsWhatMustStay();
    void unreadableManifestLetsNothingGo();
    void usage_data();
    void usage();
    void sizes_data();
    void sizes();
    void letGoStaysOnTheCard_data();
    void letGoStaysOnTheCard();

private:
    enum Which { PlainOldest, PlainOld, Protected, WithEvent, ExportedByPath, ExportedByDigest, Recent, Count };
    void writeLog();
    QStringList filesOfDrive(int which) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CatalogArchive::Builder> m_archive;
    QString m_root;
    QString m_library;
    QString m_undated;
    QString m_track; // beside the oldest drive's first recording
    QString m_photo; // taken on the oldest drive
};

void tst_PruneCommand::initTestCase()
{
    CatalogTest::quiet();
}

// A fresh archive for every test: each one lets drives go.
void tst_PruneCommand::init()
{
    QDir(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Trash")).removeRecursively();
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    m_root = m_dir->filePath(QStringLiteral("archive"));
    m_library = m_dir->filePath(QStringLiteral("library.sqlite"));
    m_archive.reset(new CatalogArchive::Builder(m_root, 5));
    using CatalogTest::day;
    const QString front = QStringLiteral("Front");
    // In the order of Which; the recent one ends yesterday by this clock.
    m_archive->addDrive(front, day(2026, 1, 5, 8), 3, 48.1, 11.5, 10, 3600);
    m_archive->addDrive(front, day(2026, 1, 9, 8), 2, 48.1, 11.5, 10, 3600);
    m_archive->addDrive(front, day(2026, 1, 6, 8), 2, 48.1, 11.5, 10, 3600, {}, QStringLiteral("Event"));
    m_archive->addDrive(front, day(2026, 1, 7, 8), 2, 48.1, 11.5, 10, 3600, {QString(), QStringLiteral("braking")});
    m_archive->addDrive(front, day(2026, 1, 8, 8), 2, 48.1, 11.5, 10, 3600);
    m_archive->addDrive(front, day(2026, 1, 8, 18), 2, 48.1, 11.5, 10, 3600);
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 yesterday = now.toSecsSinceEpoch() + now.offsetFromUtc() - 86400;
    m_archive->addDrive(front, yesterday - yesterday % 60, 2, 48.1, 11.5, 10, 3600);

    // A drive's other files: the camera's track file beside a recording and
    // a photo taken during it; a recording whose name tells no time.
    const QString first = filesOfDrive(PlainOldest).first();
    m_track = first.left(first.size() - 4) + QStringLiteral(".NMEA");
    QVERIFY(CatalogArchive::writeFile(m_root + QLatin1Char('/') + m_track, "$GPRMC,080000.00,A\n"));
    m_photo = QFileInfo(first).path() + QStringLiteral("/2026_0105_080130_900A.JPG");
    QVERIFY(CatalogArchive::writeFile(m_root + QLatin1Char('/') + m_photo, QByteArray(300, '\xff')));
    m_undated = QStringLiteral("Front/misc/clip.MP4");
    QVERIFY(CatalogArchive::writeFile(m_root + QLatin1Char('/') + m_undated, QByteArray(5000, '\0')));
    writeLog();

    // Two evidence exports kept in the archive: one names its original where
    // it lies, the other by a path of another mount (only its digest holds).
    LuExportManifest manifest;
    manifest.exportedAt = QDateTime::currentDateTimeUtc();
    LuExportManifest::Original byPath;
    byPath.name = QFileInfo(filesOfDrive(ExportedByPath).last()).fileName();
    byPath.path = m_root + QLatin1Char('/') + filesOfDrive(ExportedByPath).last();
    byPath.sha256 = sha256Of(byPath.path);
    LuExportManifest::Original byDigest;
    byDigest.name = QFileInfo(filesOfDrive(ExportedByDigest).first()).fileName();
    byDigest.path = QStringLiteral("/media/old-disk/Front/2026/01/08/") + byDigest.name;
    byDigest.sha256 = sha256Of(m_root + QLatin1Char('/') + filesOfDrive(ExportedByDigest).first());
    manifest.originals = {byPath, byDigest};
    QVERIFY(CatalogArchive::writeFile(m_root + QStringLiteral("/Front/2026/01/08/20260108_080000_evidence/")
                                          + LuExportManifest::FileName,
                                      manifest.toJson()));
}

QStringList tst_PruneCommand::filesOfDrive(int which) const
{
    QStringList files;
    for (const CatalogArchive::File &f : m_archive->drives().at(which).files)
        files << f.relative;
    return files;
}

// The import's record of every file, as an import of the card wrote it.
void tst_PruneCommand::writeLog()
{
    LuImportLog log(m_root);
    const QDir root(m_root);
    for (const QString &path : LuRecordingFolder::files(m_root)) {
        const QFileInfo info(path);
        LuImportLog::Entry e;
        e.path = root.relativeFilePath(path);
        e.size = info.size();
        e.mtimeMs = info.lastModified().toMSecsSinceEpoch();
        e.sha256 = sha256Of(path);
        e.isProtected = e.path.contains(QLatin1String("/Event/"));
        e.source = QStringLiteral("DCIM/") + info.fileName();
        e.imported = QDateTime::currentDateTimeUtc();
        QVERIFY(log.append(e));
    }
}

void tst_PruneCommand::keepsWhatMustStay_data()
{
    QTest::addColumn<QStringList>("rule");
    QTest::addColumn<QVector<int>>("gone");
    QTest::addColumn<bool>("toTrash");
    // Thirty days keep only yesterday's drive: every old drive that may go,
    // goes.
    QTest::newRow("older than 30 days, to the trash")
        << QStringList{QStringLiteral("--keep-days"), QStringLiteral("30")} << QVector<int>{PlainOldest, PlainOld}
        << true;
    QTest::newRow("older than 30 days, deleted")
        << QStringList{QStringLiteral("--keep-days=30"), QStringLiteral("--delete")}
        << QVector<int>{PlainOldest, PlainOld} << false;
    // A byte too many: the oldest drive that may go, and no other.
    QTest::newRow("one byte over the size") << QStringList{QStringLiteral("--keep-size"), QStringLiteral("-1")}
                                            << QVector<int>{PlainOldest} << true;
    // Nothing left to fit in: every drive that may go, the rest kept.
    QTest::newRow("a size nothing fits") << QStringList{QStringLiteral("--keep-size"), QStringLiteral("1")}
                                         << QVector<int>{PlainOldest, PlainOld, Recent} << true;
}

void tst_PruneCommand::keepsWhatMustStay()
{
    QFETCH(QStringList, rule);
    QFETCH(QVector<int>, gone);
    QFETCH(bool, toTrash);
    const qint64 before = LuCatalogPrune::archiveBytes(m_root);
    if (rule.value(1) == QLatin1String("-1"))
        rule[1] = QString::number(before - 1);
    const QStringList common{QStringLiteral("prune"), m_root, QStringLiteral("--db"), m_library, QStringLiteral("--json")};

    const Run dry = tool(common + rule + QStringList{QStringLiteral("--dry-run")});
    QVERIFY2(dry.exitCode == 0 || dry.exitCode == 1, dry.err.constData());
    QStringList expected{m_photo, m_track};
    for (const int which : gone)
        expected += filesOfDrive(which);
    std::sort(expected.begin(), expected.end());
    QStringList listed = filesOf(dry);
    std::sort(listed.begin(), listed.end());
    QCOMPARE(listed, expected);
    for (const QString &path : filesOf(dry))
        QVERIFY2(QFileInfo::exists(m_root + QLatin1Char('/') + path), qPrintable(path)); // a dry run moves nothing

    const Run real = tool(common + rule);
    QCOMPARE(real.exitCode, dry.exitCode);
    QCOMPARE(filesOf(real), filesOf(dry));
    QCOMPARE(summaryOf(real).value(QStringLiteral("bytesFreed")), summaryOf(dry).value(QStringLiteral("bytesFreed")));
    QJsonObject dryRunSummary = summaryOf(dry);
    dryRunSummary.insert(QStringLiteral("dryRun"), false);
    QCOMPARE(summaryOf(real), dryRunSummary);
    if (gone.contains(PlainOld)) { // every old drive was weighed
        QCOMPARE(summaryOf(real).value(QStringLiteral("keptEvents")).toInt(), 1);
        QCOMPARE(summaryOf(real).value(QStringLiteral("keptProtected")).toInt(), 1);
        QCOMPARE(summaryOf(real).value(QStringLiteral("keptExported")).toInt(), 2);
    }

    // What went is gone from the archive, what stays is there untouched.
    for (const QString &path : filesOf(real))
        QVERIFY2(!QFileInfo::exists(m_root + QLatin1Char('/') + path), qPrintable(path));
    for (int which = 0; which < Count; ++which)
        for (const QString &path : filesOfDrive(which))
            QVERIFY2(QFileInfo::exists(m_root + QLatin1Char('/') + path) != gone.contains(which), qPrintable(path));
    QVERIFY(QFileInfo::exists(m_root + QLatin1Char('/') + m_undated));

    // In the trash as the desktop's file manager reads it: the file, and
    // where it came from.
    const QString trash = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Trash");
    for (const QString &path : filesOf(real)) {
        const QString name = QFileInfo(path).fileName();
        QCOMPARE(QFileInfo::exists(trash + QStringLiteral("/files/") + name), toTrash);
        if (!toTrash)
            continue;
        const QByteArray raw = [&] {
            QFile f(trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY2(raw.startsWith("[Trash Info]\n"), raw.constData());
        const QByteArray pathLine = raw.split('\n').value(1);
        QVERIFY(pathLine.startsWith("Path="));
        QCOMPARE(QUrl::fromPercentEncoding(pathLine.mid(5)), m_root + QLatin1Char('/') + path);
        QVERIFY(QDateTime::fromString(QString::fromLatin1(raw.split('\n').value(2).mid(13)), Qt::ISODate).isValid());
    }
    QDir(trash).removeRecursively(); // the next row's names are the same

    // The library holds none of them, and no drive of theirs.
    CatalogTest::RawConnection raw(m_library);
    for (const QString &path : filesOf(real))
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM files WHERE path = '%1'").arg(path)).toInt()
                     + raw.value(QStringLiteral("SELECT count(*) FROM photos WHERE path = '%1'").arg(path)).toInt(),
                 0);
    QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM trips")).toInt(), Count - gone.size() + 1);

    // The log says they went, so check finds every file it vouches for.
    const QHash<QString, LuImportLog::Entry> log = LuImportLog::read(m_root);
    for (const QString &path : filesOf(real))
        QVERIFY2(log.value(path).pruned.isValid(), qPrintable(path));
    const Run check = tool({QStringLiteral("check"), m_root, QStringLiteral("--json")});
    QCOMPARE(check.exitCode, 0);
    QCOMPARE(summaryOf(check).value(QStringLiteral("missing")).toInt(), 0);
}

// An export's manifest cut short (a disk that filled, a crash) might name
// any recording: nothing goes, and the user is told which one.
void tst_PruneCommand::unreadableManifestLetsNothingGo()
{
    const QString manifest = m_root + QStringLiteral("/Front/2026/01/08/20260108_080000_evidence/manifest.json");
    QFile f(manifest);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(whole.left(whole.size() / 2));
    f.close();
    const Run run = tool({QStringLiteral("prune"), m_root, QStringLiteral("--db"), m_library,
                          QStringLiteral("--keep-days"), QStringLiteral("1")});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains("20260108_080000_evidence"), run.err.constData());
    for (int which = 0; which < Count; ++which)
        for (const QString &path : filesOfDrive(which))
            QVERIFY(QFileInfo::exists(m_root + QLatin1Char('/') + path));
}

void tst_PruneCommand::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no rule") << QStringList{QStringLiteral("ARCHIVE")};
    QTest::newRow("days not a number") << QStringList{QStringLiteral("ARCHIVE"), QStringLiteral("--keep-days"),
                                                      QStringLiteral("ninety")};
    QTest::newRow("negative days") << QStringList{QStringLiteral("ARCHIVE"), QStringLiteral("--keep-days=-3")};
    QTest::newRow("size without a number") << QStringList{QStringLiteral("ARCHIVE"), QStringLiteral("--keep-size"),
                                                          QStringLiteral("GB")};
    QTest::newRow("no archive") << QStringList{QStringLiteral("--keep-days"), QStringLiteral("3")};
    QTest::newRow("archive not there") << QStringList{QStringLiteral("/no/such/archive"), QStringLiteral("--keep-days"),
                                                      QStringLiteral("3")};
}

void tst_PruneCommand::usage()
{
    QFETCH(QStringList, arguments);
    arguments.replaceInStrings(QStringLiteral("ARCHIVE"), m_root);
    const Run run = tool(QStringList{QStringLiteral("prune")} + arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    for (int which = 0; which < Count; ++which)
        for (const QString &path : filesOfDrive(which))
            QVERIFY(QFileInfo::exists(m_root + QLatin1Char('/') + path));
}

void tst_PruneCommand::sizes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("bytes"); // -1: refused
    QTest::newRow("bytes") << QStringLiteral("1000000") << qint64(1000000);
    QTest::newRow("G") << QStringLiteral("500G") << qint64(500) * 1000 * 1000 * 1000;
    QTest::newRow("TB with a fraction") << QStringLiteral("1.5TB") << qint64(1500) * 1000 * 1000 * 1000;
    QTest::newRow("mb, small letters, a space") << QStringLiteral("800 mb") << qint64(800) * 1000 * 1000;
    QTest::newRow("GiB") << QStringLiteral("2GiB") << qint64(2) * 1024 * 1024 * 1024;
    QTest::newRow("no number") << QStringLiteral("GB") << qint64(-1);
    QTest::newRow("i without a unit") << QStringLiteral("5i") << qint64(-1);
    QTest::newRow("negative") << QStringLiteral("-5G") << qint64(-1);
    QTest::newRow("beyond any disk") << QStringLiteral("99999999999T") << qint64(-1);
}

void tst_PruneCommand::sizes()
{
    QFETCH(QString, text);
    QFETCH(qint64, bytes);
    const std::optional<qint64> parsed = LuPruneCommand::parseSize(text);
    QCOMPARE(parsed.value_or(-1), bytes);
}

QTEST_GUILESS_MAIN(tst_PruneCommand)
void tst_PruneCommand::letGoStaysOnTheCard_data()
{
    QTest::addColumn<QString>("again"); // how the card is imported after the prune
    QTest::addColumn<bool>("changeOne"); // one let-go file on the card rewritten first
    QTest::newRow("plain") << QString() << false;
    QTest::newRow("delete verified") << QStringLiteral("--delete-verified") << false;
    QTest::newRow("with pruned") << QStringLiteral("--with-pruned") << false;
    QTest::newRow("a changed file under a let-go name") << QString() << true;
}

// A card still holding a drive the archive's prune let go, imported again
// (as the window does before its rule runs once more): the drive stays on
// the card, said and counted, and the card holds nothing new.
void tst_PruneCommand::letGoStaysOnTheCard()
{
    QFETCH(QString, again);
    QFETCH(bool, changeOne);
    const QString card = m_dir->filePath(QStringLiteral("card"));
    const QString archive = m_dir->filePath(QStringLiteral("card-archive"));
    const QString library = m_dir->filePath(QStringLiteral("card-library.sqlite"));
    CatalogArchive::Builder camera(card, 11);
    camera.addDrive(QStringLiteral("DCIM"), CatalogTest::day(2026, 1, 5, 8), 3, 48.1, 11.5, 10, 3600);
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 yesterday = now.toSecsSinceEpoch() + now.offsetFromUtc() - 86400;
    camera.addDrive(QStringLiteral("DCIM"), yesterday - yesterday % 60, 2, 48.1, 11.5, 10, 3600);
    const auto cardFiles = [&](int drive) {
        QStringList files;
        for (const CatalogArchive::File &f : camera.drives().at(drive).files)
            files << card + QLatin1Char('/') + f.relative;
        return files;
    };
    const QStringList old = cardFiles(0);
    const QStringList recent = cardFiles(1);
    const QStringList import{QStringLiteral("import"), card, QStringLiteral("--to"), archive, QStringLiteral("--json")};
    const Run first = tool(import);
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(summaryOf(first).value(QStringLiteral("copied")).toInt(), old.size() + recent.size());

    const Run prune = tool({QStringLiteral("prune"), archive, QStringLiteral("--keep-days"), QStringLiteral("30"),
                            QStringLiteral("--delete"), QStringLiteral("--db"), library, QStringLiteral("--json")});
    QVERIFY2(prune.exitCode == 0, prune.err.constData());
    const QStringList pruned = filesOf(prune);
    QCOMPARE(pruned.size(), old.size());
    for (const QString &path : pruned)
        QVERIFY(!QFileInfo::exists(archive + QLatin1Char('/') + path));

    const QString changed = old.first();
    if (changeOne) { // the camera wrote another file under that name since
        QVERIFY(CatalogArchive::writeFile(changed, QByteArray(6000, 'x')));
        QFile(changed).setFileTime(now, QFileDevice::FileModificationTime);
    }
    const int letGo = again == QLatin1String("--with-pruned") ? 0 : old.size() - (changeOne ? 1 : 0);
    const LuCardTally::Result tally = LuCardTally::of(card, archive, QVector<LuRemovableVolumes::Volume>());
    QCOMPARE(tally.newFiles, changeOne ? 1 : 0);
    QCOMPARE(tally.letGo, old.size() - (changeOne ? 1 : 0));
    QCOMPARE(tally.fullyArchived(), !changeOne);

    const Run second = tool(again.isEmpty() ? import : import + QStringList{again});
    QVERIFY2(second.exitCode == 0, second.err.constData());
    const QJsonObject summary = summaryOf(second);
    QCOMPARE(summary.value(QStringLiteral("letGo")).toInt(), letGo);
    QCOMPARE(summary.value(QStringLiteral("copied")).toInt(), old.size() - letGo);
    QCOMPARE(summary.value(QStringLiteral("alreadyThere")).toInt(), recent.size());
    int reported = 0;
    for (const QJsonObject &o : second.objects())
        if (o.value(QStringLiteral("result")).toString() == QLatin1String("let-go")) {
            ++reported;
            QVERIFY(old.contains(o.value(QStringLiteral("source")).toString()));
            QVERIFY(!o.value(QStringLiteral("deleted")).toBool());
        }
    QCOMPARE(reported, letGo);
    // Nothing the archive does not hold leaves the card; the rest may.
    for (const QString &file : old)
        QVERIFY2(QFileInfo::exists(file), qPrintable(file));
    for (const QString &file : recent)
        QCOMPARE(QFileInfo::exists(file), again != QLatin1String("--delete-verified"));

    const QHash<QString, LuImportLog::Entry> log = LuImportLog::read(archive);
    int stillPruned = 0;
    for (const QString &path : pruned) {
        const bool back = QFileInfo::exists(archive + QLatin1Char('/') + path);
        stillPruned += log.value(path).pruned.isValid() ? 1 : 0;
        QCOMPARE(back, !log.value(path).pruned.isValid());
    }
    QCOMPARE(stillPruned, letGo);
    for (const QJsonObject &o : second.objects())
        if (changeOne && o.value(QStringLiteral("source")).toString() == changed) { // the new file came home
            QCOMPARE(o.value(QStringLiteral("result")).toString(), QStringLiteral("copied"));
            QCOMPARE(QFileInfo(archive + QLatin1Char('/') + o.value(QStringLiteral("archivePath")).toString()).size(),
                     qint64(6000));
        }
    const LuCardTally::Result after = LuCardTally::of(card, archive, QVector<LuRemovableVolumes::Volume>());
    QCOMPARE(after.newFiles, 0);
    QCOMPARE(after.letGo, again == QLatin1String("--with-pruned") ? 0 : old.size() - (changeOne ? 1 : 0));
}

#include "tst_PruneCommand.moc"
