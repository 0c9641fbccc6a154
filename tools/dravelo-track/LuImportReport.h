#pragma once

#include "LuArchiveImport.h"

#include <QString>

// What `dravelo-track import` says of an import besides its progress
// (LuToolProgress's): with --json one object a line for each file and the
// summary, the names of results and statuses as scripts match them; and
// the summary as a sentence. English, as the command line speaks.
class LuImportReport
{
public:
    static const char *resultName(LuArchiveImport::FileResult result);
    static const char *statusName(LuArchiveImport::Status status);

    static void printFile(const LuArchiveImport::FileReport &file);
    static void printSummary(const QString &status, const QString &message, const LuArchiveImport::Summary &summary);

    // What came of it, the archive named: counts, what was left out, the
    // camera folders and why they were chosen.
    static QString summaryText(const LuArchiveImport::Summary &summary, const QString &archive);
};
