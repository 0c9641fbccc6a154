#pragma once

#include "LuRemovableVolumes.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// The kernel's table of mounts as /proc/self/mountinfo gives it, and the
// cards and sticks among them (LuRemovableVolumes::isRemovable). One line a
// mount:
//   36 35 98:0 / /media/user/CARD rw,nosuid - vfat /dev/sdb1 rw,uid=1000
// Spaces, tabs, new lines and backslashes in paths come as octal escapes
// ("\040").
class LuMountTable
{
public:
    struct Mount {
        QString device;
        QString rootPath;
        QString fileSystem;
        bool readOnly = false;
    };

    static QVector<Mount> parse(const QByteArray &mountinfo);
    // The removable volumes of `mounts`, in their order, with what the
    // file system tells of them (label, size) when it is there to ask.
    static QVector<LuRemovableVolumes::Volume> removable(const QVector<Mount> &mounts,
                                                         const QString &sysRoot = QStringLiteral("/sys"));
    static QString unescape(const QByteArray &field);
};
