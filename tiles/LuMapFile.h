#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <memory>
#include <optional>

// A map file given in the settings: PMTiles (version 3) or MBTiles, raster
// or vector, read tile by tile. A file that cannot serve as a map is refused
// when it is opened, with a reason the settings show; one that fails later
// (a tile that will not read) answers that tile as missing.
//
// Not thread-safe, and an MBTiles file is bound to the thread that opened it.
class LuMapFile
{
    Q_DECLARE_TR_FUNCTIONS(LuMapFile)

public:
    enum class Kind { Vector, Raster };
    enum class Problem { None, Missing, Unreadable, Empty, NotAMap, Damaged, Unsupported };

    struct Info
    {
        Kind kind = Kind::Vector;
        QByteArray mimeType; // what a tile is: "application/x-protobuf", "image/png", ...
        int minZoom = 0;
        int maxZoom = 0;
        // Degrees; the whole world when the file does not say.
        double west = -180, south = -85.0511, east = 180, north = 85.0511;
        QString name;
        QString attribution;
    };

    struct Opened
    {
        std::unique_ptr<LuMapFile> file;
        Problem problem = Problem::None;
        QString detail; // for the log, in English
    };

    virtual ~LuMapFile() = default;

    static Opened open(const QString &path);
    // Why a file was refused, in the user's language.
    static QString problemText(Problem problem);

    const Info &info() const { return m_info; }
    // The tile (x, y from the north-west, as web maps count), inflated: empty
    // where the file has none; nothing when the file fails to give it.
    virtual std::optional<QByteArray> tile(int z, int x, int y) = 0;

    // Largest tile accepted after inflating: a few MB is already a huge tile.
    static constexpr qint64 kMaxTileBytes = 16 * 1024 * 1024;

protected:
    Info m_info;
};
