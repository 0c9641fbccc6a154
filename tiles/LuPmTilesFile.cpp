/*
 * Reads PMTiles version 3 files. open checks the 127-byte header and keeps the root directory and
 * the section offsets, and it reads the name and attribution from the metadata. tile() turns z/x/y
 * into a tile ID along the Hilbert curve and binary-searches the root directory for it. Entries
 * with a run length point into the data section, while run length 0 points to a leaf directory;
 * those are read on demand, kept in a small cache, and searched in turn. Every offset and length
 * read from the file is checked against the section and file sizes before reading.
 */
#include "LuPmTilesFile.h"

#include "LuGzip.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <algorithm>

namespace {

// Fixed size of the version 3 header. The fields read below sit at fixed offsets inside it.
constexpr int kHeaderSize = 127;
// Compression codes of the format.
constexpr int kCompressionUnknown = 0, kCompressionNone = 1, kCompressionGzip = 2;
// A directory holds at most a few million entries; its bytes are bounded.
constexpr qint64 kMaxDirectoryBytes = 64 * 1024 * 1024;
// Limits on leaf directories: how many levels are followed and how many parsed leaves are kept.
constexpr int kMaxLeafDepth = 4;
constexpr int kKeptLeaves = 64;

quint64 u64(const char *p) { return qFromLittleEndian<quint64>(p); }
qint32 i32(const char *p) { return qFromLittleEndian<qint32>(p); }

// A little-endian base-128 number; false past the end or past 64 bits.
bool readVarint(const QByteArray &bytes, int &pos, quint64 &value)
{
    // Seven bits per byte, least significant first, with the high bit meaning more follows.
    // Example: bytes AC 02 give 0x2C + (2 << 7) = 300.
    value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (pos >= bytes.size())
            return false;
        const quint8 b = quint8(bytes[pos++]);
        value |= quint64(b & 0x7f) << shift;
        if (!(b & 0x80))
            return true;
    }
    // Ten bytes that all carry the continuation bit exceed 64 bits, and the number is refused.
    return false;
}

// Maps the header's tile type code to a MIME type. An unknown code gives an empty result, which
// open refuses.
QByteArray mimeOf(int tileType)
{
    switch (tileType) {
    case 1: return "application/x-protobuf";
    case 2: return "image/png";
    case 3: return "image/jpeg";
    case 4: return "image/webp";
    default: return QByteArray();
    }
}

} // namespace

// Tile IDs number every tile of lower zooms first, then the tiles of this zoom along a Hilbert
// curve. Example at z 1: (0,0) is 1, (0,1) is 2, (1,1) is 3 and (1,0) is 4; at z 0 the single tile
// is 0.
std::optional<quint64> LuPmTilesFile::tileId(int z, quint32 x, quint32 y)
{
    if (z < 0 || z > 26)
        return std::nullopt;
    const quint64 n = quint64(1) << z;
    if (x >= n || y >= n)
        return std::nullopt;
    // The sum of 4^k for k below z. Example: z 2 gives 15 / 3 = 5, the one tile of z 0 plus the
    // four of z 1.
    quint64 acc = ((quint64(1) << (2 * z)) - 1) / 3; // tiles of zooms 0 .. z-1
    quint64 tx = x, ty = y, d = 0;
    // Each pass takes one bit of x and y from the top, adds that quadrant's offset, then rotates
    // or reflects the remaining coordinates so the curve stays continuous.
    for (quint64 s = n / 2; s > 0; s /= 2) {
        const quint64 rx = (tx & s) ? 1 : 0;
        const quint64 ry = (ty & s) ? 1 : 0;
        d += s * s * ((3 * rx) ^ ry);
        if (ry == 0) {
            if (rx == 1) {
                tx = n - 1 - tx;
                ty = n - 1 - ty;
            }
            std::swap(tx, ty);
        }
    }
    return acc + d;
}

// The directory is stored column by column: a count, then all tile IDs, all run lengths, all
// lengths and all offsets, each as varints. Any truncated or out-of-range value rejects the whole
// directory.
std::optional<QVector<LuPmTilesFile::Entry>> LuPmTilesFile::parseDirectory(const QByteArray &bytes)
{
    int pos = 0;
    quint64 count = 0;
    // Each entry takes at least four bytes: a larger count is a lie.
    if (!readVarint(bytes, pos, count) || count > quint64(bytes.size()))
        return std::nullopt;
    QVector<Entry> entries(static_cast<int>(count));
    // IDs are stored as differences from the previous one, with an overflow check. Example: 5, 3,
    // 2 give IDs 5, 8 and 10.
    quint64 last = 0, value = 0;
    for (Entry &e : entries) {
        if (!readVarint(bytes, pos, value) || value > ~quint64(0) - last)
            return std::nullopt;
        last += value;
        e.tileId = last;
    }
    // Run lengths and lengths must each fit in 32 bits.
    for (Entry &e : entries) {
        if (!readVarint(bytes, pos, value) || value > 0xffffffffu)
            return std::nullopt;
        e.runLength = quint32(value);
    }
    for (Entry &e : entries) {
        if (!readVarint(bytes, pos, value) || value > 0xffffffffu)
            return std::nullopt;
        e.length = value;
    }
    // An offset of 0 means "right after the previous entry", for example previous offset 100 and
    // length 20 give 120; the first entry cannot use it. Other values are the offset plus one, so
    // 7 means 6.
    for (int i = 0; i < entries.size(); ++i) {
        if (!readVarint(bytes, pos, value))
            return std::nullopt;
        if (value == 0 && i > 0)
            entries[i].offset = entries[i - 1].offset + entries[i - 1].length;
        else if (value == 0)
            return std::nullopt;
        else
            entries[i].offset = value - 1;
    }
    return entries;
}

