#pragma once

// What tests give the volume watcher in place of a desktop's:
//  - FakeMounts: a table of mounts laid out as /proc/self/mountinfo, with a
//    /sys that says which disks are removable (a card reader on USB);
//  - FakeDiskService: a private D-Bus daemon with a disk service on it that
//    speaks as UDisks2 does (object manager, block and file system
//    interfaces, their properties' changes);
//  - LoopCard: a small file-system image with recordings, mounted through
//    a loop device as root, where the machine allows it.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QVariantMap>

namespace FakeVolumes {

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

class FakeMounts
{
public:
    FakeMounts()
    {
        m_lines << "22 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw"
                << "23 22 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw"
                << "24 22 0:5 / /dev rw,nosuid shared:2 - devtmpfs udev rw,size=4010396k"
                << "25 22 0:22 / /run rw,nosuid,nodev shared:5 - tmpfs tmpfs rw,size=805884k";
        write();
    }
    QString table() const { return m_dir.filePath(QStringLiteral("mountinfo")); }
    QString sysRoot() const { return m_dir.filePath(QStringLiteral("sys")); }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    // A removable disk `disk` (sdb) whose first partition is mounted at
    // `point`; "\040" in the table for each space.
    void mount(const QString &disk, const QString &point, const QByteArray &fileSystem = "vfat")
    {
        const QString folder = sysRoot() + QStringLiteral("/devices/pci0000:00/usb2/2-1/block/") + disk;
        QDir().mkpath(folder + QLatin1Char('/') + disk + QLatin1Char('1'));
        writeFile(folder + QStringLiteral("/removable"), "1\n");
        writeFile(folder + QLatin1Char('/') + disk + QStringLiteral("1/partition"), "1\n");
        QDir().mkpath(sysRoot() + QStringLiteral("/class/block"));
        QFile::link(folder + QLatin1Char('/') + disk + QLatin1Char('1'),
                    sysRoot() + QStringLiteral("/class/block/") + disk + QLatin1Char('1'));
        QByteArray escaped = QFile::encodeName(point);
        escaped.replace(' ', "\\040");
        m_lines << QByteArray::number(40 + m_lines.size()) + " 22 8:17 / " + escaped + " rw,nosuid,nodev,relatime shared:300 - "
                       + fileSystem + " /dev/" + QFile::encodeName(disk) + "1 rw,uid=1000";
        write();
    }
    void unmount(const QString &point)
    {
        QByteArray escaped = QFile::encodeName(point);
        escaped.replace(' ', "\\040");
        for (int i = m_lines.size() - 1; i >= 0; --i)
            if (m_lines.at(i).contains(" " + escaped + " "))
                m_lines.removeAt(i);
        write();
    }
    // The table written again as it is: nothing came or went.
    void touch() { write(); }

private:
    // Whole at once, as the kernel's table reads: never seen half written.
    void write()
    {
        QSaveFile f(table());
        const QByteArray bytes = m_lines.join('\n') + '\n';
        if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size())
            f.commit();
    }
    QTemporaryDir m_dir;
    QList<QByteArray> m_lines;
};

// A private bus: its own daemon, ended with the object.
class PrivateBus
{
public:
    explicit PrivateBus(const QString &name)
        : m_name(name)
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            m_error = QStringLiteral("dbus-daemon is not installed");
            return;
        }
        m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(5000) || !m_daemon.waitForReadyRead(5000)) {
            m_error = QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString();
            return;
        }
        m_address = QString::fromLatin1(m_daemon.readLine().trimmed());
    }
    ~PrivateBus()
    {
        for (const QString &c : qAsConst(m_connections))
            QDBusConnection::disconnectFromBus(c);
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }
    bool ok() const { return !m_address.isEmpty(); }
    QString error() const { return m_error; }
    // A connection of its own to the bus, by a name of the test's.
    QDBusConnection connect(const QString &which)
    {
        const QString name = m_name + QLatin1Char('-') + which;
        m_connections << name;
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QString m_name;
    QProcess m_daemon;
    QString m_address;
    QString m_error;
    QStringList m_connections;
};

