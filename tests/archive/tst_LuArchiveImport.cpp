// The import as a table of what happens to cards: a first import, the same
// card again in its many states, a disk too small or filling up, files that
// change or vanish while copied, read-only cards, deletion from the card and
// cancelling. Each checks the archive byte for byte against the card and
// that no temporary file is left.
#include "CardFixture.h"
#include "CardImport.h"
#include "LuArchiveImport.h"
#include "LuImportLog.h"
#include "LuRecordingFolder.h"
#include "LuVerifiedCopy.h"

#include <QtTest>

#include <sys/stat.h>
#include <utime.h>

namespace {
bool setTime(const QString &path, const QDateTime &time)
{
    const struct utimbuf times = {time_t(time.toSecsSinceEpoch()), time_t(time.toSecsSinceEpoch())};
    return ::utime(QFile::encodeName(path).constData(), &times) == 0;
}

struct CardFile {
    QString path; // on the card
    QString archived; // in the archive
    bool isProtected;
};

// Two cameras, two days, an event folder, a track file; in the order the
// import takes them (path order), so that "the first n" are the first n here.
const CardFile kCard[] = {
    {"CAM2/NO20240201-090000-000001F.MP4", "NOyyyyMMdd-HHmmss_MP4/2024/02/01/NO20240201-090000-000001F.MP4", false},
    {"DCIM/Event/2024_0201_080100_003A.MP4", "yyyy_MMdd_HHmmss_MP4/2024/02/01/2024_0201_080100_003A.MP4", true},
    {"DCIM/Normal/2024_0131_101502_001A.MP4", "yyyy_MMdd_HHmmss_MP4/2024/01/31/2024_0131_101502_001A.MP4", false},
    {"DCIM/Normal/2024_0131_101502_001A.NMEA", "yyyy_MMdd_HHmmss_MP4/2024/01/31/2024_0131_101502_001A.NMEA", false},
    {"DCIM/Normal/2024_0131_101502_001B.MP4", "yyyy_MMdd_HHmmss_MP4/2024/01/31/2024_0131_101502_001B.MP4", false},
    {"DCIM/Normal/2024_0201_080000_002A.MP4", "yyyy_MMdd_HHmmss_MP4/2024/02/01/2024_0201_080000_002A.MP4", false},
};
constexpr int kFiles = int(sizeof kCard / sizeof kCard[0]);
constexpr int kSize = 300 * 1000;

LuArchiveImport::Summary import(const QString &card, const QString &archive, LuArchiveImport::Status expected,
                                const std::function<void(LuArchiveImport &)> &setUp = {},
                                QVector<LuArchiveImport::FileReport> *reports = nullptr, QString *message = nullptr)
{
    LuArchiveImport job({{card}, archive, QString(), false});
    if (setUp)
        setUp(job);
    job.run();
    if (job.status() != expected)
        qWarning() << "status" << job.status() << job.message();
    if (reports)
        *reports = job.files();
    if (message)
        *message = job.message();
    return job.status() == expected ? job.summary() : LuArchiveImport::Summary{-1};
}
}

class tst_LuArchiveImport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_card;
    QString m_archive;
    int m_run = 0;

    void makeCard(const QString &card, int size = kSize)
    {
        for (int i = 0; i < kFiles; ++i)
            QVERIFY(Card::write(card, kCard[i].path, Card::randomBytes(size + i, quint32(i + 1))));
    }
    // Every card file in the archive with its bytes; no temporary file.
    void checkArchive(const QString &card, const QString &archive, int count = kFiles)
    {
        for (int i = 0; i < count; ++i) {
            const QString archived = archive + QLatin1Char('/') + kCard[i].archived;
            QVERIFY2(QFileInfo::exists(archived), qPrintable(archived));
            QCOMPARE(Card::sha256(archived), Card::sha256(card + QLatin1Char('/') + kCard[i].path));
            QCOMPARE(QFileInfo(archived).lastModified(),
                     QFileInfo(card + QLatin1Char('/') + kCard[i].path).lastModified());
            QCOMPARE(LuArchiveImport::isProtected(archive, kCard[i].archived), kCard[i].isProtected);
        }
        QCOMPARE(Card::temporariesUnder(archive), QStringList());
    }