// Each check below returns as soon as it fails, with its reason, and dropping f closes the file.
LuMapFile::Opened LuPmTilesFile::open(const QString &path)
{
    std::unique_ptr<LuPmTilesFile> f(new LuPmTilesFile);
    f->m_file.setFileName(path);
    if (!f->m_file.open(QIODevice::ReadOnly))
        return {nullptr, Problem::Unreadable, f->m_file.errorString()};
    f->m_fileSize = quint64(f->m_file.size());
    const QByteArray h = f->m_file.read(kHeaderSize);
    if (h.size() < kHeaderSize)
        return {nullptr, Problem::Damaged, QStringLiteral("header cut short")};
    // Byte 7 holds the spec version; only version 3 is accepted.
    if (quint8(h[7]) != 3)
        return {nullptr, Problem::Unsupported, QStringLiteral("PMTiles version %1").arg(int(quint8(h[7])))};
    const char *p = h.constData();
    f->m_rootOffset = u64(p + 8);
    f->m_rootLength = u64(p + 16);
    const quint64 metaOffset = u64(p + 24), metaLength = u64(p + 32);
    f->m_leafOffset = u64(p + 40);
    f->m_leafLength = u64(p + 48);
    f->m_dataOffset = u64(p + 56);
    f->m_dataLength = u64(p + 64);
    f->m_internalCompression = quint8(h[97]);
    f->m_tileCompression = quint8(h[98]);
    const int tileType = quint8(h[99]);
    // Compares without overflow: the offset is checked against the file size first, and the length
    // against what remains after it.
    const auto within = [&](quint64 offset, quint64 length) {
        return offset <= f->m_fileSize && length <= f->m_fileSize - offset;
    };
    if (!within(f->m_rootOffset, f->m_rootLength) || !within(metaOffset, metaLength)
        || !within(f->m_leafOffset, f->m_leafLength) || !within(f->m_dataOffset, f->m_dataLength))
        return {nullptr, Problem::Damaged, QStringLiteral("a section lies past the end of the file")};
    // "Unknown" compression is allowed and resolved per buffer by checking for gzip in decompress.
    for (int c : {f->m_internalCompression, f->m_tileCompression})
        if (c != kCompressionNone && c != kCompressionGzip && c != kCompressionUnknown)
            return {nullptr, Problem::Unsupported, QStringLiteral("compression %1").arg(c)};
    Info &info = f->m_info;
    info.mimeType = mimeOf(tileType);
    if (info.mimeType.isEmpty())
        return {nullptr, Problem::Unsupported, QStringLiteral("tile type %1").arg(tileType)};
    info.kind = tileType == 1 ? Kind::Vector : Kind::Raster;
    info.minZoom = quint8(h[100]);
    info.maxZoom = quint8(h[101]);
    if (info.minZoom > info.maxZoom || info.maxZoom > 26)
        return {nullptr, Problem::Damaged, QStringLiteral("zoom levels %1..%2").arg(info.minZoom).arg(info.maxZoom)};
    // Bounds are stored as integers in ten-millionths of a degree. Valid ones are clamped to the
    // Web Mercator latitude limit; invalid ones are ignored.
    const double west = i32(p + 102) / 1e7, south = i32(p + 106) / 1e7;
    const double east = i32(p + 110) / 1e7, north = i32(p + 114) / 1e7;
    if (west < east && south < north && west >= -180 && east <= 180 && south >= -90 && north <= 90) {
        info.west = west;
        info.south = std::max(south, -85.0511);
        info.east = east;
        info.north = std::min(north, 85.0511);
    }
    // The root directory must parse and hold at least one entry, or the file is refused.
    auto root = f->directory(f->m_rootOffset, f->m_rootLength);
    if (!root)
        return {nullptr, Problem::Damaged, QStringLiteral("the root directory does not read")};
    if (root->isEmpty())
        return {nullptr, Problem::Empty, QStringLiteral("no tiles")};
    f->m_root = *root;
    // Metadata is optional. Metadata that is present but unreadable refuses the file, while JSON
    // that does not parse just leaves the name and attribution empty.
    if (metaLength > 0 && metaLength < quint64(kMaxDirectoryBytes)) {
        const auto raw = f->readAt(metaOffset, metaLength);
        const auto meta = raw ? f->decompress(*raw, f->m_internalCompression, kMaxDirectoryBytes) : std::nullopt;
        if (!meta)
            return {nullptr, Problem::Damaged, QStringLiteral("the metadata does not read")};
        const QJsonObject o = QJsonDocument::fromJson(*meta).object();
        info.name = o.value(QStringLiteral("name")).toString();
        info.attribution = o.value(QStringLiteral("attribution")).toString();
    }
    return {std::move(f), Problem::None, QString()};
}

