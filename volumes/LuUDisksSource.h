#pragma once

#include "LuVolumeSource.h"

#include <QDBusConnection>
#include <QHash>
#include <QVariantMap>

class QDBusMessage;
class QDBusPendingCallWatcher;

// The removable volumes as the desktop's disk service (UDisks2) knows them:
// its object manager lists every block device with its file system, and
// tells when one comes (InterfacesAdded), goes (InterfacesRemoved) or is
// mounted or unmounted (PropertiesChanged on the file system's
// MountPoints). A file system counts when it is mounted and the service
// does not take its device for one of the system's own (HintSystem) or one
// to keep from the user (HintIgnore); its label, device, type and size
// are the service's. The service not on the bus, or gone from it, is
// failed().
class LuUDisksSource : public LuVolumeSource
{
    Q_OBJECT

public:
    static const char *const Service; // "org.freedesktop.UDisks2"

    explicit LuUDisksSource(const QDBusConnection &bus, QObject *parent = nullptr);
    void start() override;

private slots:
    void interfacesAdded(const QDBusMessage &message);
    void interfacesRemoved(const QDBusMessage &message);
    void propertiesChanged(const QDBusMessage &message);
    void serviceGone();

private:
    using Interfaces = QHash<QString, QVariantMap>;
    void managedObjects(QDBusPendingCallWatcher *call);
    void tell();

    QDBusConnection m_bus;
    QHash<QString, Interfaces> m_objects; // by object path
    bool m_started = false;
    bool m_listed = false;
};
