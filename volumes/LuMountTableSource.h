#pragma once

#include "LuVolumeSource.h"

#include <QFile>
#include <QTimer>

class QFileSystemWatcher;
class QSocketNotifier;

// The removable volumes of the kernel's table of mounts. The kernel marks
// /proc/self/mountinfo with an exceptional condition (POLLPRI) whenever a
// mount comes or goes, until the file is read again: a socket notifier on
// it wakes this source without any polling. A table that is an ordinary
// file (a test's) is watched for changes instead; where neither can be
// set up, the table is read again every few seconds.
class LuMountTableSource : public LuVolumeSource
{
    Q_OBJECT

public:
    enum Watch { NotWatching, Notifier, FileWatcher, Polling };

    explicit LuMountTableSource(const QString &mountTable = QStringLiteral("/proc/self/mountinfo"),
                                const QString &sysRoot = QStringLiteral("/sys"), QObject *parent = nullptr);
    void start() override;
    Watch watch() const { return m_watch; }
    void setPollInterval(int ms) { m_poll.setInterval(ms); }

private:
    void reread();

    QString m_path;
    QString m_sysRoot;
    QFile m_file;
    QSocketNotifier *m_notifier = nullptr;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer m_poll;
    Watch m_watch = NotWatching;
    QByteArray m_last; // the table as last read
};
