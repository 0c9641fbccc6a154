#pragma once

// A card imported whole, as the window and the tool import it; an archived
// file let go, as a prune lets it go.

#include "LuArchiveImport.h"
#include "LuImportLog.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

namespace Card {

// `card` imported into `archive`; the import's summary.
inline LuArchiveImport::Summary importInto(const QString &card, const QString &archive)
{
    LuArchiveImport::Request request;
    request.sources = QStringList{card};
    request.archive = archive;
    LuArchiveImport job(request);
    job.run();
    return job.summary();
}

// The archived file at `relative` let go as a prune lets it go: its log
// line marked first, then the file removed.
inline bool letGo(const QString &archive, const QString &relative)
{
    LuImportLog log(archive);
    LuImportLog::Entry entry = log.entries().value(relative);
    entry.pruned = QDateTime::currentDateTimeUtc();
    const QString path = archive + QLatin1Char('/') + relative;
    return !entry.path.isEmpty() && log.append(entry) &&
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner) && QFile::remove(path);
}

} // namespace Card
