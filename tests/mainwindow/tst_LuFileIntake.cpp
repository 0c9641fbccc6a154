// Recordings entering the list: a card's folder as one operand, the same
// files again, one file named alone, and a file leaving the list.
#include "HWDefaultSettings.h"
#include "LuFileInfoModel.h"
#include "LuFileIntake.h"
#include "LuPrintSink.h"
#include "LuRecordingList.h"
#include "LuTripSession.h"

#include <QSignalSpy>
#include <QtTest>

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
        LuRecordingList list(trips);
        LuFileIntake intake(list);
        QSignalSpy leftOut(&intake, &LuFileIntake::leftOut);
        QSignalSpy changed(&intake, &LuFileIntake::listChanged);

        LuFileIntake::Taken taken = intake.take({dir.path()});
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
        QCOMPARE(LuRecordingList::stored().size(), 3);

        // The same card again adds nothing.
        taken = intake.take({dir.filePath(QStringLiteral("DCIM"))});
        QCOMPARE(list.files().size(), 3);
        QVERIFY(taken.first);

        // One file named: that one is wanted.
        const QString one = dir.filePath(QStringLiteral("DCIM/Movie/20240131_101500_B.MP4"));
        taken = intake.take({one});
        QVERIFY(taken.chosen);
        QCOMPARE(taken.first->filePath(), one);

        // Nothing to take: nothing plays, and the list stays.
        taken = intake.take({dir.filePath(QStringLiteral("MISC/settings.txt"))});
        QVERIFY(!taken.first);
        QCOMPARE(list.files().size(), 3);

        for (LuFileInfoModel *file : QList<LuFileInfoModel *>(list.files()))
            intake.remove(file);
        QCOMPARE(changed.last().at(0).toBool(), true);
        QVERIFY(LuRecordingList::stored().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_LuFileIntake)
#include "tst_LuFileIntake.moc"
