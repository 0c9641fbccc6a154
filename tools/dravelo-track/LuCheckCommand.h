#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// dravelo-track check ARCHIVE [--since DATE] [--restart] [--json] [-v]
class LuCheckCommand
{
public:
    static const char *summary();
    static QString help();
    // Exit status: 0 every file ok, 1 a file damaged or missing, 2 wrong
    // usage, no archive or import log, or a file that cannot be read, 3
    // stopped before the end.
    static int run(const QStringList &arguments);

    // "2026-03-01" (midnight), "2026-03-01 08:30[:15]" or with a "T", in
    // this machine's time unless a zone is given ("Z", "+01:00"); nothing
    // for anything else.
    static std::optional<QDateTime> parseSince(const QString &text);
};
