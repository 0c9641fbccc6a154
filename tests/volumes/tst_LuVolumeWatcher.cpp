// Cards and sticks mounted while the program runs, learnt from a disk
// service that speaks as the desktop's does (on a private bus), from a
// table of mounts laid out as the kernel's, and from the kernel itself
// with an image mounted through a loop device; and what each card holds
// that the archive does not.
#include "LuArchiveImport.h"
#include "LuCardArrivals.h"
#include "LuMountTable.h"
#include "LuVolumeWatcher.h"

#include "../archive/CardFixture.h"
#include "../archive/CardImport.h"
#include "FakeVolumes.h"
#include "QuietLog.h"

#include <QSignalSpy>
#include <QtTest>

#include <unistd.h>

using FakeVolumes::FakeDiskService;
using FakeVolumes::FakeMounts;

Q_DECLARE_METATYPE(LuRemovableVolumes::Volume)

namespace {
LuRemovableVolumes::Volume volumeAt(const QSignalSpy &spy, int i)
{
    return spy.at(i).at(0).value<LuRemovableVolumes::Volume>();
}

// A watcher that finds no bus: the table of mounts it is given.
void useTable(LuVolumeWatcher &watcher, const FakeMounts &mounts)
{
    watcher.setBus(QDBusConnection(QStringLiteral("no-such-bus")));
    watcher.setMountTable(mounts.table(), mounts.sysRoot());
}
}

