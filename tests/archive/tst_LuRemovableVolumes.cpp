// Which mounted volumes the import offers, decided from a fake /sys laid out
// as the kernel lays it out for a card reader, USB sticks and disks and a
// system disk.
#include "LuRemovableVolumes.h"

#include <QtTest>

// initTestCase lays out one tree under m_sys for every row. isRemovable is given that tree as its
// /sys root, and uuidOf a /dev tree made afresh for each row.
class tst_LuRemovableVolumes : public QObject
{
    Q_OBJECT

    QTemporaryDir m_sys;

    // /sys/devices/<diskFolder>/<partition> with the disk's "removable", and
    // /sys/class/block/<partition> linking to it.
    void addDisk(const QString &diskFolder, const QString &partition, const char *removable)
    {
        // disk is the whole disk's folder, and the partition's folder sits inside it, as in the
        // kernel's device tree.
        const QString disk = m_sys.filePath(QStringLiteral("devices/") + diskFolder);
        QVERIFY(QDir().mkpath(disk + QLatin1Char('/') + partition));
        // The removable flag belongs to the disk, not the partition, and is written with the
        // newline the kernel gives it.
        QFile r(disk + QStringLiteral("/removable"));
        QVERIFY(r.open(QIODevice::WriteOnly) && r.write(removable) > 0);
        // A partition file marks the folder as a partition.
        QFile p(disk + QLatin1Char('/') + partition + QStringLiteral("/partition"));
        QVERIFY(p.open(QIODevice::WriteOnly) && p.write("1\n") > 0);
        QVERIFY(QDir().mkpath(m_sys.filePath(QStringLiteral("class/block"))));
        // class/block/<partition> is a symlink to the device folder, so the lookup has to follow
        // it to reach the disk and its path.
        QVERIFY(QFile::link(disk + QLatin1Char('/') + partition,
                            m_sys.filePath(QStringLiteral("class/block/") + partition)));
    }

private slots:
    void initTestCase()
    {
        // An mmc card slot flagged 0, whose row still expects it offered, so the flag is not the
        // only test.
        addDisk(QStringLiteral("platform/sdhci/mmc_host/mmc0/mmc0:0001/block/mmcblk0"), QStringLiteral("mmcblk0p1"),
                "0\n");
        // A USB disk flagged 1.
        addDisk(QStringLiteral("pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb"),
                QStringLiteral("sdb1"), "1\n");
        // A USB disk flagged 0, whose row still expects true: a USB path is enough.
        addDisk(QStringLiteral("pci0000:00/0000:00:14.0/usb3/3-2/3-2:1.0/host7/target7:0:0/7:0:0:0/block/sdc"),
                QStringLiteral("sdc1"), "0\n");
        // An ATA disk flagged 0, the one disk every row refuses.
        addDisk(QStringLiteral("pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0/block/sda"),
                QStringLiteral("sda2"), "0\n");
        // Neither USB nor mmc but flagged 1: offered on the flag alone.
        addDisk(QStringLiteral("pci0000:00/0000:00:1d.0/card/block/sdd"), QStringLiteral("sdd1"), "1\n");
    }

