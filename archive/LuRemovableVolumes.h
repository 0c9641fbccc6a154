#pragma once

#include <QString>
#include <QVector>

// The mounted volumes an import may offer as its source: cards and sticks.
// A volume counts as removable when the kernel says its disk is
// (/sys/class/block/<disk>/removable is 1, as card readers report) or it is
// attached by USB or as an MMC/SD card, or, where the kernel cannot be
// asked, when it is mounted where desktops mount such media (/media/...,
// /run/media/...). The system's own disks, pseudo file systems and
// read-only system images are never listed.
class LuRemovableVolumes
{
public:
    struct Volume {
        QString rootPath; // where it is mounted
        QString name; // its label, or the last part of rootPath
        QString label; // the file system's label; empty when it has none
        // The file system's UUID ("1234-ABCD" on FAT, longer on others), which
        // stays the card's until it is formatted; empty when unknown.
        QString uuid;
        QString device; // "/dev/sdb1"
        QString fileSystem; // "vfat", "exfat", ...
        qint64 bytesTotal = 0;
        bool readOnly = false;
    };

    static QVector<Volume> mounted();
    // The decision for one mounted volume; `sysRoot` is "/sys" but for the
    // tests.
    static bool isRemovable(const QString &device, const QString &rootPath, const QString &fileSystem,
                            const QString &sysRoot = QStringLiteral("/sys"));
    // The UUID of the file system on `device` ("/dev/sdb1", or a link to
    // it), from the links of <devRoot>/disk/by-uuid; empty when none leads
    // there. `devRoot` is "/dev" but for the tests.
    static QString uuidOf(const QString &device, const QString &devRoot = QStringLiteral("/dev"));
};