class tst_LuVolumeWatcher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuietLog::install();
        qRegisterMetaType<LuRemovableVolumes::Volume>();
        qRegisterMetaType<LuCardTally::Result>();
    }

    void mountTableRead_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("rootPath");
        QTest::addColumn<QString>("fileSystem");
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("card, no optional fields")
            << QByteArray("36 22 179:1 / /media/user/CARD rw,nosuid,nodev - vfat /dev/mmcblk0p1 rw,uid=1000")
            << "/media/user/CARD"
            << "vfat"
            << "/dev/mmcblk0p1" << false;
        QTest::newRow("label with a space, two optional fields")
            << QByteArray("37 22 8:17 / /media/user/DASH\\040CAM ro,relatime shared:301 master:2 - exfat /dev/sdb1 ro")
            << "/media/user/DASH CAM"
            << "exfat"
            << "/dev/sdb1" << true;
        QTest::newRow("backslash and tab") << QByteArray("38 22 8:33 / /mnt/a\\134b\\011c rw - ext4 /dev/sdc1 rw")
                                           << "/mnt/a\\b\tc"
                                           << "ext4"
                                           << "/dev/sdc1" << false;
    }
    void mountTableRead()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, rootPath);
        QFETCH(QString, fileSystem);
        QFETCH(QString, device);
        QFETCH(bool, readOnly);
        const QVector<LuMountTable::Mount> mounts =
            LuMountTable::parse("22 1 254:1 / / rw shared:1 - ext4 /dev/vda1 rw\n" + line + "\ncut short line\n");
        QCOMPARE(mounts.size(), 2);
        QCOMPARE(mounts.at(1).rootPath, rootPath);
        QCOMPARE(mounts.at(1).fileSystem, fileSystem);
        QCOMPARE(mounts.at(1).device, device);
        QCOMPARE(mounts.at(1).readOnly, readOnly);
    }

    // Cards come and go in the table; each mount is one insertion, told
    // once, and the cards that were in before are not.
    void tableInsertions()
    {
        FakeMounts mounts;
        const QString old = mounts.path(QStringLiteral("media/user/OLD"));
        mounts.mount(QStringLiteral("sdb"), old);
        LuVolumeWatcher watcher;
        useTable(watcher, mounts);
        QSignalSpy inserted(&watcher, &LuVolumeWatcher::inserted);
        QSignalSpy removed(&watcher, &LuVolumeWatcher::removed);
        watcher.start();
        QCOMPARE(watcher.source(), LuVolumeWatcher::MountTable);
        QCOMPARE(watcher.volumes().size(), 1);
        QCOMPARE(inserted.count(), 0);

        const QString card = mounts.path(QStringLiteral("media/user/DASH CAM"));
        mounts.mount(QStringLiteral("sdc"), card);
        QTRY_COMPARE(inserted.count(), 1);
        QCOMPARE(volumeAt(inserted, 0).rootPath, card);
        QCOMPARE(volumeAt(inserted, 0).name, QStringLiteral("DASH CAM"));
        QCOMPARE(volumeAt(inserted, 0).device, QStringLiteral("/dev/sdc1"));
        // Written again unchanged, or another mount of the system's: no
        // second insertion.
        mounts.touch();
        QTest::qWait(300);
        QCOMPARE(inserted.count(), 1);

        mounts.unmount(card);
        QTRY_COMPARE(removed.count(), 1);
        QCOMPARE(volumeAt(removed, 0).rootPath, card);
        mounts.mount(QStringLiteral("sdc"), card);
        QTRY_COMPARE(inserted.count(), 2);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(watcher.volumes().size(), 2);
    }

    // The desktop's disk service, as it speaks over D-Bus: a new partition
    // is told once it is mounted, not when it appears; the system's own
    // disk and the cards in before are not; an unmount, a device pulled
    // out, a mount said without its value; then the service leaves the
    // bus and the table of mounts takes over.
    void diskServiceInsertions()
    {
        FakeVolumes::PrivateBus bus(QStringLiteral("disks"));
        if (!bus.ok())
            QSKIP(qPrintable(bus.error()));
        FakeDiskService service(bus.connect(QStringLiteral("service")));
        const QString root = QStringLiteral("/org/freedesktop/UDisks2/block_devices/");
        service.put(root + QStringLiteral("vda1"), FakeDiskService::partition(QStringLiteral("/dev/vda1"), QString(),
                                                                             {QStringLiteral("/")}, true));
        service.put(root + QStringLiteral("sdb1"), FakeDiskService::partition(QStringLiteral("/dev/sdb1"), QStringLiteral("OLD"),
                                                                             {QStringLiteral("/media/user/OLD")}));
        QVERIFY(service.serve());

        FakeMounts mounts;
        LuVolumeWatcher watcher;
        watcher.setBus(bus.connect(QStringLiteral("watcher")));
        watcher.setMountTable(mounts.table(), mounts.sysRoot());
        QSignalSpy inserted(&watcher, &LuVolumeWatcher::inserted);
        QSignalSpy removed(&watcher, &LuVolumeWatcher::removed);
        watcher.start();
        QCOMPARE(watcher.source(), LuVolumeWatcher::DiskService);
        QTRY_COMPARE(watcher.volumes().size(), 1);
        QCOMPARE(watcher.volumes().first().name, QStringLiteral("OLD"));

        // A disk the service takes for the system's own, mounted: never told.
        service.add(root + QStringLiteral("sda2"), FakeDiskService::partition(QStringLiteral("/dev/sda2"), QStringLiteral("HOME"),
                                                                           {QStringLiteral("/home")}, true));
        const QString card = root + QStringLiteral("mmcblk0p1");
        service.add(card, FakeDiskService::partition(QStringLiteral("/dev/mmcblk0p1"), QStringLiteral("DASHCAM"), {},
                                                     false, 64000000000ULL));
        QCOMPARE(inserted.count(), 0);
        // The service's signals come in order: the first card told is the
        // one mounted after them, neither the system's disk nor the card
        // before its mount.
        service.setMountPoints(card, {QStringLiteral("/media/user/DASHCAM")});
        QTRY_COMPARE(inserted.count(), 1);
        const LuRemovableVolumes::Volume v = volumeAt(inserted, 0);
        QCOMPARE(v.rootPath, QStringLiteral("/media/user/DASHCAM"));
        QCOMPARE(v.name, QStringLiteral("DASHCAM"));
        // The label and the UUID that name the card's camera folder.
        QCOMPARE(v.label, QStringLiteral("DASHCAM"));
        QCOMPARE(v.uuid, QStringLiteral("1234-ABCD"));
        QCOMPARE(v.device, QStringLiteral("/dev/mmcblk0p1"));
        QCOMPARE(v.fileSystem, QStringLiteral("vfat"));
        QCOMPARE(v.bytesTotal, 64000000000LL);
        QCOMPARE(watcher.volumes().size(), 2);

        service.setMountPoints(card, {});
        QTRY_COMPARE(removed.count(), 1);
        service.setMountPoints(card, {QStringLiteral("/media/user/DASHCAM")}, true);
        QTRY_COMPARE(inserted.count(), 2);
        service.remove(card);
        QTRY_COMPARE(removed.count(), 2);
        QCOMPARE(inserted.count(), 2);

        service.stop();
        QTRY_COMPARE(watcher.source(), LuVolumeWatcher::MountTable);
        mounts.mount(QStringLiteral("sdd"), mounts.path(QStringLiteral("media/user/NEXT")));
        QTRY_COMPARE(inserted.count(), 3);
        QCOMPARE(volumeAt(inserted, 2).name, QStringLiteral("NEXT"));
    }

    // A bus without the disk service: the table of mounts at once.
    void busWithoutDiskService()
    {
        FakeVolumes::PrivateBus bus(QStringLiteral("empty"));
        if (!bus.ok())
            QSKIP(qPrintable(bus.error()));
        FakeMounts mounts;
        LuVolumeWatcher watcher;
        watcher.setBus(bus.connect(QStringLiteral("watcher")));
        watcher.setMountTable(mounts.table(), mounts.sysRoot());
        QSignalSpy inserted(&watcher, &LuVolumeWatcher::inserted);
        watcher.start();
        QTRY_COMPARE(watcher.source(), LuVolumeWatcher::MountTable);
        mounts.mount(QStringLiteral("sdb"), mounts.path(QStringLiteral("media/user/CARD")));
        QTRY_COMPARE(inserted.count(), 1);
    }

    // What a card brings: the recordings the archive has not, told once
    // per insertion; a stick without recordings is not told.
    void arrivalsWeighedAgainstTheArchive()
    {
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("archive"));
        FakeMounts mounts;
        const QString card = mounts.path(QStringLiteral("media/user/CAM"));
        const QString stick = mounts.path(QStringLiteral("media/user/DOCS"));
        QVERIFY(Card::write(card, QStringLiteral("DCIM/Movie/2026_0301_080000_001A.MP4"), Card::randomBytes(50000, 1)));
        QVERIFY(Card::write(card, QStringLiteral("DCIM/Movie/2026_0301_080100_002A.MP4"), Card::randomBytes(50000, 2)));
        QVERIFY(Card::write(card, QStringLiteral("DCIM/Photo/2026_0301_080030_003A.JPG"), Card::randomBytes(9000, 3)));
        QVERIFY(Card::write(stick, QStringLiteral("letter.odt"), Card::randomBytes(3000, 4)));
        QCOMPARE(Card::importInto(card, archive).copied, 3);

        QVERIFY(Card::write(card, QStringLiteral("DCIM/Movie/2026_0301_080200_003A.MP4"), Card::randomBytes(50000, 5)));
        LuVolumeWatcher watcher;
        useTable(watcher, mounts);
        LuCardArrivals arrivals(&watcher, [archive] { return archive; });
        QSignalSpy arrived(&arrivals, &LuCardArrivals::arrived);
        QSignalSpy left(&arrivals, &LuCardArrivals::left);
        watcher.start();
        mounts.mount(QStringLiteral("sdb"), stick);
        mounts.mount(QStringLiteral("sdc"), card);
        QTRY_COMPARE(arrived.count(), 1);
        QCOMPARE(volumeAt(arrived, 0).rootPath, card);
        const auto tally = arrived.at(0).at(1).value<LuCardTally::Result>();
        QCOMPARE(tally.recordings, 3);
        QCOMPARE(tally.newRecordings, 1);
        QCOMPARE(tally.newFiles, 1);
        QVERIFY(!tally.fullyArchived());
        QTest::qWait(300);
        QCOMPARE(arrived.count(), 1);
        mounts.unmount(card);
        QTRY_COMPARE(left.count(), 1);
    }

    // The kernel's own table, with an image mounted through a loop device:
    // the watcher wakes on the mount (no polling), and the card's
    // recordings are counted. Only the removable flag comes from a /sys of
    // the test's, as a loop device is none.
    void loopMountedCard()
    {
        if (geteuid() != 0)
            QSKIP("mounting an image needs root");
        QTemporaryDir dir;
        FakeVolumes::LoopCard image;
        if (!image.make(dir.filePath(QStringLiteral("card.img")), QStringLiteral("LOOPCAM"), 16) || !image.attach())
            QSKIP(qPrintable(QStringLiteral("the machine refuses a loop device: ") + image.error()));
        // Each attach may take another free loop device: all are cards here.
        const QString sys = dir.filePath(QStringLiteral("sys"));
        QStringList loops = QDir(QStringLiteral("/sys/class/block")).entryList({QStringLiteral("loop*")});
        loops << QFileInfo(image.device()).fileName();
        for (const QString &loop : qAsConst(loops))
            QVERIFY(FakeVolumes::writeFile(sys + QStringLiteral("/class/block/") + loop + QStringLiteral("/removable"), "1\n"));

        // A recording on the card before it comes in.
        const QString point = dir.filePath(QStringLiteral("media/LOOPCAM"));
        if (!image.mount(point))
            QSKIP(qPrintable(QStringLiteral("the machine refuses the mount: ") + image.error()));
        QVERIFY(Card::write(point, QStringLiteral("DCIM/2026_0302_090000_001F.MP4"), Card::randomBytes(40000, 7)));
        image.unmount();

        const QString archive = dir.filePath(QStringLiteral("archive"));
        LuVolumeWatcher watcher;
        watcher.setBus(QDBusConnection(QStringLiteral("no-such-bus")));
        watcher.setMountTable(QStringLiteral("/proc/self/mountinfo"), sys);
        LuCardArrivals arrivals(&watcher, [archive] { return archive; });
        QSignalSpy inserted(&watcher, &LuVolumeWatcher::inserted);
        QSignalSpy arrived(&arrivals, &LuCardArrivals::arrived);
        QSignalSpy left(&arrivals, &LuCardArrivals::left);
        watcher.start();
        QCOMPARE(watcher.source(), LuVolumeWatcher::MountTable);

        QVERIFY(image.attach());
        QVERIFY(image.mount(point));
        QTRY_COMPARE(inserted.count(), 1);
        const LuRemovableVolumes::Volume v = volumeAt(inserted, 0);
        QCOMPARE(v.rootPath, point);
        QCOMPARE(v.device, image.device());
        QCOMPARE(v.fileSystem, image.fileSystem());
        QVERIFY(v.bytesTotal > 0);
        QTRY_COMPARE(arrived.count(), 1);
        const auto tally = arrived.at(0).at(1).value<LuCardTally::Result>();
        QCOMPARE(tally.recordings, 1);
        QCOMPARE(tally.newRecordings, 1);
        image.unmount();
        QTRY_COMPARE(left.count(), 1);

        // In again: another insertion, told again.
        QVERIFY(image.attach());
        QVERIFY(image.mount(point));
        QTRY_COMPARE(inserted.count(), 2);
        QTRY_COMPARE(arrived.count(), 2);
    }
};

QTEST_GUILESS_MAIN(tst_LuVolumeWatcher)
#include "tst_LuVolumeWatcher.moc"