std::optional<QByteArray> LuPmTilesFile::readAt(quint64 offset, quint64 length)
{
    // Refuses a range outside the file and a short read, so callers only ever get exactly the
    // bytes they asked for.
    if (offset > m_fileSize || length > m_fileSize - offset || !m_file.seek(qint64(offset)))
        return std::nullopt;
    QByteArray bytes = m_file.read(qint64(length));
    if (quint64(bytes.size()) != length)
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> LuPmTilesFile::decompress(const QByteArray &bytes, int compression, qint64 limit)
{
    // Gzip is inflated with a size limit. "None" returns the bytes unchanged, and so does
    // "unknown" when the bytes are not gzip.
    if (compression == kCompressionGzip || (compression == kCompressionUnknown && LuGzip::isGzip(bytes)))
        return LuGzip::inflate(bytes, limit);
    return bytes;
}

std::optional<QVector<LuPmTilesFile::Entry>> LuPmTilesFile::directory(quint64 offset, quint64 length)
{
    // The size is checked before reading, so a huge claimed length never allocates.
    if (length > quint64(kMaxDirectoryBytes))
        return std::nullopt;
    const auto raw = readAt(offset, length);
    if (!raw)
        return std::nullopt;
    const auto bytes = decompress(*raw, m_internalCompression, kMaxDirectoryBytes);
    if (!bytes)
        return std::nullopt;
    return parseDirectory(*bytes);
}

// An empty result means the file has no such tile; nullopt means reading or decoding failed.
std::optional<QByteArray> LuPmTilesFile::tile(int z, int x, int y)
{
    if (x < 0 || y < 0)
        return QByteArray();
    const auto id = tileId(z, quint32(x), quint32(y));
    if (!id)
        return QByteArray();
    const QVector<Entry> *entries = &m_root;
    QVector<Entry> leaf;
    // The root counts as depth 0, so a tile may lie at most four leaf levels below it.
    for (int depth = 0; depth <= kMaxLeafDepth; ++depth) {
        // The last entry at or before the id.
        auto it = std::upper_bound(entries->cbegin(), entries->cend(), *id,
                                   [](quint64 v, const Entry &e) { return v < e.tileId; });
        // upper_bound finds the first entry past the ID. If that is the first entry, every ID in
        // the directory is larger and the tile is absent.
        if (it == entries->cbegin())
            return QByteArray();
        const Entry e = *(it - 1);
        // A run serves the IDs from tileId up to tileId + runLength - 1, all from the same bytes.
        // Example: tileId 10 with run 3 covers 10, 11 and 12, but not 13.
        if (e.runLength > 0) {
            if (*id >= e.tileId + e.runLength)
                return QByteArray();
            // The entry's range must lie inside the data section and within the tile size cap
            // before anything is read.
            if (e.offset > m_dataLength || e.length > m_dataLength - e.offset || e.length > quint64(kMaxTileBytes))
                return std::nullopt;
            const auto raw = readAt(m_dataOffset + e.offset, e.length);
            if (!raw)
                return std::nullopt;
            return decompress(*raw, m_tileCompression, kMaxTileBytes);
        }
        // Run length 0 marks a leaf directory, which must lie inside the leaf section.
        if (e.offset > m_leafLength || e.length > m_leafLength - e.offset)
            return std::nullopt;
        const quint64 at = m_leafOffset + e.offset;
        // Leaves are kept by absolute offset, so a pan that asks for neighbouring tiles parses
        // each leaf once.
        auto kept = m_leaves.constFind(at);
        if (kept == m_leaves.cend()) {
            const auto read = directory(at, e.length);
            if (!read)
                return std::nullopt;
            // When full, one kept leaf is dropped before the new one is added, which holds the
            // count at kKeptLeaves.
            if (m_leaves.size() >= kKeptLeaves)
                m_leaves.erase(m_leaves.begin());
            kept = m_leaves.insert(at, *read);
        }
        // entries then points at a local copy, so dropping kept leaves on a later level cannot
        // leave it dangling.
        leaf = *kept;
        entries = &leaf;
    }
    // Reached only after five levels of directories without a run entry.
    return std::nullopt; // leaves deeper than any writer makes them
}
