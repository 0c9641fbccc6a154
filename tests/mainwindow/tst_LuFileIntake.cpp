// Recordings entering the list: a card's folder as one operand, the same
// files again, one file named alone, and a file leaving the list; a long
// card read aside.
#include "HWDefaultSettings.h"
#include "LuFileInfoModel.h"
#include "LuFileIntake.h"
#include "LuPrintSink.h"
#include "LuRecordingList.h"
#include "LuTripSession.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

class tst_LuFileIntake : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("dravelo.*.debug=false\ndravelo.*.warning=false"));
        LuPrintSink::setTarget(LuPrintSink::Drop);
    }

    void cardFolderThenTheSameFilesThenOneNamed()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray movie = QByteArray::fromHex("00000010") + "ftypisom" + QByteArray(4, '\0')
                                 + QByteArray::fromHex("00000008") + "moov";
        const auto write = [&](const QString &name, const QByteArray &bytes) {
            QVERIFY(QDir(dir.path()).mkpath(QFileInfo(dir.filePath(name)).path()));
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        write(QStringLiteral("DCIM/Movie/20240131_101500_A.MP4"), movie);
        write(QStringLiteral("DCIM/Movie/20240131_101500_B.MP4"), movie);
        write(QStringLiteral("DCIM/Event/20240131_101600_A.MP4"), movie);
        write(QStringLiteral("DCIM/Movie/thumb.jpg"), "not a video");
        write(QStringLiteral("MISC/settings.txt"), "not a video either");

        LuTripSession trips([](const QString &) { return std::optional<double>(60.0); });
        LuRecordingList list(trips, *HWDefaultSettings::instance());
        LuFileIntake intake(list);
        QSignalSpy leftOut(&intake, &LuFileIntake::leftOut);
        QSignalSpy changed(&intake, &LuFileIntake::listChanged);

        // A folder is read off the caller's thread.
        LuFileIntake::Taken taken = takeAndWait(intake, {dir.path()});
        QCOMPARE(list.files().size(), 3);
        QVERIFY(taken.first);
        QVERIFY(!taken.chosen);
        // The list in its own order, the channel files of a moment linked.
        QCOMPARE(list.files().first()->fileName(), QStringLiteral("20240131_101600_A.MP4"));
        QCOMPARE(trips.modelOf(dir.filePath(QStringLiteral("DCIM/Movie/20240131_101500_A.MP4")))->nextFile()->fileName(),
                 QStringLiteral("20240131_101500_B.MP4"));
        // Two files left out, said once.
        QCOMPARE(leftOut.size(), 1);
        QVERIFY(leftOut.first().at(0).toString().contains(QLatin1String("2")));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toBool(), false);
        QVERIFY(HWDefaultSettings::instance()->recentFolders().contains(dir.path()));
        // Kept for the next start.
        QCOMPARE(list.stored().size(), 3);

        // The same card again adds nothing.
        taken = takeAndWait(intake, {dir.filePath(QStringLiteral("DCIM"))});
        QCOMPARE(list.files().size(), 3);
        QVERIFY(taken.first);

        // One file named: taken at once, and that one is wanted.
        const QString one = dir.filePath(QStringLiteral("DCIM/Movie/20240131_101500_B.MP4"));
        bool done = false;
        intake.take({one}, [&](const LuFileIntake::Taken &t) {
            taken = t;
            done = true;
        });
        QVERIFY(done);
        QVERIFY(taken.chosen);
        QCOMPARE(taken.first->filePath(), one);

        // Nothing to take: nothing plays, and the list stays.
        taken = takeAndWait(intake, {dir.filePath(QStringLiteral("MISC/settings.txt"))});
        QVERIFY(!taken.first);
        QCOMPARE(list.files().size(), 3);

        for (LuFileInfoModel *file : QList<LuFileInfoModel *>(list.files()))
            intake.remove(file);
        QCOMPARE(changed.last().at(0).toBool(), true);
        QVERIFY(list.stored().isEmpty());
    }

    // A card of many files that cannot be played: read off the caller's
    // thread with its progress, lengths and containers read there, the
    // takes joining the list in the order asked; what is read while the
    // intake goes is dropped, never leaked.
    void aLongCardIsReadAsideInOrder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString card = dir.filePath(QStringLiteral("card"));
        QVERIFY(QDir().mkpath(card + QStringLiteral("/DCIM/Movie")));
        constexpr int kFiles = 300;
        const QByteArray cutShort = QByteArray::fromHex("00000010") + "ftypisom" + QByteArray(4, '\0')
                                    + QByteArray::fromHex("00100000") + "mdat" + QByteArray(64, '\x55');
        for (int i = 0; i < kFiles; ++i) {
            const QTime at = QTime(8, 0).addSecs(i * 60);
            QFile f(card + QStringLiteral("/DCIM/Movie/20240131_%1_A.MP4").arg(at.toString(QStringLiteral("HHmmss"))));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(cutShort);
        }
        const QString later = dir.filePath(QStringLiteral("later.MP4"));
        {
            QFile f(later);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(cutShort);
        }
        HWDefaultSettings::instance()->setLastFileList({});

        LuTripSession trips;
        LuRecordingList list(trips, *HWDefaultSettings::instance());
        auto intake = std::make_unique<LuFileIntake>(list);
        QSignalSpy progress(intake.get(), &LuFileIntake::progress);
        QSignalSpy finished(intake.get(), &LuFileIntake::finished);
        QStringList order;
        LuFileIntake::Taken fromCard;
        intake->take({card}, [&](const LuFileIntake::Taken &t) {
            order << QStringLiteral("card");
            fromCard = t;
        });
        // Back at once, nothing in the list yet.
        QVERIFY(intake->busy());
        QCOMPARE(list.files().size(), 0);
        // A file named while the card is read joins after it.
        intake->take({later}, [&](const LuFileIntake::Taken &) { order << QStringLiteral("later"); });
        QCOMPARE(list.files().size(), 0);
        QVERIFY(finished.wait(30000));
        QCOMPARE(order, (QStringList{"card", "later"}));
        QCOMPARE(list.files().size(), kFiles + 1);
        QCOMPARE(fromCard.recordings.size(), kFiles);
        QCOMPARE(fromCard.unplayable.size(), kFiles);
        QVERIFY(!intake->busy());
        QVERIFY(progress.size() >= 1);
        QCOMPARE(progress.first().at(0).toInt(), 0);
        QCOMPARE(progress.first().at(1).toInt(), kFiles);

        // Gone before the card is read: nothing joins, nothing is left.
        LuTripSession otherTrips;
        LuRecordingList other(otherTrips, *HWDefaultSettings::instance());
        auto leaving = std::make_unique<LuFileIntake>(other);
        bool called = false;
        leaving->take({card}, [&](const LuFileIntake::Taken &) { called = true; });
        leaving.reset();
        QCoreApplication::processEvents();
        QVERIFY(!called);
        QCOMPARE(other.files().size(), 0);
    }

    // A card of hundreds of recordings, and a folder dropped while it is
    // taken in: both join whole, in the list's order (by path, the channel
    // files of a moment linked), grouped into their drives, and kept for the
    // next start; the takes' own order holds.
    void aLargeFolderJoinsWholeWithItsTrips()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray cutShort = QByteArray::fromHex("00000010") + "ftypisom" + QByteArray(4, '\0')
                                    + QByteArray::fromHex("00100000") + "mdat" + QByteArray(64, '\x55');
        QStringList written;
        const auto write = [&](const QString &folder, const QDateTime &at, const QString &channel) {
            QDir().mkpath(folder);
            const QString path = folder + QLatin1Char('/') + at.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QLatin1Char('_')
                                 + channel + QStringLiteral(".MP4");
            QFile f(path);
            if (f.open(QIODevice::WriteOnly) && f.write(cutShort) == cutShort.size())
                written << path;
        };
        // Three drives of 120 one-minute recordings (front and rear), an
        // hour apart; a second card of one drive of 40 fronts.
        const QString card = dir.filePath(QStringLiteral("card/DCIM"));
        for (int drive = 0; drive < 3; ++drive)
            for (int i = 0; i < 120; ++i) {
                const QDateTime at(QDate(2031, 5, 2), QTime(6 + 3 * drive, 0).addSecs(60 * i));
                write(card + QStringLiteral("/Movie"), at, QStringLiteral("A"));
                write(card + QStringLiteral("/Movie"), at, QStringLiteral("B"));
            }
        const QString other = dir.filePath(QStringLiteral("other"));
        for (int i = 0; i < 40; ++i)
            write(other, QDateTime(QDate(2031, 5, 3), QTime(7, 0).addSecs(60 * i)), QStringLiteral("A"));
        QCOMPARE(written.size(), 3 * 120 * 2 + 40);

        LuTripSession trips;
        LuRecordingList list(trips, *HWDefaultSettings::instance());
        LuFileIntake intake(list);
        QSignalSpy finished(&intake, &LuFileIntake::finished);
        QStringList order;
        intake.take({dir.filePath(QStringLiteral("card"))}, [&](const LuFileIntake::Taken &t) {
            order << QStringLiteral("card");
            QCOMPARE(t.recordings.size(), 3 * 120 * 2);
            QVERIFY(t.first);
            // Taken whole, with its trips, before anything else joins.
            QCOMPARE(list.files().size(), 3 * 120 * 2);
            QCOMPARE(trips.index().count(), 3);
        });
        intake.take({other}, [&](const LuFileIntake::Taken &t) {
            order << QStringLiteral("other");
            QCOMPARE(t.recordings.size(), 40);
        });
        QVERIFY(finished.wait(60000));
        QCOMPARE(order, (QStringList{"card", "other"}));

        QStringList sorted = written;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(list.paths(), sorted);
        QCOMPARE(list.stored(), sorted);
        QCOMPARE(trips.index().count(), 4);
        for (const QString &path : qAsConst(written)) {
            LuFileInfoModel *model = trips.modelOf(path);
            QVERIFY2(model, qPrintable(path));
            const int drive = path.startsWith(other) ? 3 : (QFileInfo(path).fileName().mid(9, 2).toInt() - 6) / 3;
            QCOMPARE(trips.tripOf(path), drive);
            if (path.endsWith(QLatin1String("_B.MP4"))) {
                QVERIFY(model->prevFile());
                QCOMPARE(model->prevFile()->filePath(), QString(path).replace(QLatin1String("_B.MP4"), QLatin1String("_A.MP4")));
                QCOMPARE(model->prevFile()->nextFile(), model);
            }
        }
        QCOMPARE(trips.index().trip(0).recordings.size(), 120);

        // The same card again adds nothing, and the list stays as it is.
        const QList<LuFileInfoModel *> before = list.files();
        const LuFileIntake::Taken again = takeAndWait(intake, {dir.filePath(QStringLiteral("card"))});
        QCOMPARE(again.recordings.size(), 3 * 120 * 2);
        QVERIFY(before.contains(again.first));
        QCOMPARE(list.files(), before);
        QCOMPARE(trips.index().count(), 4);
    }

private:
    static LuFileIntake::Taken takeAndWait(LuFileIntake &intake, const QStringList &paths)
    {
        LuFileIntake::Taken taken;
        bool done = false;
        intake.take(paths, [&](const LuFileIntake::Taken &t) {
            taken = t;
            done = true;
        });
        if (!done)
            QTest::qWaitFor([&] { return done; }, 30000);
        return taken;
    }
};

QTEST_GUILESS_MAIN(tst_LuFileIntake)
#include "tst_LuFileIntake.moc"
