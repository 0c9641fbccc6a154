/*
 * Lists the mounted volumes that look like cards or sticks, describing each by mount point, label,
 * UUID, device, file system, size and read-only state. mounted() walks QStorageInfo's list and
 * keeps a volume only when isRemovable accepts it; isRemovable asks sysfs about the disk behind
 * the device and otherwise falls back to the mount point; uuidOf finds the by-uuid link that leads
 * to the same device node. The sysfs and /dev roots are parameters, so both lookups can run over a
 * prepared folder tree.
 */
#include "LuRemovableVolumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace {
QByteArray firstLine(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty line, which matches no expected value.
    return f.open(QIODevice::ReadOnly) ? f.readLine().trimmed() : QByteArray();
}
}

bool LuRemovableVolumes::isRemovable(const QString &device, const QString &rootPath, const QString &fileSystem,
                                     const QString &sysRoot)
{
    static const char *const pseudo[] = {"tmpfs",  "devtmpfs", "proc",   "sysfs",  "overlay", "squashfs", "ramfs",
                                         "cgroup", "cgroup2",  "autofs", "devpts", "mqueue",  "debugfs",  "tracefs"};
    for (const char *p : pseudo)
        if (fileSystem == QLatin1String(p))
            return false;
    // Rejects the root file system and any volume whose device is not a node under /dev/.
    if (rootPath == QLatin1String("/") || !device.startsWith(QLatin1String("/dev/")))
        return false;
    // /sys/class/block/<partition> leads to the partition's folder inside its
    // disk's; the disk's folder says "removable" and, by its real path, the
    // bus it hangs on.
    // /dev/disk/by-label/... names lead to the device node itself.
    const QString node = QFileInfo(device).canonicalFilePath();
    // canonicalFilePath is empty when the device does not resolve, and the name given is used
    // instead; /dev/sdb1 yields "sdb1".
    const QString partition = (node.isEmpty() ? device : node).section(QLatin1Char('/'), -1);
    const QString block = sysRoot + QStringLiteral("/class/block/") + partition;
    if (QFileInfo::exists(block)) {
        // The class/block entry is a link into the device tree; its real path is the partition's
        // folder inside its disk's.
        QString disk = QFileInfo(block).canonicalFilePath();
        // A folder holding a `partition` file is a partition, so its parent is the disk where
        // `removable` lives: .../sdb/sdb1 becomes .../sdb.
        if (QFileInfo::exists(disk + QStringLiteral("/partition")))
            disk = QFileInfo(disk).path();
        if (firstLine(disk + QStringLiteral("/removable")) == "1")
            return true;
        // When the link cannot be resolved, its target text is searched instead; a path through a
        // USB or MMC controller counts even when `removable` says 0.
        const QString bus = disk.isEmpty() ? QFileInfo(block).symLinkTarget() : disk;
        return bus.contains(QLatin1String("/usb")) || bus.contains(QLatin1String("/mmc"));
    }
    // No sysfs entry: only the mount point decides.
    return rootPath.startsWith(QLatin1String("/media/")) || rootPath.startsWith(QLatin1String("/run/media/"));
}

QString LuRemovableVolumes::uuidOf(const QString &device, const QString &devRoot)
{
    if (!device.startsWith(QLatin1String("/dev/")))
        return QString();
    // The device as seen under devRoot, its links followed: udev names the
    // node itself, the mount table may name it by one of its links.
    const QString node = QFileInfo(devRoot + device.mid(4)).canonicalFilePath();
    if (node.isEmpty())
        return QString();
    const QDir links(devRoot + QStringLiteral("/disk/by-uuid"));
    // QDir::System also lists links whose target is gone; sorting by name makes the same link win
    // each time when several lead to the node.
    const QStringList names = links.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names)
        if (QFileInfo(links.filePath(name)).canonicalFilePath() == node)
            return name;
    return QString();
}

QVector<LuRemovableVolumes::Volume> LuRemovableVolumes::mounted()
{
    QVector<Volume> volumes;
    for (const QStorageInfo &storage : QStorageInfo::mountedVolumes()) {
        if (!storage.isValid() || !storage.isReady())
            continue;
        const QString device = QString::fromLocal8Bit(storage.device());
        const QString fileSystem = QString::fromLatin1(storage.fileSystemType());
        if (!isRemovable(device, storage.rootPath(), fileSystem))
            continue;
        Volume v;
        v.rootPath = storage.rootPath();
        v.label = storage.name();
        // Without a label, the mount folder's name stands in: /media/user/CARD gives CARD.
        v.name = v.label.isEmpty() ? QDir(v.rootPath).dirName() : v.label;
        v.uuid = uuidOf(device);
        v.device = device;
        v.fileSystem = fileSystem;
        v.bytesTotal = storage.bytesTotal();
        v.readOnly = storage.isReadOnly();
        volumes << v;
    }
    return volumes;
}
