// Camera folders named for people: cards imported as mounted volumes with
// and without labels, named by the user, remembered by their file system's
// UUID for the next import (on any machine: the names live in the archive),
// and an archive laid out by the names' forms before, which keeps its
// folders and copies nothing twice.
#include "CardFixture.h"
#include "LuArchiveImport.h"
#include "LuCameraNames.h"
#include "LuImportLog.h"

#include <QtTest>

namespace {
// A camera's card: recordings of one form in its own folders, a photo, a
// track file, desktop junk.
const char *const kFiles[] = {"DCIM/Movie/2024_0131_101502_001A.MP4", "DCIM/Movie/2024_0131_101502_001B.MP4",
                              "DCIM/Event/2024_0201_080100_003A.MP4", "DCIM/Movie/2024_0131_101502_001A.NMEA",
                              "DCIM/Photo/2024_0131_101510_0004.JPG", ".Trashes/501/x.MP4"};
const QString kForm = QStringLiteral("yyyy_MMdd_HHmmss_MP4");

LuRemovableVolumes::Volume volume(const QString &root, const QString &label, const QString &uuid)
{
    LuRemovableVolumes::Volume v;
    v.rootPath = root;
    v.label = label;
    v.name = label.isEmpty() ? QDir(root).dirName() : label;
    v.uuid = uuid;
    v.device = QStringLiteral("/dev/sdb1");
    v.fileSystem = QStringLiteral("vfat");
    return v;
}

struct Outcome {
    LuArchiveImport::Status status = LuArchiveImport::BadRequest;
    LuArchiveImport::Summary summary;
    QStringList folders; // the archive's camera folders
};

Outcome import(const QString &source, const QString &archive, const QString &camera,
               const QVector<LuRemovableVolumes::Volume> &volumes)
{
    LuArchiveImport job({{source}, archive, camera, false});
    job.setVolumes(volumes);
    job.run();
    Outcome o{job.status(), job.summary(), QDir(archive).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)};
    return o;
}
}

class tst_LuCameraNames : public QObject
{
    Q_OBJECT

    void makeCard(const QString &root, quint32 seed)
    {
        for (const char *f : kFiles) {
            ++seed;
            QVERIFY(Card::write(root, QLatin1String(f), Card::randomBytes(5000 + int(seed), seed)));
        }
    }

private slots:
    // The folder a card's files go to, from what the card and the user tell.
    void firstImport_data()
    {
        QTest::addColumn<QString>("mountName"); // the card's folder under /media/user
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("given"); // --camera
        QTest::addColumn<bool>("subFolder"); // the source is the card's DCIM, not its root
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("reason");
        QTest::newRow("labelled card") << "DASHCAM" << "DASHCAM" << "1234-ABCD" << "" << false << "DASHCAM"
                                       << int(LuCameraNames::Label);
        QTest::newRow("the card's DCIM") << "DASHCAM" << "DASHCAM" << "1234-ABCD" << "" << true << "DASHCAM"
                                         << int(LuCameraNames::Label);
        QTest::newRow("a name given beats the label")
            << "DASHCAM" << "DASHCAM" << "1234-ABCD" << "Family car" << false << "Family car" << int(LuCameraNames::Given);
        QTest::newRow("a given name made safe") << "DASHCAM" << "DASHCAM" << "1234-ABCD" << "../Car: front\n"
                                                << false << "_Car_ front_" << int(LuCameraNames::Given);
        QTest::newRow("a label made safe") << "CAR_1_2" << "CAR:1/2" << "1234-ABCD" << "" << false << "CAR_1_2"
                                           << int(LuCameraNames::Label);
        QTest::newRow("label in Chinese") << "行车记录仪" << "行车记录仪" << "1234-ABCD" << "" << false << "行车记录仪"
                                          << int(LuCameraNames::Label);
        QTest::newRow("formatted without a label, mounted by its UUID")
            << "1234-ABCD" << "NO NAME" << "1234-ABCD" << "" << false << kForm << int(LuCameraNames::None);
        QTest::newRow("no label, the UUID unknown") << "5F3A-09BC" << "" << "" << "" << false << kForm
                                                    << int(LuCameraNames::None);
        QTest::newRow("no label, mounted by hand under a name") << "sdcard" << "" << "1234-ABCD" << "" << false
                                                                << "sdcard" << int(LuCameraNames::MountFolder);
        QTest::newRow("no label, a folder of the card") << "sdcard" << "" << "1234-ABCD" << "" << true << kForm
                                                        << int(LuCameraNames::None);
        QTest::newRow("a given name of nothing") << "1234-ABCD" << "" << "1234-ABCD" << " .. " << false << kForm
                                                 << int(LuCameraNames::None);
    }
    void firstImport()
    {
        QFETCH(QString, mountName);
        QFETCH(QString, label);
        QFETCH(QString, uuid);
        QFETCH(QString, given);
        QFETCH(bool, subFolder);
        QFETCH(QString, folder);
        QFETCH(int, reason);
        QTemporaryDir dir;
        const QString card = dir.filePath(QStringLiteral("media/user/") + mountName);
        makeCard(card, 1);
        const QString archive = dir.filePath(QStringLiteral("archive"));
        const Outcome o = import(subFolder ? card + QStringLiteral("/DCIM") : card, archive, given,
                                 {volume(card, label, uuid)});
        QCOMPARE(o.status, LuArchiveImport::Ok);
        // Photos and the camera's files go with the recordings; the junk stays.
        QCOMPARE(o.folders, QStringList{folder});
        QCOMPARE(o.summary.copied, 5);
        QCOMPARE(Card::filesUnder(archive + QLatin1Char('/') + folder).size(), 5);
        QCOMPARE(o.summary.cameras.size(), reason == LuCameraNames::None ? 0 : 1);
        if (reason != LuCameraNames::None)
            QCOMPARE(int(o.summary.cameras.first().reason), reason);
        // Remembered for the card, when it has a UUID and a name.
        const QHash<QString, LuCameraNames::Card> names = LuCameraNames::read(archive);
        if (!uuid.isEmpty() && reason != LuCameraNames::None)
            QCOMPARE(names.value(uuid).camera, folder);
        else
            QVERIFY(names.isEmpty());
    }

