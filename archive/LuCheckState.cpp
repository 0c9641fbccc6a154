/*
 * Reads, rewrites and appends the JSON-lines check state declared in the header. read() rebuilds
 * Known by walking every line in order, so later lines replace earlier ones. A writer calls
 * startPass() or resumePass() first, then append() once per file, then finishPass(). startPass()
 * compacts the file through a QSaveFile and then reopens it for appending, so every later write
 * goes to the end of the freshly committed file.
 */
#include "LuCheckState.h"

#include "HWFileManager.h"
#include "LuArchiveLog.h"
#include "LuSha256.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <iterator>

namespace {
// nameOf() indexes this table by the Finding value and read() turns a name back into its index, so
// the order must follow the enum's order, Ok to NotImported.
const char *const kFindings[] = {"ok", "damaged", "missing", "unreadable", "not-imported"};

QString isoNow()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

QByteArray lineOf(const LuCheckState::FileLine &l)
{
    const QJsonObject o{
        {QStringLiteral("type"), QStringLiteral("file")},
        {QStringLiteral("path"), l.path},
        {QStringLiteral("finding"), QLatin1String(LuCheckState::nameOf(l.finding))},
        {QStringLiteral("size"), double(l.size)},
        {QStringLiteral("mtime"), double(l.mtimeMs)},
        {QStringLiteral("sha256"), QString::fromLatin1(l.sha256)},
        {QStringLiteral("checked"), l.checked.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("imported"), l.imported.isValid() ? l.imported.toUTC().toString(Qt::ISODate) : QString()},
        {QStringLiteral("message"), l.message}};
    // Compact JSON with a newline ending each record, so every record is exactly one line for
    // read() to split on.
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray lineOf(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}
}

QString LuCheckState::fileName()
{
    return QStringLiteral(".dravelo-check.state");
}

QString LuCheckState::pathFor(const QString &archiveRoot)
{
    const QString root = QDir(archiveRoot).absolutePath();
    const QString inArchive = root + QLatin1Char('/') + fileName();
    const QFileInfo there(inArchive);
    // An existing state file must itself be writable; a state file not made yet needs a writable
    // root so that it can be created there.
    if (there.exists() ? there.isWritable() : QFileInfo(root).isWritable())
        return inArchive;
    // A share this account may only read: the position is the user's own.
    const QString folder = HWFileManager::instance()->cacheRoot() + QStringLiteral("/Checks");
    QDir().mkpath(folder);
    // Each archive root gets its own file name, taken from the first 16 characters of
    // LuSha256::ofBytes over the root's absolute path.
    return folder + QLatin1Char('/') + QString::fromLatin1(LuSha256::ofBytes(QFile::encodeName(root)).left(16)) +
           QStringLiteral(".state");
}

const char *LuCheckState::nameOf(Finding finding)
{
    // No range check: finding must be one of the five enum values.
    return kFindings[finding];
}

LuCheckState::Known LuCheckState::read(const QString &statePath)
{
    Known known;
    QFile file(statePath);
    // No state file, or one that cannot be opened, reads as nothing known and no stopped pass.
    if (!file.open(QIODevice::ReadOnly))
        return known;
    while (!file.atEnd()) {
        const QByteArray raw = file.readLine().trimmed();
        if (raw.isEmpty())
            continue;
        // A line that is not JSON, or is cut short, gives an empty object with no type and falls
        // through all three branches.
        const QJsonObject o = QJsonDocument::fromJson(raw).object();
        const QString type = o.value(QLatin1String("type")).toString();
        if (type == QLatin1String("pass")) {
            known.stopped = true;
            known.since = o.value(QLatin1String("since")).toString();
            // Only the newest pass counts as stopped, so the file lines of an earlier pass are
            // forgotten here. For example, file A, then pass, then file B with no end gives latest
            // {A, B}, stopped, and stoppedPass {B}.
            known.stoppedPass.clear();
        } else if (type == QLatin1String("end")) {
            known.stopped = false;
            known.stoppedPass.clear();
        } else if (type == QLatin1String("file")) {
            FileLine l;
            l.path = o.value(QLatin1String("path")).toString();
            const QString finding = o.value(QLatin1String("finding")).toString();
            int f = 0;
            while (f < int(std::size(kFindings)) && finding != QLatin1String(kFindings[f]))
                ++f;
            // A line with no path, or a finding name not in the table, is passed over whole.
            if (l.path.isEmpty() || f == int(std::size(kFindings)))
                continue;
            l.finding = Finding(f);
            // An absent size reads as -1, as for a missing file.
            l.size = qint64(o.value(QLatin1String("size")).toDouble(-1));
            l.mtimeMs = qint64(o.value(QLatin1String("mtime")).toDouble());
            l.sha256 = o.value(QLatin1String("sha256")).toString().toLatin1();
            l.checked = QDateTime::fromString(o.value(QLatin1String("checked")).toString(), Qt::ISODateWithMs);
            l.imported = QDateTime::fromString(o.value(QLatin1String("imported")).toString(), Qt::ISODate);
            l.message = o.value(QLatin1String("message")).toString();
            known.latest.insert(l.path, l);
            if (known.stopped)
                known.stoppedPass.insert(l.path, l);
        }
    }
    return known;
}

LuCheckState::LuCheckState(const QString &statePath)
    : m_path(statePath)
    , m_file(statePath)
{
}

// Copying latest into the new file before the header keeps those lines out of the new pass's
// stoppedPass when the file is read again.
bool LuCheckState::startPass(const Known &known, const QString &since)
{
    QSaveFile out(m_path);
    if (!out.open(QIODevice::WriteOnly)) {
        m_error = out.errorString();
        return false;
    }
    QStringList paths = known.latest.keys();
    // Sorted so that each compaction writes the paths in the same order.
    paths.sort();
    for (const QString &path : qAsConst(paths))
        out.write(lineOf(known.latest.value(path)));
    out.write(lineOf(QJsonObject{{QStringLiteral("type"), QStringLiteral("pass")},
                                 {QStringLiteral("started"), isoNow()},
                                 {QStringLiteral("since"), since}}));
    // QSaveFile replaces the old file only on commit, so a failed write leaves the previous state
    // as it was.
    if (!out.commit()) {
        m_error = out.errorString();
        return false;
    }
    // The commit must come first: appending before it would write into a file that the commit then
    // replaces.
    return resumePass();
}

bool LuCheckState::resumePass()
{
    // Closing first lets a second call, or a call after startPass(), reopen the file cleanly.
    m_file.close();
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        m_error = m_file.errorString();
        qCWarning(lcArchive) << "cannot write" << m_path << m_error;
        return false;
    }
    return true;
}

bool LuCheckState::write(const QByteArray &line)
{
    // Nothing is written unless startPass() or resumePass() opened the file.
    if (!m_file.isOpen())
        return false;
    if (m_file.write(line) != line.size() || !m_file.flush()) {
        m_error = m_file.errorString();
        qCWarning(lcArchive) << "cannot write" << m_path << m_error;
        return false;
    }
    return true;
}

bool LuCheckState::append(const FileLine &line)
{
    return write(lineOf(line));
}

bool LuCheckState::finishPass()
{
    const bool written = write(
        lineOf(QJsonObject{{QStringLiteral("type"), QStringLiteral("end")}, {QStringLiteral("finished"), isoNow()}}));
    // The file is closed even when the end line failed, and the pass then still reads as stopped.
    m_file.close();
    return written;
}
