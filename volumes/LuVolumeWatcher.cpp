/*
 * Picks a volume source, turns each full list it sends into inserted() and removed() signals, and
 * falls back from the disk service to the mount table when the service fails. start() chooses the
 * disk service only when the bus is connected. use() replaces the current source and wires its
 * listed() to take(), which compares the new list with the last one by mount key.
 */
#include "LuVolumeWatcher.h"

#include "LuArchiveLog.h"
#include "LuMountTableSource.h"
#include "LuUDisksSource.h"

#include <QDBusConnection>
#include <QtDebug>

namespace {
// One mount of one device: a card mounted again, or another card where the
// last one was, is another insertion.
QString keyOf(const LuRemovableVolumes::Volume &v)
{
    // For example, a root of "/media/u/CARD" and a device of "/dev/sdb1" give
    // "/media/u/CARD\n/dev/sdb1".
    return v.rootPath + QLatin1Char('\n') + v.device;
}

int indexOf(const QVector<LuRemovableVolumes::Volume> &volumes, const QString &key)
{
    for (int i = 0; i < volumes.size(); ++i)
        if (keyOf(volumes.at(i)) == key)
            return i;
    return -1;
}
}

LuVolumeWatcher::LuVolumeWatcher(QObject *parent)
    : QObject(parent)
{
}

LuVolumeWatcher::~LuVolumeWatcher() = default;

void LuVolumeWatcher::setBus(const QDBusConnection &bus)
{
    m_bus.reset(new QDBusConnection(bus));
}

void LuVolumeWatcher::setMountTable(const QString &path, const QString &sysRoot)
{
    m_mountTable = path;
    m_sysRoot = sysRoot;
}

void LuVolumeWatcher::start()
{
    // Only the first call picks a source; later calls do nothing, even after a fallback.
    if (m_sourceKind != None)
        return;
    if (!m_bus)
        m_bus.reset(new QDBusConnection(QDBusConnection::systemBus()));
    use(m_bus->isConnected() ? DiskService : MountTable);
}

void LuVolumeWatcher::use(Source kind)
{
    // The old source is deleted later, not now: this runs from inside the old source's own
    // failed() emission when falling back.
    if (m_source)
        m_source->deleteLater();
    m_sourceKind = kind;
    LuVolumeSource *source = nullptr;
    if (kind == DiskService)
        source = new LuUDisksSource(*m_bus, this);
    else
        source = new LuMountTableSource(m_mountTable, m_sysRoot, this);
    m_source = source;
    connect(source, &LuVolumeSource::listed, this, &LuVolumeWatcher::take);
    // kind is captured, so a failure from a disk-service source that has since been replaced, or
    // from the table, changes nothing.
    connect(source, &LuVolumeSource::failed, this, [this, kind](const QString &why) {
        qCInfo(lcArchive).noquote() << "volume source" << kind << "cannot be used:" << why;
        // The table is the last resort: it stays, and says nothing new.
        if (kind == DiskService && m_sourceKind == DiskService)
            use(MountTable);
    });
    emit sourceChanged(kind);
    source->start();
}

void LuVolumeWatcher::take(const QVector<LuRemovableVolumes::Volume> &volumes)
{
    // Example: last list {A, B}, new list {B, C}: A is removed, then C inserted. On the first
    // list, before is empty and m_known was false, so nothing is emitted and those volumes are
    // only recorded.
    const QVector<LuRemovableVolumes::Volume> before = std::exchange(m_volumes, volumes);
    const bool known = std::exchange(m_known, true);
    for (const LuRemovableVolumes::Volume &v : before)
        if (indexOf(volumes, keyOf(v)) < 0) {
            qCInfo(lcArchive).noquote() << "volume gone:" << v.rootPath << v.device;
            emit removed(v);
        }
    if (!known)
        return;
    for (const LuRemovableVolumes::Volume &v : volumes)
        if (indexOf(before, keyOf(v)) < 0) {
            qCInfo(lcArchive).noquote() << "volume mounted:" << v.rootPath << v.device << v.name;
            emit inserted(v);
        }
}
