#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// `dravelo-track find [--db FILE] [--near LAT,LON [--radius M]] [--from DATE]
// [--to DATE] [--event KIND] [--camera NAME] [--protected] [--json]`: the
// moments of the library that match, one line each (LuCatalogQuery::find).
class LuFindCommand
{
public:
    static const char *summary();
    static QString help();
    // Exit status: 0 searched (also when nothing matched), 2 usage error or
    // a library that cannot be read.
    static int run(const QStringList &arguments);

    // "2026-03-04" (the day's start, or with `end` the next day's) or
    // "2026-03-04 08:15[:02]" / "2026-03-04T08:15[:02]" (with `end`, the
    // minute or second written still counts); the recorder's clock as
    // zone-less seconds since 1970. None when not a date.
    static std::optional<qint64> parseTime(const QString &text, bool end);
};
