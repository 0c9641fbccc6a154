#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// `dravelo-track prune ARCHIVE (--keep-days N | --keep-size SIZE) [--dry-run]
// [--delete] [--json]`: lets the archive's oldest drives go by a rule
// (LuCatalogPrune), to the desktop's trash unless --delete.
class LuPruneCommand
{
public:
    static const char *summary();
    static QString help();
    // Exit status: 0 done (or nothing to let go), 1 the archive still over
    // --keep-size or a file that could not be let go, 2 usage error, no
    // archive, a library or manifest that cannot be read.
    static int run(const QStringList &arguments);

    // "500G", "1.5TB", "800 MB", "2GiB", "1000000" (bytes): decimal units as
    // the tool counts (1 GB = 10^9 bytes), binary ones with "i".
    static std::optional<qint64> parseSize(const QString &text);
};