    // A card named once goes to its folder again: by its UUID even when its
    // label changed or a photo alone is on it now, and on another machine
    // (the archive holds the name). Another card of the same camera form
    // gets a folder of its own.
    void rememberedByCard()
    {
        QTemporaryDir dir;
        const QString card = dir.filePath(QStringLiteral("media/user/DASHCAM"));
        makeCard(card, 1);
        const QString archive = dir.filePath(QStringLiteral("archive"));
        QCOMPARE(import(card, archive, QStringLiteral("Family car"), {volume(card, QStringLiteral("DASHCAM"), QStringLiteral("1234-ABCD"))}).folders,
                 QStringList{QStringLiteral("Family car")});

        // Relabelled, new files: the same folder, the old files there already.
        QVERIFY(Card::write(card, QStringLiteral("DCIM/Movie/2024_0202_090000_005A.MP4"), Card::randomBytes(7000, 99)));
        Outcome o = import(card, archive, QString(), {volume(card, QStringLiteral("CAR"), QStringLiteral("1234-ABCD"))});
        QCOMPARE(o.status, LuArchiveImport::Ok);
        QCOMPARE(o.folders, QStringList{QStringLiteral("Family car")});
        QCOMPARE(o.summary.copied, 1);
        QCOMPARE(o.summary.alreadyThere, 5);
        QCOMPARE(int(o.summary.cameras.value(0).reason), int(LuCameraNames::Remembered));

        // Formatted by the camera (a new UUID) and mounted without a label:
        // a photo alone, then new recordings, find their camera's folder by
        // the form of their names.
        const QString formatted = dir.filePath(QStringLiteral("media/user/9ABC-DEF0"));
        QVERIFY(Card::write(formatted, QStringLiteral("DCIM/Photo/2024_0203_101010_0009.JPG"), Card::randomBytes(800, 5)));
        o = import(formatted, archive, QString(), {volume(formatted, QString(), QStringLiteral("9ABC-DEF0"))});
        QCOMPARE(o.folders, QStringList{QStringLiteral("Family car")});
        QVERIFY(QFileInfo::exists(archive + QStringLiteral("/Family car/2024/02/03/2024_0203_101010_0009.JPG")));
        QVERIFY(Card::write(formatted, QStringLiteral("DCIM/Movie/2024_0204_080000_010A.MP4"), Card::randomBytes(9000, 6)));
        o = import(formatted, archive, QString(), {volume(formatted, QString(), QStringLiteral("9ABC-DEF0"))});
        QCOMPARE(o.folders, QStringList{QStringLiteral("Family car")});
        QVERIFY(QFileInfo::exists(archive + QStringLiteral("/Family car/2024/02/04/2024_0204_080000_010A.MP4")));

        // Another camera's card with the same names' form and its own label.
        const QString other = dir.filePath(QStringLiteral("media/user/REAR"));
        makeCard(other, 50);
        o = import(other, archive, QString(), {volume(other, QStringLiteral("REAR"), QStringLiteral("5555-0000"))});
        QCOMPARE(o.folders, (QStringList{QStringLiteral("Family car"), QStringLiteral("REAR")}));
        QCOMPARE(o.summary.copied, 5);
        QCOMPARE(LuCameraNames::read(archive).size(), 2);

        // Two folders now hold that camera's names: a card no one named
        // and without a label cannot tell which, and goes to its form's.
        const QString third = dir.filePath(QStringLiteral("media/user/7777-1111"));
        QVERIFY(Card::write(third, QStringLiteral("DCIM/Movie/2024_0205_080000_011A.MP4"), Card::randomBytes(9100, 7)));
        o = import(third, archive, QString(), {volume(third, QString(), QStringLiteral("7777-1111"))});
        QCOMPARE(o.folders, (QStringList{QStringLiteral("Family car"), QStringLiteral("REAR"), kForm}));
    }

