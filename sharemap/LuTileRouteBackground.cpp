/*
 * Paints a map background for a given area by rasterising through LuRouteMapPainter. It supplies
 * the shipped world shapes and lakes, plus a tile callback that tries the raster map files, most
 * detailed first, and then online tiles already on disk. paint opens and closes every map file
 * itself and keeps only the Sources it was given, so each call starts from the files.
 */
#include "LuTileRouteBackground.h"

#include "HWDefaultSettings.h"
#include "HWFileManager.h"
#include "LuMapFile.h"
#include "LuRouteMapPainter.h"
#include "LuTileDiskCache.h"
#include "LuWorldShapes.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace {
QByteArray contents(const QString &path)
{
    QFile file(path);
    // An empty path or an unreadable file gives an empty array.
    return !path.isEmpty() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

LuTileRouteBackground::LuTileRouteBackground(const Sources &sources)
    : m_sources(sources)
{
}

LuTileRouteBackground::Sources LuTileRouteBackground::sourcesFromSettings()
{
    const HWDefaultSettings *settings = HWDefaultSettings::instance();
    Sources s;
    s.mapFiles = settings->mapFiles();
    s.onlineTemplate = settings->mapTileUrl();
    // The folder the map's online tiles are kept in (the map view's).
    s.cacheFolder = HWFileManager::instance()->cacheRoot() + QStringLiteral("/MapTiles");
    s.worldFile = LuWorldShapes::shippedFile(QStringLiteral("quilanworld.js"));
    s.featuresFile = LuWorldShapes::shippedFile(QStringLiteral("quilanworldfeatures.js"));
    return s;
}

void LuTileRouteBackground::paint(QPainter &painter, const View &view) const
{
    const QSize size = view.area.size().toSize();
    if (size.isEmpty())
        return;
    // Opened here and closed on return: an MBTiles file is bound to the
    // thread that opened it.
    std::vector<std::unique_ptr<LuMapFile>> files;
    int maxZoom = -1;
    for (const QString &path : m_sources.mapFiles) {
        LuMapFile::Opened opened = LuMapFile::open(path);
        // Files that fail to open and vector files are skipped; only raster files can supply
        // images here.
        if (!opened.file || opened.file->info().kind != LuMapFile::Kind::Raster)
            continue;
        maxZoom = std::max(maxZoom, opened.file->info().maxZoom);
        files.push_back(std::move(opened.file));
    }
    // The most detailed first: where it has the tile, it is the one drawn.
    std::stable_sort(files.begin(), files.end(), [](const auto &a, const auto &b) {
        return a->info().maxZoom > b->info().maxZoom;
    });
    const bool online = !m_sources.onlineTemplate.isEmpty() && !m_sources.cacheFolder.isEmpty();
    // With online tiles kept, the painter may ask down to its own deepest zoom, even past every
    // file's maxZoom.
    if (online)
        maxZoom = std::max(maxZoom, LuRouteMapPainter::kMaxZoom);

    LuRouteMapPainter map(size);
    map.setWorld(LuWorldShapes::countries(contents(m_sources.worldFile)));
    map.setLakes(LuWorldShapes::polygons(contents(m_sources.featuresFile), QStringLiteral("lakes")));
    // With no raster file and no online source, no tile callback is set and only the world shapes
    // and lakes are drawn.
    if (maxZoom >= 0) {
        map.setTiles([&](int z, int x, int y) {
            for (const auto &file : files) {
                const LuMapFile::Info &info = file->info();
                if (z < info.minZoom)
                    continue;
                // Past the file's own zoom, the part of its tile there.
                const int past = std::max(0, z - info.maxZoom);
                const std::optional<QByteArray> tile = file->tile(z - past, x >> past, y >> past);
                if (!tile || tile->isEmpty())
                    continue;
                const QImage image = QImage::fromData(*tile);
                if (image.isNull())
                    continue;
                if (past == 0)
                    return image;
                const int part = std::max(1, image.width() >> past);
                const int mask = (1 << past) - 1;
                return image.copy((x & mask) * part, (y & mask) * part, part, part)
                    .scaled(256, 256, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            }
            if (online) {
                // peek reads only the disk cache, so a tile never seen online stays blank.
                const auto kept =
                    LuTileDiskCache::peek(m_sources.cacheFolder, LuTileDiskCache::keyOf(m_sources.onlineTemplate, z, x, y));
                if (kept)
                    return QImage::fromData(kept->data);
            }
            // A null image leaves the world shapes showing for that tile.
            return QImage();
        }, maxZoom);
    }
    painter.drawImage(view.area, map.ground(view.west, view.south, view.east, view.north, size));
}
