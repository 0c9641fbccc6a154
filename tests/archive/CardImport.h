#pragma once

// A card imported whole, as the window and the tool import it.

#include "LuArchiveImport.h"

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

} // namespace Card