private slots:
    void init()
    {
        ++m_run;
        m_card = m_dir.filePath(QStringLiteral("card%1").arg(m_run));
        m_archive = m_dir.filePath(QStringLiteral("archive%1").arg(m_run));
        makeCard(m_card);
    }

    void firstImport()
    {
        // A camera's own file without a date in its name: home too, into the
        // day of its modification time, with the card's main camera.
        QVERIFY(Card::write(m_card, QStringLiteral("MISC/settings.ini"), "x=1"));
        const QString settings = m_card + QStringLiteral("/MISC/settings.ini");
        const QDateTime noon(QDate(2024, 2, 3), QTime(12, 0));
        QVERIFY(setTime(settings, noon));
        const auto before = Card::digestsUnder(m_card);
        QVector<LuArchiveImport::FileReport> reports;
        const LuArchiveImport::Summary s = import(m_card, m_archive, LuArchiveImport::Ok, {}, &reports);
        QCOMPARE(s.filesTotal, kFiles + 1);
        QCOMPARE(s.copied, kFiles + 1);
        QCOMPARE(s.cameraFiles, 1);
        QCOMPARE(s.alreadyThere, 0);
        QCOMPARE(s.protectedFiles, 1);
        QCOMPARE(s.bytesCopied, qint64(kFiles) * kSize + kFiles * (kFiles - 1) / 2 + 3);
        checkArchive(m_card, m_archive);
        QCOMPARE(Card::digestsUnder(m_card), before);
        QCOMPARE(Card::read(m_archive + QStringLiteral("/yyyy_MMdd_HHmmss_MP4/2024/02/03/settings.ini")), QByteArray("x=1"));
        QVERIFY(reports.last().placedByFileTime);
        // The log: one line per file, with the digest the file has.
        const QHash<QString, LuImportLog::Entry> log = LuImportLog::read(m_archive);
        QCOMPARE(log.size(), kFiles + 1);
        for (const LuArchiveImport::FileReport &r : reports) {
            QCOMPARE(r.result, LuArchiveImport::Copied);
            QCOMPARE(log.value(r.archivePath).sha256, Card::sha256(m_archive + QLatin1Char('/') + r.archivePath));
            QCOMPARE(r.sha256, log.value(r.archivePath).sha256);
            QCOMPARE(log.value(r.archivePath).source, QDir(m_card).relativeFilePath(r.source));
        }
    }

    // The progress a window shows: files and bytes counting up to their
    // totals, a rate, and one report per file.
    void progress()
    {
        LuArchiveImport job({{m_card}, m_archive, QString(), false});
        QVector<LuArchiveImport::Progress> steps;
        connect(&job, &LuArchiveImport::progress, this, [&](const LuArchiveImport::Progress &p) { steps << p; });
        QSignalSpy files(&job, &LuArchiveImport::fileDone);
        job.run();
        QCOMPARE(job.status(), LuArchiveImport::Ok);
        QCOMPARE(files.count(), kFiles);
        QVERIFY(steps.size() >= kFiles);
        for (int i = 1; i < steps.size(); ++i) {
            QVERIFY(steps[i].bytesDone >= steps[i - 1].bytesDone);
            QVERIFY(steps[i].filesDone >= steps[i - 1].filesDone);
        }
        QCOMPARE(steps.last().filesDone, kFiles);
        QCOMPARE(steps.last().filesTotal, kFiles);
        QCOMPARE(steps.last().bytesDone, steps.last().bytesTotal);
        QCOMPARE(steps.last().bytesTotal, qint64(kFiles) * kSize + kFiles * (kFiles - 1) / 2);
        QVERIFY(steps.last().bytesPerSecond > 0);
    }

    // The same card (or the archive) in another state, imported again.
    void again_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("copied");
        QTest::addColumn<int>("beside");
        QTest::addColumn<int>("alreadyThere");
        QTest::newRow("the same card twice") << "none" << 0 << 0 << kFiles;
        QTest::newRow("the import log lost") << "drop log" << 0 << 0 << kFiles;
        QTest::newRow("same name, other content, same size") << "card rewritten" << 1 << 1 << kFiles - 1;
        QTest::newRow("same name, other content, other size") << "card grown" << 1 << 1 << kFiles - 1;
        QTest::newRow("interrupted: a temporary file left, its file missing") << "part left" << 1 << 0 << kFiles - 1;
        QTest::newRow("locked by the camera after the first import") << "locked later" << 0 << 0 << kFiles;
    }
    void again()
    {
        QFETCH(QString, change);
        QFETCH(int, copied);
        QFETCH(int, beside);
        QFETCH(int, alreadyThere);
        QCOMPARE(import(m_card, m_archive, LuArchiveImport::Ok).copied, kFiles);
        const QString first = m_card + QLatin1Char('/') + kCard[2].path;
        const QString firstArchived = m_archive + QLatin1Char('/') + kCard[2].archived;
        const QString part = QFileInfo(firstArchived).path() + QStringLiteral("/.") +
                             QFileInfo(firstArchived).fileName() + QStringLiteral(".part");
        // The event file, a normal one on the first import.
        const QString event = m_card + QLatin1Char('/') + kCard[1].path;
        if (change == QLatin1String("drop log")) {
            QVERIFY(QFile::remove(LuImportLog::pathIn(m_archive)));
        } else if (change == QLatin1String("card rewritten")) {
            QVERIFY(Card::write(m_card, kCard[2].path, Card::randomBytes(kSize, 99)));
        } else if (change == QLatin1String("card grown")) {
            QVERIFY(Card::write(m_card, kCard[2].path, Card::randomBytes(kSize + 5000, 99)));
        } else if (change == QLatin1String("part left")) {
            QVERIFY(QFile::rename(firstArchived, part));
            QVERIFY(Card::write(QFileInfo(part).path(), QStringLiteral(".someone-else.MP4.part"), "left over"));
        } else if (change == QLatin1String("locked later")) {
            // Imported first from a normal folder...
            const QString archivedEvent = m_archive + QLatin1Char('/') + kCard[1].archived;
            QFile::remove(archivedEvent);
            const QString normal = m_card + QStringLiteral("/DCIM/Normal/") + QFileInfo(event).fileName();
            QVERIFY(QFile::rename(event, normal));
            QCOMPARE(import(m_card, m_archive, LuArchiveImport::Ok).copied, 1);
            QVERIFY(!LuArchiveImport::isProtected(m_archive, kCard[1].archived));
            // ...then moved to the event folder by the camera.
            QVERIFY(QFile::rename(normal, event));
        }
        const auto archivedBefore = Card::digestsUnder(m_archive);

        QVector<LuArchiveImport::FileReport> reports;
        const LuArchiveImport::Summary s = import(m_card, m_archive, LuArchiveImport::Ok, {}, &reports);
        QCOMPARE(s.copied, copied);
        QCOMPARE(s.copiedBeside, beside);
        QCOMPARE(s.alreadyThere, alreadyThere);
        QCOMPARE(Card::temporariesUnder(m_archive), QStringList());
        // Nothing in the archive was replaced.
        const auto archivedAfter = Card::digestsUnder(m_archive);
        for (auto it = archivedBefore.cbegin(); it != archivedBefore.cend(); ++it)
            if (!it.key().endsWith(QLatin1String(".part")) && it.key() != LuImportLog::fileName())
                QCOMPARE(archivedAfter.value(it.key()), it.value());
        if (beside) {
            const QString besideFile = QFileInfo(firstArchived).path() + QStringLiteral("/2024_0131_101502_001A~2.MP4");
            QCOMPARE(Card::sha256(besideFile), Card::sha256(first));
            QCOMPARE(reports.at(2).result, LuArchiveImport::CopiedBeside);
            QVERIFY(reports.at(2).message.contains(QLatin1String("2024_0131_101502_001A~2.MP4")));
            QVERIFY(QFileInfo::exists(firstArchived));
        } else {
            checkArchive(m_card, m_archive);
        }
        // A third run finds everything there, the moved file beside the other.
        const LuArchiveImport::Summary third = import(m_card, m_archive, LuArchiveImport::Ok);
        QCOMPARE(third.alreadyThere, kFiles);
        QCOMPARE(third.copied, 0);
    }

    // A file a prune let go (its log line marked, as the prune marks it, and
    // the file gone) and the card brought again: the very file stays on the
    // card, even when verified files are deleted from it; another file under
    // that name is imported; asked for, the let-go file comes back and its
    // line loses the mark.
    void letGoByPrune_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<bool>("withPruned");
        QTest::addColumn<bool>("back");
        QTest::newRow("the same file") << "same" << false << false;
        QTest::newRow("the same file, asked for again") << "same" << true << true;
        QTest::newRow("same name and size, written later") << "rewritten" << false << true;
        QTest::newRow("same name, other size") << "grown" << false << true;
    }
    void letGoByPrune()
    {
        QFETCH(QString, card);
        QFETCH(bool, withPruned);
        QFETCH(bool, back);
        QCOMPARE(import(m_card, m_archive, LuArchiveImport::Ok).copied, kFiles);
        const QString archived = m_archive + QLatin1Char('/') + kCard[2].archived;
        const QString cardFile = m_card + QLatin1Char('/') + kCard[2].path;
        QVERIFY(Card::letGo(m_archive, kCard[2].archived));
        const QDateTime before = QFileInfo(cardFile).lastModified();
        if (card == QLatin1String("rewritten")) {
            QVERIFY(Card::write(m_card, kCard[2].path, Card::randomBytes(kSize, 99)));
            QVERIFY(setTime(cardFile, before.addSecs(3600)));
        } else if (card == QLatin1String("grown")) {
            QVERIFY(Card::write(m_card, kCard[2].path, Card::randomBytes(kSize + 5000, 99)));
            QVERIFY(setTime(cardFile, before));
        }
        const QByteArray cardDigest = Card::sha256(cardFile);

        LuArchiveImport::Request request{{m_card}, m_archive, QString(), true};
        request.withPruned = withPruned;
        LuArchiveImport job(request);
        job.run();
        QCOMPARE(job.status(), LuArchiveImport::Ok);
        const LuArchiveImport::Summary &s = job.summary();
        QCOMPARE(s.copied, back ? 1 : 0);
        QCOMPARE(s.letGo, back ? 0 : 1);
        QCOMPARE(s.alreadyThere, kFiles - 1);
        QCOMPARE(job.files().at(2).result, back ? LuArchiveImport::Copied : LuArchiveImport::LetGo);
        QCOMPARE(QFileInfo::exists(archived), back);
        if (back)
            QCOMPARE(Card::sha256(archived), cardDigest);
        // Only what the archive holds leaves the card.
        QCOMPARE(Card::filesUnder(m_card), back ? QStringList() : QStringList{kCard[2].path});
        QCOMPARE(LuImportLog::read(m_archive).value(kCard[2].archived).pruned.isValid(), !back);
    }

    // The archived copy is no longer what the import verified, and the card
    // comes again: damage. The damaged copy is kept aside under a name that
    // says so (never deleted, and no recording to any walk), the card's
    // copy is put in its place, verified, and the log says where the
    // damaged one went. A card whose file is not the one verified either
    // brings another file: kept beside, as ever.
    void damage_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("result");
        QTest::newRow("a byte changed, its time kept (the disk's own rot)") << "flip, time kept" << int(LuArchiveImport::Replaced);
        QTest::newRow("a byte changed and saved") << "flip" << int(LuArchiveImport::Replaced);
        QTest::newRow("cut short") << "truncate" << int(LuArchiveImport::Replaced);
        QTest::newRow("deleted") << "delete" << int(LuArchiveImport::Copied);
        QTest::newRow("another recording of the same size in its place")
            << "another recording" << int(LuArchiveImport::Replaced);
        QTest::newRow("changed, and the card's file is another one too")
            << "flip, other card" << int(LuArchiveImport::CopiedBeside);
    }
    void damage()
    {
        QFETCH(QString, damage);
        QFETCH(int, result);
        QCOMPARE(import(m_card, m_archive, LuArchiveImport::Ok).copied, kFiles);
        const QString cardFile = m_card + QLatin1Char('/') + kCard[2].path;
        const QString archived = m_archive + QLatin1Char('/') + kCard[2].archived;
        const QString folder = QFileInfo(archived).path();
        const QString name = QFileInfo(archived).fileName();
        const QDateTime time = QFileInfo(archived).lastModified();
        const QByteArray verified = Card::sha256(archived);
        const QDate verifiedOn = LuImportLog::read(m_archive).value(kCard[2].archived).imported.toLocalTime().date();
        QByteArray bytes = Card::read(archived);
        if (damage.startsWith(QLatin1String("flip"))) {
            bytes[1000] = char(bytes[1000] ^ 1);
        } else if (damage == QLatin1String("truncate")) {
            bytes.truncate(bytes.size() / 2);
        } else if (damage == QLatin1String("another recording")) {
            bytes = Card::randomBytes(bytes.size(), 4242);
        }
        if (damage == QLatin1String("delete")) {
            QVERIFY(QFile::remove(archived));
        } else {
            QVERIFY(Card::write(m_archive, kCard[2].archived, bytes));
            if (damage != QLatin1String("flip"))
                QVERIFY(setTime(archived, time));
        }
        if (damage == QLatin1String("flip, other card"))
            QVERIFY(Card::write(m_card, kCard[2].path, Card::randomBytes(kSize + 2, 777)));

        QVector<LuArchiveImport::FileReport> reports;
        const LuArchiveImport::Summary s = import(m_card, m_archive, LuArchiveImport::Ok, {}, &reports);
        const LuArchiveImport::FileReport &r = reports.at(2);
        QCOMPARE(int(r.result), result);
        QCOMPARE(s.alreadyThere, kFiles - 1);
        QCOMPARE(s.copied, 1);
        QCOMPARE(s.replaced, result == LuArchiveImport::Replaced ? 1 : 0);
        QCOMPARE(s.restored, damage == QLatin1String("delete") ? 1 : 0);
        QCOMPARE(Card::temporariesUnder(m_archive), QStringList());
        const QStringList aside = QDir(folder).entryList({name + QStringLiteral(".damaged-*")}, QDir::Files);
        const QString said = QStringLiteral("verified on %1").arg(verifiedOn.toString(Qt::ISODate));
        if (result == LuArchiveImport::CopiedBeside) {
            // Nothing of the archive moved: the damaged copy stays under its
            // name, said; the card's file went beside it.
            QVERIFY(aside.isEmpty());
            QCOMPARE(Card::read(archived), bytes);
            QCOMPARE(Card::sha256(folder + QStringLiteral("/2024_0131_101502_001A~2.MP4")), Card::sha256(cardFile));
            QVERIFY2(r.message.contains(QLatin1String("changed since it was ") + said), qPrintable(r.message));
        } else {
            QCOMPARE(Card::sha256(archived), verified);
            QCOMPARE(Card::sha256(archived), Card::sha256(cardFile));
            QCOMPARE(QFileInfo(archived).lastModified(), QFileInfo(cardFile).lastModified());
            QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/2024_0131_101502_001A~2.MP4")));
            const LuImportLog::Entry logged = LuImportLog::read(m_archive).value(kCard[2].archived);
            QCOMPARE(logged.sha256, verified);
            if (damage == QLatin1String("delete")) {
                QVERIFY(aside.isEmpty());
                QVERIFY2(r.message.contains(QLatin1String("gone since it was ") + said), qPrintable(r.message));
            } else {
                QCOMPARE(aside.size(), 1);
                QCOMPARE(Card::read(folder + QLatin1Char('/') + aside.first()), bytes);
                QCOMPARE(r.damagedCopy, QFileInfo(kCard[2].archived).path() + QLatin1Char('/') + aside.first());
                QCOMPARE(logged.damagedCopy, r.damagedCopy);
                QVERIFY2(r.message.contains(QLatin1String("changed since it was ") + said) &&
                             r.message.contains(aside.first()),
                         qPrintable(r.message));
                // Kept, but no recording to whatever walks the archive.
                QVERIFY(!LuRecordingFolder::walk(m_archive).recordings.contains(folder + QLatin1Char('/') + aside.first()));
            }
        }
        // Again: all there, nothing moved.
        const auto archivedBefore = Card::digestsUnder(m_archive);
        const LuArchiveImport::Summary third = import(m_card, m_archive, LuArchiveImport::Ok);
        QCOMPARE(third.alreadyThere, kFiles);
        QCOMPARE(third.copied, 0);
        const auto archivedAfter = Card::digestsUnder(m_archive);
        for (auto it = archivedBefore.cbegin(); it != archivedBefore.cend(); ++it)
            if (it.key() != LuImportLog::fileName())
                QCOMPARE(archivedAfter.value(it.key()), it.value());
    }

    // Asked to delete from the card, a file whose archived copy rotted since
    // it was verified is deleted only once the card's copy replaced it.
    void damagedAndDeleted()
    {
        QCOMPARE(import(m_card, m_archive, LuArchiveImport::Ok).copied, kFiles);
        const QString archived = m_archive + QLatin1Char('/') + kCard[2].archived;
        const QDateTime time = QFileInfo(archived).lastModified();
        QByteArray bytes = Card::read(archived);
        bytes[7] = char(bytes[7] ^ 0x10);
        QVERIFY(Card::write(m_archive, kCard[2].archived, bytes));
        QVERIFY(setTime(archived, time));
        const QByteArray cardDigest = Card::sha256(m_card + QLatin1Char('/') + kCard[2].path);
        LuArchiveImport job({{m_card}, m_archive, QString(), true});
        job.run();
        QCOMPARE(job.status(), LuArchiveImport::Ok);
        QCOMPARE(job.summary().replaced, 1);
        QCOMPARE(job.summary().deleted, kFiles);
        QCOMPARE(Card::filesUnder(m_card), QStringList());
        QCOMPARE(Card::sha256(archived), cardDigest);
    }

    // Photos and the camera's other files go home with the camera of their
    // card's recordings: the one whose names have their form, else the
    // card's main one; a card that holds only photos now, to the archive's
    // camera of their form. Files a camera names alike in its channel
    // folders keep their names, each in its channel's folder of the day.
    void camerasOfPhotosAndChannels()
    {
        const QString card = m_dir.filePath(QStringLiteral("photos%1").arg(m_run));
        const QStringList files = {"DCIM/Photo/2024_0131_101510_0002.JPG", "CAM2/NO20240201-090030-000002F.JPG",
                                   "DCIM/Photo/IMG_0001.JPG", "DCIM/Movie/Front/2024_0131_111502_0001.MP4",
                                   "DCIM/Movie/Rear/2024_0131_111502_0001.MP4"};
        int seed = 50;
        for (const QString &f : files)
            QVERIFY(Card::write(card, f, Card::randomBytes(1000 + seed, quint32(++seed))));
        QVERIFY(setTime(card + QStringLiteral("/DCIM/Photo/IMG_0001.JPG"), QDateTime(QDate(2024, 2, 2), QTime(12, 0))));
        const auto placeOf = [&](const QVector<LuArchiveImport::FileReport> &reports, const QString &source) {
            for (const LuArchiveImport::FileReport &r : reports)
                if (r.source == source)
                    return r.archivePath;
            return QString();
        };
        QVector<LuArchiveImport::FileReport> reports;
        const LuArchiveImport::Summary s = import(m_card, m_archive, LuArchiveImport::Ok);
        QCOMPARE(s.copied, kFiles);
        LuArchiveImport job({{m_card, card}, m_archive, QString(), false});
        job.run();
        QCOMPARE(job.status(), LuArchiveImport::Ok);
        QCOMPARE(job.summary().photos, 3);
        reports = job.files();
        const QString root = card + QLatin1Char('/');
        QCOMPARE(placeOf(reports, root + files[0]), QStringLiteral("yyyy_MMdd_HHmmss_MP4/2024/01/31/2024_0131_101510_0002.JPG"));
        QCOMPARE(placeOf(reports, root + files[1]), QStringLiteral("NOyyyyMMdd-HHmmss_MP4/2024/02/01/NO20240201-090030-000002F.JPG"));
        QCOMPARE(placeOf(reports, root + files[2]), QStringLiteral("yyyy_MMdd_HHmmss_MP4/2024/02/02/IMG_0001.JPG"));
        QCOMPARE(placeOf(reports, root + files[3]),
                 QStringLiteral("yyyy_MMdd_HHmmss_MP4/2024/01/31/Front/2024_0131_111502_0001.MP4"));
        QCOMPARE(placeOf(reports, root + files[4]),
                 QStringLiteral("yyyy_MMdd_HHmmss_MP4/2024/01/31/Rear/2024_0131_111502_0001.MP4"));
        QCOMPARE(job.summary().copiedBeside, 0);

        // A card with photos alone: its camera's folder is in the archive.
        const QString photosOnly = m_dir.filePath(QStringLiteral("photos-only%1").arg(m_run));
        QVERIFY(Card::write(photosOnly, QStringLiteral("DCIM/Photo/2024_0202_090000_0003.JPG"), "a photo"));
        LuArchiveImport alone({{photosOnly}, m_archive, QString(), false});
        alone.run();
        QCOMPARE(alone.status(), LuArchiveImport::Ok);
        QCOMPARE(alone.files().first().archivePath,
                 QStringLiteral("yyyy_MMdd_HHmmss_MP4/2024/02/02/2024_0202_090000_0003.JPG"));
    }

    // The card's read-only flag marks a file protected like an event folder;
    // root, for whom the flag forbids nothing, sees it all the same.
    void readOnlyFlag()
    {
        const QString flagged = m_card + QLatin1Char('/') + kCard[5].path;
        QCOMPARE(::chmod(QFile::encodeName(flagged).constData(), 0444), 0);
        const LuArchiveImport::Summary s = import(m_card, m_archive, LuArchiveImport::Ok);
        QCOMPARE(s.protectedFiles, 2);
        QVERIFY(LuArchiveImport::isProtected(m_archive, kCard[5].archived));
        // Marked in the log too, for disks that keep no permissions.
        QVERIFY(LuImportLog::read(m_archive).value(kCard[5].archived).isProtected);
        const QString archived = m_archive + QLatin1Char('/') + kCard[5].archived;
        QCOMPARE(::chmod(QFile::encodeName(archived).constData(), 0644), 0);
        QVERIFY(LuArchiveImport::isProtected(m_archive, kCard[5].archived));
    }

    // A card seen read-only: imported, nothing written to it; asked to
    // delete, every file is reported as not deleted, none fails.
    void readOnlyCard_data()
    {
        QTest::addColumn<bool>("deleteVerified");
        QTest::newRow("import") << false;
        QTest::newRow("import and delete") << true;
    }
    void readOnlyCard()
    {
        QFETCH(bool, deleteVerified);
        Card::Mount view;
        const QString card = m_dir.filePath(QStringLiteral("ro%1").arg(m_run));
        if (!view.readOnlyView(m_card, card))
            QSKIP(qPrintable(QStringLiteral("a read-only bind mount is not permitted here (%1)").arg(view.error())));
        QVERIFY(!QFile(card + QStringLiteral("/probe")).open(QIODevice::WriteOnly));
        const auto before = Card::digestsUnder(card);
        LuArchiveImport job({{card}, m_archive, QString(), deleteVerified});
        job.run();
        QCOMPARE(job.status(), LuArchiveImport::Ok);
        QCOMPARE(job.summary().copied, kFiles);
        QCOMPARE(job.summary().deleted, 0);
        QCOMPARE(job.summary().notDeleted, deleteVerified ? kFiles : 0);
        for (const LuArchiveImport::FileReport &r : job.files())
            QCOMPARE(r.message.contains(QLatin1String("could not be deleted")), deleteVerified);
        checkArchive(card, m_archive);
        QCOMPARE(Card::digestsUnder(card), before);
    }

    // Deleted from the card: only what is verified in the archive, this run
    // or found there; a file that changed while copied stays.
    void deleteVerified()
    {
        // Two files in the archive already.
        LuArchiveImport first({{m_card + QLatin1Char('/') + kCard[0].path, m_card + QLatin1Char('/') + kCard[2].path},
                               m_archive,
                               QString(),
                               false});
        first.run();
        QCOMPARE(first.summary().copied, 2);
        const QString changing = m_card + QLatin1Char('/') + kCard[5].path;
        const QByteArray original = Card::read(changing);
        LuArchiveImport job({{m_card}, m_archive, QString(), true});
        job.setAfterWrite([&](const QString &source) {
            if (source == changing)
                Card::write(m_card, kCard[5].path, original + "more");
        });
        job.run();
        QCOMPARE(job.status(), LuArchiveImport::SomeFailed);
        QCOMPARE(job.summary().alreadyThere, 2);
        QCOMPARE(job.summary().copied, kFiles - 3);
        QCOMPARE(job.summary().deleted, kFiles - 1);
        QCOMPARE(Card::filesUnder(m_card), QStringList{kCard[5].path});
        QVERIFY(!QFileInfo::exists(m_archive + QLatin1Char('/') + kCard[5].archived));
    }

    // Changed between its copy and its check: not imported, said, its partial
    // copy gone; the others imported.
    void changedDuringCopy_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("grown") << "grown";
        QTest::newRow("rewritten, same size") << "rewritten";
        QTest::newRow("only its time") << "touched";
    }
    void changedDuringCopy()
    {
        QFETCH(QString, how);
        const QString changing = m_card + QLatin1Char('/') + kCard[2].path;
        QVector<LuArchiveImport::FileReport> reports;
        QString message;
        const LuArchiveImport::Summary s = import(
            m_card, m_archive, LuArchiveImport::SomeFailed,
            [&](LuArchiveImport &job) {
                job.setAfterWrite([&](const QString &source) {
                    if (source != changing)
                        return;
                    if (how == QLatin1String("grown")) {
                        QFile f(changing);
                        QVERIFY(f.open(QIODevice::Append) && f.write("x") == 1);
                    } else if (how == QLatin1String("rewritten")) {
                        QVERIFY(Card::write(m_card, kCard[2].path, Card::randomBytes(kSize + 2, 7)));
                    } else {
                        const struct utimbuf times = {1000000000, 1000000000};
                        QCOMPARE(::utime(QFile::encodeName(changing).constData(), &times), 0);
                    }
                });
            },
            &reports, &message);
        QCOMPARE(s.failed, 1);
        QCOMPARE(s.copied, kFiles - 1);
        QCOMPARE(reports.at(2).result, LuArchiveImport::Changed);
        QVERIFY(reports.at(2).archivePath.isEmpty());
        QVERIFY2(reports.at(2).message.contains(QLatin1String("changed while it was copied")),
                 qPrintable(reports.at(2).message));
        QVERIFY(message.contains(QLatin1String("1 of 6 files were not imported")));
        QVERIFY(!QFileInfo::exists(m_archive + QLatin1Char('/') + kCard[2].archived));
        QVERIFY(!LuImportLog::read(m_archive).contains(kCard[2].archived));
        QCOMPARE(Card::temporariesUnder(m_archive), QStringList());
        // Next time it is imported as it now is.
        QCOMPARE(import(m_card, m_archive, LuArchiveImport::Ok).copied, 1);
        checkArchive(m_card, m_archive);
    }

    // The disk gives back other bytes than were written: that file is not
    // imported and said, its copy removed; the others are.
    void readBackDiffers()
    {
        const QString damaged = m_card + QLatin1Char('/') + kCard[4].path;
        const QString part = LuVerifiedCopy::temporaryFor(m_archive + QLatin1Char('/') + kCard[4].archived);
        QVector<LuArchiveImport::FileReport> reports;
        const LuArchiveImport::Summary s = import(
            m_card, m_archive, LuArchiveImport::SomeFailed,
            [&](LuArchiveImport &job) {
                job.setAfterWrite([&](const QString &source) {
                    if (source != damaged)
                        return;
                    QFile f(part);
                    QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(1234) && f.write("?") == 1);
                });
            },
            &reports);
        QCOMPARE(s.failed, 1);
        QCOMPARE(s.copied, kFiles - 1);
        QCOMPARE(reports.at(4).result, LuArchiveImport::Failed);
        QVERIFY2(reports.at(4).message.contains(QLatin1String("differs")), qPrintable(reports.at(4).message));
        QVERIFY(!QFileInfo::exists(m_archive + QLatin1Char('/') + kCard[4].archived));
        QCOMPARE(Card::temporariesUnder(m_archive), QStringList());
    }

    // Two cards with a file of the same name, in one run: the same content
    // is one file, other content goes beside it.
    void twoCardsOneName_data()
    {
        QTest::addColumn<bool>("sameContent");
        QTest::newRow("same content") << true;
        QTest::newRow("other content") << false;
    }
    void twoCardsOneName()
    {
        QFETCH(bool, sameContent);
        const QString other = m_dir.filePath(QStringLiteral("other%1").arg(m_run));
        const QByteArray bytes = Card::read(m_card + QLatin1Char('/') + kCard[2].path);
        QVERIFY(Card::write(other, kCard[2].path, sameContent ? bytes : Card::randomBytes(bytes.size(), 77)));
        LuArchiveImport job({{m_card, other}, m_archive, QString(), false});
        job.run();
        QCOMPARE(job.status(), LuArchiveImport::Ok);
        QCOMPARE(job.summary().copied, kFiles + (sameContent ? 0 : 1));
        QCOMPARE(job.summary().alreadyThere, sameContent ? 1 : 0);
        QCOMPARE(job.files().last().result, sameContent ? LuArchiveImport::AlreadyThere : LuArchiveImport::CopiedBeside);
        const QString beside =
            QFileInfo(m_archive + QLatin1Char('/') + kCard[2].archived).path() + QStringLiteral("/2024_0131_101502_001A~2.MP4");
        QCOMPARE(QFileInfo::exists(beside), !sameContent);
        if (!sameContent)
            QCOMPARE(Card::sha256(beside), Card::sha256(other + QLatin1Char('/') + kCard[2].path));
        checkArchive(m_card, m_archive);
    }

    // The card pulled out after two files: stopped with a clear message, the
    // two verified files stay, nothing half-written.
    void sourceGone()
    {
        const QString moved = m_dir.filePath(QStringLiteral("pulled%1").arg(m_run));
        int written = 0;
        QString message;
        const auto pullOut = [&](LuArchiveImport &job) {
            job.setAfterWrite([&](const QString &) {
                if (++written == 3)
                    QVERIFY(QDir().rename(m_card, moved));
            });
        };
        import(m_card, m_archive, LuArchiveImport::SourceGone, pullOut, nullptr, &message);
        QVERIFY2(message.contains(QLatin1String("is gone")) && message.contains(QLatin1String("stay in the archive")),
                 qPrintable(message));
        QCOMPARE(Card::temporariesUnder(m_archive), QStringList());
        checkArchive(moved, m_archive, 2);
        QVERIFY(!QFileInfo::exists(m_archive + QLatin1Char('/') + kCard[2].archived));
        // Back in: the rest comes.
        QVERIFY(QDir().rename(moved, m_card));
        const LuArchiveImport::Summary s = import(m_card, m_archive, LuArchiveImport::Ok);
        QCOMPARE(s.alreadyThere, 2);
        QCOMPARE(s.copied, kFiles - 2);
        checkArchive(m_card, m_archive);
    }

    // Known short of space: refused before the first byte. Told there is
    // space when there is not: the disk fills, the partial file goes, the
    // import stops, the files before stay verified.
    void fullDisk_data()
    {
        QTest::addColumn<bool>("truthful");
        QTest::newRow("known short") << true;
        QTest::newRow("fills during a copy") << false;
    }
    void fullDisk()
    {
        QFETCH(bool, truthful);
        Card::Mount disk;
        const QString archive = m_dir.filePath(QStringLiteral("small%1").arg(m_run));
        // Room for three of the six files.
        if (!disk.tmpfs(archive, QStringLiteral("1000k")))
            QSKIP(
                qPrintable(QStringLiteral("mounting a small tmpfs is not permitted here (%1)").arg(disk.error())));
        QString message;
        QVector<LuArchiveImport::FileReport> reports;
        const auto lie = [&](LuArchiveImport &job) {
            if (!truthful)
                job.setFreeSpace([](const QString &) { return qint64(1) << 40; });
        };
        const LuArchiveImport::Summary s =
            import(m_card, archive, truthful ? LuArchiveImport::NotEnoughSpace : LuArchiveImport::DiskFull, lie,
                   &reports, &message);
        QCOMPARE(Card::temporariesUnder(archive), QStringList());
        if (truthful) {
            QVERIFY2(message.contains(QLatin1String("Not enough free space")) &&
                         message.contains(QLatin1String("MB free")),
                     qPrintable(message));
            QCOMPARE(Card::filesUnder(archive), QStringList());
            QCOMPARE(s.copied, 0);
            return;
        }
        QVERIFY2(message.contains(QLatin1String("disk is full")), qPrintable(message));
        QVERIFY(s.copied >= 2 && s.copied < kFiles);
        checkArchive(m_card, archive, s.copied);
        QCOMPARE(reports.size(), s.copied);
    }

    // Cancelled once some files are done, on a card larger than the files
    // that wait for their check: the verified stay, the rest leave nothing.
    void cancel()
    {
        const QString card = m_dir.filePath(QStringLiteral("many%1").arg(m_run));
        constexpr int files = 150;
        for (int i = 0; i < files; ++i)
            QVERIFY(Card::write(card,
                                QStringLiteral("DCIM/2024_0131_10%1_%2A.MP4")
                                    .arg(i / 60 * 100 + i % 60, 4, 10, QLatin1Char('0'))
                                    .arg(i, 3, 10, QLatin1Char('0')),
                                Card::randomBytes(20000, quint32(i))));
        LuArchiveImport job({{card}, m_archive, QString(), false});
        connect(&job, &LuArchiveImport::fileDone, this, [&](const LuArchiveImport::FileReport &r) {
            QCOMPARE(Card::sha256(m_archive + QLatin1Char('/') + r.archivePath), Card::sha256(r.source));
            if (job.summary().copied == 2)
                job.cancel();
        });
        job.run();
        QCOMPARE(job.status(), LuArchiveImport::Cancelled);
        QVERIFY(job.summary().copied >= 2 && job.summary().copied < files);
        QCOMPARE(Card::temporariesUnder(m_archive), QStringList());
        QCOMPARE(Card::filesUnder(m_archive).size(), job.summary().copied + 1); // and the log
        // Run again, the rest comes.
        LuArchiveImport again({{card}, m_archive, QString(), false});
        again.run();
        QCOMPARE(again.status(), LuArchiveImport::Ok);
        QCOMPARE(again.summary().alreadyThere, job.summary().copied);
        QCOMPARE(again.summary().copied, files - job.summary().copied);
    }

    // From a worker thread, as the window runs it: the signals arrive queued
    // on the thread that listens.
    void onAWorkerThread()
    {
        LuArchiveImport job({{m_card}, m_archive, QString(), false});
        QThread worker;
        job.moveToThread(&worker);
        QObject listener;
        int received = 0;
        connect(&job, &LuArchiveImport::fileDone, &listener, [&](const LuArchiveImport::FileReport &r) {
            QCOMPARE(QThread::currentThread(), qApp->thread());
            QCOMPARE(r.result, LuArchiveImport::Copied);
            ++received;
        });
        QSignalSpy finished(&job, &LuArchiveImport::finished);
        connect(&worker, &QThread::started, &job, &LuArchiveImport::run);
        connect(&job, &LuArchiveImport::finished, &worker, &QThread::quit);
        worker.start();
        QTRY_VERIFY_WITH_TIMEOUT(worker.isFinished(), 30000);
        QCOMPARE(received, kFiles);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().at(0).value<LuArchiveImport::Status>(), LuArchiveImport::Ok);
        QCOMPARE(job.status(), LuArchiveImport::Ok);
    }

    void missingSource()
    {
        QString message;
        import(m_card + QStringLiteral("/nothing"), m_archive, LuArchiveImport::SourceMissing, {}, nullptr,
               &message);
        QVERIFY(message.contains(QLatin1String("no such file or folder")));
    }
};

QTEST_GUILESS_MAIN(tst_LuArchiveImport)
#include "tst_LuArchiveImport.moc"
