/*
 * Reads the mount table whenever it may have changed and emits the removable volumes in it. start
 * picks one way to learn of changes, in this order: a socket notifier on an open /proc file, a
 * file system watcher, and lastly a timer. It then reads the table once. reread emits only when
 * the bytes differ from the last read, so wakeups without a real change send nothing.
 */
#include "LuMountTableSource.h"

#include "LuArchiveLog.h"
#include "LuMountTable.h"

#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QtDebug>

LuMountTableSource::LuMountTableSource(const QString &mountTable, const QString &sysRoot, QObject *parent)
    : LuVolumeSource(parent)
    , m_path(mountTable)
    , m_sysRoot(sysRoot)
    , m_file(mountTable)
{
    m_poll.setInterval(3000);
    connect(&m_poll, &QTimer::timeout, this, &LuMountTableSource::reread);
}

void LuMountTableSource::start()
{
    // A second call to start does nothing once a way of watching has been chosen.
    if (m_watch != NotWatching)
        return;
    if (m_path.startsWith(QLatin1String("/proc/")) && m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        m_notifier = new QSocketNotifier(m_file.handle(), QSocketNotifier::Exception, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &LuMountTableSource::reread);
        m_watch = Notifier;
    } else {
        m_watcher = new QFileSystemWatcher(this);
        if (m_watcher->addPath(m_path)) {
            connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &LuMountTableSource::reread);
            m_watch = FileWatcher;
        } else {
            m_poll.start();
            m_watch = Polling;
        }
    }
    qCInfo(lcArchive) << "mounts learnt from" << m_path << "by" << m_watch;
    reread();
    // failed is only emitted when the table could neither be opened nor be found; an existing file
    // that changes later is still watched or polled.
    if (!m_file.isOpen() && !QFile::exists(m_path))
        emit failed(QStringLiteral("%1 cannot be read").arg(m_path));
}

void LuMountTableSource::reread()
{
    QByteArray table;
    if (m_watch == Notifier) {
        // Reading it through is what clears the kernel's mark.
        m_file.seek(0);
        table = m_file.readAll();
    } else {
        QFile file(m_path);
        if (file.open(QIODevice::ReadOnly))
            table = file.readAll();
        // A table written anew under its name is another file to watch.
        if (m_watcher && !m_watcher->files().contains(m_path))
            m_watcher->addPath(m_path);
    }
    // m_last is null only before the first read, so the first reread always emits, even for an
    // empty or unreadable table.
    if (table == m_last && !m_last.isNull())
        return;
    // A failed read is stored as "" rather than as a null array, so later failed reads compare
    // equal to it and are skipped.
    m_last = table.isNull() ? QByteArray("") : table;
    emit listed(LuMountTable::removable(LuMountTable::parse(table), m_sysRoot));
}
