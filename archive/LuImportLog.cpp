#include "LuImportLog.h"

#include "LuArchiveLog.h"

#include <QJsonDocument>
#include <QJsonObject>

QString LuImportLog::fileName()
{
    return QStringLiteral(".dravelo-import.log");
}

QString LuImportLog::pathIn(const QString &archiveRoot)
{
    return archiveRoot + QLatin1Char('/') + fileName();
}

QHash<QString, LuImportLog::Entry> LuImportLog::read(const QString &archiveRoot)
{
    QHash<QString, Entry> entries;
    QFile file(pathIn(archiveRoot));
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        Entry e;
        e.path = o.value(QLatin1String("path")).toString();
        e.sha256 = o.value(QLatin1String("sha256")).toString().toLatin1();
        if (e.path.isEmpty() || e.sha256.size() != 64)
            continue;
        e.size = qint64(o.value(QLatin1String("size")).toDouble(-1));
        e.mtimeMs = qint64(o.value(QLatin1String("mtime")).toDouble());
        e.isProtected = o.value(QLatin1String("protected")).toBool();
        e.source = o.value(QLatin1String("source")).toString();
        e.imported = QDateTime::fromString(o.value(QLatin1String("imported")).toString(), Qt::ISODate);
        e.damagedCopy = o.value(QLatin1String("damagedCopy")).toString();
        entries.insert(e.path, e);
    }
    return entries;
}

LuImportLog::LuImportLog(const QString &archiveRoot)
    : m_root(archiveRoot)
    , m_entries(read(archiveRoot))
    , m_file(pathIn(archiveRoot))
{
}

QByteArray LuImportLog::verifiedDigest(const QString &relativePath, qint64 size, qint64 mtimeMs) const
{
    const auto it = m_entries.constFind(relativePath);
    if (it == m_entries.cend() || it->size != size || it->mtimeMs != mtimeMs)
        return QByteArray();
    return it->sha256;
}

bool LuImportLog::append(const Entry &entry)
{
    m_entries.insert(entry.path, entry);
    if (!m_file.isOpen() && !m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qCWarning(lcArchive) << "cannot write" << m_file.fileName() << m_file.errorString();
        return false;
    }
    QJsonObject o{{QStringLiteral("path"), entry.path},
                  {QStringLiteral("size"), double(entry.size)},
                  {QStringLiteral("mtime"), double(entry.mtimeMs)},
                  {QStringLiteral("sha256"), QString::fromLatin1(entry.sha256)},
                  {QStringLiteral("protected"), entry.isProtected},
                  {QStringLiteral("source"), entry.source},
                  {QStringLiteral("imported"), entry.imported.toUTC().toString(Qt::ISODate)}};
    if (!entry.damagedCopy.isEmpty())
        o.insert(QStringLiteral("damagedCopy"), entry.damagedCopy);
    const QByteArray line = QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
    return m_file.write(line) == line.size() && m_file.flush();
}