    // An archive laid out by the names' forms before: the same card, now
    // seen with its label and UUID, goes on into its old folder, copies
    // nothing again, and the folder is remembered for it. A card never
    // imported goes by its label.
    void archiveLaidOutBefore()
    {
        QTemporaryDir dir;
        const QString card = dir.filePath(QStringLiteral("media/user/DASHCAM"));
        makeCard(card, 1);
        const QString archive = dir.filePath(QStringLiteral("archive"));
        QCOMPARE(import(card, archive, QString(), {}).folders, QStringList{kForm});

        const Outcome o = import(card, archive, QString(), {volume(card, QStringLiteral("DASHCAM"), QStringLiteral("1234-ABCD"))});
        QCOMPARE(o.status, LuArchiveImport::Ok);
        QCOMPARE(o.folders, QStringList{kForm});
        QCOMPARE(o.summary.copied, 0);
        QCOMPARE(o.summary.alreadyThere, 5);
        QCOMPARE(int(o.summary.cameras.value(0).reason), int(LuCameraNames::ImportedBefore));
        QCOMPARE(LuCameraNames::read(archive).value(QStringLiteral("1234-ABCD")).camera, kForm);
    }

    // The names file is anyone's to edit: a name that is no folder name of
    // ours, or a file that is no JSON, is never used.
    void editedNamesFile_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("climbing out") << QByteArray(R"({"cards":[{"uuid":"1234-ABCD","camera":"../../etc"}]})");
        QTest::newRow("a path") << QByteArray(R"({"cards":[{"uuid":"1234-ABCD","camera":"a/b"}]})");
        QTest::newRow("hidden") << QByteArray(R"({"cards":[{"uuid":"1234-ABCD","camera":".x"}]})");
        QTest::newRow("empty") << QByteArray(R"({"cards":[{"uuid":"1234-ABCD","camera":""}]})");
        QTest::newRow("not JSON") << QByteArray("{\"cards\":[{\"uuid\":\"1234-ABCD\",");
    }
    void editedNamesFile()
    {
        QFETCH(QByteArray, text);
        QTemporaryDir dir;
        const QString card = dir.filePath(QStringLiteral("media/user/DASHCAM"));
        makeCard(card, 1);
        const QString archive = dir.filePath(QStringLiteral("archive"));
        QVERIFY(Card::write(archive, LuCameraNames::fileName(), text));
        const Outcome o = import(card, archive, QString(), {volume(card, QStringLiteral("DASHCAM"), QStringLiteral("1234-ABCD"))});
        QCOMPARE(o.status, LuArchiveImport::Ok);
        QCOMPARE(o.folders, QStringList{QStringLiteral("DASHCAM")});
        QCOMPARE(LuCameraNames::read(archive).value(QStringLiteral("1234-ABCD")).camera, QStringLiteral("DASHCAM"));
    }
};

QTEST_GUILESS_MAIN(tst_LuCameraNames)
#include "tst_LuCameraNames.moc"
