#pragma once

#include "LuArchiveImport.h"

#include <QJsonObject>
#include <QString>

// What `dravelo-track import` says of an import: with --json one object a
// line (progress, each file, the summary), the names of results and
// statuses as scripts match them; on a terminal the progress bar; and the
// summary as a sentence. English, as the command line speaks.
class LuImportReport
{
public:
    static const char *resultName(LuArchiveImport::FileResult result);
    static const char *statusName(LuArchiveImport::Status status);

    static void printJson(const QJsonObject &object);
    static void printProgress(const LuArchiveImport::Progress &progress);
    static void printFile(const LuArchiveImport::FileReport &file);
    static void printSummary(const QString &status, const QString &message, const LuArchiveImport::Summary &summary);

    // "[#########-----------]  12/40 files  340/1200 MB  85.3 MB/s  0:10 left"
    static QString bar(const LuArchiveImport::Progress &progress);
    // What came of it, the archive named: counts, what was left out, the
    // camera folders and why they were chosen.
    static QString summaryText(const LuArchiveImport::Summary &summary, const QString &archive);
};
