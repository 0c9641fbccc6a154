/*
 * Reads and writes the archive's import log and holds each entry it writes or accepts to the same
 * rules. Each line goes through fromLine(), which checks JSON types and number ranges before
 * converting any value, and then through problem(), which checks the values themselves. read()
 * keeps the last good entry per path and reports lines it refuses. An LuImportLog instance loads
 * those entries once, answers verifiedDigest() from memory, and append() checks an entry with
 * problem() before keeping it and adding it to the file.
 */
#include "LuImportLog.h"

#include "LuArchiveLog.h"
#include "LuConfinedFile.h"
#include "LuJsonKeys.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cctype>
#include <cmath>

QString LuImportLog::fileName()
{
    return QStringLiteral(".dravelo-import.log");
}

QString LuImportLog::pathIn(const QString &archiveRoot)
{
    return archiveRoot + QLatin1Char('/') + fileName();
}

namespace {
// Every whole number up to here is exact in a double, as JSON carries it.
constexpr double kLargestWhole = 9007199254740992.0;

bool isWhole(const QJsonValue &value, double least)
{
    const double d = value.toDouble();
    return value.isDouble() && d >= least && d <= kLargestWhole && d == std::floor(d);
}

bool isDigest(const QByteArray &hex)
{
    if (hex.size() != 64)
        return false;
    for (const char c : hex)
        if (!std::isxdigit(uchar(c)))
            return false;
    return true;
}
}

// Checks run in this order and the first that fails is the reason given. An empty result means the
// entry may be written and kept.
QString LuImportLog::problem(const Entry &entry)
{
    const QString path = LuConfinedFile::nameProblem(entry.path);
    if (!path.isEmpty())
        return QStringLiteral("a path that is not below the archive (%1)").arg(path);
    if (entry.size < 0 || entry.size > qint64(kLargestWhole))
        return QStringLiteral("a size out of range");
    if (entry.mtimeMs < -qint64(kLargestWhole) || entry.mtimeMs > qint64(kLargestWhole))
        return QStringLiteral("a modification time out of range");
    if (!isDigest(entry.sha256))
        return QStringLiteral("a digest that is not 64 hex digits");
    if (entry.source.contains(QChar(0)))
        return QStringLiteral("a source holding a NUL");
    // An absent damaged copy is empty and allowed. Only a non-empty one must name a path below the
    // archive.
    if (!entry.damagedCopy.isEmpty() && !LuConfinedFile::nameProblem(entry.damagedCopy).isEmpty())
        return QStringLiteral("a damaged copy that is not below the archive");
    return QString();
}

