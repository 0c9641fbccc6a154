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
