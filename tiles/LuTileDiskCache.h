#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

// Online tiles kept once seen, one file per tile in a folder of the cache,
// with what the provider said about them (how long they stay fresh, their
// validators), so that a place viewed once is there offline and a stale tile
// is asked for again only as the provider allows. The folder never holds
// more than the cap: the tiles stored longest ago go first.
//
// Used from one thread at a time.
class LuTileDiskCache
{
public:
    struct Tile
    {
        QByteArray data;
        QByteArray mimeType;
        QDateTime expires; // UTC; invalid: stale at once
        QByteArray etag;
        QByteArray lastModified;
    };

    LuTileDiskCache(const QString &folder, qint64 capBytes);

    std::optional<Tile> find(const QString &key);
    // A tile of the folder read without keeping the cache (nothing scanned,
    // trimmed or made): for a reader beside the one that keeps it.
    static std::optional<Tile> peek(const QString &folder, const QString &key);
    // The name an online tile is kept under: its address, from the
    // provider's with {z}, {x} and {y}.
    static QString keyOf(const QString &urlTemplate, int z, int x, int y);
    // Keeps the tile, dropping the oldest ones past the cap; false if it
    // could not be written (or is larger than the whole cap).
    bool store(const QString &key, const Tile &tile);
    // A revalidated tile: fresh again until `expires`.
    void refresh(const QString &key, const QDateTime &expires);
    void setCapBytes(qint64 capBytes);
    qint64 capBytes() const { return m_cap; }
    qint64 sizeBytes();
    const QString &folder() const { return m_folder; }

private:
    struct Kept
    {
        qint64 size = 0;
        qint64 storedAt = 0; // ms since the epoch
    };
    static QString pathOf(const QString &folder, const QString &key);
    static std::optional<Tile> read(const QString &path);
    void scan();
    void trim(qint64 room);

    QString m_folder;
    qint64 m_cap;
    bool m_scanned = false;
    qint64 m_total = 0;
    QHash<QString, Kept> m_kept; // by file name
};
