#pragma once

#include "LuRouteBackground.h"
#include <QString>
#include <QStringList>

#include <memory>

// The shared video's route map drawn on the maps the program has without the
// network: raster tiles of the map files in the settings (the most detailed
// over the rest), then the online tiles kept once seen, over the shipped
// world (sea, land, large lakes) wherever neither has a tile. Never asks
// the network. Made where the window is, it reads nothing until it paints:
// each paint opens the files on its own thread for its own time, so the
// overlay may paint from any thread.
class LuTileRouteBackground : public LuRouteBackground
{
public:
    struct Sources {
        QStringList mapFiles; // PMTiles or MBTiles; the vector ones draw nothing here
        QString onlineTemplate; // the provider's address with {z}, {x}, {y}: how its tiles are kept
        QString cacheFolder; // where they are kept; empty: none
        QString worldFile; // the map pages' quilanworld.js (TopoJSON of the countries)
        QString featuresFile; // their quilanworldfeatures.js (its lakes)
    };

    explicit LuTileRouteBackground(const Sources &sources);
    // The map files, the online tiles kept and the shipped world, as the
    // settings and the installation give them.
    static Sources sourcesFromSettings();

    void paint(QPainter &painter, const View &view) const override;

private:
    Sources m_sources;
};
