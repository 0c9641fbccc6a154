#pragma once

// The memory and CPU time of a process, and of it with all its helper
// processes, as the system reports them.
#include <QDir>
#include <QFile>
#include <QList>
#include <QtGlobal>

#include <unistd.h>

namespace ProcessMemory {

inline long statusKiB(qint64 pid, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    return 0;
}

// The fields of a process's stat line after its command name (the first is
// its state, the second its parent); empty once the process is gone.
inline QList<QByteArray> statFields(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2).split(' ');
}

// The processes whose parent is `pid`.
inline QList<qint64> children(qint64 pid)
{
    QList<qint64> result;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 child = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QList<QByteArray> fields = statFields(child);
        if (fields.size() > 1 && fields.at(1).toLongLong() == pid)
            result << child;
    }
    return result;
}

// Resident memory of a process and all its descendants.
inline long treeRssKiB(qint64 pid)
{
    long total = statusKiB(pid, "VmRSS:");
    for (qint64 child : children(pid))
        total += treeRssKiB(child);
    return total;
}

// User and system CPU seconds a process has used so far.
inline double cpuSeconds(qint64 pid)
{
    const QList<QByteArray> fields = statFields(pid);
    if (fields.size() < 13)
        return 0.0;
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// The same for a process and all its descendants.
inline double treeCpuSeconds(qint64 pid)
{
    double total = cpuSeconds(pid);
    for (qint64 child : children(pid))
        total += treeCpuSeconds(child);
    return total;
}

}