    // The columns are those of a mount: the device, where it is mounted and its file system, plus
    // the expected answer.
    void isRemovable_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("rootPath");
        QTest::addColumn<QString>("fileSystem");
        QTest::addColumn<bool>("removable");
        QTest::newRow("SD card in a card slot") << "/dev/mmcblk0p1"
                                                << "/media/user/CARD"
                                                << "exfat" << true;
        QTest::newRow("USB stick") << "/dev/sdb1"
                                   << "/media/user/STICK"
                                   << "vfat" << true;
        QTest::newRow("USB disk, not flagged removable") << "/dev/sdc1"
                                                         << "/mnt/usb"
                                                         << "ext4" << true;
        QTest::newRow("reader flagged removable") << "/dev/sdd1"
                                                  << "/srv/in"
                                                  << "vfat" << true;
        QTest::newRow("system disk") << "/dev/sda2"
                                     << "/home"
                                     << "ext4" << false;
        // Being mounted under /media does not make a system disk removable.
        QTest::newRow("system disk under /media") << "/dev/sda2"
                                                  << "/media/data"
                                                  << "ext4" << false;
        // Even a USB stick is refused when mounted at /.
        QTest::newRow("root") << "/dev/sdb1"
                              << "/"
                              << "vfat" << false;
        // tmpfs names no /dev device at all.
        QTest::newRow("tmpfs under /media") << "tmpfs"
                                            << "/media/ram"
                                            << "tmpfs" << false;
        // sdz1 has no entry in the tree; a mount under /run/media is then the only thing that gets
        // it offered.
        QTest::newRow("unknown to the kernel, desktop's media folder") << "/dev/sdz1"
                                                                       << "/run/media/user/X"
                                                                       << "vfat" << true;
        QTest::newRow("unknown to the kernel, elsewhere") << "/dev/sdz1"
                                                          << "/mnt/x"
                                                          << "vfat" << false;
        // An NFS source is no device path.
        QTest::newRow("no device") << "server:/share"
                                   << "/media/share"
                                   << "nfs" << false;
    }
    void isRemovable()
    {
        QFETCH(QString, device);
        QFETCH(QString, rootPath);
        QFETCH(QString, fileSystem);
        QFETCH(bool, removable);
        // The fourth argument points the lookup at m_sys instead of the real /sys.
        QCOMPARE(LuRemovableVolumes::isRemovable(device, rootPath, fileSystem, m_sys.path()), removable);
    }

    // The card's file-system UUID, from /dev/disk/by-uuid as udev lays it
    // out: relative links to the nodes, a device named by its label's link,
    // a node without any UUID.
    void uuidOf_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("uuid");
        QTest::newRow("FAT card") << "/dev/sdb1" << "1234-ABCD";
        QTest::newRow("ext4 stick") << "/dev/sdc1" << "0b5f6a5e-8d7c-4a41-9d1e-3c2b1a0f9e8d";
        QTest::newRow("named by its label's link") << "/dev/disk/by-label/CARD" << "1234-ABCD";
        // sdd1 exists as a node, but no by-uuid link points at it.
        QTest::newRow("no UUID") << "/dev/sdd1" << "";
        QTest::newRow("no such node") << "/dev/sdz1" << "";
        QTest::newRow("no device") << "server:/share" << "";
    }
    void uuidOf()
    {
        QFETCH(QString, device);
        QFETCH(QString, uuid);
        // Empty regular files take the place of the nodes; only the links' targets matter.
        QTemporaryDir dev;
        for (const char *node : {"sdb1", "sdc1", "sdd1"}) {
            QFile f(dev.filePath(QLatin1String(node)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir().mkpath(dev.filePath(QStringLiteral("disk/by-uuid"))));
        QVERIFY(QDir().mkpath(dev.filePath(QStringLiteral("disk/by-label"))));
        // A relative target, as udev writes it, resolved two levels up from disk/by-uuid.
        QVERIFY(QFile::link(QStringLiteral("../../sdb1"), dev.filePath(QStringLiteral("disk/by-uuid/1234-ABCD"))));
        QVERIFY(QFile::link(QStringLiteral("../../sdc1"),
                            dev.filePath(QStringLiteral("disk/by-uuid/0b5f6a5e-8d7c-4a41-9d1e-3c2b1a0f9e8d"))));
        // A label link to sdb1: the device is resolved to its node before the by-uuid links are
        // searched, giving sdb1's UUID.
        QVERIFY(QFile::link(QStringLiteral("../../sdb1"), dev.filePath(QStringLiteral("disk/by-label/CARD"))));
        QCOMPARE(LuRemovableVolumes::uuidOf(device, dev.path()), uuid);
    }
};

QTEST_GUILESS_MAIN(tst_LuRemovableVolumes)
#include "tst_LuRemovableVolumes.moc"
