#pragma once

#include "LuMapFile.h"

#include <QFile>
#include <QHash>
#include <QVector>

// A PMTiles (version 3) file: a header, a directory of tile ids (the
// Hilbert order of all zoom levels) pointing at runs of tile bytes, leaf
// directories for large files. Every offset and length is checked against
// the file before it is read; directories are read once and kept.
class LuPmTilesFile : public LuMapFile
{
public:
    static Opened open(const QString &path);

    std::optional<QByteArray> tile(int z, int x, int y) override;

    // The tile id of (z, x, y): all tiles of lower zooms, then the Hilbert
    // index within the zoom. Nothing for z > 26 or x, y outside the zoom.
    static std::optional<quint64> tileId(int z, quint32 x, quint32 y);

    struct Entry
    {
        quint64 tileId = 0;
        quint64 offset = 0;
        quint64 length = 0;
        quint32 runLength = 0; // 0: a leaf directory
    };
    // A directory's entries from its (inflated) bytes; nothing if damaged.
    static std::optional<QVector<Entry>> parseDirectory(const QByteArray &bytes);

private:
    LuPmTilesFile() = default;
    std::optional<QByteArray> readAt(quint64 offset, quint64 length);
    std::optional<QByteArray> decompress(const QByteArray &bytes, int compression, qint64 limit);
    std::optional<QVector<Entry>> directory(quint64 offset, quint64 length);

    QFile m_file;
    quint64 m_fileSize = 0;
    quint64 m_rootOffset = 0, m_rootLength = 0;
    quint64 m_leafOffset = 0, m_leafLength = 0;
    quint64 m_dataOffset = 0, m_dataLength = 0;
    int m_internalCompression = 0;
    int m_tileCompression = 0;
    QVector<Entry> m_root;
    QHash<quint64, QVector<Entry>> m_leaves;
};
