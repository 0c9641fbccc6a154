/*
 * Mirrors the disk service's objects over D-Bus and emits the mounted file systems among them as
 * volumes. start subscribes to the object and property signals before it asks, without waiting,
 * for all managed objects; changes that arrive meanwhile are recorded, and the answer then
 * replaces the entries at the paths it lists. tell stays silent until that answer sets m_listed.
 * Each handler updates the map from path to interface to properties and then calls tell, which
 * rebuilds the whole sorted list. When the service leaves the bus, the map is cleared and failed
 * is emitted.
 */
#include "LuUDisksSource.h"

#include "LuArchiveLog.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QtDebug>

const char *const LuUDisksSource::Service = "org.freedesktop.UDisks2";

namespace {
const QString kRoot = QStringLiteral("/org/freedesktop/UDisks2");
const QString kObjectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kBlock = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString kFilesystem = QStringLiteral("org.freedesktop.UDisks2.Filesystem");

// a{sv}, as it comes inside a message or a variant.
QVariantMap propertiesOf(const QVariant &value)
{
    // QtDBus hands nested containers over as a QDBusArgument that must be streamed out; any other
    // variant is converted with toMap.
    if (value.canConvert<QDBusArgument>()) {
        QVariantMap map;
        value.value<QDBusArgument>() >> map;
        return map;
    }
    return value.toMap();
}

// a{sa{sv}}: interface -> its properties.
QHash<QString, QVariantMap> interfacesOf(const QDBusArgument &argument)
{
    QHash<QString, QVariantMap> interfaces;
    // Each entry is read as an interface name and then its property map, in that order, until the
    // argument is used up.
    argument.beginMap();
    while (!argument.atEnd()) {
        QString name;
        QVariantMap properties;
        argument.beginMapEntry();
        argument >> name >> properties;
        argument.endMapEntry();
        interfaces.insert(name, properties);
    }
    argument.endMap();
    return interfaces;
}

// "ay", the service's byte strings, which end in a NUL.
QByteArray bytesOf(const QVariant &value)
{
    QByteArray bytes = value.toByteArray();
    // Every trailing NUL goes, so "/dev/sdb1\0" becomes "/dev/sdb1".
    while (bytes.endsWith('\0'))
        bytes.chop(1);
    return bytes;
}

// "aay": MountPoints.
QList<QByteArray> byteStringsOf(const QVariant &value)
{
    QList<QByteArray> list;
    // The same two shapes as in propertiesOf: a streamed QDBusArgument of byte arrays, or a ready
    // list of variants.
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        argument.beginArray();
        while (!argument.atEnd()) {
            QByteArray bytes;
            argument >> bytes;
            list << bytes;
        }
        argument.endArray();
    } else {
        for (const QVariant &item : value.toList())
            list << item.toByteArray();
    }
    // Each mount point loses its trailing NULs, so it can be compared and turned into a path.
    for (QByteArray &bytes : list)
        while (bytes.endsWith('\0'))
            bytes.chop(1);
    return list;
}
}

LuUDisksSource::LuUDisksSource(const QDBusConnection &bus, QObject *parent)
    : LuVolumeSource(parent)
    , m_bus(bus)
{
}

void LuUDisksSource::start()
{
    // start acts only once, even when the bus was down at that first call.
    if (m_started)
        return;
    m_started = true;
    if (!m_bus.isConnected()) {
        emit failed(QStringLiteral("no bus to find the disk service on"));
        return;
    }
    const QString service = QLatin1String(Service);
    // The empty path matches these signals on every object the service sends them for.
    m_bus.connect(service, QString(), kObjectManager, QStringLiteral("InterfacesAdded"), this,
                  SLOT(interfacesAdded(QDBusMessage)));
    m_bus.connect(service, QString(), kObjectManager, QStringLiteral("InterfacesRemoved"), this,
                  SLOT(interfacesRemoved(QDBusMessage)));
    m_bus.connect(service, QString(), kProperties, QStringLiteral("PropertiesChanged"), this,
                  SLOT(propertiesChanged(QDBusMessage)));
    auto *gone = new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForUnregistration, this);
    connect(gone, &QDBusServiceWatcher::serviceUnregistered, this, &LuUDisksSource::serviceGone);
    // Asked without waiting: the service may have to be started first.
    const QDBusMessage ask = QDBusMessage::createMethodCall(service, kRoot, kObjectManager,
                                                            QStringLiteral("GetManagedObjects"));
    // The answer may take up to 10 seconds; the watcher is owned by this object and deleted once
    // it finishes.
    auto *call = new QDBusPendingCallWatcher(m_bus.asyncCall(ask, 10000), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, &LuUDisksSource::managedObjects);
}

void LuUDisksSource::managedObjects(QDBusPendingCallWatcher *call)
{
    // deleteLater because the watcher is still emitting finished when this runs.
    call->deleteLater();
    const QDBusMessage reply = call->reply();
    // On an error or empty reply m_listed stays false, so this source never lists any volumes
    // after that.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        emit failed(QStringLiteral("the disk service does not answer: %1").arg(reply.errorMessage()));
        return;
    }
    // The reply is a{oa{sa{sv}}}: each object path with its interfaces.
    const QDBusArgument objects = reply.arguments().constFirst().value<QDBusArgument>();
    objects.beginMap();
    while (!objects.atEnd()) {
        QDBusObjectPath path;
        objects.beginMapEntry();
        objects >> path;
        const Interfaces interfaces = interfacesOf(objects);
        objects.endMapEntry();
        // insert replaces whatever signals had recorded for the same path before the answer came.
        m_objects.insert(path.path(), interfaces);
    }
    objects.endMap();
    qCInfo(lcArchive) << "mounts learnt from the disk service:" << m_objects.size() << "objects";
    m_listed = true;
    tell();
}

