#pragma once

#include "LuRemovableVolumes.h"

#include <QObject>
#include <QString>
#include <QVector>

// Where the mounted cards and sticks are learnt from: the desktop's disk
// service, or the kernel's table of mounts. A source lists every removable
// volume mounted, once it has started and again whenever that changes;
// what came and went is LuVolumeWatcher's to tell.
class LuVolumeSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    // Begins to watch; listed() follows, or failed() when this source
    // cannot be used here.
    virtual void start() = 0;

signals:
    void listed(const QVector<LuRemovableVolumes::Volume> &volumes);
    // The source cannot tell (any more): another is to be used.
    void failed(const QString &why);
};