using Properties = QVariantMap;
using Interfaces = QMap<QString, QVariantMap>;
using Objects = QMap<QDBusObjectPath, Interfaces>;

// The disk service's objects below /org/freedesktop/UDisks2, answered as
// the service answers: GetManagedObjects and Properties.Get; each change
// is signalled as the service signals it.
class FakeDiskService : public QDBusVirtualObject
{
public:
    static constexpr const char *Block = "org.freedesktop.UDisks2.Block";
    static constexpr const char *Filesystem = "org.freedesktop.UDisks2.Filesystem";

    explicit FakeDiskService(const QDBusConnection &bus)
        : m_bus(bus)
    {
        qDBusRegisterMetaType<QList<QByteArray>>();
        qDBusRegisterMetaType<Interfaces>();
        qDBusRegisterMetaType<Objects>();
    }
    ~FakeDiskService() override { stop(); }

    bool serve()
    {
        return m_bus.registerVirtualObject(QStringLiteral("/org/freedesktop/UDisks2"), this, QDBusConnection::SubPath)
               && m_bus.registerService(QStringLiteral("org.freedesktop.UDisks2"));
    }
    void stop()
    {
        if (!m_bus.isConnected())
            return;
        m_bus.unregisterService(QStringLiteral("org.freedesktop.UDisks2"));
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/UDisks2"), QDBusConnection::UnregisterTree);
    }

    static QList<QByteArray> mountPoints(const QStringList &points)
    {
        QList<QByteArray> list;
        for (const QString &p : points)
            list << QFile::encodeName(p) + '\0';
        return list;
    }
    // A partition as the service describes one.
    static Interfaces partition(const QString &device, const QString &label, const QStringList &points,
                                bool system = false, qulonglong size = 32000000000ULL)
    {
        Interfaces i;
        i.insert(QLatin1String(Block), {{QStringLiteral("Device"), QFile::encodeName(device) + '\0'},
                                        {QStringLiteral("PreferredDevice"), QFile::encodeName(device) + '\0'},
                                        {QStringLiteral("IdLabel"), label},
                                        // FAT's form of a file system's UUID.
                                        {QStringLiteral("IdUUID"), QStringLiteral("1234-ABCD")},
                                        {QStringLiteral("IdType"), QStringLiteral("vfat")},
                                        {QStringLiteral("Size"), size},
                                        {QStringLiteral("ReadOnly"), false},
                                        {QStringLiteral("HintSystem"), system},
                                        {QStringLiteral("HintIgnore"), false}});
        i.insert(QLatin1String(Filesystem),
                 {{QStringLiteral("MountPoints"), QVariant::fromValue(mountPoints(points))}});
        return i;
    }

    // Before the watcher asks: as it stands.
    void put(const QString &path, const Interfaces &interfaces) { m_objects.insert(QDBusObjectPath(path), interfaces); }
    // A device plugged in.
    void add(const QString &path, const Interfaces &interfaces)
    {
        put(path, interfaces);
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/UDisks2"),
                                                         QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                         QStringLiteral("InterfacesAdded"));
        signal << QVariant::fromValue(QDBusObjectPath(path)) << QVariant::fromValue(interfaces);
        m_bus.send(signal);
    }
    // A device pulled out.
    void remove(const QString &path)
    {
        const Interfaces gone = m_objects.take(QDBusObjectPath(path));
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/UDisks2"),
                                                         QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                         QStringLiteral("InterfacesRemoved"));
        signal << QVariant::fromValue(QDBusObjectPath(path)) << QStringList(gone.keys());
        m_bus.send(signal);
    }
    // Mounted at `points`, or unmounted (none); `invalidate`: said as the
    // service may say it, without the value, which is then asked for.
    void setMountPoints(const QString &path, const QStringList &points, bool invalidate = false)
    {
        m_objects[QDBusObjectPath(path)][QLatin1String(Filesystem)][QStringLiteral("MountPoints")] =
            QVariant::fromValue(mountPoints(points));
        QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        QVariantMap changed;
        QStringList invalidated;
        if (invalidate)
            invalidated << QStringLiteral("MountPoints");
        else
            changed.insert(QStringLiteral("MountPoints"), QVariant::fromValue(mountPoints(points)));
        signal << QString::fromLatin1(Filesystem) << changed << invalidated;
        m_bus.send(signal);
    }

    QString introspect(const QString &) const override { return QString(); }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() == QLatin1String("GetManagedObjects")) {
            connection.send(message.createReply(QVariant::fromValue(m_objects)));
            return true;
        }
        if (message.member() == QLatin1String("Get") && message.arguments().size() == 2) {
            const QVariant value = m_objects.value(QDBusObjectPath(message.path()))
                                       .value(message.arguments().at(0).toString())
                                       .value(message.arguments().at(1).toString());
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
            return true;
        }
        return false;
    }