void LuUDisksSource::interfacesAdded(const QDBusMessage &message)
{
    const QList<QVariant> args = message.arguments();
    if (args.size() < 2)
        return;
    const QString path = args.at(0).value<QDBusObjectPath>().path();
    const Interfaces added = interfacesOf(args.at(1).value<QDBusArgument>());
    // operator[] creates an object not seen before; added interfaces replace ones of the same
    // name, and the others are kept.
    Interfaces &object = m_objects[path];
    for (auto it = added.cbegin(); it != added.cend(); ++it)
        object.insert(it.key(), it.value());
    tell();
}

void LuUDisksSource::interfacesRemoved(const QDBusMessage &message)
{
    const QList<QVariant> args = message.arguments();
    if (args.size() < 2)
        return;
    const QString path = args.at(0).value<QDBusObjectPath>().path();
    auto object = m_objects.find(path);
    if (object == m_objects.end())
        return;
    // The second argument lists the names of the removed interfaces; an object left with none is
    // dropped, so tell no longer sees it.
    for (const QString &name : args.at(1).toStringList())
        object->remove(name);
    if (object->isEmpty())
        m_objects.erase(object);
    tell();
}

void LuUDisksSource::propertiesChanged(const QDBusMessage &message)
{
    const QList<QVariant> args = message.arguments();
    // tell reads only Block and Filesystem properties of objects under the service's root, so
    // other changes are ignored.
    if (args.size() < 2 || !message.path().startsWith(kRoot))
        return;
    const QString interface = args.at(0).toString();
    if (interface != kBlock && interface != kFilesystem)
        return;
    // operator[] creates the path and interface entries when a change comes for an object not yet
    // known.
    QVariantMap &properties = m_objects[message.path()][interface];
    const QVariantMap changed = propertiesOf(args.at(1));
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        properties.insert(it.key(), it.value());
    // A property said to have changed without its value: asked for.
    const QStringList invalidated = args.size() > 2 ? args.at(2).toStringList() : QStringList();
    for (const QString &name : invalidated) {
        // The value is removed at once, so tell shows no stale value while the Get is pending.
        properties.remove(name);
        const QDBusMessage ask = QDBusMessage::createMethodCall(QLatin1String(Service), message.path(), kProperties,
                                                                QStringLiteral("Get"))
                                 << interface << name;
        auto *call = new QDBusPendingCallWatcher(m_bus.asyncCall(ask), this);
        const QString path = message.path();
        connect(call, &QDBusPendingCallWatcher::finished, this, [this, path, interface, name](QDBusPendingCallWatcher *w) {
            w->deleteLater();
            const QDBusMessage reply = w->reply();
            // The answer is stored only if the object is still known; one removed in the meantime
            // is not brought back.
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() && m_objects.contains(path)) {
                m_objects[path][interface].insert(name, reply.arguments().constFirst().value<QDBusVariant>().variant());
                tell();
            }
        });
    }
    // tell runs now with the values already at hand, and again for each answered Get.
    tell();
}

void LuUDisksSource::serviceGone()
{
    m_objects.clear();
    emit failed(QStringLiteral("the disk service left the bus"));
}

void LuUDisksSource::tell()
{
    if (!m_listed)
        return;
    QVector<LuRemovableVolumes::Volume> volumes;
    for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it) {
        const QVariantMap block = it->value(kBlock);
        const auto filesystem = it->constFind(kFilesystem);
        // Only objects with both a Filesystem interface and Block properties can be volumes.
        if (filesystem == it->cend() || block.isEmpty())
            continue;
        const QList<QByteArray> points = byteStringsOf(filesystem->value(QStringLiteral("MountPoints")));
        // Unmounted file systems are skipped, and only the first mount point of each is used.
        if (points.isEmpty() || points.first().isEmpty())
            continue;
        // Objects that the service hints are system or ignored devices are left out.
        if (block.value(QStringLiteral("HintSystem")).toBool() || block.value(QStringLiteral("HintIgnore")).toBool())
            continue;
        LuRemovableVolumes::Volume v;
        v.rootPath = QString::fromLocal8Bit(points.first());
        // Device is the fallback when PreferredDevice is absent or empty.
        QByteArray device = bytesOf(block.value(QStringLiteral("PreferredDevice")));
        if (device.isEmpty())
            device = bytesOf(block.value(QStringLiteral("Device")));
        v.device = QString::fromLocal8Bit(device);
        v.label = block.value(QStringLiteral("IdLabel")).toString();
        v.uuid = block.value(QStringLiteral("IdUUID")).toString();
        // The name is the label, or else the mount point's last component when the label is empty.
        v.name = v.label;
        if (v.name.isEmpty())
            v.name = QDir(v.rootPath).dirName();
        v.fileSystem = block.value(QStringLiteral("IdType")).toString();
        v.bytesTotal = block.value(QStringLiteral("Size")).toLongLong();
        v.readOnly = block.value(QStringLiteral("ReadOnly")).toBool();
        volumes << v;
    }
    // Sorting by root path gives the same list order whatever order the map's iteration happens to
    // produce.
    std::sort(volumes.begin(), volumes.end(), [](const LuRemovableVolumes::Volume &a, const LuRemovableVolumes::Volume &b) {
        return a.rootPath < b.rootPath;
    });
    emit listed(volumes);
}
