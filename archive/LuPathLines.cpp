/*
 * Rewrites a file of JSON lines so that path values below one folder point below another, and
 * replaces a file whole through a temporary sibling that is flushed, renamed over it, and then has
 * its folder flushed. moveFolder reads every line, rewrites only objects whose listed keys hold
 * strings below `from`, keeps other lines byte for byte, and calls replaceWhole only when some
 * line changed. syncAndClose and syncFolder supply the two flushes that let the rename last
 * through a power cut.
 */
#include "LuPathLines.h"

#include "LuJsonKeys.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {
bool syncAndClose(QFile &file)
{
    // flush() hands Qt's buffer to the kernel and fsync pushes it to the disk; the && skips fsync
    // when flush already failed, and the file is closed either way.
    const bool synced = file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    return synced;
}
}

void LuPathLines::syncFolder(const QString &folder)
{
    // O_DIRECTORY makes the open fail unless the path is a folder; a failed open or sync is
    // ignored, since the rename it follows has already happened.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QString LuPathLines::temporaryOf(const QString &file)
{
    return file + QStringLiteral(".moving");
}

QString LuPathLines::moved(const QString &relativePath, const QString &from, const QString &to)
{
    // The trailing slash keeps a sibling with a longer name from matching: with `from` "cam1",
    // "cam1/a.jpg" becomes "<to>/a.jpg" while "cam10/a.jpg" stays; a path equal to `from` itself
    // is also left alone.
    const QString prefix = from + QLatin1Char('/');
    return relativePath.startsWith(prefix) ? to + QLatin1Char('/') + relativePath.mid(prefix.size()) : relativePath;
}

bool LuPathLines::moveFolder(const QString &file, const QStringList &keys, const QString &from, const QString &to,
                             QString *error)
{
    QFile in(file);
    // A missing file has no lines to move, which counts as success.
    if (!in.exists())
        return true;
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 cannot be read (%2).").arg(file, in.errorString());
        return false;
    }
    QByteArray out;
    bool changed = false;
    while (!in.atEnd()) {
        const QByteArray raw = in.readLine();
        // Trimmed for parsing only; an unchanged line is kept from the untrimmed raw bytes.
        const QByteArray line = raw.trimmed();
        const QJsonDocument document = QJsonDocument::fromJson(line);
        QJsonObject o = document.object();
        bool lineChanged = false;
        // A line with a repeated key is passed over, as re-serialising the parsed object could not
        // keep every copy of that key.
        if (document.isObject() && LuJsonKeys::firstDuplicate(line).isEmpty())
            for (const QString &key : keys) {
                const QJsonValue value = o.value(key);
                if (!value.isString())
                    continue;
                const QString path = moved(value.toString(), from, to);
                if (path != value.toString()) {
                    o.insert(key, path);
                    lineChanged = true;
                }
            }
        if (lineChanged) {
            // A rewritten line comes out compact, with keys in QJsonObject's order, which may
            // differ from the original's.
            out += QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
            changed = true;
        } else {
            // Only a last line without a newline gets one added, so that nothing appended later
            // runs into it.
            out += raw.endsWith('\n') || raw.isEmpty() ? raw : raw + '\n';
        }
    }
    in.close();
    // Nothing moved: the file is not touched, so repeating a finished move writes nothing.
    if (!changed)
        return true;
    return replaceWhole(file, out, error);
}

bool LuPathLines::replaceWhole(const QString &file, const QByteArray &bytes, QString *error)
{
    QFile temporary(temporaryOf(file));
    // Truncate discards whatever a killed earlier rewrite left under the temporary name; a short
    // write counts as a failure.
    if (!temporary.open(QIODevice::WriteOnly | QIODevice::Truncate) || temporary.write(bytes) != bytes.size()
        || !syncAndClose(temporary)) {
        *error = QStringLiteral("%1 cannot be written (%2).").arg(temporary.fileName(), temporary.errorString());
        temporary.remove();
        return false;
    }
    // Its permissions stay those of the file it replaces.
    if (QFileInfo::exists(file))
        temporary.setPermissions(QFileInfo(file).permissions());
    // rename replaces the target atomically, so a reader sees either the old file or the new one
    // whole.
    if (::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(file).constData()) != 0) {
        *error = QStringLiteral("%1 cannot be replaced (%2).").arg(file, QString::fromLocal8Bit(std::strerror(errno)));
        temporary.remove();
        return false;
    }
    syncFolder(QFileInfo(file).absolutePath());
    return true;
}
