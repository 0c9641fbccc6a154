/*
 * Keeps each tile as one file, named by the SHA-1 of its key and written with QDataStream: a magic
 * number, the expiry, MIME type, validators and bytes. scan() builds an in-memory index of file
 * name to size and store time on the first find, store or size query. The running total then
 * follows every store and removal. trim() deletes the oldest-stored files first whenever the total
 * plus the incoming size would pass the cap. peek() and read() touch only the file, never the
 * index.
 */
#include "LuTileDiskCache.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace {

constexpr quint32 kMagic = 0x44544331; // "DTC1"
const char kSuffix[] = ".tile";

} // namespace

// Nothing is read from disk here; the folder is scanned on first use.
LuTileDiskCache::LuTileDiskCache(const QString &folder, qint64 capBytes)
    : m_folder(folder)
    , m_cap(capBytes)
{
}

QString LuTileDiskCache::pathOf(const QString &folder, const QString &key)
{
    // Gives 40 hex characters plus the suffix, so equal keys always map to the same file.
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    return folder + QLatin1Char('/') + QString::fromLatin1(hash) + QLatin1String(kSuffix);
}

void LuTileDiskCache::scan()
{
    if (m_scanned)
        return;
    m_scanned = true;
    QDir().mkpath(m_folder);
    // Only *.tile files are counted, and each file's modification time is taken as its store time.
    const QFileInfoList files = QDir(m_folder).entryInfoList({QStringLiteral("*.tile")}, QDir::Files);
    for (const QFileInfo &f : files) {
        m_kept.insert(f.fileName(), {f.size(), f.lastModified().toMSecsSinceEpoch()});
        m_total += f.size();
    }
    // A folder already over the cap, or over a cap lowered since, is trimmed at once.
    trim(0);
}

qint64 LuTileDiskCache::sizeBytes()
{
    scan();
    return m_total;
}

void LuTileDiskCache::setCapBytes(qint64 capBytes)
{
    m_cap = capBytes;
    // Before the first scan, the trim happens when the scan does.
    if (m_scanned)
        trim(0);
}

void LuTileDiskCache::trim(qint64 room)
{
    // room is the size about to be added; nothing is deleted while it still fits.
    if (m_total + room <= m_cap)
        return;
    std::vector<std::pair<qint64, QString>> byAge;
    byAge.reserve(size_t(m_kept.size()));
    for (auto it = m_kept.cbegin(); it != m_kept.cend(); ++it)
        byAge.emplace_back(it->storedAt, it.key());
    std::sort(byAge.begin(), byAge.end());
    // Down to nine tenths, so that the next tiles do not each cost a sort.
    const qint64 target = std::max<qint64>(0, m_cap - m_cap / 10 - room);
    for (const auto &[storedAt, name] : byAge) {
        if (m_total <= target)
            break;
        Q_UNUSED(storedAt);
        QFile::remove(m_folder + QLatin1Char('/') + name);
        m_total -= m_kept.take(name).size;
    }
}

std::optional<LuTileDiskCache::Tile> LuTileDiskCache::find(const QString &key)
{
    scan();
    return read(pathOf(m_folder, key));
}

QString LuTileDiskCache::keyOf(const QString &urlTemplate, int z, int x, int y)
{
    QString text = urlTemplate;
    text.replace(QLatin1String("{z}"), QString::number(z))
        .replace(QLatin1String("{x}"), QString::number(x))
        .replace(QLatin1String("{y}"), QString::number(y));
    return QUrl(text).toString();
}

std::optional<LuTileDiskCache::Tile> LuTileDiskCache::peek(const QString &folder, const QString &key)
{
    return read(pathOf(folder, key));
}

std::optional<LuTileDiskCache::Tile> LuTileDiskCache::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QDataStream in(&file);
    // The stream version is pinned, so files written by store() read back the same way whatever Qt
    // version runs.
    in.setVersion(QDataStream::Qt_5_12);
    quint32 magic = 0;
    qint64 expires = 0;
    Tile tile;
    in >> magic >> expires >> tile.mimeType >> tile.etag >> tile.lastModified >> tile.data;
    // A truncated or foreign file fails the status or magic check and reads as absent.
    if (in.status() != QDataStream::Ok || magic != kMagic)
        return std::nullopt;
    // store() writes 0 for an invalid expiry, so it reads back invalid, meaning stale at once.
    if (expires > 0)
        tile.expires = QDateTime::fromMSecsSinceEpoch(expires, Qt::UTC);
    return tile;
}

bool LuTileDiskCache::store(const QString &key, const Tile &tile)
{
    scan();
    const QString path = pathOf(m_folder, key);
    const QString name = QFileInfo(path).fileName();
    // The old copy's size leaves the total before the new one is added, so replacing a tile does
    // not count it twice.
    if (m_kept.contains(name))
        m_total -= m_kept.take(name).size;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_12);
        out << kMagic << qint64(tile.expires.isValid() ? tile.expires.toMSecsSinceEpoch() : 0) << tile.mimeType
            << tile.etag << tile.lastModified << tile.data;
    }
    // A tile larger than the whole cap is not kept, and any older copy is deleted, since its index
    // entry is already gone.
    if (bytes.size() > m_cap) {
        QFile::remove(path);
        return false;
    }
    trim(bytes.size());
    // QSaveFile replaces the old file only on commit, so a failed write leaves the previous file
    // in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return false;
    // The store time is now, so a re-stored tile becomes the newest for trimming.
    m_kept.insert(name, {bytes.size(), QDateTime::currentMSecsSinceEpoch()});
    m_total += bytes.size();
    return true;
}

void LuTileDiskCache::refresh(const QString &key, const QDateTime &expires)
{
    auto tile = find(key);
    if (!tile)
        return;
    tile->expires = expires;
    // Rewriting the whole tile also resets its store time, moving it to the back of the trim
    // order.
    store(key, *tile);
}