private:
    QDBusConnection m_bus;
    Objects m_objects;
};

// An image of `megabytes` with the files of `content` (relative path ->
// bytes), mounted through a loop device at `point` as root. The machine
// may refuse (no root, no loop devices, no kernel file system): error()
// says why. The kernel's vfat is used where it has one, else ext4.
class LoopCard
{
public:
    LoopCard() = default;
    LoopCard(const LoopCard &) = delete;
    ~LoopCard() { unmount(); }

    bool make(const QString &image, const QString &label, int megabytes)
    {
        m_image = image;
        QFile f(image);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(qint64(megabytes) << 20))
            return fail(QStringLiteral("the image cannot be written"));
        f.close();
        QFile kernel(QStringLiteral("/proc/filesystems"));
        const bool vfat = kernel.open(QIODevice::ReadOnly) && kernel.readAll().contains("\tvfat\n")
                          && !QStandardPaths::findExecutable(QStringLiteral("mkfs.vfat")).isEmpty();
        m_fileSystem = vfat ? QStringLiteral("vfat") : QStringLiteral("ext4");
        const QStringList make = vfat ? QStringList{QStringLiteral("mkfs.vfat"), QStringLiteral("-n"), label, image}
                                      : QStringList{QStringLiteral("mkfs.ext4"), QStringLiteral("-q"), QStringLiteral("-L"),
                                                    label, image};
        return run(make) || fail(QStringLiteral("%1 failed: %2").arg(make.first(), m_output));
    }
    // Attaches the image to a loop device: its name ("loop3").
    bool attach()
    {
        if (!run({QStringLiteral("losetup"), QStringLiteral("-f"), QStringLiteral("--show"), m_image}))
            return fail(QStringLiteral("losetup was refused: ") + m_output);
        m_device = m_output.trimmed();
        return true;
    }
    bool mount(const QString &point)
    {
        QDir().mkpath(point);
        if (!run({QStringLiteral("mount"), QStringLiteral("-t"), m_fileSystem, m_device, point}))
            return fail(QStringLiteral("mount was refused: ") + m_output);
        m_point = point;
        return true;
    }
    void unmount()
    {
        // A look at the card still going on keeps it busy a moment.
        for (int i = 0; !m_point.isEmpty() && i < 50 && !run({QStringLiteral("umount"), m_point}); ++i)
            QThread::msleep(100);
        if (!m_point.isEmpty() && QFileInfo(m_point).exists())
            run({QStringLiteral("umount"), QStringLiteral("-l"), m_point});
        m_point.clear();
        if (!m_device.isEmpty())
            run({QStringLiteral("losetup"), QStringLiteral("-d"), m_device});
        m_device.clear();
    }
    QString device() const { return m_device; }
    QString fileSystem() const { return m_fileSystem; }
    QString error() const { return m_error; }

private:
    bool fail(const QString &why)
    {
        m_error = why;
        return false;
    }
    bool run(const QStringList &command)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(command.first(), command.mid(1));
        const bool ok = p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        m_output = QString::fromLocal8Bit(p.readAll()) + (p.error() == QProcess::FailedToStart ? p.errorString() : QString());
        return ok;
    }
    QString m_image;
    QString m_device;
    QString m_point;
    QString m_fileSystem;
    QString m_output;
    QString m_error;
};

} // namespace FakeVolumes

Q_DECLARE_METATYPE(FakeVolumes::Interfaces)
Q_DECLARE_METATYPE(FakeVolumes::Objects)