bool LuImportLog::fromLine(const QByteArray &line, Entry *entry, QString *why)
{
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isObject()) {
        *why = QStringLiteral("not a JSON object");
        return false;
    }
    // Qt keeps the last of two, another reader the first.
    const QString twice = LuJsonKeys::firstDuplicate(line);
    if (!twice.isEmpty()) {
        *why = QStringLiteral("the key %1 given twice").arg(twice);
        return false;
    }
    const QJsonObject o = document.object();
    const QJsonValue path = o.value(QLatin1String("path"));
    const QJsonValue size = o.value(QLatin1String("size"));
    const QJsonValue mtime = o.value(QLatin1String("mtime"));
    const QJsonValue digest = o.value(QLatin1String("sha256"));
    const QJsonValue isProtected = o.value(QLatin1String("protected"));
    const QJsonValue source = o.value(QLatin1String("source"));
    const QJsonValue imported = o.value(QLatin1String("imported"));
    const QJsonValue damagedCopy = o.value(QLatin1String("damagedCopy"));
    const QJsonValue pruned = o.value(QLatin1String("pruned"));
    // path and sha256 are required. Every other key may be absent, as long as it has the expected
    // type when it is present.
    if (!path.isString() || !digest.isString()) {
        *why = QStringLiteral("no path or no digest");
        return false;
    }
    // Checked as numbers before any is converted: 1e300 is no qint64.
    if (!isWhole(size, 0) || !isWhole(mtime, -kLargestWhole)) {
        *why = QStringLiteral("a size or modification time that is no whole number up to 2^53");
        return false;
    }
    if (!(isProtected.isUndefined() || isProtected.isBool()) || !(source.isUndefined() || source.isString())
        || !(imported.isUndefined() || imported.isString()) || !(damagedCopy.isUndefined() || damagedCopy.isString())
        || !(pruned.isUndefined() || pruned.isString())) {
        *why = QStringLiteral("a value of another type");
        return false;
    }
    Entry e;
    e.path = path.toString();
    e.size = qint64(size.toDouble());
    e.mtimeMs = qint64(mtime.toDouble());
    // toLatin1() would turn any other letter into a "?" that passes for one.
    const QString hex = digest.toString();
    // Round-tripping through Latin-1 detects a letter outside it, such as a Greek one. The digest
    // is then left empty, and problem() refuses it as not 64 hex digits.
    e.sha256 = hex.size() == 64 && hex == QLatin1String(hex.toLatin1()) ? hex.toLatin1().toLower() : QByteArray();
    e.isProtected = isProtected.toBool();
    e.source = source.toString();
    e.imported = QDateTime::fromString(imported.toString(), Qt::ISODate);
    e.damagedCopy = damagedCopy.toString();
    e.pruned = QDateTime::fromString(pruned.toString(), Qt::ISODate);
    // An absent or empty import time is allowed and stays invalid, but a non-empty one that does
    // not parse is refused.
    if (!imported.toString().isEmpty() && !e.imported.isValid()) {
        *why = QStringLiteral("an import time that is none");
        return false;
    }
    // Unlike imported, a pruned key that is present must parse, so "pruned":"" is refused.
    // append() writes the key only when the time is valid.
    if (!pruned.isUndefined() && !e.pruned.isValid()) {
        *why = QStringLiteral("a prune time that is none");
        return false;
    }
    *why = problem(e);
    if (!why->isEmpty())
        return false;
    *entry = e;
    return true;
}

QHash<QString, LuImportLog::Entry> LuImportLog::read(const QString &archiveRoot, QStringList *refused)
{
    QHash<QString, Entry> entries;
    QFile file(pathIn(archiveRoot));
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    // number counts blank lines too, so the reasons in refused name the file's own line numbers.
    for (int number = 1; !file.atEnd(); ++number) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty())
            continue;
        Entry e;
        QString why;
        if (!fromLine(line, &e, &why)) {
            const QString text = QStringLiteral("line %1: %2").arg(number).arg(why);
            qCWarning(lcArchive).noquote() << pathIn(archiveRoot) << "left out" << text;
            if (refused)
                refused->append(text);
            continue;
        }
        // insert replaces any earlier entry for the same path, so the last good line wins.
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
    // Any change in size or modification time gives an empty digest. For example, a recorded size
    // of 734003 against 734000 on disk means the file must be hashed again.
    if (it == m_entries.cend() || it->size != size || it->mtimeMs != mtimeMs)
        return QByteArray();
    return it->sha256;
}

bool LuImportLog::append(const Entry &entry)
{
    const QString why = problem(entry);
    if (!why.isEmpty()) {
        qCWarning(lcArchive).noquote() << "not written to" << m_file.fileName() << ":" << entry.path << why;
        return false;
    }
    // The entry goes into m_entries before the file is opened, so it is kept in memory even when
    // the write below fails.
    m_entries.insert(entry.path, entry);
    // The file is opened on the first append and stays open for later ones.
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
    if (entry.pruned.isValid())
        o.insert(QStringLiteral("pruned"), entry.pruned.toUTC().toString(Qt::ISODate));
    const QByteArray line = QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
    // flush() hands the line to the system without an fsync, as the header notes.
    return m_file.write(line) == line.size() && m_file.flush();
}
