#pragma once

#include "LuRemovableVolumes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include <memory>

class QDBusConnection;
class LuVolumeSource;

// Tells when a card or stick is mounted and when it goes, while the
// program runs. Mounts are learnt from the desktop's disk service (UDisks2)
// where it is on the system bus, else from the kernel's table of mounts
// (LuMountTableSource); a disk service that does not answer, or leaves the
// bus, hands over to the table. The volumes mounted when watching begins
// are there already, not inserted: inserted() tells each volume that came
// since, once for each time it was mounted.
class LuVolumeWatcher : public QObject
{
    Q_OBJECT

public:
    enum Source { None, DiskService, MountTable };
    Q_ENUM(Source)

    explicit LuVolumeWatcher(QObject *parent = nullptr);
    ~LuVolumeWatcher() override;

    // Where to look, for the tests: the bus the disk service is asked on
    // (the system bus unless set), and the table of mounts and the sysfs
    // root the other source reads.
    void setBus(const QDBusConnection &bus);
    void setMountTable(const QString &path, const QString &sysRoot);

    void start();
    Source source() const { return m_sourceKind; }
    // Whether the volumes mounted before watching began are known: only
    // the volumes mounted since are inserted.
    bool listed() const { return m_known; }
    // The removable volumes mounted now, as last told.
    const QVector<LuRemovableVolumes::Volume> &volumes() const { return m_volumes; }

signals:
    void inserted(const LuRemovableVolumes::Volume &volume);
    void removed(const LuRemovableVolumes::Volume &volume);
    void sourceChanged(LuVolumeWatcher::Source source);

private:
    void use(Source kind);
    void take(const QVector<LuRemovableVolumes::Volume> &volumes);

    std::unique_ptr<QDBusConnection> m_bus;
    QString m_mountTable = QStringLiteral("/proc/self/mountinfo");
    QString m_sysRoot = QStringLiteral("/sys");
    QPointer<LuVolumeSource> m_source;
    Source m_sourceKind = None;
    QVector<LuRemovableVolumes::Volume> m_volumes;
    bool m_known = false; // the first list has come: the volumes there before
};
