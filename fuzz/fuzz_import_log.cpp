// The archive's import log over arbitrary text, read as an import or an
// index reads it. What must hold: an entry taken has a path below the
// archive, a size and time a double holds exactly, and a digest of 64
// lower-case hex digits; every line is taken or named as left out; and
// what is taken, appended to another log, reads back the same (nothing cut
// short by a NUL, nothing converted past its range).
#include "FuzzInput.h"
#include "LuImportLog.h"

#include <QDir>
#include <QFile>

namespace {
void checkEntry(const LuImportLog::Entry &e)
{
    const QString why = LuImportLog::problem(e);
    if (!why.isEmpty())
        fuzzFailure("an entry taken that the import never writes", why);
    for (const char c : e.sha256)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            fuzzFailure("a digest taken that is not lower-case hex", QString::fromLatin1(e.sha256.toHex()));
    if (e.path.contains(QChar(0)) || e.path.startsWith(QLatin1Char('/')))
        fuzzFailure("a path taken that is not below the archive", e.path);
}

bool same(const LuImportLog::Entry &a, const LuImportLog::Entry &b)
{
    return a.path == b.path && a.size == b.size && a.mtimeMs == b.mtimeMs && a.sha256 == b.sha256
           && a.isProtected == b.isProtected && a.source == b.source && a.imported == b.imported
           && a.pruned == b.pruned;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString read = [] {
        silenceDiagnostics();
        return scratchFolder() + QStringLiteral("/read");
    }();
    static const QString written = scratchFolder() + QStringLiteral("/written");
    QDir().mkpath(read);
    QDir(written).removeRecursively();
    QDir().mkpath(written);
    QFile log(LuImportLog::pathIn(read));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || log.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        fuzzFailure("cannot write the log", log.fileName());
    log.close();

    QStringList refused;
    const QHash<QString, LuImportLog::Entry> entries = LuImportLog::read(read, &refused);
    int lines = 0;
    for (const QByteArray &line : QByteArray(reinterpret_cast<const char *>(data), int(size)).split('\n'))
        lines += line.trimmed().isEmpty() ? 0 : 1;
    if (refused.size() > lines || (lines > 0 && entries.isEmpty() && refused.isEmpty()))
        fuzzFailure("lines neither taken nor named", QString::number(lines));
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (it.key() != it->path)
            fuzzFailure("an entry under another path", it.key());
        checkEntry(*it);
    }

    {
        LuImportLog copy(written);
        for (const LuImportLog::Entry &e : entries)
            if (!copy.append(e))
                fuzzFailure("an entry taken that cannot be written back", e.path);
    }
    QStringList refusedBack;
    const QHash<QString, LuImportLog::Entry> back = LuImportLog::read(written, &refusedBack);
    if (!refusedBack.isEmpty() || back.size() != entries.size())
        fuzzFailure("entries written back do not read back", refusedBack.join(QLatin1Char(';')));
    for (const LuImportLog::Entry &e : entries)
        if (!same(back.value(e.path), e))
            fuzzFailure("an entry changed when written back", e.path);
    return 0;
}
